// A write that fails says why in the user's language, and is a failure of writing (exit 1): a full
// disk, a quota reached, an I/O error, a file system made read-only or no inode free, at a write, at the close or as a file is made, for every
// kind of output. A full disk once said "the file could not be written", "Write Error" or "error
// while writing to output stream" (only the CSV said the disk was full), and no inode free exited
// 2, as if the input were bad.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/locale_run.h"
#include "support/recorder_run.h"

namespace {

struct Writer {
    const char* what;
    std::vector<std::string> args;  // without the output
    const char* output;             // in the test's folder; a sequence's with %d
};

struct Fault {
    const char* what;
    const char* call;  // the kind of the file commit's call, as recorder_with_failing_call names it
    int at;            // counted from 1 among the calls of its kind
    int error;
    int frame;           // the sequence frame whose file it hits
    bool sequenceOnly;   // a single file makes no such call
};

struct Language {
    const char* locale;
    const char* cannotWrite;  // the line's beginning, before the name
    const char* afterName;
};

// The C library's own German words (glibc's catalogue), which the message quotes.
std::string germanReason(int error) {
    switch (error) {
    case ENOSPC: return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EDQUOT: return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    case EIO: return "Eingabe-/Ausgabefehler";
    case EROFS: return "Das Dateisystem ist nur lesbar";
    }
    return "?";
}

std::string reason(const Language& language, int error) {
    return language.locale == std::string(germanLocale) ? germanReason(error) : std::strerror(error);
}

std::string quoted(const std::string& arg) { return "'" + arg + "'"; }

std::string nameHit(const Writer& writer, const Fault& fault) {
    std::string name = writer.output;
    const std::size_t directive = name.find("%d");
    if (directive != std::string::npos) name.replace(directive, 2, std::to_string(fault.frame));
    return name;
}

class RecorderWriteFailureTest : public RecorderTest {};

TEST_F(RecorderWriteFailureTest, ARefusedWriteSaysWhyInTheUsersLanguageAndExitsWithOne) {
    const Writer writers[] = {
        {"a GIF", {"--shape", "s", "--frames", "0:4"}, "o.gif"},
        {"a single PNG", {"--shape", "gs", "--frames", "3:3"}, "o.png"},
        {"a PNG sequence", {"--shape", "gs", "--frames", "0:4"}, "f-%d.png"},
        {"a CSV", {"--shape", "gs", "--frames", "0:2"}, "w.csv"},
        {"an SVG time diagram", {"--shape", "gs", "--frames", "0:5", "--trace", "40"}, "t.svg"},
        {"a PDF contact sheet", {"--shape", "gs", "--frames", "0:3", "--sheet", "2x2"}, "s.pdf"},
        {"an envelope CSV", {"--shape", "s", "--frames", "0:101", "--envelope"}, "e.csv"},
        {"an envelope diagram", {"--shape", "s", "--frames", "0:101", "--envelope-diagram"}, "e.pdf"},
    };
    const Fault faults[] = {
        {"a full disk at the first write", "write", 1, ENOSPC, 0, false},
        {"a quota reached at the first write", "write", 1, EDQUOT, 0, false},
        {"a quota found only at the close, as a network file system finds it", "close", 1, EDQUOT, 0, false},
        {"a disk failing at the first write", "write", 1, EIO, 0, false},
        {"a file system made read-only under the recording, after its errors", "write", 1, EROFS, 0, false},
        {"no inode free for the file", "createAt", 1, ENOSPC, 0, false},
        {"no inode free in the middle of a sequence", "createAt", 3, ENOSPC, 2, true},
    };
    const Language languages[] = {
        {englishLocale, "seilwelle-record: cannot write '", "': "},
        {germanLocale, "seilwelle-record: '", "' lässt sich nicht schreiben: "},
    };
    for (const Writer& writer : writers)
        for (const Fault& fault : faults) {
            if (fault.sequenceOnly && std::string(writer.output).find('%') == std::string::npos) continue;
            for (const Language& language : languages) {
                SCOPED_TRACE(std::string(writer.what) + ", " + fault.what + ", in " + language.locale);
                std::string command = std::string(SEILWELLE_RECORDER_WITH_FAILING_CALL) + " " + fault.call + " " +
                                      std::to_string(fault.at) + " " + std::to_string(fault.error);
                for (const std::string& arg : writer.args) command += " " + quoted(arg);
                command += " " + quoted(in(writer.output));
                const CommandRun run = runInLocale(language.locale, command);
                EXPECT_EQ(run.code, 1) << run.out;
                EXPECT_EQ(run.out, language.cannotWrite + in(nameHit(writer, fault)) + language.afterName +
                                       reason(language, fault.error) + "\n");
                EXPECT_EQ(filesLeft(), std::vector<std::string>{});
            }
        }
}

}  // namespace
