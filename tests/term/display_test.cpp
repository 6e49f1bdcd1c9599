// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "term/display.h"

namespace dk {
namespace {

// Checks that scrolling, blanking and showing text leave the expected characters and attributes in
// the cells, each test working on a fresh Display with rows and columns counted from 1.
TEST(Display, ScrollUpAndDownKeepAttributesOfVacatedCells) {
    Display d;
    d.fill(1, 1, 3, 4, 'x', 0x1F);
    d.show(1, 1, "AAAA");
    d.show(2, 1, "BBBB");
    d.show(3, 1, "CCCC");
    d.scroll(1, 1, 3, 4, 1);
    EXPECT_EQ(d.rowText(1).substr(0, 4), "BBBB");
    EXPECT_EQ(d.rowText(2).substr(0, 4), "CCCC");
    EXPECT_EQ(d.rowText(3).substr(0, 4), "    ");
    EXPECT_EQ(d.at(3, 1).attr, 0x1F);
    // A negative count moves the rows down: BBBB goes from row 1 to row 3, CCCC is pushed out, and
    // rows 1 and 2 are vacated.
    d.scroll(1, 1, 3, 4, -2);
    EXPECT_EQ(d.rowText(1).substr(0, 4), "    ");
    EXPECT_EQ(d.rowText(2).substr(0, 4), "    ");
    EXPECT_EQ(d.rowText(3).substr(0, 4), "BBBB");
}

TEST(Display, OverrideColourWinsForShowAndBlank) {
    Display d;
    d.fill(1, 1, 1, 80, 'q', 0x1F);
    d.blank(1, 1, 1, 3);
    EXPECT_EQ(d.at(1, 1).ch, ' ');
    EXPECT_EQ(d.at(1, 1).attr, 0x1F);  // blank keeps the attribute beneath
    d.setColor(0, 7);
    d.blank(1, 1, 1, 2);
    // Foreground 0 and background 7 pack as 7 * 16 + 0 = 0x70, replacing the 0x1F beneath.
    EXPECT_EQ(d.at(1, 1).attr, 0x70);
    d.show(1, 5, "hi", 0x4E);
    EXPECT_EQ(d.at(1, 5).attr, 0x70);
    d.clearColor();
    d.show(1, 5, "hi", 0x4E);
    EXPECT_EQ(d.at(1, 6).attr, 0x4E);
    // The high four bits of 0x4E, the background.
    EXPECT_EQ(d.colorAt(1, 6), 4);
    d.show(1, 79, "abcd");  // cut at the right edge
    EXPECT_EQ(d.at(1, 80).ch, 'b');
}

}  // namespace
}  // namespace dk
