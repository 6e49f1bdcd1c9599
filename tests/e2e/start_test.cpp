// Starting in a real terminal (tmux at 80 x 25): the screen shows code
// page 437 as its Unicode glyphs, keys arrive, and at the end the terminal
// is back on its main screen.
#include "tmux.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(s.waitForText("termprobe: keys 0106", TmuxSession::Capture::All)) << s.capture(TmuxSession::Capture::All);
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

}  // namespace
}  // namespace dk::e2e
