// SPDX-License-Identifier: MIT
// Starting in a real terminal (tmux at 80 x 25): the screen shows code
// page 437 as its Unicode glyphs, keys arrive, and at the end the terminal
// is back on its main screen.
#include "tmux.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace dk::e2e {
namespace {

TEST(Start, ProbeShowsCodePage437AndGivesTheTerminalBack) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(toolPath("termprobe")));
    ASSERT_TRUE(s.waitForText("╔═╗ ░▒▓█ ßπ■ ☺♥⌂ Ç½")) << s.capture();
    EXPECT_TRUE(s.alternateScreen());
    std::vector<std::string> rows = s.lines();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[2], "  ╔═╗ ░▒▓█ ßπ■ ☺♥⌂ Ç½");
    EXPECT_EQ(rows[24], std::string(79, ' ') + "▓");

    s.sendKeys({"Up"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_FALSE(s.alternateScreen());
    // What it printed after giving the terminal back is on the main screen,
    // and nothing of its own screen is left there.
    EXPECT_TRUE(s.waitForText("termprobe: keys 0106", TmuxSession::Capture::All))
        << s.capture(TmuxSession::Capture::All);
    EXPECT_EQ(s.capture(TmuxSession::Capture::All).find("╔═╗"), std::string::npos);
}

// The keys that stand in for Ctrl+Esc, and a few others, as tmux sends them.
TEST(Start, KeysThroughTmux) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(toolPath("termprobe")) + " 6");
    ASSERT_TRUE(s.waitForText("DOMUSTAK terminal probe"));
    s.sendKeys({"F12", "C-]", "M-a", "BTab", "C-Home", "F1"});
    ASSERT_TRUE(s.waitForText("termprobe: keys", TmuxSession::Capture::All)) << s.capture(TmuxSession::Capture::All);
    EXPECT_EQ(s.lines(TmuxSession::Capture::All)[0], "termprobe: keys 0117 0117 0441 0114 011B 0801");
}

// DOMUSTAK itself: it starts on the alternate screen, and each of the keys
// that end it from its first screen (Esc, and Ctrl+Esc by its stand-ins)
// leaves the terminal as it was.
TEST(Start, DomustakStartsAndEndsCleanly) {
    DOMUSTAK_NEED_TMUX();
    for (const char* key : {"Escape", "F12", "C-]"}) {
        SCOPED_TRACE(key);
        TmuxSession s(shellQuote(DOMUSTAK_BINARY));
        ASSERT_TRUE(s.waitForText("DOMUSTAK")) << s.capture();
        EXPECT_TRUE(s.alternateScreen());
        s.sendKeys({key});
        ASSERT_TRUE(s.waitForExit()) << s.capture();
        EXPECT_EQ(s.exitStatus(), 0);
        EXPECT_FALSE(s.alternateScreen());
        EXPECT_EQ(s.capture(TmuxSession::Capture::All).find("DOMUSTAK"), std::string::npos);
    }
}

// Started in an empty folder, DOMUSTAK makes the five data files, each a
// sound SQLite database with no records.
TEST(Start, AnEmptyFolderGetsTheFiveFiles) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    ASSERT_TRUE(s.waitForText("DOMUSTAK")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
    struct File {
        const char* name;
        const char* table;
    } files[] = {{"LOCATION.DAT", "location"},
                 {"ITEMCATS.DAT", "itemcats"},
                 {"OWNERS.DAT", "owners"},
                 {"ITEMFILE.DAT", "itemfile"},
                 {"HOMETEMP.DAT", "hometemp"}};
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = s.dir() + "/" + f.name;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto value = [db](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            std::string v = "(failed)";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            return v;
        };
        EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(value(std::string("SELECT count(*) FROM ") + f.table), "0");
        sqlite3_close(db);
    }
}

// A stop box at start-up, answered with Enter (it comes again) and Esc: the
// program ends with a non-zero status, and the whole message, which the box
// cuts to 46 characters, is printed once the terminal is back on its main
// screen.
TEST(Start, TheStopBoxEndsWithTheWholeMessageOnStandardError) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s("printf '%05000d' 0 > LOCATION.DAT; " + shellQuote(DOMUSTAK_BINARY));
    const std::string box = "\"Cannot Open LOCATION.DAT" + std::string(22, ' ') + "\"";
    ASSERT_TRUE(s.waitForText(box)) << s.capture();
    ASSERT_TRUE(s.waitForText("Press Esc to quit program, Enter to continue")) << s.capture();
    s.sendKeys({"Enter", "Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 1);
    EXPECT_FALSE(s.alternateScreen());
    ASSERT_TRUE(s.waitForText("DOMUSTAK DATA FILE", TmuxSession::Capture::All)) << s.capture(TmuxSession::Capture::All);
    // The line as printed (tmux wraps it at 80 columns: -J joins it again).
    std::string printed;
    s.tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "e2e"}, &printed);
    EXPECT_NE(printed.find("domustak: Cannot Open LOCATION.DAT" + std::string(52, ' ') +
                           " - Error: NOT A DOMUSTAK DATA FILE"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("Press Esc to quit program"), std::string::npos) << "the box stayed on the main screen";
}

}  // namespace
}  // namespace dk::e2e
