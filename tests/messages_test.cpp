// The messages in German and English: the catalogue's translations keep what the programs rely on
// (the values put into them, one line for an error), and the programs speak German under a German
// locale and English under any other.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/catalogue_check.h"
#include "record/command_line/options.h"
#include "support/file_text.h"
#include "support/locale_run.h"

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

constexpr const char* german = germanLocale;
constexpr const char* english = englishLocale;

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

// Each option's entry in a --help, by name: its label and help lines, the example left out
// (its "e.g." would tell the languages apart even where the help itself was not translated).
std::map<std::string, std::string> helpEntries(const std::string& help) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(help);
    std::string* entry = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) == 0) {
            entry = &entries[line.substr(2, line.find(' ', 2) - 2)];
        } else if (line.rfind("      ", 0) != 0) {
            entry = nullptr;
        }
        for (const char* example : {" e.g. ", " z. B. "}) line = line.substr(0, line.find(example));
        if (entry) *entry += line + '\n';
    }
    return entries;
}

const std::string recorder = SEILWELLE_RECORDER;

// Both languages list every option of the table, each in its own words: an option whose help was
// left out of the catalogue, or whose German lost it, shows here.
TEST(Catalogue, TheRecordersHelpListsTheSameOptionsInBothLanguages) {
    const CommandRun inGerman = runInLocale(german, recorder + " --help");
    const CommandRun inEnglish = runInLocale(english, recorder + " --help");
    ASSERT_EQ(inGerman.code, 0) << inGerman.out;
    ASSERT_EQ(inEnglish.code, 0) << inEnglish.out;
    EXPECT_EQ(inGerman.out.rfind("Aufruf: seilwelle-record ", 0), 0u) << inGerman.out.substr(0, 80);
    EXPECT_EQ(inEnglish.out.rfind("Usage: seilwelle-record ", 0), 0u) << inEnglish.out.substr(0, 80);
    const std::map<std::string, std::string> germanEntries = helpEntries(inGerman.out);
    const std::map<std::string, std::string> englishEntries = helpEntries(inEnglish.out);
    EXPECT_EQ(germanEntries.size(), recorderOptions().size());
    EXPECT_EQ(englishEntries.size(), recorderOptions().size());
    for (const RecorderOption& option : recorderOptions()) {
        const auto inBoth = germanEntries.find(option.name);
        ASSERT_NE(inBoth, germanEntries.end()) << option.name << " is missing from the German --help";
        ASSERT_TRUE(englishEntries.count(option.name)) << option.name << " is missing from the English --help";
        EXPECT_NE(inBoth->second, englishEntries.at(option.name)) << option.name << " has no German help:\n"
                                                                  << inBoth->second;
    }
}

TEST(Catalogue, TheRecordersMessagesAreOneLineInTheLocalesLanguage) {
    const struct {
        const char* locale;
        const char* args;
        const char* line;
    } cases[] = {
        {german, "--scale 99 x.png", "seilwelle-record: --scale 99: erwartet: eine ganze Zahl von 1 bis 8\n"},
        {english, "--scale 99 x.png", "seilwelle-record: --scale 99: expected a whole number from 1 to 8\n"},
        {german, "--unknown", "seilwelle-record: unbekannte Option --unknown (siehe --help)\n"},
        {german, "", "seilwelle-record: keine AUSGABE angegeben (siehe --help)\n"},
    };
    for (const auto& expected : cases) {
        const CommandRun run = runInLocale(expected.locale, recorder + " " + expected.args);
        EXPECT_EQ(run.code, 2) << expected.locale << ' ' << expected.args;
        EXPECT_EQ(run.out, expected.line) << expected.locale << ' ' << expected.args;
    }
}

// The build's German catalogue as msgfmt wrote it, and one word of it rewritten (msgfmt writes
// the builder's byte order, little-endian here).
std::string builtCatalogue() { return fileText(SEILWELLE_CATALOGUE_FILE); }

std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (int byte = 3; byte >= 0; --byte) word = word << 8 | static_cast<unsigned char>(bytes.at(offset + byte));
    return word;
}

void putWord(std::string& bytes, std::size_t offset, std::uint32_t word) {
    for (int byte = 0; byte < 4; ++byte) bytes.at(offset + byte) = static_cast<char>(word >> (8 * byte) & 0xFF);
}

bool sound(const std::string& bytes) {
    return isSoundCatalogue(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Header words: 8 the count of texts, 12 and 16 the tables of English texts and translations, 20
// and 24 the hash table's size and offset; a table entry is a text's length, then its offset.
constexpr std::size_t countWord = 8, originalsWord = 12, translationsWord = 16, hashWord = 24;

TEST(Catalogue, OnlyACatalogueWhoseEveryOffsetLiesInsideIsRead) {
    const std::string built = builtCatalogue();
    ASSERT_GT(built.size(), 28u);
    EXPECT_TRUE(sound(built));
    const auto size = static_cast<std::uint32_t>(built.size());
    const std::uint32_t count = wordAt(built, countWord);
    const std::uint32_t firstOriginal = wordAt(built, originalsWord);
    const std::uint32_t firstTranslation = wordAt(built, translationsWord);
    const struct {
        const char* damage;
        std::size_t offset;
        std::uint32_t word;
    } damages[] = {
        {"not a catalogue's magic number", 0, 0x12345678},
        {"a revision whose layout is another", 4, 0x10000},
        {"more texts than the file holds", countWord, 0xFFFFFFFF},
        {"the English table past the end", originalsWord, 0x7FFFFF00},
        {"the translations' table past the end", translationsWord, size - 8},
        {"the hash table past the end", hashWord, size - 2},
        {"an English text beyond the end", firstOriginal + 4, size},
        {"a translation running to the end", firstTranslation, size},
        {"a hash slot naming a text past the last", wordAt(built, hashWord), count + 1},
    };
    for (const auto& damage : damages) {
        std::string damaged = built;
        putWord(damaged, damage.offset, damage.word);
        EXPECT_FALSE(sound(damaged)) << damage.damage;
    }
    std::string unterminated = built;
    unterminated.at(wordAt(built, firstOriginal + 4) + wordAt(built, firstOriginal)) = 'x';
    EXPECT_FALSE(sound(unterminated)) << "an English text without its zero byte";
    EXPECT_FALSE(sound(built.substr(0, 27))) << "shorter than the header";
    EXPECT_FALSE(sound(built.substr(0, built.size() / 2))) << "cut off in the middle";
}

// The programs copied into a layout of their own (bin/ beside share/locale), where they find the
// catalogue as an installed program does.
class DamagedCatalogueTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "seilwelle-catalogue-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::create_directories(dir / "share/locale/de/LC_MESSAGES");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string installed(const std::string& program) {
        const std::filesystem::path copy = dir / "bin" / std::filesystem::path(program).filename();
        std::filesystem::copy_file(program, copy);
        return copy.string();
    }
    void putCatalogue(const std::string& bytes) {
        std::ofstream(dir / "share/locale/de/LC_MESSAGES/seilwelle.mo", std::ios::binary) << bytes;
    }
};

TEST_F(DamagedCatalogueTest, LeavesTheProgramsEnglishRatherThanEndingThem) {
    std::string damaged = builtCatalogue();
    putWord(damaged, translationsWord, 0x7FFFFF00);
    putCatalogue(damaged);
    const CommandRun recorderRun = runInLocale(german, installed(recorder) + " --scale 99 x.png");
    EXPECT_EQ(recorderRun.code, 2);
    EXPECT_EQ(recorderRun.out, "seilwelle-record: --scale 99: expected a whole number from 1 to 8\n");
#ifdef SEILWELLE_WINDOW_PROGRAM
    const CommandRun windowRun = runInLocale(german, installed(SEILWELLE_WINDOW_PROGRAM));
    EXPECT_EQ(windowRun.code, 1);
    EXPECT_EQ(windowRun.out, "seilwelle: cannot open the window: no display (DISPLAY is not set)\n");
#endif
}

// The same layout with the sound catalogue speaks German, so the case above shows the check at work.
TEST_F(DamagedCatalogueTest, ASoundOneInTheSameLayoutIsRead) {
    putCatalogue(builtCatalogue());
    const CommandRun run = runInLocale(german, installed(recorder) + " --scale 99 x.png");
    EXPECT_EQ(run.out, "seilwelle-record: --scale 99: erwartet: eine ganze Zahl von 1 bis 8\n");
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
        const CommandRun run = runInLocale(expected.locale, SEILWELLE_WINDOW_PROGRAM);
        EXPECT_EQ(run.code, 1) << expected.locale;
        EXPECT_EQ(run.out, expected.line) << expected.locale;
    }
}
#endif

}  // namespace
