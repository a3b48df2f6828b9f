// The programs run through the shell with their language settings set for the test.
#include "support/locale_run.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun runInLocale(const std::string& locale, const std::string& command) {
    const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LOCPATH=" +
                             std::string(SEILWELLE_TEST_LOCALES) + " LANG=" + locale + " " + command + " 2>&1";
    CommandRun run;
    std::FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
