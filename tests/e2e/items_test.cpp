// SPDX-License-Identifier: MIT
// The property file in a real terminal (tmux at 80 x 25): an item typed
// in from an empty directory, with its category, owner and location
// added through their lists on the way, shown in the item list with its
// total and printed on the master list.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tmux.h"

namespace dk::e2e {
namespace {

// A name typed into a lookup field that its list does not hold: the list
// opens in select mode, empty, so its form opens to add; the added entry
// is then picked with Enter.
void addAndPick(TmuxSession& s, const std::string& typed, const std::string& form) {
    s.sendText(typed);
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText(form)) << s.capture();
    s.sendText(typed);
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForGone(form)) << s.capture();
    s.sendKeys({"Enter"});  // pick the entry the bar stands on
    ASSERT_TRUE(s.waitForGone("F-1 = HELP══")) << s.capture();
}

TEST(Items, AnItemIsAddedListedWithItsTotalAndPrinted) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    // A file PRN in the data folder is the printer: it takes the raw stream.
    { std::ofstream(s.dir() + "/PRN").flush(); }

    // Property File, ADD NEW ITEMS / View by Name with a date range first:
    // nothing in the range, the form opens to add the first item, RIN 1.
    ASSERT_NO_FATAL_FAILURE(openItemForm(s));
    ASSERT_TRUE(s.waitForText("RIN       1")) << s.capture();
    for (const char* field : {"desk lamp", "brass", "L-100", "SN42"}) {
        s.sendText(field);
        s.sendKeys({"Enter"});
    }
    addAndPick(s, "lighting", "CATEGORY INFORMATION FORM");
    addAndPick(s, "ann", "OWNER INFORMATION FORM");
    addAndPick(s, "den", "LOCATION INFORMATION FORM");
    s.sendText("031525");  // 2025: the year window puts 25 in this century
    s.sendKeys({"Enter"});
    s.sendText("129.95");
    s.sendKeys({"Enter"});
    s.sendText("bought with a coupon");
    s.sendKeys({"F10"});

    ASSERT_TRUE(s.waitForText("All items purchased between  1/01/90 and 12/31/26")) << s.capture();
    ASSERT_TRUE(s.waitForText("DESK LAMP                   L-100                  DEN")) << s.capture();
    ASSERT_TRUE(s.waitForText("Total Item Value = $    129.95")) << s.capture();

    // F5: the pitch menu over the list; Enter prints at 10 cpi.
    s.sendKeys({"F5"});
    ASSERT_TRUE(s.waitForText("Regular Print (10 cpi)")) << s.capture();
    s.sendKeys({"Enter"});
    // The report has gone to the printer once its totals are there; the
    // pitch menu stays for another choice.
    const auto printed = [&s] {
        std::ifstream prn(s.dir() + "/PRN", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(prn)), std::istreambuf_iterator<char>());
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (printed().find("Total items on this list") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    s.sendKeys({"Escape"});  // the pitch menu
    ASSERT_TRUE(s.waitForGone("Regular Print (10 cpi)")) << s.capture();
    s.sendKeys({"Escape"});  // the list
    ASSERT_TRUE(s.waitForText("PROPERTY FILE MENU")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("PROPERTY FILE MENU")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);

    const std::string list = printed();
    EXPECT_EQ(list.rfind("\r\x1bP", 0), 0u) << list;  // the 10 cpi master list
    EXPECT_NE(list.find("DOMUSTAK PROPERTY INVENTORY MASTER LIST"), std::string::npos) << list;
    EXPECT_NE(list.find("    DESK LAMP                   LIGHTING"), std::string::npos) << list;
    EXPECT_NE(list.find("Total items on this list...      1      Total listed value...    129.95"), std::string::npos)
        << list;
}

}  // namespace
}  // namespace dk::e2e
