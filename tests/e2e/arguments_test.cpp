// SPDX-License-Identifier: MIT
// build/domustak with arguments: --help, -h and --version print on
// standard output and end with 0; -C DIR starts the program on the data
// folder DIR (1 when it cannot be entered); anything else is one line on
// standard error naming --help, and 2. None of the refusals needs a terminal
// (the program runs here without one) or leaves anything in the folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/testdir.h"
#include "tmux.h"

extern char** environ;

namespace dk::e2e {
namespace {

using testing_support::TestDir;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string readAll(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) s.append(buf, std::size_t(n));
    return s;
}

// Runs build/domustak in the current directory in a session of its own (so
// it has no controlling terminal), standard input from /dev/null, standard
// output to `stdoutPath` when given, else both outputs captured.
Result runDomustak(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutPath)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::vector<std::string> words = {DOMUSTAK_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    Result r;
    if (rc == 0) {
        r.out = readAll(out[0]);  // small enough for the pipe: no deadlock
        r.err = readAll(err[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool folderIsEmpty() { return std::filesystem::is_empty(std::filesystem::current_path()); }

// The version as the root CMakeLists.txt keeps it.
std::string projectVersion() {
    std::ifstream in(std::string(DOMUSTAK_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(project\(domustak VERSION ([0-9.]+))"))) return "?";
    return m[1];
}

TEST(Arguments, HelpAndVersion) {
    TestDir dir;
    const Result help = runDomustak({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(folderIsEmpty());
    const std::vector<std::string> rows = lines(help.out);
    ASSERT_GT(rows.size(), 10u) << help.out;
    EXPECT_EQ(rows[0], "Usage: domustak [-C DIR]");
    EXPECT_EQ(rows[1], "       domustak --help | --version");
    for (const std::string& row : rows) EXPECT_LE(row.size(), 80u) << row;
    // What it tells, in the order it must tell it: the five files, the
    // three places a printout goes, the companion, the stand-ins for
    // Ctrl+Esc, the options.
    std::size_t at = 0;
    for (const char* word : {"current directory",
                             "LOCATION.DAT",
                             "ITEMCATS.DAT",
                             "OWNERS.DAT",
                             "ITEMFILE.DAT",
                             "HOMETEMP.DAT",
                             "PRN",
                             "named pipe",
                             "raw",
                             "spooler",
                             "PDF",
                             "LPDEST",
                             "PRINTER",
                             "default printer",
                             "printouts/",
                             "domustak-cli",
                             "exports",
                             "imports",
                             "backs up",
                             "prints",
                             "Ctrl+Esc",
                             "F12",
                             "Ctrl+]",
                             "-C DIR",
                             "-h, --help",
                             "--version"}) {
        const std::size_t found = help.out.find(word, at);
        EXPECT_NE(found, std::string::npos) << "'" << word << "' missing or out of order";
        if (found != std::string::npos) at = found;
    }

    TestDir dir2;
    const Result h = runDomustak({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
    EXPECT_EQ(h.err, "");

    const Result version = runDomustak({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "domustak " + projectVersion() + "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(folderIsEmpty());
}

// Anything else: nothing on standard output, one line on standard error
// that names --help (an argument shown in it cannot break the line or
// reach the terminal as a control sequence), exit status 2.
TEST(Arguments, AnythingElseIsOneLineAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"help"},
        {"-v"},
        {"--Help"},
        {"--help=yes"},
        {""},
        {"--help", "--version"},
        {"--version", "x"},
        {"a\nb\x1b[2J\x07"},
        {"-C"},
        {"-C", ""},
        {"-C", ".", "-C", "."},
        {"-C", ".", "x"},
        {"-C", ".", "--help", "--version"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        TestDir dir;
        const Result r = runDomustak(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        for (char c : r.err.substr(0, r.err.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << r.err;
        EXPECT_TRUE(folderIsEmpty());
    }
}

// Help that cannot be written (a full disk) is a failure, not a success.
TEST(Arguments, HelpThatCannotBeWrittenFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TestDir dir;
    for (const char* arg : {"--help", "--version"}) {
        SCOPED_TRACE(arg);
        const Result r = runDomustak({arg}, "/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(folderIsEmpty());
}

// -C with a folder that cannot be entered: one line that names it and why,
// status 1, nothing made anywhere.
TEST(Arguments, FolderThatCannotBeEnteredIsStatus1) {
    TestDir dir;
    { std::ofstream("file") << "x"; }
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"-C", "missing"}, "domustak: cannot use the folder missing: No such file or directory\n"},
        {{"-Cmissing"}, "domustak: cannot use the folder missing: No such file or directory\n"},
        {{"-C", "file"}, "domustak: cannot use the folder file: Not a directory\n"},
        {{"-C", "missing\x1b[2J"}, "domustak: cannot use the folder missing?[2J: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = runDomustak(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.line);
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
        left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"file"});
}

// With --help or --version beside it, -C enters nothing: the text is shown
// whatever the folder.
TEST(Arguments, HelpBesideAFolderEntersNothing) {
    TestDir dir;
    const Result r = runDomustak({"-C", "missing", "--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "domustak " + projectVersion() + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(folderIsEmpty());
}

// domustak -C DIR in a terminal: the program runs on DIR as if started in
// it. The five files are made there and nothing in the directory it was
// started in; a printout goes to DIR's PRN.
TEST(Arguments, FolderOptionRunsTheProgramInTheFolder) {
    if (!TmuxSession::available()) GTEST_SKIP() << "no tmux";
    TmuxSession s("mkdir inventory && : > inventory/PRN && " + shellQuote(DOMUSTAK_BINARY) + " -C inventory");
    ASSERT_TRUE(s.waitForText("Property File")) << s.capture();
    // Reports Menu, NAME, Regular Print: the list of all items.
    s.sendKeys({"r", "Enter"});
    ASSERT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText("Regular Print (10 cpi)")) << s.capture();
    s.sendKeys({"Enter"});
    const std::string prn = s.dir() + "/inventory/PRN";
    for (int tries = 0; tries < 250 && std::filesystem::file_size(prn) == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(std::filesystem::file_size(prn), 0u) << s.capture();
    // Back out of the pitch menu, the printing menu and the main menu.
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("Regular Print (10 cpi)")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus().value_or(-1), 0);
    std::vector<std::string> here, there;
    for (const auto& e : std::filesystem::directory_iterator(s.dir())) here.push_back(e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(s.dir() + "/inventory"))
        there.push_back(e.path().filename());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(here, std::vector<std::string>{"inventory"});
    EXPECT_EQ(there, (std::vector<std::string>{"HOMETEMP.DAT", "ITEMCATS.DAT", "ITEMFILE.DAT", "LOCATION.DAT",
                                               "OWNERS.DAT", "PRN"}));
    // What was printed is the list of all items, as the menus print it.
    std::ifstream in(prn, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("\x1bP"), std::string::npos);
}

}  // namespace
}  // namespace dk::e2e
