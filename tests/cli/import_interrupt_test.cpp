// SPDX-License-Identifier: MIT
// import ended by SIGINT, SIGTERM or SIGHUP, while it reads its file and
// while it writes: nothing is imported, it says so, and no log is left.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ImportInterruptTest = Folder;

const std::string kHeader = "name,category,location,owner,purchase_date,cost\n";

// The program started in `dir`, with its standard input from a pipe that
// the test writes into, or from /dev/null.
struct Child {
    pid_t pid = -1;
    int input = -1;  // the pipe's end to write to, or -1
    std::string outFile, errFile;

    Child(const std::vector<std::string>& args, const std::string& dir, bool pipeIn) {
        outFile = dir + "/../int-out-" + std::to_string(::getpid());
        errFile = outFile + "-err";
        int fds[2] = {-1, -1};
        if (pipeIn) {
            EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        }
        pid = startProgram(args, dir, fds[0], outFile, errFile);
        EXPECT_GT(pid, 0);
        if (pipeIn) {
            ::close(fds[0]);
            input = fds[1];
        }
    }
    Result wait() {
        if (input >= 0) ::close(input);
        return finish(pid, outFile, errFile);
    }
};

std::string rows(int n) {
    std::string s = kHeader;
    for (int i = 0; i < n; ++i) s += "ITEM " + std::to_string(i) + ",KITCHEN,KITCHEN,ANNA,2020-01-01,1.00\n";
    return s;
}

// Whatever the moment, the folder holds what it held, sound, with no log.
void expectUnchanged(const std::string& dir, const std::string& before, const Result& r) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "domustak-cli: interrupted; nothing was imported\n");
    for (const std::string& name : listing(dir)) EXPECT_TRUE(kFiveFiles.count(name) || name.ends_with(".csv")) << name;
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
}

TEST_F(ImportInterruptTest, WhileReadingAPipeThatPauses) {
    const std::string before = call({"export", "--format", "json"}).out;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string data = sub("data");
        Child child({"-C", data, "import", "-"}, dir.path(), true);
        // Part of the file, then nothing more for as long as the signal takes.
        const std::string part = rows(50);
        ASSERT_EQ(::write(child.input, part.data(), part.size()), ssize_t(part.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(child.pid, sig);
        const Result r = child.wait();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "domustak-cli: interrupted; nothing was imported\n");
        EXPECT_TRUE(listing(data).empty());
    }
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
}

TEST_F(ImportInterruptTest, WhileWriting) {
    writeFile("many.csv", rows(200'000));
    const std::string before = call({"export", "--format", "json"}).out;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        Child child({"import", "many.csv"}, dir.path(), false);
        // The signal once the item file's log has begun to grow: the write
        // is under way.
        struct stat st {};
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(::stat((dir.path() + "/ITEMFILE.DAT-wal").c_str(), &st) == 0 && st.st_size > 64 * 1024) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the import wrote nothing";
        ::kill(child.pid, sig);
        expectUnchanged(dir.path(), before, child.wait());
    }
}

}  // namespace
}  // namespace dk::cli::testing
