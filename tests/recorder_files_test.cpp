// The recorder's files under faults: stopped by a signal, a sequence that cannot be completed,
// names at the file-name limit, the mode of a file it replaces, help into a full device, and
// the one-line message for values no command line should hold.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "image/output_file.h"
#include "record/recorder.h"

namespace {

namespace fs = std::filesystem;

class RecorderFilesTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "seilwelle-recorder-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir);
    }

    std::string in(const std::string& name) const { return (dir / name).string(); }

    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void writeFile(const std::string& name, const std::string& content) const { std::ofstream(in(name)) << content; }

    std::string readFile(const std::string& name) const {
        std::ifstream file(in(name));
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    int record(std::vector<std::string> args, std::string* err = nullptr) const {
        std::ostringstream out, errors;
        const int code = runRecorder(args, out, errors);
        if (err) *err = errors.str();
        return code;
    }
};

// ---- stopped by a signal

struct Stopped {
    bool exited = false;
    int code = -1;
};

Stopped recordAndStop(const std::vector<std::string>& args, int signal, const fs::path& dir) {
    std::vector<std::string> argv = {SEILWELLE_RECORDER};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    // Stopped once it is writing: a hidden temporary file has appeared.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto writing = [&] {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(".")) return true;
        return false;
    };
    while (!writing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

TEST_F(RecorderFilesTest, StoppedBySignalRemovesItsTemporaryFilesAndKeepsTheOldOutput) {
    struct Case {
        int signal;
        const char* output;
        const char* existing;  // a file of the name before, which must stay as it was
    };
    const Case cases[] = {
        {SIGINT, "r.gif", "r.gif"},          {SIGTERM, "r.gif", "r.gif"},
        {SIGHUP, "r.gif", "r.gif"},          {SIGTERM, "f-%d.png", "f-0.png"},
        {SIGHUP, "w.csv", "w.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " into " + c.output);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(c.existing, "old");
        // Far more passes than the signal lets it finish.
        const Stopped stopped = recordAndStop({"--shape", "s", "--frames", "0:99999", in(c.output)}, c.signal, dir);
        EXPECT_TRUE(stopped.exited) << "ended by the signal itself";
        EXPECT_EQ(stopped.code, 128 + c.signal);
        EXPECT_EQ(filesLeft(), std::vector<std::string>{c.existing});
        EXPECT_EQ(readFile(c.existing), "old");
    }
}

// ---- a sequence appears whole or not at all

TEST_F(RecorderFilesTest, SequenceWithAnUnwritableNameWritesNothingAndExitsWithTwo) {
    writeFile("f-3.png", "old");
    fs::create_directory(dir / "f-5.png");  // a folder where frame 5 should go
    fs::create_directory(dir / "d0");       // only frame 0 of d%d/f.png has its folder
    for (const char* name : {"f-%d.png", "d%d/f.png"}) {
        SCOPED_TRACE(name);
        std::string err;
        EXPECT_EQ(record({"--shape", "gs", "--frames", "0:8", in(name)}, &err), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"d0", "f-3.png", "f-5.png"}));
        EXPECT_EQ(readFile("f-3.png"), "old");
        EXPECT_TRUE(fs::is_empty(dir / "d0"));
    }
}

// A rename that fails midway takes back the files already in place and restores what they replaced.
TEST_F(RecorderFilesTest, GroupCommitThatFailsMidwayRestoresEveryEarlierFile) {
    writeFile("a.png", "old a");
    std::vector<PendingFile> files(3);
    std::string error;
    const char* names[] = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPending(files[i], in(names[i]), error)) << error;
        std::fputs("new", files[i].file);
    }
    fs::create_directory(dir / "c.png");  // appears after the check: the last rename fails
    EXPECT_FALSE(commitAllPending(files, error));
    EXPECT_NE(error.find("c.png"), std::string::npos) << error;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(readFile("a.png"), "old a");

    fs::remove(dir / "c.png");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPending(files[i], in(names[i]), error)) << error;
        std::fputs("new", files[i].file);
    }
    EXPECT_TRUE(commitAllPending(files, error)) << error;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(readFile("a.png"), "new");
}

// ---- names and modes

TEST_F(RecorderFilesTest, NamesUpToTheFileNameLimitAreWritten) {
    for (const std::size_t length : {std::size_t{248}, std::size_t{251}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        for (const char* extension : {".png", ".gif"}) {
            const std::string name = std::string(length - 4, 'n') + extension;
            std::string err;
            EXPECT_EQ(record({"--shape", "gs", "--frames", "0:2", in(name)}, &err), 0) << err;
            EXPECT_EQ(filesLeft(), std::vector<std::string>{name});
            fs::remove(dir / name);
        }
    }
    const std::string sequence = std::string(247, 'n') + "-%03d.png";  // 255 bytes once numbered
    std::string err;
    EXPECT_EQ(record({"--shape", "gs", "--frames", "0:1", in(sequence)}, &err), 0) << err;
    EXPECT_EQ(filesLeft().size(), 2u);
}

TEST_F(RecorderFilesTest, ReRecordingKeepsTheModeOfTheFileItReplaces) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_all | fs::perms::group_read}) {
        writeFile("keep.png", "old");
        fs::permissions(dir / "keep.png", mode);
        ASSERT_EQ(record({"--shape", "gs", "--frames", "0:1", in("keep.png")}), 0);
        EXPECT_EQ(fs::status(dir / "keep.png").permissions(), mode);
        EXPECT_NE(readFile("keep.png"), "old");
    }
    // A new file gets what any new file gets.
    const mode_t mask = umask(022);
    ASSERT_EQ(record({"--shape", "gs", "--frames", "0:1", in("new.png")}), 0);
    umask(mask);
    EXPECT_EQ(fs::status(dir / "new.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// ---- messages and output

// A stream whose every write fails, as stdout does on a full device.
struct FullDevice : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(RecorderFilesTest, HelpThatCannotBeWrittenFails) {
    FullDevice device;
    std::ostream out(&device);
    std::ostringstream errors;
    EXPECT_NE(runRecorder(std::vector<std::string>{"--help"}, out, errors), 0);
    const std::string err = errors.str();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(RecorderFilesTest, BadValuesGiveOneLineWithControlCharactersAndStrayBytesEscaped) {
    struct Case {
        std::vector<std::string> args;
        const char* shown;  // how the value appears in the message
    };
    const Case cases[] = {
        {{"--end", "fe\nst", "a.png"}, "fe\\nst"},
        {{"--shape", "g\ts", "a.png"}, "g\\ts"},
        {{"--click", "gs\r@3", "a.png"}, "gs\\r"},
        {{"--key", "\x1b@3", "a.png"}, "\\x1B@3"},
        {{"a\x7f.bmp"}, "a\\x7F.bmp"},
        // Bytes of no UTF-8 character escaped too, and the characters of valid UTF-8 left alone.
        {{"--end", "Gr\xF6\xDF" "e", "a.png"}, "Gr\\xF6\\xDFe"},
        {{"--end", "\xC3\xA4\xC3", "a.png"}, "\xC3\xA4\\xC3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string err;
        EXPECT_EQ(record(c.args, &err), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.shown), std::string::npos) << err;
    }
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

// Whole numbers from 0 are digits only: no sign, not even on zero.
TEST_F(RecorderFilesTest, SignedNumbersAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "-0:5"}, {"--frames", "0:+5"}, {"--scale", "+2"}, {"--speed", "+64"},
        {"--click", "gs@-0"}, {"--key", "e@+3"},    {"--frames", " 1:5"},
    };
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.push_back(in("a.png"));
        EXPECT_EQ(record(args), 2);
    }
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

}  // namespace
