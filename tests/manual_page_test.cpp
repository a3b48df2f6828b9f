// The manual pages against the program they describe: every option the recorder reads is
// explained in its page, and both pages carry the project's version.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "record/options.h"

namespace {

std::string readPage(const std::string& name) {
    std::ifstream in(std::string(SEILWELLE_MAN_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// roff writes a minus sign as \- so that it is not taken for a hyphen.
std::string inRoff(std::string_view option) {
    std::string roff;
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

// Whether some entry's tag (the line after .TP) holds the word, between spaces.
bool hasEntryFor(const std::string& page, const std::string& word) {
    std::istringstream lines(page);
    std::string line;
    bool tagFollows = false;
    while (std::getline(lines, line)) {
        if (tagFollows && (" " + line + " ").find(" " + word + " ") != std::string::npos) return true;
        tagFollows = line == ".TP";
    }
    return false;
}

TEST(ManualPages, TheRecordersPageHasAnEntryForEveryOption) {
    const std::string page = readPage("seilwelle-record.1");
    ASSERT_FALSE(page.empty());
    for (const RecorderOption& option : recorderOptions())
        EXPECT_TRUE(hasEntryFor(page, inRoff(option.name))) << option.name << " has no entry in seilwelle-record.1";
}

TEST(ManualPages, CarryTheProjectsVersion) {
    for (const char* name : {"seilwelle.1", "seilwelle-record.1"}) {
        const std::string page = readPage(name);
        const std::string title = page.substr(0, page.find('\n'));
        EXPECT_NE(title.find("\"seilwelle " SEILWELLE_VERSION "\""), std::string::npos) << name << ": " << title;
    }
}

}  // namespace
