// The recorder's files under faults: stopped by a signal (also in its last drawing), limits of
// memory and file size, a sequence that cannot be completed, names at the file-name limit, links,
// pipes and devices at the name, the mode of a file it replaces, help into a full device, and the
// one-line message for values no command line should hold.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "files/output_file.h"
#include "record/recording/recorder.h"
#include "support/file_text.h"
#include "support/recorder_run.h"

namespace {

namespace fs = std::filesystem;

// The shared recorder fixture, with a folder a test may have made unwritable made writable again
// before it goes.
class RecorderFilesTest : public RecorderTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        RecorderTest::TearDown();
    }

    void writeFile(const std::string& name, const std::string& content) const { std::ofstream(in(name)) << content; }

    std::string readFile(const std::string& name) const { return fileText(in(name)); }

    int exitCodeOf(const std::vector<std::string>& args, std::string* err = nullptr) const {
        const RecorderRun run = record(args);
        if (err) *err = run.err;
        return run.code;
    }
};

// The recorder's command line for a process of its own, and the pointers into it that exec takes.
struct RecorderCommand {
    std::vector<std::string> args;
    std::vector<char*> argv;  // into args, ending in a null pointer
};

RecorderCommand recorderCommand(const std::vector<std::string>& args) {
    RecorderCommand command;
    command.args = {SEILWELLE_RECORDER};
    command.args.insert(command.args.end(), args.begin(), args.end());
    for (std::string& arg : command.args) command.argv.push_back(arg.data());
    command.argv.push_back(nullptr);
    return command;
}

// ---- stopped by a signal

struct Stopped {
    bool exited = false;
    int code = -1;
};

Stopped recordAndStop(const std::vector<std::string>& args, int signal, const fs::path& dir) {
    const RecorderCommand command = recorderCommand(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, command.argv[0], &actions, nullptr, command.argv.data(), environ);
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

// ---- under limits: written as promised, or one line, the right code and nothing left

// What the recorder's process is given: its address space, its largest file, and the cores it
// may use (so that its threads, one per core, are as many on every machine).
struct Limits {
    rlim_t addressSpace = RLIM_INFINITY;
    rlim_t fileSize = RLIM_INFINITY;
    int cores = 0;  // 0: all there are
    rlim_t descriptors = 0;  // the soft limit of open files, the hard one left; 0: as it is
};

struct Started {
    pid_t pid = -1;
    int stderrPipe = -1;
};

struct Finished {
    int code = -1;  // 128 + the signal for a process a signal ended
    std::string err;
};

Started startRecorder(const std::vector<std::string>& args, const Limits& limits) {
    const RecorderCommand command = recorderCommand(args);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cores) && limits.cores > 0 && ++kept > limits.cores) CPU_CLR(cpu, &cores);
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec.
        const rlimit addressSpace = {limits.addressSpace, limits.addressSpace};
        const rlimit fileSize = {limits.fileSize, limits.fileSize};
        setrlimit(RLIMIT_AS, &addressSpace);
        setrlimit(RLIMIT_FSIZE, &fileSize);
        rlimit descriptors{};
        getrlimit(RLIMIT_NOFILE, &descriptors);
        if (limits.descriptors > 0) descriptors.rlim_cur = limits.descriptors;
        setrlimit(RLIMIT_NOFILE, &descriptors);
        sched_setaffinity(0, sizeof cores, &cores);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(command.argv[0], command.argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

Finished finish(Started& started) {
    Finished finished;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(started.stderrPipe, buffer, sizeof buffer)) > 0) finished.err.append(buffer, static_cast<std::size_t>(got));
    close(started.stderrPipe);
    int status = 0;
    waitpid(started.pid, &status, 0);
    finished.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

Finished recordLimited(const std::vector<std::string>& args, const Limits& limits) {
    Started started = startRecorder(args, limits);
    return finish(started);
}

// The names in a folder, as the directory lists them.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Nothing but the files asked for, and no hidden temporary among them.
std::vector<std::string> hiddenFiles(const fs::path& dir) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().filename().string());
    return hidden;
}

constexpr rlim_t mebibyte = 1024 * 1024;

struct LimitCase {
    const char* what;
    std::vector<std::string> args;  // the output's name last, in dir
    Limits limits;
    int code;                       // 0: written
    const char* saying;             // in the one line when not written
    bool mayBeWritten = false;      // near the limit: written, or else that code and line
};

void expectOutcome(const LimitCase& c, const Finished& finished, const fs::path& dir) {
    const bool written = c.code == 0 || (c.mayBeWritten && finished.code == 0);
    EXPECT_EQ(finished.code, written ? 0 : c.code) << finished.err;
    EXPECT_EQ(hiddenFiles(dir), std::vector<std::string>{});
    if (written) {
        EXPECT_EQ(finished.err, "");
        EXPECT_FALSE(fs::is_empty(dir));
        return;
    }
    EXPECT_EQ(std::count(finished.err.begin(), finished.err.end(), '\n'), 1) << finished.err;
    EXPECT_NE(finished.err.find(c.saying), std::string::npos) << finished.err;
    EXPECT_TRUE(fs::is_empty(dir));
}

void runLimitCases(const std::vector<LimitCase>& cases, const fs::path& dir) {
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        std::vector<std::string> args = c.args;
        args.back() = (dir / args.back()).string();
        expectOutcome(c, recordLimited(args, c.limits), dir);
    }
}

// Once, an encoder pool on every core reserved 60 to 97 times the address space of a single
// PNG, and running out of it or of memory ended the recorder by an uncaught exception (exit code
// 134, a segmentation fault in cairo for a sheet), its temporary files left behind.
TEST_F(RecorderFilesTest, MemoryLimitsAreMetWithTheOutputOrOneLineAndNothingLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of it can be tried";
#endif
    const std::vector<std::string> gif = {"--shape", "s", "--frames", "0:300", "a.gif"};
    const std::vector<std::string> sequence = {"--shape", "s", "--frames", "0:300", "f-%03d.png"};
    const std::vector<LimitCase> cases = {
        {"a GIF on four cores within 64 MiB", gif, {.addressSpace = 64 * mebibyte, .cores = 4}, 0, ""},
        {"a sequence on four cores within 64 MiB", sequence, {.addressSpace = 64 * mebibyte, .cores = 4}, 0, ""},
        // Where memory runs out depends on the libraries' size; whatever it is, nothing is lost.
        {"a GIF in 28 MiB", gif, {.addressSpace = 28 * mebibyte, .cores = 4}, 1, "out of memory", true},
        {"a GIF in 32 MiB", gif, {.addressSpace = 32 * mebibyte, .cores = 4}, 1, "out of memory", true},
        {"a sequence in 32 MiB", sequence, {.addressSpace = 32 * mebibyte, .cores = 4}, 1, "out of memory", true},
        {"a sequence in 40 MiB", sequence, {.addressSpace = 40 * mebibyte, .cores = 4}, 1, "out of memory", true},
        {"a sequence on all cores in 48 MiB", sequence, {.addressSpace = 48 * mebibyte}, 1, "out of memory", true},
        // Known before the first pass: bad input.
        {"a 10x10 PDF sheet in 128 MiB", {"--shape", "gs", "--frames", "0:99", "--sheet", "10x10", "s.pdf"},
         {.addressSpace = 128 * mebibyte}, 2, "MiB of memory"},
        {"a 10x10 PNG sheet at scale 3 in 512 MiB",
         {"--shape", "gs", "--frames", "0:99", "--sheet", "10x10", "--scale", "3", "s.png"},
         {.addressSpace = 512 * mebibyte}, 2, "MiB of memory"},
    };
    runLimitCases(cases, dir);
}

// A GIF's frames are shared out over as many bands of rows as there are cores; the file must not
// show it. A frame with a colour table of its own (the trapezoid's) once numbered its colours
// differently on one core and on many.
TEST_F(RecorderFilesTest, GifIsTheSameBytesOnOneCoreAndOnMany) {
    const std::vector<std::vector<std::string>> recordings = {
        {"--axes", "2", "--shape", "t", "--frames", "0:300"},
        {"--end", "fest", "--shape", "gs", "--frames", "0:120", "--scale", "2"},
        {"--step", "--shape", "s", "--frames", "0:40"},
    };
    for (const std::vector<std::string>& recording : recordings) {
        std::string named;
        for (const std::string& arg : recording) named += arg + " ";
        SCOPED_TRACE(named);
        std::vector<std::string> files;
        for (const int cores : {1, 4, 0}) {
            std::vector<std::string> args = recording;
            args.push_back(in("c" + std::to_string(cores) + ".gif"));
            const Finished finished = recordLimited(args, {.cores = cores});
            ASSERT_EQ(finished.code, 0) << finished.err;
            files.push_back(fileText(args.back()));
        }
        EXPECT_TRUE(files[0] == files[1]) << "one core and four differ";
        EXPECT_TRUE(files[0] == files[2]) << "one core and all differ";
    }
}

// The file-size limit once ended the recorder by its signal (exit code 153), the temporary file
// left behind; now it stops it like any other signal.
TEST_F(RecorderFilesTest, FileSizeLimitStopsLikeASignalAndLeavesNothing) {
    const Limits small = {.fileSize = 64 * 1024};
    const int code = 128 + SIGXFSZ;
    const std::vector<LimitCase> cases = {
        {"a GIF", {"--shape", "s", "--frames", "0:300", "a.gif"}, small, code, "SIGXFSZ"},
        {"a CSV", {"--shape", "s", "--frames", "0:300", "w.csv"}, small, code, "SIGXFSZ"},
        {"a PNG sheet", {"--shape", "gs", "--frames", "0:11", "--sheet", "4x3", "s.png"}, small, code, "SIGXFSZ"},
    };
    runLimitCases(cases, dir);
}

// A sheet's drawing and encoding take seconds at a large scale; a stop was once looked for only
// between passes, so Ctrl+C then went unheard and the sheet was written with exit code 0.
TEST_F(RecorderFilesTest, StopDuringTheLastDrawingIsHonouredAtOnce) {
    Started started =
        startRecorder({"--shape", "gs", "--frames", "0:99", "--sheet", "10x10", "--scale", "2", in("s.png")}, {});
    ASSERT_GT(started.pid, 0);
    // The passes take a fraction of this; the drawing and encoding several seconds more.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(started.pid, SIGINT);
    const auto signalled = std::chrono::steady_clock::now();
    const Finished finished = finish(started);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
    EXPECT_EQ(finished.code, 128 + SIGINT) << finished.err;
    EXPECT_LT(took.count(), 1500) << "the stop waited for the sheet";
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

// Cairo draws no picture wider or taller than 32767 pixels: once found only after every pass.
TEST_F(RecorderFilesTest, SheetBeyondCairosLargestPictureIsRefusedAtOnce) {
    std::string err;
    EXPECT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:99", "--sheet", "10x10", "--scale", "4", in("s.png")}, &err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("41616 x"), std::string::npos) << err;
    EXPECT_NE(err.find("32767"), std::string::npos) << err;
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

// ---- a sequence appears whole or not at all

TEST_F(RecorderFilesTest, SequenceWithAnUnwritableNameWritesNothingAndExitsWithTwo) {
    writeFile("f-3.png", "old");
    fs::create_directory(dir / "f-5.png");  // a folder where frame 5 should go
    fs::create_directory(dir / "d0");       // only frame 0 of d%d/f.png has its folder
    for (const char* name : {"f-%d.png", "d%d/f.png"}) {
        SCOPED_TRACE(name);
        std::string err;
        EXPECT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:8", in(name)}, &err), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"d0", "f-3.png", "f-5.png"}));
        EXPECT_EQ(readFile("f-3.png"), "old");
        EXPECT_TRUE(fs::is_empty(dir / "d0"));
    }
}

// A sequence holds a handle on each of its frames' folders until the frames are placed: one frame
// in each of more folders than the soft limit of open files allows still gets written whole.
TEST_F(RecorderFilesTest, SequenceIntoMoreFoldersThanTheSoftDescriptorLimitIsWritten) {
    constexpr int folders = 80;
    for (int i = 0; i < folders; ++i) fs::create_directory(dir / ("d" + std::to_string(i)));
    const Finished finished = recordLimited({"--shape", "gs", "--frames", "0:" + std::to_string(folders - 1), in("d%d/f.png")},
                                            {.descriptors = folders / 2});
    EXPECT_EQ(finished.code, 0) << finished.err;
    for (int i = 0; i < folders; ++i)
        EXPECT_EQ(filesIn(dir / ("d" + std::to_string(i))), std::vector<std::string>{"f.png"}) << i;
}

// A rename that fails midway takes back the files already in place and restores what they replaced.
TEST_F(RecorderFilesTest, GroupCommitThatFailsMidwayRestoresEveryEarlierFile) {
    writeFile("a.png", "old a");
    std::vector<PendingFile> files(3);
    std::string error;
    const char* names[] = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPending(files[i], in(names[i]), error)) << error;
        std::fputs("new", files[i].file.get());
    }
    fs::create_directory(dir / "c.png");  // appears after the check: the last rename fails
    EXPECT_FALSE(commitAllPending(files, error));
    EXPECT_NE(error.find("c.png"), std::string::npos) << error;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(readFile("a.png"), "old a");

    fs::remove(dir / "c.png");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPending(files[i], in(names[i]), error)) << error;
        std::fputs("new", files[i].file.get());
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
            EXPECT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:2", in(name)}, &err), 0) << err;
            EXPECT_EQ(filesLeft(), std::vector<std::string>{name});
            fs::remove(dir / name);
        }
    }
    const std::string sequence = std::string(247, 'n') + "-%03d.png";  // 255 bytes once numbered
    std::string err;
    EXPECT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:1", in(sequence)}, &err), 0) << err;
    EXPECT_EQ(filesLeft().size(), 2u);
}

TEST_F(RecorderFilesTest, ReRecordingKeepsTheModeOfTheFileItReplaces) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_all | fs::perms::group_read}) {
        writeFile("keep.png", "old");
        fs::permissions(dir / "keep.png", mode);
        ASSERT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:1", in("keep.png")}), 0);
        EXPECT_EQ(fs::status(dir / "keep.png").permissions(), mode);
        EXPECT_NE(readFile("keep.png"), "old");
    }
    // A new file gets what any new file gets.
    const mode_t mask = umask(022);
    ASSERT_EQ(exitCodeOf({"--shape", "gs", "--frames", "0:1", in("new.png")}), 0);
    umask(mask);
    EXPECT_EQ(fs::status(dir / "new.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// ---- links, pipes and devices at the name

// A link is written through to where it ends, as its owner meant it; a named pipe, a device or a
// socket takes no file. Once a link or a pipe there was silently replaced by a file.
TEST_F(RecorderFilesTest, LinksAreWrittenThroughAndPipesAndDevicesRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;  // makes o.gif in the folder
        const char* written;                           // the file that must hold the GIF, or null
        const char* saying;                            // the refusal's line otherwise
    };
    const Case cases[] = {
        {"a link to a file", [](const fs::path& d) { fs::create_directory(d / "kept"); std::ofstream(d / "kept" / "t.gif") << "old"; fs::create_symlink("kept/t.gif", d / "o.gif"); },
         "kept/t.gif", nullptr},
        {"a link to no file yet", [](const fs::path& d) { fs::create_symlink("new.gif", d / "o.gif"); }, "new.gif", nullptr},
        {"a chain of two links", [](const fs::path& d) { fs::create_symlink("b.gif", d / "o.gif"); fs::create_symlink(d / "c.gif", d / "b.gif"); },
         "c.gif", nullptr},
        {"a named pipe", [](const fs::path& d) { mkfifo((d / "o.gif").c_str(), 0600); }, nullptr, "named pipe"},
        {"a link to a named pipe", [](const fs::path& d) { mkfifo((d / "p").c_str(), 0600); fs::create_symlink("p", d / "o.gif"); },
         nullptr, "named pipe"},
        {"a link to a device", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "o.gif"); }, nullptr, "device"},
        {"a link to itself", [](const fs::path& d) { fs::create_symlink("o.gif", d / "o.gif"); }, nullptr, "symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.prepare(dir);
        const std::vector<std::string> before = filesLeft();
        const fs::file_status status = fs::symlink_status(dir / "o.gif");
        std::string err;
        const int code = exitCodeOf({"--shape", "gs", "--frames", "0:3", in("o.gif")}, &err);
        EXPECT_EQ(fs::symlink_status(dir / "o.gif").type(), status.type()) << "the name itself was replaced";
        if (c.written) {
            EXPECT_EQ(code, 0) << err;
            EXPECT_EQ(readFile(c.written).substr(0, 6), "GIF89a");
        } else {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.saying), std::string::npos) << err;
        }
        std::vector<std::string> after = filesLeft();
        if (c.written && std::find(before.begin(), before.end(), c.written) == before.end())
            std::erase(after, std::string(c.written));
        EXPECT_EQ(after, before);
    }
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

// The summary is said once the file is in place: a stdout that takes nothing leaves it as good.
TEST_F(RecorderFilesTest, SummaryThatCannotBeWrittenLeavesTheFileWritten) {
    FullDevice device;
    std::ostream out(&device);
    std::ostringstream errors;
    EXPECT_EQ(runRecorder(std::vector<std::string>{"--frames", "0:2", in("a.gif")}, out, errors), 0);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"a.gif"});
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
        EXPECT_EQ(exitCodeOf(c.args, &err), 2);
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
        EXPECT_EQ(exitCodeOf(args), 2);
    }
    EXPECT_EQ(filesLeft(), std::vector<std::string>{});
}

}  // namespace
