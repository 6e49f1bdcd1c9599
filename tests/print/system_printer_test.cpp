// SPDX-License-Identifier: MIT
// The standard printer: PRN when it is there, else the print spooler's
// destination, else a PDF in printouts/; a job the spooler refuses is kept
// and can be handed over again. The spooler is a private CUPS scheduler
// (tests/support/cupsd.h) whose queues print into files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/spooler.h"
#include "print/system_printer.h"
#include "tests/support/cupsd.h"

namespace dk::print {
namespace {

namespace fs = std::filesystem;
using testing_support::Cupsd;
using testing_support::slurpFile;

// The scheduler of this program, with its three queues: office the default.
Cupsd& spooler() {
    // One scheduler serves every test here, so whatever a test changes in it (a queue removed, a
    // pause) has to be put back for the next.
    Cupsd& c = testing_support::sharedCupsd();
    // A function static, so the queues are added at the first call only. The chain stops at the
    // first failure, and the stored false then fails the check below at every later call too.
    static const bool queues = c.why().empty() && c.addQueue("office", true) && c.addQueue("desk", false) &&
                               c.addQueue("hall", false);
    EXPECT_TRUE(queues) << c.log();
    return c;
}

// Gives each test its own empty data folder and an environment with no destination chosen, so that
// office, the default queue, is used unless the test sets LPDEST or PRINTER.
class SystemPrinterTest : public ::testing::Test {
protected:
    fs::path root, data;
    void SetUp() override {
        DOMUSTAK_NEED_CUPSD();
        ASSERT_EQ(spooler().why(), "");
        std::string t = (fs::temp_directory_path() / "domustak-spool-XXXXXX").string();
        // mkdtemp writes the final name into the string itself. root is set only after it
        // succeeds; an empty root tells TearDown that there is nothing to remove.
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        root = t;
        data = root / "data";
        fs::create_directories(data);
        ::setenv("CUPS_SERVER", spooler().socket().c_str(), 1);
        ::setenv("HOME", root.c_str(), 1);  // no lpoptions of the user's
        ::setenv("DOMUSTAK_SPOOLER_TIMEOUT", "10", 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    void TearDown() override {
        // Runs after a failed test as well, so a scheduler left paused halfway cannot hang the
        // tests that follow.
        spooler().resume();
        // TMPDIR matters most: the next SetUp makes its folder under it, and here it may name a
        // folder that is about to be removed.
        for (const char* v : {"CUPS_SERVER", "LPDEST", "PRINTER", "DOMUSTAK_SPOOLER_TIMEOUT", "TMPDIR"}) ::unsetenv(v);
        if (!root.empty()) {
            // A test may have taken the write permission away, and without it the entries of data
            // could not be deleted.
            fs::permissions(data, fs::perms::owner_all);
            fs::remove_all(root);
        }
    }
    std::vector<std::string> printouts() {
        std::vector<std::string> names;
        // No folder, or a plain file of that name, counts as no printouts.
        if (fs::is_directory(data / "printouts"))
            for (const auto& e : fs::directory_iterator(data / "printouts")) names.push_back(e.path().filename());
        // The directory gives its entries in no set order; sorted, they can be compared with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A printout of two blocks, as a report sends them.
    static bool printOnce(SystemPrinter& p, const std::string& title, std::string& error) {
        // The title goes first, as the job and the PDF are named by it. The first step that fails
        // ends the chain, so error holds that step's reason and printDone is not reached after a
        // failed block.
        p.title(title);
        return p.print("\r\x1bPDOMUSTAK LIST\n\r", error) && p.print("ITEM ONE\r\n", error) && p.printDone(error);
    }
    static std::time_t at(int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        // tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
        t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
        // Lets mktime work out summer time for the date; the result is that local wall-clock time.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
    // A socket path in the test's own folder where nothing listens, so connecting fails at once.
    void noSpooler() { ::setenv("CUPS_SERVER", (root / "nobody.sock").c_str(), 1); }
};

TEST_F(SystemPrinterTest, APrnInTheDataFolderTakesTheRawStream) {
    { std::ofstream(data / "PRN").flush(); }
    SystemPrinter p(data.string());
    std::string error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    // The same printer object takes a second printout, and it lands after the first one instead of
    // replacing it.
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_EQ(slurpFile(data / "PRN"), "\r\x1bPDOMUSTAK LIST\n\rITEM ONE\r\n\r\x1bPDOMUSTAK LIST\n\rITEM ONE\r\n");
    EXPECT_EQ(p.notice(), "");
    EXPECT_FALSE(spooler().anyOutput("office")) << "the spooler is not given it";
    EXPECT_TRUE(printouts().empty());
}

// The destination as CUPS finds it, whatever the locale says.
struct DestinationCase {
    const char* name;
    // Null here and in the next field means the variable is unset, not empty.
    const char* lpdest;
    const char* printer;
    const char* queue;
};
const DestinationCase kDestinations[] = {
    {.name = "the server's default", .lpdest = nullptr, .printer = nullptr, .queue = "office"},
    {.name = "LPDEST first", .lpdest = "desk", .printer = "hall", .queue = "desk"},
    {.name = "then PRINTER", .lpdest = nullptr, .printer = "hall", .queue = "hall"},
};

TEST_F(SystemPrinterTest, TheSpoolersDestinationGetsAPdfAsOneJobInAnyLocale) {
    const std::string locales = testing_support::privateLocale(root / "locale", "de_DE");
    const char* savedLocale = std::setlocale(LC_ALL, nullptr);
    // Copied, because later setlocale calls may overwrite the string that the pointer refers to.
    const std::string restore = savedLocale ? savedLocale : "C";
    for (const char* lang : {"C.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        ::setenv("LANG", lang, 1);
        ::setenv("LC_ALL", lang, 1);
        if (!locales.empty()) ::setenv("LOCPATH", locales.c_str(), 1);
        // Recorded as a failure without leaving the test, so the locale and the variables are
        // still restored at the end.
        if (std::string(lang) != "C.UTF-8" && locales.empty()) {
            ADD_FAILURE() << "the locale " << lang << " could not be made";
            continue;
        }
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << lang;
        for (const DestinationCase& c : kDestinations) {
            SCOPED_TRACE(c.name);
            c.lpdest ? ::setenv("LPDEST", c.lpdest, 1) : ::unsetenv("LPDEST");
            c.printer ? ::setenv("PRINTER", c.printer, 1) : ::unsetenv("PRINTER");
            EXPECT_EQ(spoolerDestination().value_or("(none)"), c.queue);
            SystemPrinter p(data.string());
            std::string error;
            ASSERT_TRUE(printOnce(p, "by-category", error)) << error;
            EXPECT_EQ(p.notice(), "");
            EXPECT_TRUE(spooler().waitForJob(c.queue, "by-category")) << spooler().log();
            EXPECT_TRUE(printouts().empty()) << "nothing kept once the spooler took it";
        }
    }
    std::setlocale(LC_ALL, restore.c_str());
    for (const char* v : {"LANG", "LC_ALL", "LOCPATH"}) ::unsetenv(v);
}

TEST_F(SystemPrinterTest, WithoutASpoolerThePdfIsSavedNamedInTheNoticeAndNothingIsOverwritten) {
    noSpooler();
    EXPECT_EQ(spoolerDestination(), std::nullopt);
    SystemPrinter p(data.string());
    // The clock stands still, so the second printout with the same title wants the same name and
    // has to get the suffix -2; another title needs none.
    p.now = [] { return at(2026, 12, 21, 9, 5, 7); };
    std::string error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_EQ(p.notice(), "printouts/20261221-090507-all.pdf");
    EXPECT_EQ(p.notice(), "") << "told once";
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_EQ(p.notice(), "printouts/20261221-090507-all-2.pdf");
    ASSERT_TRUE(printOnce(p, "worksheet", error)) << error;
    // In sorted order "-" comes before ".", so all-2.pdf stands ahead of all.pdf.
    EXPECT_EQ(printouts(), (std::vector<std::string>{"20261221-090507-all-2.pdf", "20261221-090507-all.pdf",
                                                     "20261221-090507-worksheet.pdf"}));
    EXPECT_EQ(slurpFile(data / "printouts" / "20261221-090507-all.pdf").rfind("%PDF-", 0), 0u);

    // A scheduler without a default destination is no spooler either.
    ::setenv("CUPS_SERVER", spooler().socket().c_str(), 1);
    // desk and hall remain, but neither is the default, and no variable names one.
    ASSERT_EQ(testing_support::runWith({testing_support::kLpadmin, "-x", "office"}, {spooler().server()}), 0);
    p.now = [] { return at(2026, 12, 21, 9, 6, 0); };
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_EQ(p.notice(), "printouts/20261221-090600-all.pdf");
    // Needed by the other tests: spooler() does not add its queues a second time.
    EXPECT_TRUE(spooler().addQueue("office", true));
}

TEST_F(SystemPrinterTest, ARefusedJobIsKeptAndCanBeHandedOverAgain) {
    ::setenv("LPDEST", "nosuch", 1);
    SystemPrinter p(data.string());
    p.now = [] { return at(2026, 12, 21, 10, 0, 0); };
    std::string error;
    EXPECT_FALSE(printOnce(p, "owner", error));
    // rfind from position 0 matches at the start only, so this checks the prefix and leaves the
    // rest of the reason open.
    EXPECT_EQ(error.rfind("KEPT IN printouts/20261221-100000-owner.pdf (the print spooler has no printer nosuch", 0),
              0u)
        << error;
    EXPECT_EQ(printouts(), std::vector<std::string>{"20261221-100000-owner.pdf"});

    // Tried again once the destination is there: handed over, the kept
    // copy no longer needed.
    ::setenv("LPDEST", "desk", 1);
    error.clear();
    // Only the end of the job is repeated, no block is printed again: the printer still holds the
    // refused printout.
    EXPECT_TRUE(p.printDone(error)) << error;
    EXPECT_TRUE(spooler().waitForJob("desk", "owner"));
    EXPECT_TRUE(printouts().empty());

    // Given up, it stays kept.
    ::setenv("LPDEST", "nosuch", 1);
    // The clock has not moved, yet the name comes without -2, since the earlier copy was removed
    // when desk took the job.
    EXPECT_FALSE(printOnce(p, "owner", error));
    p.cancel();
    EXPECT_EQ(printouts(), std::vector<std::string>{"20261221-100000-owner.pdf"});
}

TEST_F(SystemPrinterTest, AnUnwritableDataFolderDoesNotStopAWorkingPrinter) {
    std::ofstream(data / "printouts").flush();  // a file where the folder would be
    // Permissions do not hold root back, so for root the file in the folder's place is the only
    // obstacle.
    if (::geteuid() != 0) fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    SystemPrinter p(data.string());
    std::string error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_TRUE(spooler().waitForJob("office", "all"));

    // Refused with nowhere in the data folder: kept in the temporary folder.
    const fs::path tmp = root / "tmp";
    fs::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("LPDEST", "nosuch", 1);
    p.now = [] { return at(2026, 12, 21, 10, 0, 0); };
    EXPECT_FALSE(printOnce(p, "all", error));
    EXPECT_EQ(error.rfind("KEPT IN " + tmp.string() + "/20261221-100000-all.pdf (", 0), 0u) << error;
    EXPECT_TRUE(fs::exists(tmp / "20261221-100000-all.pdf"));
    p.cancel();

    // No spooler and nowhere to save: a clear refusal.
    noSpooler();
    EXPECT_FALSE(printOnce(p, "all", error));
    EXPECT_EQ(error.rfind("there is no printer, and cannot ", 0), 0u) << error;
    EXPECT_NE(error.find("printouts"), std::string::npos) << error;
}

TEST_F(SystemPrinterTest, ASpoolerThatHangsIsARefusalInItsTimeAndTheKeyboardCanGiveItUp) {
    ::setenv("DOMUSTAK_SPOOLER_TIMEOUT", "1", 1);
    spooler().pause();  // takes connections, answers nothing
    SystemPrinter p(data.string());
    p.now = [] { return at(2026, 12, 21, 11, 0, 0); };
    int asked = 0;
    // Never true, as the count only rises from 1: it counts the askings and lets the time limit
    // end the wait.
    p.giveUp = [&] { return ++asked < 0; };
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(printOnce(p, "all", error));
    // Bounded far above the limit: this shows it ends, not how fast.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(error, "KEPT IN printouts/20261221-110000-all.pdf (the print spooler did not answer in 1 second)");
    EXPECT_GT(asked, 3) << "the keyboard was asked while it waited";
    p.cancel();

    // Ctrl+Esc meanwhile: given up at once, nothing kept.
    ::setenv("DOMUSTAK_SPOOLER_TIMEOUT", "600", 1);
    // Clears the copy kept by the first half, so that the check for no printouts speaks of the
    // second alone.
    fs::remove_all(data / "printouts");
    asked = 0;
    p.giveUp = [&] { return ++asked >= 5; };
    EXPECT_FALSE(printOnce(p, "all", error));
    // An empty reason tells a printout given up at the keyboard from one that was refused.
    EXPECT_EQ(error, "");
    // Exactly five: once the answer is yes, it is not asked again.
    EXPECT_EQ(asked, 5);
    p.cancel();
    EXPECT_TRUE(printouts().empty());
    // Resumed before looking, as a paused scheduler would show no job even if one had been handed
    // over.
    spooler().resume();
    EXPECT_FALSE(spooler().waitForJob("office", "all", 3)) << "no job went through";
}

}  // namespace
}  // namespace dk::print
