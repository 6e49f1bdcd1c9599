// SPDX-License-Identifier: MIT
// The main menu and a sub-menu in a real terminal (tmux at 80 x 25).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace dk::e2e {
namespace {

constexpr auto kColours = TmuxSession::Capture::ScreenWithColours;

// Whether the item's first cell starts a new background: "44m" blue
// (the main menu's selected colour, 1F), "47m" light grey (71).
bool startsOn(TmuxSession& s, const std::string& item, const std::string& background) {
    return s.capture(kColours).find(background + item) != std::string::npos;
}

// The screen changes a moment after a key is sent: waits until the item
// shows on that background.
bool showsOn(TmuxSession& s, const std::string& item, const std::string& background) {
    return s.waitForText(background + item, kColours);
}

TEST(Menus, MainMenuLeadsToThePropertyFileMenuAndBack) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    ASSERT_TRUE(s.waitForText("DOMUSTAK - HOME PROPERTY INVENTORY  V2.0")) << s.capture();
    std::vector<std::string> rows = s.lines();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[8], "░░║    Work on......  Property File      ║                                   ║▒░");
    EXPECT_EQ(rows[20], "░░║         Use ↑ or ↓ to HIGHLIGHT option and press ENTER to select         ║▒░");
    EXPECT_TRUE(startsOn(s, " Property File ", "44m"));
    EXPECT_FALSE(startsOn(s, " Category File ", "44m"));

    s.sendKeys({"Down"});
    EXPECT_TRUE(showsOn(s, " Category File ", "44m")) << s.capture(kColours);
    EXPECT_FALSE(startsOn(s, " Property File ", "44m"));

    s.sendKeys({"Up", "Enter"});
    ASSERT_TRUE(s.waitForText("PROPERTY FILE MENU")) << s.capture();
    rows = s.lines();
    EXPECT_EQ(rows[6].substr(0, 9), "░░░");  // the main menu still shows left of the box
    EXPECT_NE(rows[6].find("║         PROPERTY FILE MENU         ║"), std::string::npos) << rows[6];
    EXPECT_NE(rows[8].find("║    ADD NEW ITEMS / View by Name    ║"), std::string::npos) << rows[8];
    EXPECT_TRUE(showsOn(s, " ADD NEW ITEMS / View by Name ", "47m")) << s.capture(kColours);

    s.sendKeys({"Escape"});  // back to the main menu only
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    EXPECT_EQ(s.capture().find("PROPERTY FILE MENU"), std::string::npos);
    EXPECT_TRUE(showsOn(s, " Property File ", "44m"));

    s.sendKeys({"Escape"});  // and out of the program
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
}

}  // namespace
}  // namespace dk::e2e
