// The messages in German and English: the catalogue's translations keep what the programs rely on
// (the values put into them, one line for an error), and the programs speak German under a German
// locale and English under any other.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct CatalogueEntry {
    int line = 0;
    std::string english;
    std::string german;
    bool fuzzy = false;
};

// The text of a quoted PO string with its escapes undone.
std::string unquoted(const std::string& quoted) {
    std::string text;
    for (std::size_t i = quoted.find('"') + 1; i < quoted.size() && quoted[i] != '"'; ++i) {
        if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
            text += quoted[i];
            continue;
        }
        const char escaped = quoted[++i];
        text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

// The entries of a PO file, its header left out; a string continued on the next lines is joined.
std::vector<CatalogueEntry> catalogueEntries(const std::string& path) {
    std::vector<CatalogueEntry> entries;
    std::ifstream po(path);
    std::string line;
    std::string* continued = nullptr;
    bool fuzzy = false;
    for (int number = 1; std::getline(po, line); ++number) {
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy = true;
        if (line.rfind("msgid ", 0) == 0) {
            entries.push_back({number, unquoted(line), "", fuzzy});
            fuzzy = false;
            continued = &entries.back().english;
        } else if (line.rfind("msgstr ", 0) == 0 && !entries.empty()) {
            entries.back().german = unquoted(line);
            continued = &entries.back().german;
        } else if (line.rfind('"', 0) == 0 && continued) {
            *continued += unquoted(line);
        } else {
            continued = nullptr;
        }
    }
    if (!entries.empty() && entries.front().english.empty()) entries.erase(entries.begin());
    return entries;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

struct CommandRun {
    int code = -1;
    std::string out;  // stdout and stderr together
};

// A program run under a locale of its own: de_DE.UTF-8 from the locales the build made, or C.
CommandRun runIn(const std::string& locale, const std::string& command) {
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

constexpr const char* german = "de_DE.UTF-8";
constexpr const char* english = "C";

TEST(Catalogue, EveryTranslationKeepsTheValuesAndLinesOfItsEnglish) {
    const std::vector<CatalogueEntry> entries = catalogueEntries(SEILWELLE_PO_FILE);
    ASSERT_FALSE(entries.empty()) << SEILWELLE_PO_FILE;
    for (const CatalogueEntry& entry : entries) {
        SCOPED_TRACE("de.po:" + std::to_string(entry.line) + " \"" + entry.english + "\"");
        EXPECT_FALSE(entry.german.empty()) << "no German";
        EXPECT_FALSE(entry.fuzzy) << "marked fuzzy, so gettext leaves it out";
        // fillIn puts the values in the order of the placeholders: a translation keeps them all.
        EXPECT_EQ(countOf(entry.german, "{}"), countOf(entry.english, "{}"));
        // A message is one line for stderr; help lines break where the English breaks or elsewhere.
        if (entry.english.find('\n') == std::string::npos) {
            EXPECT_EQ(entry.german.find('\n'), std::string::npos) << "an error message must stay one line";
        }
        EXPECT_EQ(entry.german.back() == '\n', entry.english.back() == '\n');
    }
}

#ifdef SEILWELLE_WINDOW_PROGRAM
TEST(Catalogue, TheWindowProgramSaysWhyItCannotStartInTheLocalesLanguage) {
    const struct {
        const char* locale;
        const char* line;
    } cases[] = {
        {german, "seilwelle: das Fenster lässt sich nicht öffnen: keine Anzeige (DISPLAY ist nicht gesetzt)\n"},
        {english, "seilwelle: cannot open the window: no display (DISPLAY is not set)\n"},
    };
    for (const auto& expected : cases) {
        const CommandRun run = runIn(expected.locale, SEILWELLE_WINDOW_PROGRAM);
        EXPECT_EQ(run.code, 1) << expected.locale;
        EXPECT_EQ(run.out, expected.line) << expected.locale;
    }
}
#endif

}  // namespace
