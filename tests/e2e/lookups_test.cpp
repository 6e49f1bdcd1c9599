// SPDX-License-Identifier: MIT
// The location table in a real terminal (tmux at 80 x 25): kept from the
// main menu through its form.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "tmux.h"

namespace dk::e2e {
namespace {

// The names on list rows 7 to 18 (columns 12 to 31), without trailing
// blanks.
std::vector<std::string> listed(TmuxSession& s) {
    std::vector<std::string> names;
    const std::vector<std::string> rows = s.lines();
    for (std::size_t r = 6; r < 18 && r < rows.size(); ++r) {
        std::string name = cp437::fromUtf8(rows[r]).substr(11, 20);
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Waits until the list shows these names, for a few seconds at most.
bool lists(TmuxSession& s, const std::vector<std::string>& names) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listed(s) != names) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Ins on the list, the name typed into the form and saved.
void insert(TmuxSession& s, const std::string& name) {
    s.sendKeys({"IC"});
    ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();
    s.sendText(name);
    s.sendKeys({"Enter"});
}

TEST(Lookups, LocationsAreAddedChangedAndDeletedFromTheMainMenu) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();

    s.sendKeys({"Down", "Down", "Enter"});  // Location File: the file is empty, so the form opens
    ASSERT_TRUE(s.waitForText("LOCATION INFORMATION FORM")) << s.capture();
    ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();
    s.sendText("Kitchen");
    s.sendKeys({"Enter"});
    ASSERT_TRUE(lists(s, {"KITCHEN"})) << s.capture();
    insert(s, "attic");
    ASSERT_TRUE(lists(s, {"ATTIC", "KITCHEN"})) << s.capture();
    insert(s, "GaRaGe");
    ASSERT_TRUE(lists(s, {"ATTIC", "GARAGE", "KITCHEN"})) << s.capture();
    EXPECT_NE(s.capture().find("ITEM LOCATION TABLE"), std::string::npos);

    // The bar is on GARAGE, the entry just added: change it.
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.capture();
    s.sendKeys({"End", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
    s.sendText("cellar");
    s.sendKeys({"Enter"});
    ASSERT_TRUE(lists(s, {"ATTIC", "CELLAR", "KITCHEN"})) << s.capture();

    // The bar followed CELLAR; delete KITCHEN below it.
    s.sendKeys({"Down", "DC"});
    ASSERT_TRUE(s.waitForText("Press Enter to Delete")) << s.capture();
    s.sendKeys({"Enter"});
    ASSERT_TRUE(lists(s, {"ATTIC", "CELLAR"})) << s.capture();

    s.sendKeys({"Escape"});  // back to the main menu
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    EXPECT_EQ(s.capture().find("ITEM LOCATION TABLE"), std::string::npos);
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
}

}  // namespace
}  // namespace dk::e2e
