// SPDX-License-Identifier: MIT
// The lookup tables' screens and their forms, cell by cell, each drawn
// over the screen that calls it.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include "golden.h"
#include "lookups/session.h"

namespace dk::testing_support {
namespace {

// Y frame, W the title bars, L the list, H the bar, S shadow and R the
// dimmed caller (their characters are the caller's).
const std::vector<golden::Ink> kBrowseInks{
    {'Y', 0x0E}, {'W', 0x4F}, {'L', 0x70}, {'H', 0x07}, {'S', 0x08, golden::kKept}, {'R', 0x79, golden::kKept},
};
// F frame, C and M the cyan panels, W the body, E the entry being typed
// in, N the entry shown, S shadow, R the dimmed list.
const std::vector<golden::Ink> kFormInks{
    {'F', 0x39},
    {'C', 0x30},
    {'M', 0x31},
    {'W', 0x1F},
    {'E', 0x70},
    {'N', 0x0F},
    {'S', 0x08, golden::kKept},
    {'R', 0x79, golden::kKept},
};

// The numbers 3 and 4 are the display row and column of the top left corner. The first block holds
// the characters and the second the ink letter of each cell, so both must change together. The top
// row has 36 cells and the others 37, as the shadow starts one row down; in the last row it starts
// two columns in. The ▒ cells have ink S, which keeps the caller's characters, so no ▒ is expected
// on the display.
const golden::Screen kLocationsShown{3,
                                     4,
                                     {"┌F-1 = HELP══════════════ESC = EXIT┐",  "│        ITEM LOCATION TABLE       │▒",
                                      "╞══════════════════════════════════╡▒", "│       Location                   │▒",
                                      "│↑      ATTIC                     ↑│▒", "│       BATH                       │▒",
                                      "│                                  │▒", "│                                  │▒",
                                      "│                                  │▒", "│                                  │▒",
                                      "│                                  │▒", "│                                  │▒",
                                      "│                                  │▒", "│                                  │▒",
                                      "│                                  │▒", "│↓                                ↓│▒",
                                      "╞══════════════════════════════════╡▒", "│  INS = ADD         DEL = DELETE  │▒",
                                      "╘══════════════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
                                     {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",  "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                      "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                      "YLLLLLLHHHHHHHHHHHHHHHHHHHHHHLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                      "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                      "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
                                     kBrowseInks,
                                     'R'};

// The names start in column 9 and the bar in column 8, 27 cells wide, which agrees with
// kCategories in session.h. The rule above the key line ends in ┤ here and in ╡ on the other two
// lists, so this row can't be copied from them.
const golden::Screen kCategoriesShown{
    3,
    4,
    {"┌F-1 = HELP══════════════ESC = EXIT┐",  "│        ITEM CATEGORY TABLE       │▒",
     "╞══════════════════════════════════╡▒", "│    Category                      │▒",
     "│↑   APPLIANCES                   ↑│▒", "│    TOOLS                         │▒",
     "│                                  │▒", "│                                  │▒",
     "│                                  │▒", "│                                  │▒",
     "│                                  │▒", "│                                  │▒",
     "│                                  │▒", "│                                  │▒",
     "│                                  │▒", "│↓                                ↓│▒",
     "╞══════════════════════════════════┤▒", "│  INS = ADD         DEL = DELETE  │▒",
     "╘══════════════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
    {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",  "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
     "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
     "YLLLHHHHHHHHHHHHHHHHHHHHHHHHHHHLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
     "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
     "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    kBrowseInks,
    'R'};

// The bar is on ANN, the first name in key order, although this case later deletes BEN: the list
// is compared as it stands before the first key, Down, is taken. Names start in column 8 and the
// bar runs from column 7 for 27 cells.
const golden::Screen kOwnersShown{3,
                                  4,
                                  {"┌F-1 = HELP══════════════ESC = EXIT┐",  "│         ITEM OWNER TABLE         │▒",
                                   "╞══════════════════════════════════╡▒", "│   Owner Name                     │▒",
                                   "│↑  ANN                           ↑│▒", "│   BEN                            │▒",
                                   "│                                  │▒", "│                                  │▒",
                                   "│                                  │▒", "│                                  │▒",
                                   "│                                  │▒", "│                                  │▒",
                                   "│                                  │▒", "│                                  │▒",
                                   "│                                  │▒", "│↓                                ↓│▒",
                                   "╞══════════════════════════════════╡▒", "│  INS = ADD         DEL = DELETE  │▒",
                                   "╘══════════════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
                                  {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",  "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                   "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                   "YLLHHHHHHHHHHHHHHHHHHHHHHHHHHHLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS", "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                   "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                   "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS", "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
                                  kBrowseInks,
                                  'R'};

// The form's frame takes rows 15 to 24 and its shadow ends on row 25. The list's frame ends on row
// 21, so the form covers the list's lower part and reaches below it. The entry has 20 E cells from
// column 13, the width given in kLocations, and is empty because the picture is taken at the
// form's first wait for a key.
const golden::Screen kLocationFormAdding{
    15,
    5,
    {"┌────────────────────────ESC = EXIT┐", "│     LOCATION INFORMATION FORM    │▒",
     "│       Record will be Added       │▒", "│──────────────────────────────────┤▒",
     "│       Location                   │▒", "│                                  │▒",
     "│                                  │▒", "├───────────────────┬──────────────┤▒",
     "│CRTL & ESC = ABORT │ ENTER = SAVE │▒", "└───────────────────┴──────────────┘▒",
     "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFCCCCCCCCCCF", "FMMWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWMMFS",
     "FMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FWWWWWWWEEEEEEEEEEEEEEEEEEEEWWWWWWWFS",
     "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "FCCCCCCCCCCCCCCCCCCCFCCCCCCCCCCCCCCFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    kFormInks,
    'R'};

// The entry already holds the name of the record under the bar, and its 25 cells from column 11
// have ink E because the user can type in them at once. Except for title, message, label and
// entry, the cells are those of the location form.
const golden::Screen kCatFormChanging{15,
                                      5,
                                      {"┌────────────────────────ESC = EXIT┐", "│     CATEGORY INFORMATION FORM    │▒",
                                       "│      Record will be Changed      │▒", "│──────────────────────────────────┤▒",
                                       "│     Category                     │▒", "│     APPLIANCES                   │▒",
                                       "│                                  │▒", "├───────────────────┬──────────────┤▒",
                                       "│CRTL & ESC = ABORT │ ENTER = SAVE │▒", "└───────────────────┴──────────────┘▒",
                                       "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
                                      {"FFFFFFFFFFFFFFFFFFFFFFFFFCCCCCCCCCCF", "FMMWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWMMFS",
                                       "FMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                       "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FWWWWWEEEEEEEEEEEEEEEEEEEEEEEEEWWWWFS",
                                       "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                       "FCCCCCCCCCCCCCCCCCCCFCCCCCCCCCCCCCCFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                       "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
                                      kFormInks,
                                      'R'};

// A deletion asks for a confirmation and takes no typing, so the name's 25 cells have ink N where
// the category form has E. BEN is the second name in key order, reached by the Down that comes
// before Del.
const golden::Screen kOwnerFormDeleting{
    15,
    5,
    {"┌────────────────────────ESC = EXIT┐", "│      OWNER INFORMATION FORM      │▒",
     "│      Press Enter to Delete       │▒", "│──────────────────────────────────┤▒",
     "│     Owner Name                   │▒", "│     BEN                          │▒",
     "│                                  │▒", "├───────────────────┬──────────────┤▒",
     "│CRTL & ESC = ABORT │ ENTER = SAVE │▒", "└───────────────────┴──────────────┘▒",
     "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFCCCCCCCCCCF", "FMMWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWMMFS",
     "FMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FWWWWWNNNNNNNNNNNNNNNNNNNNNNNNNWWWWFS",
     "FWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "FCCCCCCCCCCCCCCCCCCCFCCCCCCCCCCCCCCFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
     "RRSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    kFormInks,
    'R'};

// One table's list and one of its forms, with the keys that lead from the first to the second. The
// name becomes part of the test name, so it may hold only letters, digits and underscores.
struct ScreenCase {
    const char* name;
    const ListPlace* place;
    // Given in the order they are added, which is not alphabetical, so that the list must show
    // them by key: BATH and ATTIC come out as ATTIC, BATH.
    std::vector<std::string_view> names;
    const golden::Screen* list;
    // Must hold at least one key, since its length is also used to find the pictures: the form is
    // at that index and the list below it at the index before.
    Keys toForm;  // from the list to the form
    const golden::Screen* form;
};

class LookupScreens : public Session, public ::testing::WithParamInterface<ScreenCase> {};

// Session keeps one picture for each key read, taken before the key acts, so at(i) is the display
// that key i was pressed on. For the owners the keys are Down, Del, Esc, Esc: at(0) is the list
// with the bar on ANN, at(1) has it on BEN, at(2) is the form and at(3) the list again.
TEST_P(LookupScreens, ListAndFormOverTheirCallers) {
    const ScreenCase& c = GetParam();
    // Must come before run(). The pattern puts a letter in every cell, and neighbouring cells
    // differ, so a kept character that was lost or shifted shows up in the comparison.
    const Cells caller = paintCaller();
    for (std::string_view n : c.names) add(*c.place, n);
    keys(c.toForm);
    // The first Esc leaves the form, whose entry is unchanged, and the second leaves the list.
    keys({key::Esc, key::Esc});
    run(c.place->procedure);
    EXPECT_TRUE(golden::matches(at(0), *c.list, &caller));
    const std::size_t form = c.toForm.size();
    // The form's caller is the list, not the painted pattern, so the kept characters are compared
    // with the picture just before the form opened. For the owners that is the one with the bar
    // already moved to BEN.
    EXPECT_TRUE(golden::matches(at(form), *c.form, &at(form - 1)));
    EXPECT_EQ(at(form + 1), at(form - 1));   // the form put the list back
    // No key is read after the last Esc, so there is no picture of this state and the display
    // itself is read.
    EXPECT_EQ(rt().display.save(), caller);  // and the list its caller
}

// Each table is paired with a different action, so the three cases together cover adding, changing
// and deleting once each. Ins and Enter act on the list as it opens, giving a form index of 1; the
// owners need Down first, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupScreens,
    ::testing::Values(
        ScreenCase{
            "LOCATIONS_adding", &kLocations, {"BATH", "ATTIC"}, &kLocationsShown, {key::Ins}, &kLocationFormAdding},
        ScreenCase{"CATEGORIES_changing",
                   &kCategories,
                   {"TOOLS", "APPLIANCES"},
                   &kCategoriesShown,
                   {key::Enter},
                   &kCatFormChanging},
        ScreenCase{
            "OWNERS_deleting", &kOwners, {"BEN", "ANN"}, &kOwnersShown, {key::Down, key::Del}, &kOwnerFormDeleting}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk::testing_support
