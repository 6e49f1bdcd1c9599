// SPDX-License-Identifier: MIT
// The main menu and the sub-menus: their screens cell by cell over their
// callers, what each item calls, and the menu loop's keys.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/values.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/globals.h"
#include "golden.h"
#include "menus/procedures.h"
#include "term/headless.h"
#include "ui/screen.h"

namespace dk {
namespace {

using Keys = std::vector<KeyCode>;

using golden::PrintTo;

// ---- The screens as they must appear ----------------------------------------------
// Text and attribute rows as the menus are drawn on paper.

const golden::Screen kStart{1,
                            1,
                            {
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                                "░░╔══════════════════════════════════════════════════════════════════════════╗░░",
                                "░░║                 DOMUSTAK - HOME PROPERTY INVENTORY  V2.0                 ║▒░",
                                "░░║ ########                                                                 ║▒░",
                                "░░╚══════════════════════════════════════════════════════════════════════════╝▒░",
                                "░░░░▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒░",
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                                "░░╔══════════════════════════════════════╦═══════════════════════════════════╗░░",
                                "░░║    Work on......  Property File      ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░║                   Category File      ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░║                   Location File      ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░║                   Owner File         ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░║                   Reports Menu       ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░║                                      ║                                   ║▒░",
                                "░░╠══════════════════════════════════════╩═══════════════════════════════════╣▒░",
                                "░░║         Use ↑ or ↓ to HIGHLIGHT option and press ENTER to select         ║▒░",
                                "░░║                           Press ESCAPE to exit                           ║▒░",
                                "░░╚══════════════════════════════════════════════════════════════════════════╝▒░",
                                "░░░░▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒░",
                                "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                            },
                            {
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaa",
                                "aabcccccccccccccccddddddddddddddddddddddddddddddddddddddddddddcccccccccccccccbea",
                                "aabffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffbea",
                                "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbea",
                                "aaaaeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea",
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaa",
                                "aabgggggggggggggggggghhhhhhhhhhhhhhhgggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabgggggggggggggggggghhhhhhhhhhhhhhhgggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabgggggggggggggggggghhhhhhhhhhhhhhhgggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabgggggggggggggggggghhhhhhhhhhhhggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabgggggggggggggggggghhhhhhhhhhhhhhggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabggggggggggggggggggggggggggggggggggggggbcccccccccccccccccccccccccccccccccccbea",
                                "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbea",
                                "aabiiiiiiiiiiiiidiiiidiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiibea",
                                "aabckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkcbea",
                                "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbea",
                                "aaaaeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea",
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                            },
                            {{'a', 0x78},
                             {'b', 0x17},
                             {'c', 0x1F},
                             {'d', 0x4F},
                             {'e', 0x08},
                             {'f', 0x31},
                             {'g', 0x74},
                             {'h', 0x71},
                             {'i', 0x1E},
                             {'k', 0x4E}}};

// Placed by its top left corner, row 6 and column 4 of the screen, counted from 1. The colour rows
// are one wider and one longer than the text rows: the extra column and row are the box's shadow,
// where only an attribute is given and the character is marked kKept. They are written two to a
// source line, so the text row "Category", the seventh, has its colours on the left of the fourth
// line. A '.' has no entry in the palette, so no colour is stated for that cell.
const golden::Screen kInventory{
    6,
    4,
    {
        "╔════════════════════════════════════╗",
        "║         PROPERTY FILE MENU         ║",
        "║                                    ║",
        "║    ADD NEW ITEMS / View by Name    ║",
        "║                                    ║",
        "║          View Items by...          ║",
        "║              Category              ║",
        "║          Location or Room          ║",
        "║                Owner               ║",
        "║          Category & Owner          ║",
        "║         Category & Location        ║",
        "║          Owner & Location          ║",
        "║     Category, Owner, & Location    ║",
        "║                                    ║",
        "╠════════════════════════════════════╣",
        "║ Highlight & press ENTER to select. ║",
        "║        Press ESCAPE to exit.       ║",
        "╚════════════════════════════════════╝",
    },
    {
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.", "bddddddddddddddddddddddddddddddddddddbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe", "bbbbccccccccccccccccccccccccccccccbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbbbbbccccccccccbbbbbbbbbbbbbbe", "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbbbbbbbbbbbbcccccccbbbbbbbbbbbbbbbe", "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbbbbbcccccccccccccccccccccbbbbbbbbe", "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbcccccccccccccccccccccccccccccbbbbe", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe", "b.fffffffffffffffffffffffffffffffffffbe",
        "b.fffffffffffffffffffffffffffffffffffbe", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "..eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    },
    {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x08, golden::kKept}, {'f', 0x1E}}};

// One frame with two halves: the choices on the left in 1B and the explanation on the right in 20,
// with the shadow again one column and one row beyond the text. The stretches of 'c' are the
// menu's items, and they are wider than their words: NAME is four letters but its bar is six
// cells, which is the width the highlight has to cover.
const golden::Screen kPrintMenu{
    6,
    3,
    {
        "╒════════════════════════════════════╤════════════════════════════════════╕",
        "│         PRINTED LISTINGS MENU      │ These options will list all of the │",
        "│                                    │ items in the file, giving totals   │",
        "│    List ALL                        │ for the number of items listed and │",
        "│    property by...  NAME            │ the total recorded value.  The     │",
        "│                                    │ Category, Location, & Owner lists  │",
        "│                    CATEGORY        │ also show the item & value totals  │",
        "│                                    │ for each group.  NOTE: that each   │",
        "│                    LOCATION        │ of the viewing tables (accessed on │",
        "│                                    │ the Property File menu) can also   │",
        "│                    OWNER           │ be printed out by pressing the F-5 │",
        "│                                    │ key.  Those listings will display  │",
        "│     PRINT... INVENTORY WORKSHEET   │ only the items which qualify for   │",
        "│                                    │ the specific viewing table.        │",
        "╞════════════════════════════════════╡ The Inventory Worksheet option     │",
        "│ Highlight & press ENTER to select. │ provides two blanks worksheets per │",
        "│        Press ESCAPE to exit.       │ page.                              │",
        "╘════════════════════════════════════╧════════════════════════════════════╛",
    },
    {
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
        "bddddddddddddddddddddddddddddddddddddbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbccccccbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbccccccccccbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbccccccccccbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbcccccccbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbcccccccccccccccccccccbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bggggggggggggggggggggggggggggggggggggbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bggggggggggggggggggggggggggggggggggggbeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeebf",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbf",
        "..ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    },
    {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x20}, {'f', 0x08, golden::kKept}, {'g', 0x1E}}};

// The text begins with a blank column, so the box itself starts at column 21 although the screen
// is placed at column 20. The cells marked 'a' take colour 74 but keep their characters, unlike
// the shadow 'd', which keeps them in 08. The last argument names 'a' as the ink for the rest of
// the screen, beyond these rows.
const golden::Screen kPitch{
    8,
    20,
    {
        " ╔═F-1 = HELP═════════════════════════╗",
        " ║                                    ║",
        " ║           Print list ...           ║",
        " ║                                    ║",
        " ║       Regular Print (10 cpi)       ║",
        " ║                                    ║",
        " ║      Condensed Print (15 cpi)      ║",
        " ║                                    ║",
        " ║  Highlight choice and press ENTER  ║",
        " ║        Press ESCape to exit        ║",
        " ╚════════════════════════════════════╝",
    },
    {
        "abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaa",
        "ab....................................bda",
        "ab.eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee.bda",
        "ab....................................bda",
        "ab......cccccccccccccccccccccccc......bda",
        "ab....................................bda",
        "ab.....cccccccccccccccccccccccccc.....bda",
        "ab....................................bda",
        "abfffffffffffffffffffffffffffffffffff.bda",
        "abffffffffffffffffffffffffffffffffffffbda",
        "abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbda",
        "aaaddddddddddddddddddddddddddddddddddddda",
    },
    {{'a', 0x74, golden::kKept}, {'b', 0x1E}, {'c', 0x0F}, {'d', 0x08, golden::kKept}, {'e', 0x1F}, {'f', 0x0E}},
    'a'};
// Everything around the box is the caller's screen in 74.

// What the menus show while they wait for the first key: START's date (7
// March 1993, the tests' today) over its marks, and each menu's first item
// in its selected colour.
const golden::Screen kStartShown = golden::withInk(golden::withText(kStart, 4, 5, " 3/07/93"), 9, 22, 15, {'c', 0x1F});
// Coordinates here are screen rows and columns, not offsets in the picture. "ADD NEW ITEMS" is the
// fourth row of a box that starts at row 6, column 4, and its bar begins after four cells, so the
// highlight is at row 9, column 8, for 30 cells. The letter 'h' is used because the palette above
// does not already have it.
const golden::Screen kInventoryShown = golden::withInk(kInventory, 9, 8, 30, {'h', 0x71});
// NAME is the fifth row of a box that starts at row 6, column 3, and its bar begins after twenty
// cells: row 10, column 23, six cells wide. This palette uses 'g' for the key hints, so the
// highlight has to take another letter.
const golden::Screen kPrintMenuShown = golden::withInk(kPrintMenu, 10, 23, 6, {'h', 0x71});
// "Regular Print" is the fifth row from row 8, and its bar begins after eight cells from column
// 20: row 12, column 28, 24 cells. The selected colour is 74, the same attribute that the caller's
// screen takes around the box.
const golden::Screen kPitchShown = golden::withInk(kPitch, 12, 28, 24, {'g', 0x74});

class MenusTest : public golden::Fixture {
protected:
    // The base fixture goes first because the back end is used right after it. The procedures are
    // registered afresh so that each test starts with the real ones, and the date is fixed because
    // START prints it: without that the expected " 3/07/93" would match on one day only.
    void SetUp() override {
        golden::Fixture::SetUp();
        resetGlobals();
        registerProcedures();
        backend.setToday(*dayNumber(3, 7, 1993));
    }
    void TearDown() override {
        registerProcedures();  // the stand-ins go
        golden::Fixture::TearDown();
    }
    // Replaces a procedure by one that notes its call and returns.
    void record(ProcedureName name) {
        // The lambda holds its own std::string copy of the name, so it does not depend on what the
        // view points to by the time the menu calls it. It reads no key, which means that the next
        // queued key goes to the menu again.
        registerProcedure(name, [this, n = std::string(name.view())] { calls.push_back(n); });
    }
    // Replaces a procedure by a screen that waits for one key.
    void waitsForAKey(ProcedureName name) {
        // The name is noted before the wait, so a call is recorded even if no key follows. The
        // wait takes exactly one queued key and throws it away, which adds one entry to shots and
        // means the test must queue a key for it. The little window belongs to the local scr and
        // lasts only until the lambda returns.
        registerProcedure(name, [this, n = std::string(name.view())] {
            calls.push_back(n);
            Screen scr(ScreenDef(3, 20, 10, 30, 0x4F).window().text(2, 2, n));
            rt().ask();
        });
    }
    // Names in the order of the calls, so a test can compare both what was called and how often.
    // Tests that loop over several menus clear it at the start of each round.
    std::vector<std::string> calls;
};

// ---- Cell for cell ---------------------------------------------------------------

struct GoldenCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // The whole run from START to its end, including the Escs that close every level. The test
    // checks that none is left over.
    Keys keys;
    // An index into shots, as is the next field. It is the last read on the caller before the key
    // that opened the menu, so the caller's highlight is already on the item chosen.
    int callerShot;  // the caller waiting, or -1 for none
    int shot;        // the menu waiting
    const golden::Screen* expected;
};

// The fixture already descends from testing::Test, so the parameter comes in through
// WithParamInterface instead of TestWithParam, which would bring in a second Test base.
class MenuScreens : public MenusTest, public ::testing::WithParamInterface<GoldenCase> {};

// Each menu is reached the way a user reaches it, by keys from START, so that the screen beneath
// it is the real caller and not an empty one. That matters for the shadows and the other kept
// cells, which can only be checked against what was there before.
TEST_P(MenuScreens, AreDrawnOverTheirCaller) {
    const GoldenCase& c = GetParam();
    queue(c.keys);
    call(proc::START);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // An ASSERT, not an EXPECT, because the lines below index shots and would read past its end if
    // the menu had stopped early.
    ASSERT_GT(int(shots.size()), c.shot);
    // Null for START, which fills all 25 rows and 80 columns and so has nothing showing from
    // below. Otherwise it points into shots, which is sound here because no more keys are read
    // after the call and the vector no longer grows.
    const Cells* beneath = c.callerShot < 0 ? nullptr : &shots[std::size_t(c.callerShot)];
    EXPECT_TRUE(golden::matches(shots[std::size_t(c.shot)], *c.expected, beneath));
    // Leaving with Esc puts the caller's screen back as it was.
    if (beneath) {
        // The cases with a caller have an Esc for the menu and at least one more for the caller,
        // so the read after the menu's own is the caller waiting again. Comparing whole screens
        // also covers the cells under the shadow and the box's surroundings.
        EXPECT_TRUE(shots[std::size_t(c.shot + 1)] == *beneath);
    }
}

// For PRTALLMENU the six reads are: 0 START, 1 START with "Reports Menu" lit by End, 2 the print
// menu, 3 the pitch menu, 4 the print menu again, 5 START again. Hence caller 2 and menu 3. A case
// with a changed key list needs its two indices counted again.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuScreens,
    ::testing::Values(
        GoldenCase{"START", {key::Esc}, -1, 0, &kStartShown},
        GoldenCase{"INVENTORY", {key::Enter, key::Esc, key::Esc}, 0, 1, &kInventoryShown},
        GoldenCase{"PRINTMENU", {key::End, key::Enter, key::Esc, key::Esc}, 1, 2, &kPrintMenuShown},
        GoldenCase{"PRTALLMENU", {key::End, key::Enter, key::Enter, key::Esc, key::Esc, key::Esc}, 2, 3, &kPitchShown}),
    [](const auto& info) { return std::string(info.param.name); });

// RPTALLMENU is called directly here, over a made-up list, and must look the same as PRTALLMENU
// does over the print menu: both are held to kPitchShown, and only the screen beneath differs.
TEST_F(MenusTest, RptAllMenuShowsTheListThroughItsBox) {
    // A stand-in for the item browse's list, with text wherever the
    // menu's box leaves cells unwritten.
    std::vector<std::string> rows(25, std::string(80, 'x'));
    // The letters run on diagonally: row 0 starts with A, row 1 with B, and after Z comes A again.
    // Neighbouring cells therefore always differ, so a box that kept a character from one row or
    // column away would not match.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) rows[std::size_t(r)][std::size_t(c)] = char('A' + (r + c) % 26);
    // These are views into rows, so rows must stay alive and unchanged while the picture is drawn
    // from them.
    std::vector<std::string_view> text(rows.begin(), rows.end());
    // All 25 entries view the same string literal, so every row has the same two colours, changing
    // at the same column. Two colours make it visible whether an attribute was restored or merely
    // repainted.
    std::vector<std::string_view> attrs(
        25, std::string_view("llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll"
                             "oooooooooooooooo"));
    // A named object on purpose: the list has to stay on the screen during the call, so it must
    // live until the end of the test.
    Screen list(ScreenDef(25, 80, 1, 1, 0x4F).picture(1, 1, text, attrs, {{'l', 0x70}, {'o', 0x4F}}));
    // Saved after the list is drawn and before the menu opens. The same copy serves twice, as the
    // screen that shows through the box and as the one that must be back after Esc.
    const Cells beneath = rt().display.save();
    backend.keys({key::Esc});
    call(proc::RPTALLMENU);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(golden::matches(shots[0], kPitchShown, &beneath));
    EXPECT_TRUE(rt().display.save() == beneath);
}

// ---- What each item calls ---------------------------------------------------------

struct DispatchCase {
    // Also the visible test name, so it has to be unique among the cases and free of spaces and
    // punctuation.
    const char* name;
    // Called directly, not through START, so the first key in the list already belongs to this
    // menu.
    ProcedureName menu;
    Keys keys;  // then Esc leaves the menu
    // The one procedure expected. A case cannot expect none or several, because the test asserts a
    // single call.
    const char* calls;
};

class MenuItems : public MenusTest, public ::testing::WithParamInterface<DispatchCase> {};

// Checks the wiring from item to procedure, with nothing real behind the items. An item that
// called the wrong procedure shows up by name, and one that called two shows up in the count.
TEST_P(MenuItems, CallTheirProcedures) {
    const DispatchCase& c = GetParam();
    for (ProcedureName name :
         {proc::INVENTORY,   proc::CATEGORIES, proc::LOCATIONS,    proc::OWNERS,     proc::PRINTMENU,
          proc::VIEWALL,     proc::ITEMCATS,   proc::ITEMLOCALE,   proc::ITEMOWNER,  proc::ITEMCATOWN,
          proc::ITEMCATLOC,  proc::ITEMOWNLOC, proc::ITEMCOMBINED, proc::PRTALLMENU, proc::PRTCATEGORY,
          proc::PRTLOCATION, proc::PRTOWNER,   proc::WORKSHEET,    proc::PRTALLREG,  proc::PRTALLCOND,
          proc::RPTALL,      proc::RPTALLCOND})
        if (name != c.menu) record(name);
    queue(c.keys);
    backend.key(key::Esc);
    call(c.menu);
    EXPECT_EQ(backend.keysLeft(), 0u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.calls);
}

// Shorthand for the table below. The number of D before E is the item's place counted from zero:
// {D, D, D, E} on START takes the fourth item, "Owner File".
const KeyCode D = key::Down, E = key::Enter;

// START has five items and INVENTORY eight, so one Up from the first lands on PRINTMENU and
// ITEMCOMBINED, the same as four and seven Downs. The letter cases mix lower and upper case, and
// they end in Enter because a letter only moves the highlight: if it also chose the item, Enter
// would make a second call and the count of one would fail. F10 is tried both after a move and as
// the very first key.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuItems,
    ::testing::Values(DispatchCase{"StartPropertyFile", proc::START, {E}, "INVENTORY"},
                      DispatchCase{"StartCategoryFile", proc::START, {D, E}, "CATEGORIES"},
                      DispatchCase{"StartLocationFile", proc::START, {D, D, E}, "LOCATIONS"},
                      DispatchCase{"StartOwnerFile", proc::START, {D, D, D, E}, "OWNERS"},
                      DispatchCase{"StartReportsMenu", proc::START, {D, D, D, D, E}, "PRINTMENU"},
                      DispatchCase{"StartUpWrapsToReports", proc::START, {key::Up, E}, "PRINTMENU"},
                      DispatchCase{"StartF10ChoosesHighlighted", proc::START, {key::Up, key::F10}, "PRINTMENU"},
                      DispatchCase{"StartLetterO", proc::START, {'o', E}, "OWNERS"},
                      DispatchCase{"StartLetterL", proc::START, {'L', E}, "LOCATIONS"},
                      DispatchCase{"InventoryViewAll", proc::INVENTORY, {E}, "VIEWALL"},
                      DispatchCase{"InventoryF10OnFirstDisplay", proc::INVENTORY, {key::F10}, "VIEWALL"},
                      DispatchCase{"InventoryCategory", proc::INVENTORY, {D, E}, "ITEMCATS"},
                      DispatchCase{"InventoryLocation", proc::INVENTORY, {D, D, E}, "ITEMLOCALE"},
                      DispatchCase{"InventoryOwner", proc::INVENTORY, {D, D, D, E}, "ITEMOWNER"},
                      DispatchCase{"InventoryCategoryOwner", proc::INVENTORY, {D, D, D, D, E}, "ITEMCATOWN"},
                      DispatchCase{"InventoryCategoryLocation", proc::INVENTORY, {D, D, D, D, D, E}, "ITEMCATLOC"},
                      DispatchCase{"InventoryOwnerLocation", proc::INVENTORY, {D, D, D, D, D, D, E}, "ITEMOWNLOC"},
                      DispatchCase{"InventoryCombined", proc::INVENTORY, {D, D, D, D, D, D, D, E}, "ITEMCOMBINED"},
                      DispatchCase{"InventoryUpWrapsToCombined", proc::INVENTORY, {key::Up, E}, "ITEMCOMBINED"},
                      DispatchCase{"PrintName", proc::PRINTMENU, {E}, "PRTALLMENU"},
                      DispatchCase{"PrintCategory", proc::PRINTMENU, {D, E}, "PRTCATEGORY"},
                      DispatchCase{"PrintLocation", proc::PRINTMENU, {D, D, E}, "PRTLOCATION"},
                      DispatchCase{"PrintOwner", proc::PRINTMENU, {D, D, D, E}, "PRTOWNER"},
                      DispatchCase{"PrintWorksheet", proc::PRINTMENU, {D, D, D, D, E}, "WORKSHEET"},
                      DispatchCase{"PrtAllRegular", proc::PRTALLMENU, {E}, "PRTALLREG"},
                      DispatchCase{"PrtAllCondensed", proc::PRTALLMENU, {D, E}, "PRTALLCOND"},
                      DispatchCase{"PrtAllUpWraps", proc::PRTALLMENU, {key::Up, E}, "PRTALLCOND"},
                      DispatchCase{"RptAllRegular", proc::RPTALLMENU, {E}, "RPTALL"},
                      DispatchCase{"RptAllCondensed", proc::RPTALLMENU, {D, key::F10}, "RPTALLCOND"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The menu loop ------------------------------------------------------------------

TEST_F(MenusTest, AfterACallTheHighlightIsOnTheItemChosen) {
    waitsForAKey(proc::OWNERS);
    backend.keys({key::Down, key::Down, key::Down, key::Enter, key::Esc, key::Esc});
    call(proc::START);
    ASSERT_EQ(calls, std::vector<std::string>{"OWNERS"});
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_FALSE(shots[4] == shots[3]);  // the stand-in's screen
    EXPECT_TRUE(shots[5] == shots[3]);   // the menu again, "Owner File" highlighted
    // "Property File" is back in its own colour, "Owner File" highlighted.
    const golden::Screen ownerFile =
        golden::withInk(golden::withText(kStart, 4, 5, " 3/07/93"), 15, 22, 12, {'c', 0x1F});
    // Built from kStart and not from kStartShown, since the latter already has "Property File" lit
    // and the picture would then have two highlights. Comparing with a fixed picture adds what the
    // equality above cannot show, namely which item is lit.
    EXPECT_TRUE(golden::matches(shots[5], ownerFile));
    EXPECT_EQ(backend.keysLeft(), 0u);  // the stand-in's Esc did not end the program: START's did
}

struct LeaveCase {
    const char* name;
    // Ends with the sub-menu open and waiting. The leaving key is kept apart so that the same way
    // in can be tried with both keys.
    Keys keys;       // into the sub-menu
    KeyCode leave;   // Esc or Ctrl+Esc on it
    int callerShot;  // the caller waiting before
    // One for each level still open after the leaving key: 1 when START is the caller, 2 when the
    // print menu is.
    int escapes;     // Escs that then end START
};

class LeavingASubMenu : public MenusTest, public ::testing::WithParamInterface<LeaveCase> {};

// Ctrl+Esc must behave like Esc on a sub-menu and not close the levels above it as well. If it
// did, START would end early, and keys would be left in the queue.
TEST_P(LeavingASubMenu, ReturnsOneLevelOnly) {
    const LeaveCase& c = GetParam();
    queue(c.keys);
    backend.key(c.leave);
    for (int i = 0; i < c.escapes; ++i) backend.key(key::Esc);
    call(proc::START);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // With n keys on the way in, reads 0 to n-1 take those keys, read n takes the leaving key and
    // read n+1 is the caller again. For PitchEsc n is 3: the pitch menu waits at read 3, the print
    // menu is back at read 4 and must equal read 2, and with two more Escs there are six reads in
    // all.
    const std::size_t back = c.keys.size() + 1;  // the read after leaving
    ASSERT_EQ(shots.size(), back + std::size_t(c.escapes));
    EXPECT_TRUE(shots[back] == shots[std::size_t(c.callerShot)]);
}

// Up from START's first item wraps to "Reports Menu", which is why the print menu cases have their
// caller at read 1 and not 0. The pitch menu is one Enter further, on the first item of the print
// menu.
INSTANTIATE_TEST_SUITE_P(Menus, LeavingASubMenu,
                         ::testing::Values(LeaveCase{"InventoryEsc", {key::Enter}, key::Esc, 0, 1},
                                           LeaveCase{"InventoryCtrlEsc", {key::Enter}, key::CtrlEsc, 0, 1},
                                           LeaveCase{"PrintMenuCtrlEsc", {key::Up, key::Enter}, key::CtrlEsc, 1, 1},
                                           LeaveCase{"PitchEsc", {key::Up, key::Enter, key::Enter}, key::Esc, 2, 2},
                                           LeaveCase{
                                               "PitchCtrlEsc", {key::Up, key::Enter, key::Enter}, key::CtrlEsc, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusTest, StartEndsOnEscOrCtrlEscWithoutCallingAnything) {
    // START is run anew for each key, so the second round also shows that it can be entered again
    // after it has ended. INVENTORY is recorded because its item is the one highlighted at the
    // start, the one a mistaken choice would call.
    for (KeyCode k : {key::Esc, key::CtrlEsc}) {
        calls.clear();
        record(proc::INVENTORY);
        backend.key(k);
        call(proc::START);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST_F(MenusTest, DateChangesOnTheNextPassNotWhileWaiting) {
    // Only needed to send the menu round its loop once: it returns at once without reading a key,
    // so the next read is START's again.
    record(proc::CATEGORIES);
    const Day today = *dayNumber(3, 7, 1993);
    // This hook takes the shots itself, and takes each before it moves the clock. So the picture
    // for read 0 still belongs to the old day, and any change of date can only show from read 1
    // on.
    backend.onRead = [&](int n) {
        shots.push_back(backend.screen());
        if (n == 0) backend.setToday(today + 1);  // midnight passes while the menu waits
    };
    // Down moves the highlight within the same pass, so read 1 must still show the old date
    // although the day has changed. Enter makes the call, and the pass after it, read 2, draws the
    // new date.
    backend.keys({key::Down, key::Enter, key::Esc});
    call(proc::START);
    ASSERT_EQ(shots.size(), 3u);
    // Reads row 4, columns 5 to 12, the eight cells where START prints the date. The cells are
    // stored row after row, 80 to a row, so column 5 of row 4 is index 3 * 80 + 4 = 244. Narrowing
    // to char is enough for digits, slashes and spaces.
    auto date = [](const Cells& s) {
        std::string d;
        for (int c = 5; c <= 12; ++c) d += char(s[std::size_t(3 * 80 + c - 1)].ch);
        return d;
    };
    EXPECT_EQ(date(shots[0]), " 3/07/93");
    EXPECT_EQ(date(shots[1]), " 3/07/93");
    EXPECT_EQ(date(shots[2]), " 3/08/93");
}

TEST_F(MenusTest, F1OnAPitchMenuCallsTheListingHelpAndComesBack) {
    // Both pitch menus offer the same help, so both run through the same steps, each expected to
    // call its own condensed procedure afterwards.
    for (ProcedureName menu : {proc::PRTALLMENU, proc::RPTALLMENU}) {
        calls.clear();
        registerProcedure(proc::LISTINGHELP, [this] {
            calls.push_back("LISTINGHELP");
            ACTIONCODE = 0;
        });
        record(proc::PRTALLCOND);
        record(proc::RPTALLCOND);
        ACTIONCODE = 4;
        // Down comes before F1 so that the highlight is off its starting place when the help is
        // called. Enter then picks the condensed item only if the menu came back with the
        // highlight where it was; a menu that started over would choose the regular one.
        backend.keys({key::Down, key::F1, key::Enter, key::Esc});
        call(menu);
        const std::string condensed = menu == proc::PRTALLMENU ? "PRTALLCOND" : "RPTALLCOND";
        EXPECT_EQ(calls, (std::vector<std::string>{"LISTINGHELP", condensed})) << menu;
        EXPECT_EQ(ACTIONCODE, 4) << menu;
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST_F(MenusTest, F1IsNotArmedOnTheOtherMenus) {
    // Registered once, before the loop, and in force for all three menus. It is there to be
    // noticed if F1 does call the help after all.
    registerProcedure(proc::LISTINGHELP, [this] { calls.push_back("LISTINGHELP"); });
    for (ProcedureName menu : {proc::START, proc::INVENTORY, proc::PRINTMENU}) {
        calls.clear();
        // The back end's count runs on through the loop, so each round compares with the value it
        // started from. Exactly one more means that F1 beeped and the Esc after it did not.
        const int beeps = backend.beeps();
        backend.keys({key::F1, key::Esc});
        call(menu);
        EXPECT_TRUE(calls.empty()) << menu;
        EXPECT_EQ(backend.beeps(), beeps + 1) << menu;  // the menu does not take F1
    }
}

TEST_F(MenusTest, TheProgramStartsOnTheMainMenuAndEndsWithEsc) {
    // The process number keeps test processes that run at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("domustak-menus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto cwd = std::filesystem::current_path();
    // DOMUSTAK is the whole program, so it runs in an empty directory of its own: whatever it
    // opens or creates by a relative path stays there and does not depend on where the tests were
    // started.
    std::filesystem::current_path(dir);
    backend.keys({key::Up, key::Enter, key::Esc, key::Esc});
    // EXPECT_NO_THROW catches what the program throws and lets the test go on, so the two clean-up
    // lines below run in that case too.
    EXPECT_NO_THROW(DOMUSTAK());
    // The old directory is restored before the temporary one is removed, and both happen before
    // the ASSERT, which would leave the function at once and skip them.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_TRUE(golden::matches(shots[0], kStartShown));
    // Read 1 is START after Up has wrapped to "Reports Menu", so it is the screen beneath the
    // print menu at read 2 and also what must be back at read 3, before the last Esc ends the
    // program.
    EXPECT_TRUE(golden::matches(shots[2], kPrintMenuShown, &shots[1]));
    EXPECT_TRUE(shots[3] == shots[1]);
}

}  // namespace
}  // namespace dk
