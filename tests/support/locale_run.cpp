// Shell commands for the tests, and the programs run with their language settings set for the test.
#include "support/locale_run.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CommandRun runInLocale(const std::string& locale, const std::string& command) {
    return runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LOCPATH=" +
                      std::string(SEILWELLE_TEST_LOCALES) + " LANG=" + locale + " " + command + " 2>&1");
}
