// SPDX-License-Identifier: MIT
// The printer PRN: the raw stream appended to a file, link or named pipe,
// opened once for a whole printout.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "print/prnprinter.h"

namespace dk::print {
namespace {

struct PrnPrinterTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / "domustak-prn-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string prn() const { return dir + "/PRN"; }

    // Prints the text and a line end as two blocks of one printout, as a
    // report sends them; gives "printed" or what the printer said.
    std::string printOnce(const std::string& text) {
        PrnPrinter printer(prn());
        std::string reason;
        const bool ok = printer.print(text, reason) && printer.print("\r\n", reason);
        std::string ignored;
        printer.printDone(ignored);
        return ok ? "printed" : "printer: " + reason;
    }
};

TEST_F(PrnPrinterTest, AppendsEachPrintoutAsOneOpenOfTheFile) {
    { std::ofstream(prn()).flush(); }
    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, prn().c_str(), IN_OPEN | IN_CLOSE_WRITE),
              0);  // alternating, so the kernel merges none
    EXPECT_EQ(printOnce("first"), "printed");
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* e = events; e < events + n; e += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(e)->len)
            if (reinterpret_cast<inotify_event*>(e)->mask & IN_OPEN) ++opens;
    ::close(watch);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(printOnce("second"), "printed");
    std::ifstream in(prn(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "first\r\nsecond\r\n");
}

TEST_F(PrnPrinterTest, SaysWhyWhenItCannotPrint) {
    std::filesystem::create_directory(prn());  // a printer that cannot be written
    EXPECT_EQ(printOnce("third"), "printer: cannot open the printer " + prn() + ": Is a directory");
    std::filesystem::remove(prn());

    // A named pipe that nobody reads: a clear error, not a hang.
    ASSERT_EQ(::mkfifo(prn().c_str(), 0600), 0);
    EXPECT_EQ(printOnce("fourth"), "printer: the printer " + prn() + " is not listening");
}

// A named pipe whose reader stops reading: the write never blocks. The
// keyboard is asked while the pipe is full, and either gives the printout
// up or, after the time without progress, the printer is not taking data.
TEST_F(PrnPrinterTest, APipeThatStopsTakingDataNeverBlocks) {
    ASSERT_EQ(::mkfifo(prn().c_str(), 0600), 0);
    const int reader = ::open(prn().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    const std::string printout(256 * 1024, 'x');  // far more than the pipe holds
    ::setenv("DOMUSTAK_PRN_TIMEOUT", "0.5", 1);
    {
        PrnPrinter printer(prn());
        int asked = 0;
        printer.giveUp = [&] { return ++asked < 0; };
        std::string reason;
        EXPECT_FALSE(printer.print(printout, reason));
        EXPECT_EQ(reason, "the printer " + prn() + " took nothing for 0.5 seconds: it is not taking data");
        EXPECT_GE(asked, 3) << "the keyboard was asked while it waited";
    }
    // Ctrl+Esc while it waits: given up at the next asking.
    ::setenv("DOMUSTAK_PRN_TIMEOUT", "600", 1);
    {
        PrnPrinter printer(prn());
        int asked = 0;
        printer.giveUp = [&] { return ++asked == 3; };
        std::string reason;
        EXPECT_FALSE(printer.print(printout, reason));
        EXPECT_EQ(reason, "");
        EXPECT_EQ(asked, 3);
    }
    // A reader that is slow but goes on taking gets the whole printout:
    // the time counts from the last byte taken.
    ::setenv("DOMUSTAK_PRN_TIMEOUT", "0.5", 1);
    char drain[65536];
    while (::read(reader, drain, sizeof drain) > 0) {
    }
    std::size_t got = 0;
    std::thread slow([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (got < printout.size() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const ssize_t n = ::read(reader, drain, 2048);
            if (n > 0) got += std::size_t(n);
        }
    });
    {
        PrnPrinter printer(prn());
        std::string reason;
        EXPECT_TRUE(printer.print(printout, reason)) << reason;
    }
    slow.join();
    EXPECT_EQ(got, printout.size());
    ::close(reader);

    // The reader gone: a failed write, not the end of the program.
    {
        const int r2 = ::open(prn().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        PrnPrinter printer(prn());
        std::string reason;
        ASSERT_TRUE(printer.print("a", reason)) << reason;
        ::close(r2);
        EXPECT_FALSE(printer.print("b", reason));
        EXPECT_EQ(reason, "cannot write to the printer " + prn() + ": Broken pipe");
    }
    ::unsetenv("DOMUSTAK_PRN_TIMEOUT");
}

// A link to a printer that is not there is no printer, and nothing is made
// at its target; a link to one that is takes the printout.
TEST_F(PrnPrinterTest, ALinkToNothingIsNoPrinterAndMakesNothing) {
    const std::string target = dir + "/lp0";
    ASSERT_EQ(::symlink(target.c_str(), prn().c_str()), 0);
    EXPECT_EQ(printOnce("first"), "printer: there is no printer at " + target);
    EXPECT_FALSE(std::filesystem::exists(target));
    { std::ofstream(target).flush(); }
    EXPECT_EQ(printOnce("second"), "printed");
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "second\r\n");
}

}  // namespace
}  // namespace dk::print
