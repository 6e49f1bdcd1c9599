// SPDX-License-Identifier: MIT
// Printing in a real terminal: without PRN the printout goes to a private
// CUPS scheduler as a PDF, in an English and a German locale; a scheduler
// that hangs brings up the printer box in its time with the whole reason,
// repeated on standard error at the end; without a spooler the notice names
// the file kept; and a PRN that stops taking data is given up with F12.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/cupsd.h"
#include "tmux.h"

namespace dk::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::slurpFile;

// The scheduler of this program, with one queue, the default.
testing_support::Cupsd& spooler() {
    testing_support::Cupsd& c = testing_support::sharedCupsd();
    static const bool queue = c.why().empty() && c.addQueue("hallway", true);
    EXPECT_TRUE(queue) << c.log();
    return c;
}

// A folder for what the tests keep beside the session, removed after.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string t = (fs::temp_directory_path() / "domustak-print-e2e-XXXXXX").string();
        if (mkdtemp(t.data())) path = t;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// What the box in the middle of the screen says (from row 9 down, between
// its borders at columns 13 and 66), its lines joined by one blank.
std::string boxText(TmuxSession& s) {
    std::string text;
    const std::vector<std::string> rows = s.lines();
    for (std::size_t r = 8; r < rows.size() && r < 25; ++r) {
        // The row's characters, one UTF-8 sequence each.
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < rows[r].size();) {
            std::size_t n = 1;
            while (i + n < rows[r].size() && (static_cast<unsigned char>(rows[r][i + n]) & 0xC0) == 0x80) ++n;
            cells.push_back(rows[r].substr(i, n));
            i += n;
        }
        if (cells.size() < 66 || cells[12] != "│" || cells[65] != "│") continue;
        std::string inner;
        for (std::size_t c = 13; c < 65; ++c) inner += cells[c];
        const std::size_t from = inner.find_first_not_of(' ');
        if (from == std::string::npos) continue;
        inner = inner.substr(from, inner.find_last_not_of(' ') + 1 - from);
        text += (text.empty() ? "" : " ") + inner;
    }
    return text;
}

// The printed listings' menu, then its last item: the worksheet.
void printWorksheet(TmuxSession& s) {
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    s.sendKeys({"Up", "Enter"});  // the last item: the printed listings
    ASSERT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Up", "Enter"});  // the last item: the worksheet
}

void leave(TmuxSession& s) {
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
}

TEST(Printer, WithoutPrnThePrintoutGoesToTheSpoolerAsAPdfInAnyLocale) {
    DOMUSTAK_NEED_TMUX();
    DOMUSTAK_NEED_CUPSD();
    ASSERT_EQ(spooler().why(), "");
    Scratch scratch;
    const std::string locales = testing_support::privateLocale(scratch.path / "locale", "de_DE");
    ASSERT_FALSE(locales.empty()) << "the German locale could not be made";
    for (const char* lang : {"C.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        TmuxSession s("LANG=" + std::string(lang) + " LC_ALL=" + lang + " LOCPATH=" + shellQuote(locales) + " " +
                      spooler().server() + " HOME=" + shellQuote(scratch.path.string()) + " " +
                      shellQuote(DOMUSTAK_BINARY));
        printWorksheet(s);
        // The job: the report's name as its title, on the default queue.
        EXPECT_TRUE(spooler().waitForJob("hallway", "worksheet")) << s.capture() << spooler().log();
        EXPECT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << "the menu stays as it was: " << s.capture();
        EXPECT_EQ(s.capture().find("NO PRINTER"), std::string::npos) << "no notice: it was printed";
        leave(s);
        // Handed over: nothing in the data folder but the files.
        EXPECT_FALSE(fs::exists(fs::path(s.dir()) / "PRN"));
        EXPECT_FALSE(fs::exists(fs::path(s.dir()) / "printouts"));
    }
}

TEST(Printer, ASpoolerThatHangsIsTheBoxInItsTimeWithTheWholeReason) {
    DOMUSTAK_NEED_TMUX();
    DOMUSTAK_NEED_CUPSD();
    ASSERT_EQ(spooler().why(), "");
    Scratch scratch;
    const fs::path err = scratch.path / "stderr";
    spooler().pause();
    struct Resume {
        ~Resume() { spooler().resume(); }
    } resume;
    TmuxSession s(spooler().server() + " DOMUSTAK_SPOOLER_TIMEOUT=2 " + shellQuote(DOMUSTAK_BINARY) + " 2>" +
                  shellQuote(err.string()));
    printWorksheet(s);
    // Keys typed while it waits are not played back afterwards.
    s.sendKeys({"Escape", "Escape"});
    ASSERT_TRUE(s.waitForText("THE PRINTER DID NOT TAKE THE REPORT", TmuxSession::Capture::Screen, std::chrono::seconds(15)))
        << s.capture();
    // The whole reason, over two lines of the box.
    const std::string box = boxText(s);
    std::smatch m;
    const std::regex kept(
        "THE PRINTER DID NOT TAKE THE REPORT KEPT IN printouts/([0-9]{8}-[0-9]{6}-worksheet\\.pdf) \\(the print "
        "spooler did not answer in 2 seconds\\) Press Enter to try again, Esc to stop printing");
    ASSERT_TRUE(std::regex_match(box, m, kept)) << box << "\n" << s.capture();
    const std::string file = m[1];
    EXPECT_EQ(slurpFile(fs::path(s.dir()) / "printouts" / file).rfind("%PDF-", 0), 0u);
    s.sendKeys({"Escape"});  // stop printing
    ASSERT_TRUE(s.waitForGone("THE PRINTER DID NOT")) << s.capture();
    EXPECT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
    leave(s);
    EXPECT_EQ(slurpFile(err), "domustak: the printer did not take a report: KEPT IN printouts/" + file +
                                  " (the print spooler did not answer in 2 seconds)\n");
    EXPECT_TRUE(fs::exists(fs::path(s.dir()) / "printouts" / file)) << "kept when given up";
}

TEST(Printer, WithoutASpoolerTheNoticeNamesTheFileKept) {
    DOMUSTAK_NEED_TMUX();
    Scratch scratch;
    TmuxSession s("CUPS_SERVER=" + shellQuote((scratch.path / "nobody.sock").string()) + " " +
                  shellQuote(DOMUSTAK_BINARY));
    printWorksheet(s);
    ASSERT_TRUE(s.waitForText("THERE IS NO PRINTER: THE REPORT IS SAVED AS")) << s.capture();
    const std::string box = boxText(s);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(box, m,
                                 std::regex("THERE IS NO PRINTER: THE REPORT IS SAVED AS "
                                            "printouts/([0-9]{8}-[0-9]{6}-worksheet\\.pdf) Press any key to go on")))
        << box << "\n" << s.capture();
    EXPECT_TRUE(fs::exists(fs::path(s.dir()) / "printouts" / std::string(m[1])));
    s.sendKeys({"x"});
    ASSERT_TRUE(s.waitForGone("THERE IS NO PRINTER")) << s.capture();
    EXPECT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
    leave(s);
}

TEST(Printer, APrnThatTakesNothingIsGivenUpWithF12OrInItsTime) {
    DOMUSTAK_NEED_TMUX();
    Scratch scratch;
    for (const bool waitItOut : {false, true}) {
        SCOPED_TRACE(waitItOut ? "in its time" : "F12");
        TmuxSession s((waitItOut ? "DOMUSTAK_PRN_TIMEOUT=1 " : "DOMUSTAK_PRN_TIMEOUT=600 ") +
                      shellQuote(DOMUSTAK_BINARY));
        const fs::path prn = fs::path(s.dir()) / "PRN";
        ASSERT_EQ(::mkfifo(prn.c_str(), 0600), 0);
        // A reader that has stopped reading: the pipe is full before the
        // printout starts.
        const int reader = ::open(prn.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int filler = ::open(prn.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        printWorksheet(s);
        if (waitItOut) {
            ASSERT_TRUE(s.waitForText("THE PRINTER DID NOT TAKE THE REPORT")) << s.capture();
            EXPECT_EQ(boxText(s),
                      "THE PRINTER DID NOT TAKE THE REPORT the printer PRN took nothing for 1 second: it is not "
                      "taking data Press Enter to try again, Esc to stop printing");
            s.sendKeys({"Escape"});
        } else {
            s.sendKeys({"F12"});
        }
        ASSERT_TRUE(s.waitForGone("THE PRINTER DID NOT")) << s.capture();
        EXPECT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
        leave(s);
        ::close(reader);
    }
}

}  // namespace
}  // namespace dk::e2e
