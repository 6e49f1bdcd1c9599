// SPDX-License-Identifier: MIT
// The printer PRN: the raw stream appended to a file, link or named pipe,
// opened once for a whole printout.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
}  // namespace dk::print
