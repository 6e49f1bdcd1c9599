// SPDX-License-Identifier: MIT
// Start-up: DOMUSTAK, G_OPENFILES and G_OPENFILES2 in the headless backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "data/testdir.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/globals.h"
#include "term/headless.h"
#include "ui/runtime.h"

namespace dk {
namespace {

using testing_support::RawDb;
using testing_support::TestDir;
using testing_support::writeFile;

// Keeps every picture the program showed.
class RecordingBackend : public HeadlessBackend {
public:
    // The copy is taken before the picture goes on to the base class. Tests need these copies
    // because a line on row 25 is replaced by the next one and is gone from the final screen.
    void present(const Cells& cells, int row, int col) override {
        frames.push_back(cells);
        HeadlessBackend::present(cells, row, col);
    }
    std::vector<Cells> frames;
};

// Rows and columns count from 1 while the cells lie in one array, row after row: with 80 columns,
// row 25 starts at index 24 * 80 = 1920.
std::string rowText(const Cells& c, int row) {
    std::string s;
    for (int col = 1; col <= kCols; ++col) s += char(c[std::size_t((row - 1) * kCols + col - 1)].ch);
    return s;
}
// One cell in another colour is enough to reject the row.
bool rowAttr(const Cells& c, int row, std::uint8_t attr) {
    for (int col = 1; col <= kCols; ++col)
        if (c[std::size_t((row - 1) * kCols + col - 1)].attr != attr) return false;
    return true;
}
std::string screenText(const Cells& c) {
    std::string s;
    for (int row = 1; row <= kRows; ++row) s += rowText(c, row) + "\n";
    return s;
}
// Stop messages carry the file name at its full width of 64, so "LOCATION.DAT" is followed by 52
// blanks. Expected messages are built the same way.
std::string padded(const std::string& name) { return Str<64>(name).str(); }

// Fixture that puts a probe in place of START, so a test sees the state DOMUSTAK hands over at
// that moment. A test prepares the files on disk, runs the start-up, then looks at the probe's
// values, the recorded frames and the files.
class Startup : public testing::Test {
protected:
    void SetUp() override {
        rt().attach(&hb, &hb);
        resetProgramState();
        registerProcedure(proc::START, [this] {
            ++startCalls;
            for (KeyedFile* f : dataFiles()) allOpenAtStart = allOpenAtStart && f->isOpen();
            displayAtStart = rt().display.save();
            overrideAtStart = rt().display.colorOverride().has_value();
        });
    }
    // Runs before the members are destroyed, so the runtime lets go of hb while it still exists,
    // and the data files are reset before dir goes.
    void TearDown() override {
        rt().attach(nullptr);
        resetDataFiles();
    }
    void makeAllFiles() {
        for (KeyedFile* f : dataFiles()) {
            f->CREATE();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        // Leaves the files closed, so that a test can change them on disk and the start-up has to
        // open them itself.
        resetDataFiles();
    }
    // The rows 25 shown, in order, with whether each was in that colour.
    std::vector<std::string> bottomLines(std::uint8_t attr) const {
        std::vector<std::string> out;
        // Repeats are dropped when they follow each other in the same colour. Rows in another
        // colour are skipped without breaking the run: OWNERS.DAT, the 0x70 repair line and
        // OWNERS.DAT again would count as one entry.
        for (const Cells& c : hb.frames)
            if (rowAttr(c, 25, attr) && (out.empty() || out.back() != rowText(c, 25))) out.push_back(rowText(c, 25));
        return out;
    }
    static std::vector<std::string> progress(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(CENTER(std::string("OPENING FILE: ") + n, 80));
        return out;
    }
    // Runs DOMUSTAK until the stop box ends it; returns the stop message
    // and the screens shown at each key the box read.
    std::string runToStop(std::vector<std::string>& screens) {
        // Keys and hook must be in place before DOMUSTAK runs, since the box reads them inside
        // that call. Enter leaves the box up and Esc ends it, which makes two reads and two
        // screens. The hook keeps a reference to the caller's vector.
        hb.keys({key::Enter, key::Esc});
        hb.onRead = [&](int) { screens.push_back(screenText(hb.screen())); };
        try {
            DOMUSTAK();
        } catch (const ProgramEnd& end) {
            EXPECT_NE(end.status, 0);
            return end.message;
        }
        // Reached when no ProgramEnd was thrown. The failure does not end the test, and the empty
        // text then fails the caller's comparison too.
        ADD_FAILURE() << "DOMUSTAK returned";
        return "";
    }

    TestDir dir;
    RecordingBackend hb;
    int startCalls = 0;
    // Starts true because the probe ands each file's state into it. It would stay true if START
    // were never called, so tests check startCalls as well.
    bool allOpenAtStart = true;
    // Starts true so that a false value proves the probe ran and found no colour override.
    bool overrideAtStart = true;
    Cells displayAtStart{};
};

TEST_F(Startup, AnEmptyDirectoryGetsFiveEmptyFilesAndTheMainMenu) {
    DOMUSTAK();
    EXPECT_EQ(startCalls, 1);
    EXPECT_TRUE(allOpenAtStart);
    EXPECT_FALSE(overrideAtStart);
    // By the time START runs, the last progress line must be gone and the whole display blank in
    // light grey on black.
    Cells blank;
    blank.fill(Cell{' ', 0x07});
    EXPECT_EQ(displayAtStart, blank);
    EXPECT_EQ(bottomLines(0x07),
              progress({"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"}));
    for (KeyedFile* f : dataFiles()) EXPECT_EQ(f->RECORDS(), 0) << f->NAME();
    // Closes the files first, so RawDb checks what was left on disk.
    resetDataFiles();
    for (KeyedFile* f : dataFiles()) {
        RawDb db(f->NAME());
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok") << f->NAME();
    }
    EXPECT_TRUE(std::filesystem::exists("ITEMFILE.DAT"));
}

TEST_F(Startup, OnlyHomeTempMissingIsCreatedTheOthersKept) {
    makeAllFiles();
    // The record marks the file: had start-up created LOCATION.DAT afresh, the count below would
    // be 0 instead of 1.
    LOCATION.OPEN();
    HLF.LOCATION = "KITCHEN";
    LOCATION.ADD();
    resetDataFiles();
    ASSERT_EQ(std::remove("HOMETEMP.DAT"), 0);
    DOMUSTAK();
    EXPECT_EQ(startCalls, 1);
    EXPECT_TRUE(allOpenAtStart);
    EXPECT_EQ(LOCATION.RECORDS(), 1);
    EXPECT_EQ(HOMETEMP.RECORDS(), 0);
    EXPECT_TRUE(std::filesystem::exists("HOMETEMP.DAT"));
}

TEST_F(Startup, ItemFileWithoutItsMemoStopsTheProgram) {
    makeAllFiles();
    RawDb("ITEMFILE.DAT").exec("DROP TABLE memo");
    std::vector<std::string> screens;
    const std::string message = runToStop(screens);
    EXPECT_EQ(message, "Cannot Open Memo File for " + padded("ITEMFILE.DAT") + "MEMO FILE NOT FOUND");
    // The box shows 46 characters: 26 of "Cannot Open Memo File for ", 12 of the name and 8 of its
    // padding. The reason is cut off there and appears in the full message alone.
    const std::string shown = "\"" + message.substr(0, 46) + "\"";
    EXPECT_EQ(shown, "\"Cannot Open Memo File for ITEMFILE.DAT        \"");
    ASSERT_EQ(screens.size(), 2u);  // shown, Enter, shown again, Esc
    for (const std::string& s : screens) EXPECT_NE(s.find(shown), std::string::npos) << s;
    EXPECT_EQ(startCalls, 0);
    // Files open in a fixed order and the stop comes at ITEMFILE, so the three before it stay open
    // and HOMETEMP is not reached.
    EXPECT_TRUE(LOCATION.isOpen());
    EXPECT_TRUE(ITEMCATS.isOpen());
    EXPECT_TRUE(OWNERS.isOpen());
    EXPECT_FALSE(ITEMFILE.isOpen());
    EXPECT_FALSE(HOMETEMP.isOpen());
}

TEST_F(Startup, OwnersWithADroppedIndexIsRebuiltWithTheRepairLine) {
    makeAllFiles();
    RawDb("OWNERS.DAT").exec("DROP INDEX owners_ownerident");
    DOMUSTAK();
    EXPECT_EQ(startCalls, 1);
    // The repair line is told from the progress lines by its reversed colour, 0x70 against 0x07.
    EXPECT_EQ(bottomLines(0x70), std::vector<std::string>{CENTER("REBUILDING KEY FILES FOR OWNERS.DAT", 80)});
    EXPECT_EQ(bottomLines(0x07),
              progress({"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"}));
    resetDataFiles();
    RawDb db("OWNERS.DAT");
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_master WHERE name = 'owners_ownerident'"), "1");
}

TEST_F(Startup, AfterTheRepairRow25IsBlankInLightGreyOnBlack) {
    makeAllFiles();
    RawDb("OWNERS.DAT").exec("DROP INDEX owners_ownerident");
    // G_OPENFILES2 is called directly here, so the override set now must survive the repair:
    // foreground 7 on background 0 gives 0x07.
    rt().display.setColor(7, 0);
    G_OPENFILES2(OWNERS);
    EXPECT_TRUE(OWNERS.isOpen());
    EXPECT_EQ(rt().display.rowText(25), std::string(80, ' '));
    for (int col = 1; col <= kCols; ++col) EXPECT_EQ(rt().display.at(25, col).attr, 0x07) << col;
    EXPECT_EQ(rt().display.colorOverride(), std::optional<std::uint8_t>(0x07));
}

TEST_F(Startup, ADataFileThatIsNotADatabaseStopsWithCannotOpen) {
    makeAllFiles();
    writeFile("LOCATION.DAT", std::string(5000, 'x'));
    std::vector<std::string> screens;
    const std::string message = runToStop(screens);
    EXPECT_EQ(message, "Cannot Open " + padded("LOCATION.DAT") + " - Error: NOT A DOMUSTAK DATA FILE");
    ASSERT_EQ(screens.size(), 2u);
    // "Cannot Open " and the name take 24 of the 46 characters, which leaves 22 blanks of padding.
    EXPECT_NE(screens[0].find("\"Cannot Open LOCATION.DAT" + std::string(22, ' ') + "\""), std::string::npos);
    EXPECT_EQ(startCalls, 0);
    // LOCATION is the first file opened, so a stop there leaves none open.
    for (KeyedFile* f : dataFiles()) EXPECT_FALSE(f->isOpen()) << f->NAME();
}

// A file that cannot be made and keys that cannot be rebuilt stop the
// program too, with the files opened before still open.
TEST_F(Startup, FailedCreateAndFailedRebuildStopTheProgram) {
    struct Case {
        const char* what;
        std::function<void()> tamper;  // on a directory with all five files
        std::string message;
        std::vector<bool> open;  // LOCATION, ITEMCATS, OWNERS, ITEMFILE, HOMETEMP
    } cases[] = {
        {"ITEMFILE.DAT missing and its scratch name taken by a folder",
         [] {
             std::filesystem::remove("ITEMFILE.DAT");
             std::filesystem::create_directory("ITEMFILE.DAT-new");
         },
         "Cannot Create " + padded("ITEMFILE.DAT") + " - Error: ACCESS DENIED",
         {true, true, true, false, false}},
        {"OWNERS.DAT with a table where its key belongs",
         [] { RawDb("OWNERS.DAT").exec("DROP INDEX owners_ownerident; CREATE TABLE owners_ownerident (x)"); },
         "Cannot Build " + padded("OWNERS.DAT") +
             " - Error: FILE ERROR: there is already a table named owners_ownerident",
         {true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so one case's damage cannot reach the next. The files are
        // reset below before this folder goes out of scope.
        TestDir here;
        makeAllFiles();
        c.tamper();
        hb.frames.clear();
        std::vector<std::string> screens;
        EXPECT_EQ(runToStop(screens), c.message);
        ASSERT_EQ(screens.size(), 2u);  // shown, Enter, shown again, Esc
        for (const std::string& shown : screens)
            EXPECT_NE(shown.find("\"" + c.message.substr(0, 46) + "\""), std::string::npos) << shown;
        EXPECT_EQ(startCalls, 0);
        // The flags follow the order of dataFiles(), so index 3 is ITEMFILE.
        for (std::size_t i = 0; i < c.open.size(); ++i) EXPECT_EQ(dataFiles()[i]->isOpen(), c.open[i]) << i;
        resetDataFiles();
        // The hook refers to this round's screens, which end with the round.
        hb.onRead = nullptr;
    }
}

TEST(EndReport, TheWholeMessageOnOneLineInUtf8) {
    EXPECT_EQ(endReport("Cannot Open " + padded("LOCATION.DAT") + " - Error: FILE IS DAMAGED"),
              "domustak: Cannot Open LOCATION.DAT" + std::string(52, ' ') + " - Error: FILE IS DAMAGED\n");
    // The message holds code page 437 bytes and the report is UTF-8: 0x82 becomes U+00E9 and 0xAB
    // becomes U+00BD.
    EXPECT_EQ(endReport("Error: DISK FULL Adding CAF\x82 \xAB"),
              "domustak: Error: DISK FULL Adding CAF\u00E9 \u00BD\n");
}

}  // namespace
}  // namespace dk
