// The file commit with memory running out at each of its allocations in turn, as SQLite's malloc
// tests run: for every N the Nth allocation fails, and what the commit promises holds: a file being
// opened is either pending or gone, a failure's message is put together only once its temporary
// file is removed, and a group of files appears all or none, with no temporary file behind.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/output_file.h"
#include "support/failing_allocations.h"
#include "support/failing_file_calls.h"
#include "support/file_text.h"

namespace {

namespace fs = std::filesystem;

// More allocations than any call here makes: a loop that reaches it has lost its way.
constexpr long mostAllocationsExpected = 10000;

using FolderContents = std::map<std::string, std::string>;

class FileCommitMemoryTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "seilwelle-commit-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string in(const std::string& name) const { return (dir / name).string(); }

    // The folder emptied, then the old files written, each holding "old" and its name.
    FolderContents setUpOldFiles(const std::vector<std::string>& names) const {
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        FolderContents old;
        for (const std::string& name : names) {
            old[name] = "old " + name;
            std::ofstream(in(name), std::ios::binary) << old[name];
        }
        return old;
    }

    FolderContents contents() const {
        FolderContents found;
        for (const auto& entry : fs::directory_iterator(dir))
            found[entry.path().filename().string()] = fileText(entry.path().string());
        return found;
    }
};

TEST_F(FileCommitMemoryTest, AGroupCommitOutOfMemoryAtAnyAllocationLeavesEveryNewFileOrEveryOldOne) {
    const std::vector<std::string> names = {"a.png", "b.png", "c.png"};
    long failAt = 1;
    for (;; ++failAt) {
        ASSERT_LT(failAt, mostAllocationsExpected);
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " failing");
        const FolderContents before = setUpOldFiles({"a.png", "c.png"});
        std::vector<PendingFile> files(names.size());
        FolderContents after = before;
        std::string error;
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(openPending(files[i], in(names[i]), error)) << error;
            std::fputs(("new " + names[i]).c_str(), files[i].file.get());
            after[names[i]] = "new " + names[i];
        }
        bool committed = false;
        bool failed = false;
        {
            const FailingAllocations failing(failAt);
            try {
                committed = commitAllPending(files, error);
            } catch (const std::bad_alloc&) {
            }
            failed = failing.failed();
        }
        EXPECT_EQ(contents(), committed ? after : before);
        for (PendingFile& file : files) discardPending(file);
        if (!failed) {
            EXPECT_TRUE(committed) << error;
            break;
        }
    }
    EXPECT_GT(failAt, 1) << "the commit asked for no memory";
}

TEST_F(FileCommitMemoryTest, OpeningOutOfMemoryAtAnyAllocationLeavesTheFilePendingOrNothing) {
    long failAt = 1;
    for (;; ++failAt) {
        ASSERT_LT(failAt, mostAllocationsExpected);
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " failing");
        const FolderContents before = setUpOldFiles({"a.png"});
        PendingFile file;
        std::string error;
        bool opened = false;
        bool failed = false;
        {
            const FailingAllocations failing(failAt);
            try {
                opened = openPending(file, in("a.png"), error);
            } catch (const std::bad_alloc&) {
            }
            failed = failing.failed();
        }
        if (opened) {
            EXPECT_TRUE(fs::exists(dir / file.tempName)) << file.tempName;
            EXPECT_EQ(contents().size(), 2u);
            discardPending(file);
        }
        EXPECT_EQ(contents(), before);
        if (!failed) {
            EXPECT_TRUE(opened) << error;
            break;
        }
    }
    EXPECT_GT(failAt, 1) << "opening asked for no memory";
}

// A refused flush or rename, and then no memory for the message that says so: the temporary file
// is gone all the same.
TEST_F(FileCommitMemoryTest, AFailureWhoseMessageFindsNoMemoryLeavesNoTemporary) {
    struct Case {
        const char* what;
        int failingCall;  // of the file commit's calls, counted from the commit's start
        bool (*finish)(PendingFile&, std::string&);
    };
    const Case cases[] = {
        {"a flush refused as the file is closed", 1, closePending},
        {"a rename refused as the file is put in place", 4,  // after the flush, its write and the close
         [](PendingFile& file, std::string& error) { return commitPending(file, error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long failAt = 1;
        for (;; ++failAt) {
            ASSERT_LT(failAt, mostAllocationsExpected);
            SCOPED_TRACE("allocation " + std::to_string(failAt) + " failing");
            const FolderContents before = setUpOldFiles({"a.png"});
            PendingFile file;
            std::string error;
            ASSERT_TRUE(openPending(file, in("a.png"), error)) << error;
            std::fputs("new", file.file.get());
            bool finished = true;
            bool failed = false;
            {
                const FailingFileCalls refusing(c.failingCall);
                const FailingAllocations failing(failAt);
                try {
                    finished = c.finish(file, error);
                } catch (const std::bad_alloc&) {
                    finished = false;
                }
                failed = failing.failed();
                EXPECT_TRUE(refusing.reached());
            }
            EXPECT_FALSE(finished);
            EXPECT_EQ(contents(), before);
            discardPending(file);
            if (!failed) break;
        }
        EXPECT_GT(failAt, 1) << "the message asked for no memory";
    }
}

}  // namespace
