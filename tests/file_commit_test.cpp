// The file commit under failing calls, as SQLite's I/O-error tests run: for every N, the commit's
// Nth call fails (an I/O error, a full disk), and a recording over older files leaves either every
// new file or every old one exactly, with no temporary file behind, until an N beyond the calls
// the recording makes lets it succeed.
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/output_file.h"
#include "support/failing_file_calls.h"
#include "support/file_text.h"
#include "support/recorder_run.h"

namespace {

namespace fs = std::filesystem;

// More calls than any recording here makes: a loop that reaches it has lost its way.
constexpr int mostCallsExpected = 1000;

// Each file in a folder, by name, with its bytes.
using FolderContents = std::map<std::string, std::string>;

FolderContents contentsOf(const fs::path& folder) {
    FolderContents contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = fileText(entry.path().string());
    return contents;
}

// What a folder holds against what it was before and what a whole recording makes of it, one line
// per name: "f-0.png old", "f-1.png new", or what else is there, so that a failure reads at once.
std::vector<std::string> describe(const FolderContents& actual, const FolderContents& before,
                                  const FolderContents& after) {
    std::vector<std::string> lines;
    for (const auto& [name, bytes] : actual) {
        const auto old = before.find(name);
        const auto made = after.find(name);
        if (old != before.end() && old->second == bytes && made != after.end() && made->second == bytes)
            lines.push_back(name + " unchanged");
        else if (old != before.end() && old->second == bytes)
            lines.push_back(name + " old");
        else if (made != after.end() && made->second == bytes)
            lines.push_back(name + " new");
        else
            lines.push_back(name + " other, " + std::to_string(bytes.size()) + " bytes");
    }
    return lines;
}

class FileCommitTest : public RecorderTest {
protected:
    fs::path folder(const std::string& name) const { return dir / name; }

    // The old files, each holding its own name, in a folder emptied first.
    FolderContents setUpOldFiles(const fs::path& where, const std::vector<std::string>& names) const {
        fs::remove_all(where);
        fs::create_directory(where);
        FolderContents old;
        for (const std::string& name : names) {
            std::ofstream((where / name).string(), std::ios::binary) << "old " << name;
            old[name] = "old " + name;
        }
        return old;
    }

    // The recording's arguments with its output named inside where.
    RecorderRun recordInto(const fs::path& where, std::vector<std::string> args, const std::string& output) const {
        args.push_back((where / output).string());
        return record(args);
    }
};

struct Recording {
    const char* what;
    std::vector<std::string> args;  // without the output
    const char* output;
    std::vector<std::string> oldFiles;
};

TEST_F(FileCommitTest, EachFailingCallLeavesEveryNewFileOrEveryOldOneAndNoTemporary) {
    const Recording recordings[] = {
        {"a PNG sequence over an older one, two of its names new and one old file beyond it",
         {"--shape", "gs", "--frames", "0:5"}, "f-%d.png", {"f-0.png", "f-1.png", "f-2.png", "f-3.png", "f-9.png"}},
        {"a PNG sequence of repeated frames where nothing was", {"--frames", "0:3"}, "g-%d.png", {}},
        {"a single PNG over an old one", {"--shape", "gs", "--frames", "3:3"}, "p.png", {"p.png"}},
        {"a GIF over an old one", {"--shape", "s", "--frames", "0:4"}, "r.gif", {"r.gif"}},
        {"a CSV where none was", {"--shape", "gs", "--frames", "0:2"}, "w.csv", {}},
    };
    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.what);
        // What the recording makes of the old files when nothing fails.
        const fs::path reference = folder("reference");
        FolderContents after = setUpOldFiles(reference, recording.oldFiles);
        ASSERT_EQ(recordInto(reference, recording.args, recording.output).code, 0);
        after = contentsOf(reference);
        for (const auto& [name, bytes] : after) EXPECT_FALSE(name.starts_with(".")) << name << " left behind";

        const fs::path out = folder("out");
        int failAt = 1;
        for (;; ++failAt) {
            ASSERT_LT(failAt, mostCallsExpected);
            SCOPED_TRACE("call " + std::to_string(failAt) + " failing");
            const FolderContents before = setUpOldFiles(out, recording.oldFiles);
            RecorderRun run;
            std::string unlinkRefused;
            bool failed = false;
            {
                const FailingFileCalls failing(failAt);
                run = recordInto(out, recording.args, recording.output);
                failed = failing.reached();
                unlinkRefused = failing.unlinkRefused();
            }
            FolderContents left = contentsOf(out);
            // An unlink refused leaves its file; nothing else may stay that should go.
            if (!unlinkRefused.empty()) left.erase(fs::path(unlinkRefused).filename().string());
            const FolderContents& expected = run.code == 0 ? after : before;
            EXPECT_EQ(describe(left, before, after), describe(expected, before, after)) << run.err;
            if (run.code != 0) {
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            }
            if (!failed) {
                EXPECT_EQ(run.code, 0) << run.err;
                break;
            }
        }
        EXPECT_GT(failAt, 1) << "no call went through the file commit's table";
    }
}

void stopNow() { std::raise(SIGINT); }

// A stop that came while a PNG sequence was put in place once let every frame be placed and then
// said "nothing written" with the stop's exit code, the old frames gone. Now a stop before the
// first file is placed leaves every old file and says so; one after it lets the commit finish,
// and the recording says it was finished, with exit code 0.
TEST_F(FileCommitTest, AStopAtEachCallLeavesEveryOldFileOrFinishesAndSaysWhich) {
    const Recording recordings[] = {
        {"a PNG sequence over an older one", {"--shape", "gs", "--frames", "0:4"}, "f-%d.png", {"f-0.png", "f-2.png", "f-7.png"}},
        {"a PNG sequence where nothing was", {"--shape", "gs", "--frames", "0:3"}, "g-%d.png", {}},
        {"a GIF over an old one", {"--shape", "s", "--frames", "0:4"}, "r.gif", {"r.gif"}},
    };
    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.what);
        const fs::path reference = folder("reference");
        setUpOldFiles(reference, recording.oldFiles);
        ASSERT_EQ(recordInto(reference, recording.args, recording.output).code, 0);
        const FolderContents after = contentsOf(reference);

        const fs::path out = folder("out");
        int keptOld = 0, finished = 0;
        for (int stopAt = 1;; ++stopAt) {
            ASSERT_LT(stopAt, mostCallsExpected);
            SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
            const FolderContents before = setUpOldFiles(out, recording.oldFiles);
            RecorderRun run;
            bool reached = false;
            {
                const FailingFileCalls stopping({.at = stopAt, .happening = stopNow});
                run = recordInto(out, recording.args, recording.output);
                reached = stopping.reached();
            }
            if (!reached) {
                EXPECT_EQ(run.code, 0) << run.err;
                break;
            }
            const FolderContents left = contentsOf(out);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            if (run.code == 0) {
                ++finished;
                EXPECT_EQ(describe(left, before, after), describe(after, before, after));
                EXPECT_NE(run.err.find("SIGINT while the output was put in place: that was finished"), std::string::npos)
                    << run.err;
            } else {
                ++keptOld;
                EXPECT_EQ(run.code, 128 + SIGINT) << run.err;
                EXPECT_EQ(describe(left, before, after), describe(before, before, after));
                EXPECT_NE(run.err.find("stopped by SIGINT; nothing written"), std::string::npos) << run.err;
            }
        }
        EXPECT_GT(keptOld, 0) << "no stop came before the commit";
        EXPECT_GT(finished, 0) << "no stop came while the files were placed";
    }
}

// Each name in a folder as "old" (the bytes it held before) or "new", which tells a finished
// recording from one that changed nothing also for a PDF, whose every recording differs by its date.
std::vector<std::string> oldOrNew(const FolderContents& actual, const FolderContents& before) {
    std::vector<std::string> lines;
    for (const auto& [name, bytes] : actual) {
        const auto old = before.find(name);
        lines.push_back(name + (old != before.end() && old->second == bytes ? " old" : " new"));
    }
    return lines;
}

// The folder being recorded into, and the name it is given as the chosen call is made.
fs::path recordedFolder, renamedFolder;

void renameTheFolder() { fs::rename(recordedFolder, renamedFolder); }

// The output's folder renamed while the recording runs once kept a hidden temporary file in the
// renamed folder (thousands of them for a sequence). Now the files are made, placed and removed
// through a handle on the folder: whichever call the rename comes at, the recording either
// finishes into the folder it began in, now renamed, or fails and leaves it as it was.
TEST_F(FileCommitTest, AFolderRenamedAtEachCallGetsTheWholeOutputOrKeepsWhatItHad) {
    const Recording recordings[] = {
        {"a PNG sequence over an older one", {"--shape", "gs", "--frames", "0:4"}, "f-%d.png", {"f-0.png", "f-3.png", "f-9.png"}},
        {"a GIF over an old one", {"--shape", "s", "--frames", "0:3"}, "r.gif", {"r.gif"}},
        {"a CSV where none was", {"--shape", "gs", "--frames", "0:2"}, "w.csv", {}},
        {"an SVG time diagram over an old one", {"--shape", "gs", "--frames", "0:5", "--trace", "40"}, "t.svg", {"t.svg"}},
        {"a PDF contact sheet where none was", {"--shape", "gs", "--frames", "0:3", "--sheet", "2x2"}, "s.pdf", {}},
    };
    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.what);
        const fs::path reference = folder("reference");
        const FolderContents old = setUpOldFiles(reference, recording.oldFiles);
        ASSERT_EQ(recordInto(reference, recording.args, recording.output).code, 0);
        const std::vector<std::string> finished = oldOrNew(contentsOf(reference), old);

        recordedFolder = folder("out");
        renamedFolder = folder("moved");
        int completed = 0;
        for (int renameAt = 1;; ++renameAt) {
            ASSERT_LT(renameAt, mostCallsExpected);
            SCOPED_TRACE("renamed at call " + std::to_string(renameAt));
            fs::remove_all(renamedFolder);
            const FolderContents before = setUpOldFiles(recordedFolder, recording.oldFiles);
            RecorderRun run;
            bool reached = false;
            {
                const FailingFileCalls renaming({.at = renameAt, .happening = renameTheFolder});
                run = recordInto(recordedFolder, recording.args, recording.output);
                reached = renaming.reached();
            }
            if (!reached) {
                EXPECT_EQ(run.code, 0) << run.err;
                break;
            }
            EXPECT_FALSE(fs::exists(recordedFolder)) << "a folder made anew under the old name";
            const std::vector<std::string> left = oldOrNew(contentsOf(renamedFolder), before);
            if (run.code == 0) {
                ++completed;
                EXPECT_EQ(left, finished);
            } else {
                EXPECT_EQ(left, oldOrNew(before, before)) << run.err;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            }
        }
        EXPECT_GT(completed, 0) << "no recording went on into the renamed folder";
    }
}

// Should an old file's status fail to be read, it is not taken for absent: replaced unkept, a later
// failure in the group would take the new file back and leave nothing of the old one.
TEST_F(FileCommitTest, AnOldFileWhoseStatusCannotBeReadStopsTheGroupBeforeItIsReplaced) {
    const fs::path out = folder("out");
    setUpOldFiles(out, {"a.png"});
    const char* names[] = {"a.png", "b.png", "c.png"};
    std::vector<PendingFile> files(3);
    std::string error;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPending(files[i], (out / names[i]).string(), error)) << error;
        std::fputs("new", files[i].file.get());
        ASSERT_TRUE(closePending(files[i], error)) << error;
    }
    fs::create_directory(out / "c.png");  // the last rename fails
    {
        const FailingFileCalls failing(1);  // the first call: the status of the old a.png
        EXPECT_FALSE(commitAllPending(files, error));
        EXPECT_TRUE(failing.reached());
    }
    EXPECT_NE(error.find("a.png"), std::string::npos) << error;
    const FolderContents left = contentsOf(out);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(fileText((out / "a.png").string()), "old a.png");
    EXPECT_TRUE(fs::is_directory(out / "c.png"));
}

}  // namespace
