// SPDX-License-Identifier: MIT
// The selection dialogs and the pick lists, cell by cell: each dialog
// over a stand-in for the browse that calls it (the browses come later),
// each pick list over the dialog that calls it.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include "golden.h"
#include "items/session.h"

namespace dk::testing_support {
namespace {

using golden::PrintTo;  // a case prints as its name

// G the grey around the box, F frame, P panel, E the date being typed
// in, D a date shown, S shadow.
const std::vector<golden::Ink> kDatesInks{
    {'G', 0x79}, {'F', 0x1F}, {'P', 0x31}, {'E', 0x0F}, {'D', 0x70}, {'S', 0x08},
};
// F frame and white-on-blue texts, P panel, A the arrows, N the choices
// and dates shown, W the date being typed in, S shadow.
const std::vector<golden::Ink> kDialogInks{
    {'F', 0x1F}, {'P', 0x31}, {'A', 0x0F}, {'N', 0x71}, {'W', 0x1F}, {'S', 0x08},
};
// Y frame, W the title and heading bars, L the list, H the bar, S shadow.
const std::vector<golden::Ink> kListInks{
    {'Y', 0x0E}, {'W', 0x4F}, {'L', 0x70}, {'H', 0x07}, {'S', 0x08},
};

// The first 2 is the screen row and the second the column of the top left cell, both counted from
// 1. The 23 rows are therefore screen rows 2 to 24, and the box fills rows 8 to 21 with its shadow
// ending on row 22. The two grids are read cell against cell: the letter at a position in the
// second grid gives the attribute, through kDatesInks, of the character at that position in the
// first. No cell here is a dot, so nothing of the caller may show through inside the rectangle,
// not even around the box.
const golden::Screen kAskDates{2,
                               2,
                               {
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                         ┌────────────────────────────┐       ",
                                   "                                         │                            │       ",
                                   "                                         │  Display items purchased   │       ",
                                   "                                         │    during this period:     │       ",
                                   "                                         │                            │       ",
                                   "                                         │  Enter the STARTING DATE   │       ",
                                   "                                         │           3/07/93          │       ",
                                   "                                         │                            │       ",
                                   "                                         │   Enter the ENDING DATE    │       ",
                                   "                                         │          12/31/93          │       ",
                                   "                                         │                            │       ",
                                   "                                         │If correct, press ENTER key │       ",
                                   "                                         │ press CRTL & ESC to ABORT. │       ",
                                   "                                         └────────────────────────────┘       ",
                                   "                                                                              ",
                                   "                                                                              ",
                                   "                                                                              ",
                               },
                               {
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPEEEEEEEEPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPDDDDDDDDPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFPPPPPPPPPPPPPPPPPPPPPPPPPPPPFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGSSSSSSSSSSSSSSSSSSSSSSSSSSSSSGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                                   "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
                               },
                               kDatesInks};

// From row 3 and column 35, the 14 rows end at row 16: the frame takes rows 3 to 15 and columns 35
// to 78, the shadow row 16 and column 79. A dot has no entry in kDialogInks. It marks a cell that
// neither box nor shadow covers, where the caller must still show, whatever blank stands in the
// text grid. No range is set for this case, so the start date, being typed in, shows its two
// slashes, while the end date, not yet reached, is eight plain blanks.
const golden::Screen kAskCategory{3,
                                  35,
                                  {
                                      "┌──────────────────────────────────────────┐ ",
                                      "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
                                      "│  CATEGORY  you wish to view,  then press │ ",
                                      "│             ENTER to SELECT.             │ ",
                                      "│         TOOLS                            │ ",
                                      "│                                          │ ",
                                      "│ Enter STARTING date for search    /  /   │ ",
                                      "│             and press ENTER.             │ ",
                                      "│ Enter ENDING date for search             │ ",
                                      "│      and press ENTER to begin search     │ ",
                                      "│                                          │ ",
                                      "│     press ConRToL & ESCape to ABORT.     │ ",
                                      "└──────────────────────────────────────────┘ ",
                                      "                                             ",
                                  },
                                  {
                                      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.",
                                      "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS",
                                      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                      "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                  },
                                  kDialogInks};

// The frame, the dates and the shadow fall as in kAskCategory, but the choice has its own field:
// it starts 12 cells in from the left edge, at column 47, and is 20 cells wide, where the category
// starts at column 45 and is 25 wide. The blanks after BATH belong to the field and carry its
// attribute, so a field drawn only as wide as the name would not match.
const golden::Screen kAskLocation{3,
                                  35,
                                  {
                                      "┌──────────────────────────────────────────┐ ",
                                      "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
                                      "│  LOCATION  you wish to view,  then press │ ",
                                      "│             ENTER to SELECT.             │ ",
                                      "│           BATH                           │ ",
                                      "│                                          │ ",
                                      "│ Enter STARTING date for search    /  /   │ ",
                                      "│             and press ENTER.             │ ",
                                      "│ Enter ENDING date for search             │ ",
                                      "│      and press ENTER to begin search     │ ",
                                      "│                                          │ ",
                                      "│     press ConRToL & ESCape to ABORT.     │ ",
                                      "└──────────────────────────────────────────┘ ",
                                      "                                             ",
                                  },
                                  {
                                      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.",
                                      "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPNNNNNNNNNNNNNNNNNNNNPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                      "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS",
                                      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                      "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                  },
                                  kDialogInks};

// OWNER is shorter than CATEGORY and LOCATION, so its white-on-blue cells are the five at columns
// 39 to 43 and not the eight at columns 38 to 45. The ink has to follow the word exactly, since a
// blank beside it has the panel's attribute. The choice field has the place and width of the
// category's, column 45 and 25 cells.
const golden::Screen kAskOwner{3,
                               35,
                               {
                                   "┌──────────────────────────────────────────┐ ",
                                   "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
                                   "│   OWNER    you wish to view,  then press │ ",
                                   "│             ENTER to SELECT.             │ ",
                                   "│         BEN                              │ ",
                                   "│                                          │ ",
                                   "│ Enter STARTING date for search    /  /   │ ",
                                   "│             and press ENTER.             │ ",
                                   "│ Enter ENDING date for search             │ ",
                                   "│      and press ENTER to begin search     │ ",
                                   "│                                          │ ",
                                   "│     press ConRToL & ESCape to ABORT.     │ ",
                                   "└──────────────────────────────────────────┘ ",
                                   "                                             ",
                               },
                               {
                                   "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.",
                                   "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
                                   "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS",
                                   "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
                                   "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                               },
                               kDialogInks};

// Two strings on one source line are two successive screen rows, not two halves of one row. A
// second choice adds five rows to the 14 of a single one: two lines of instruction, the ENTER
// line, the choice and a blank. The 19 rows run from 3 to 21, with the choices on rows 7 and 12
// and the dates on rows 14 and 16. The shadow column differs from the single dialogs: it begins
// beside the top frame row and is broken by a dot on row 8, the blank row between the two choices,
// where the caller's cell must show.
const golden::Screen kAskCatOwner{
    3,
    35,
    {
        "┌──────────────────────────────────────────┐ ", "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
        "│  CATEGORY  you wish to view,  then press │ ", "│             ENTER to SELECT.             │ ",
        "│         TOOLS                            │ ", "│                                          │ ",
        "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ", "│   OWNER    you wish to view,  then press │ ",
        "│             ENTER to SELECT.             │ ", "│         BEN                              │ ",
        "│                                          │ ", "│ Enter STARTING date for search   3/07/93 │ ",
        "│             and press ENTER.             │ ", "│ Enter ENDING date for search    12/31/93 │ ",
        "│      and press ENTER to begin search     │ ", "│                                          │ ",
        "│     press ConRToL & ESCape to ABORT.     │ ", "└──────────────────────────────────────────┘ ",
        "                                             ",
    },
    {
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS", "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPF.",
        "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
        "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    },
    kDialogInks};

// The category comes first and the location second, which is also the order in which the two lists
// take their Enter keys. The second choice has the location's narrower field, so row 12 is inked
// from column 47 for 20 cells while row 7 is inked from column 45 for 25. The gap in the shadow is
// on row 8, as in kAskCatOwner, and depends on the row and not on which choices are asked for.
const golden::Screen kAskCatLoc{
    3,
    35,
    {
        "┌──────────────────────────────────────────┐ ", "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
        "│  CATEGORY  you wish to view,  then press │ ", "│             ENTER to SELECT.             │ ",
        "│         TOOLS                            │ ", "│                                          │ ",
        "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ", "│  LOCATION  you wish to view,  then press │ ",
        "│             ENTER to SELECT.             │ ", "│           BATH                           │ ",
        "│                                          │ ", "│ Enter STARTING date for search   3/07/93 │ ",
        "│             and press ENTER.             │ ", "│ Enter ENDING date for search    12/31/93 │ ",
        "│      and press ENTER to begin search     │ ", "│                                          │ ",
        "│     press ConRToL & ESCape to ABORT.     │ ", "└──────────────────────────────────────────┘ ",
        "                                             ",
    },
    {
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS", "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPF.",
        "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPNNNNNNNNNNNNNNNNNNNNPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
        "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    },
    kDialogInks};

// Here the owner is the first choice, so the upper block has the five-cell heading and the wide
// field, and the lower block the eight-cell heading and the narrow field. Both dates are filled:
// the month of 3/07/93 has a blank for its leading zero, yet the field still counts eight cells
// and its W ink covers that blank too.
const golden::Screen kAskOwnerLoc{
    3,
    35,
    {
        "┌──────────────────────────────────────────┐ ", "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
        "│   OWNER    you wish to view,  then press │ ", "│             ENTER to SELECT.             │ ",
        "│         BEN                              │ ", "│                                          │ ",
        "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ", "│  LOCATION  you wish to view,  then press │ ",
        "│             ENTER to SELECT.             │ ", "│           BATH                           │ ",
        "│                                          │ ", "│ Enter STARTING date for search   3/07/93 │ ",
        "│             and press ENTER.             │ ", "│ Enter ENDING date for search    12/31/93 │ ",
        "│      and press ENTER to begin search     │ ", "│                                          │ ",
        "│     press ConRToL & ESCape to ABORT.     │ ", "└──────────────────────────────────────────┘ ",
        "                                             ",
    },
    {
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS", "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPF.",
        "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPNNNNNNNNNNNNNNNNNNNNPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS",
        "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    },
    kDialogInks};

// This dialog starts on row 2, one row higher than the other choice dialogs. Three choices make 14
// + 5 + 5 = 24 rows, so the frame ends on row 24 and the shadow lies on row 25. The choices are on
// rows 6, 11 and 16, the dates on rows 18 and 20. The dot that breaks the shadow column is on row
// 12, between the second and third choice; between the first and second, on row 7, the shadow is
// whole.
const golden::Screen kAskCombined{
    2,
    35,
    {
        "┌──────────────────────────────────────────┐ ", "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
        "│  CATEGORY  you wish to view,  then press │ ", "│             ENTER to SELECT.             │ ",
        "│         TOOLS                            │ ", "│                                          │ ",
        "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ", "│   OWNER    you wish to view,  then press │ ",
        "│             ENTER to SELECT.             │ ", "│         BEN                              │ ",
        "│                                          │ ", "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │ ",
        "│  LOCATION  you wish to view,  then press │ ", "│             ENTER to SELECT.             │ ",
        "│           BATH                           │ ", "│                                          │ ",
        "│ Enter STARTING date for search   3/07/93 │ ", "│             and press ENTER.             │ ",
        "│ Enter ENDING date for search    12/31/93 │ ", "│      and press ENTER to begin search     │ ",
        "│                                          │ ", "│     press ConRToL & ESCape to ABORT.     │ ",
        "└──────────────────────────────────────────┘ ", "                                             ",
    },
    {
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS", "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPNNNNNNNNNNNNNNNNNNNNNNNNNPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPF.", "FPPPPPAPPPPAPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPFFFFFFFFPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPNNNNNNNNNNNNNNNNNNNNPPPPPPPPPPPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPWWWWWWWWPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPNNNNNNNNPFS", "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS",
        "FPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPFS", "FPPPPPFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFPPPPPFS",
        "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFS", "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    },
    kDialogInks};

// The frame takes rows 3 to 19 and columns 2 to 32, which are the frame columns the paging test in
// picklists_test.cpp checks, and leaves twelve list rows, 7 to 18. TOOLS is the third entry, so
// the bar is on row 7 + 2 = 9. The bar runs over the blanks after the name, 27 cells from column 4
// to 30, and leaves one list cell free at each side. ESC = EXIT is written into the top frame line
// and has the frame's attribute.
const golden::Screen kCategoryView{3,
                                   2,
                                   {
                                       "╒═══════════════════ESC = EXIT╕ ",
                                       "│     ITEM CATEGORY TABLE     │ ",
                                       "╞═════════════════════════════╡ ",
                                       "│  Category                   │ ",
                                       "│  APPLIANCES                 │ ",
                                       "│  FURNITURE                  │ ",
                                       "│  TOOLS                      │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "│                             │ ",
                                       "╘═════════════════════════════╛ ",
                                       "                                ",
                                   },
                                   {
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY.",
                                       "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                       "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLHHHHHHHHHHHHHHHHHHHHHHHHHHHLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                       "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                   },
                                   kListInks};

// This list is narrower than the other two: its frame takes columns 5 to 31. The bar is set in by
// two cells on the left and by one on the right, so it covers the 22 cells from column 8 to 29.
// BATH is the second of three entries and puts the bar on row 8. The nine rows below GARAGE are
// blank but still have the list's attribute, so rows without an entry must be painted too.
const golden::Screen kLocationView{3,
                                   5,
                                   {
                                       "╒═══════════════ESC = EXIT╕ ",
                                       "│   ITEM LOCATION TABLE   │ ",
                                       "╞═════════════════════════╡ ",
                                       "│   Location              │ ",
                                       "│   ATTIC                 │ ",
                                       "│   BATH                  │ ",
                                       "│   GARAGE                │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "│                         │ ",
                                       "╘═════════════════════════╛ ",
                                       "                            ",
                                   },
                                   {
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYY.",
                                       "YWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                       "YWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLHHHHHHHHHHHHHHHHHHHHHHLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                       "YYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                       "..SSSSSSSSSSSSSSSSSSSSSSSSSS",
                                   },
                                   kListInks};

// Frame, bar width and list rows agree with kCategoryView; the title, the heading and the entries
// differ. The title has 16 letters and blanks in 29 cells and cannot be centred, so seven blanks
// stand before it and six after. BEN is the second entry, so the bar is on row 8, which shows that
// the list opened on the named owner and not on its first row.
const golden::Screen kOwnerView{3,
                                2,
                                {
                                    "╒═══════════════════ESC = EXIT╕ ",
                                    "│       ITEM OWNER TABLE      │ ",
                                    "╞═════════════════════════════╡ ",
                                    "│  Owner                      │ ",
                                    "│  ANN                        │ ",
                                    "│  BEN                        │ ",
                                    "│  CAROL                      │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "│                             │ ",
                                    "╘═════════════════════════════╛ ",
                                    "                                ",
                                },
                                {
                                    "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY.",
                                    "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                    "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                    "YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLHHHHHHHHHHHHHHHHHHHHHHHHHHHLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYS",
                                    "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                    "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
                                },
                                kListInks};

// ---- The dialogs over their caller ---------------------------------------------------

TEST_F(ItemSession, AskDatesCoversTheBrowseWindowAndShowsTheLastRange) {
    // The copy has to be taken before the dialog runs. It serves twice: as what must show around
    // the dialog's rectangle while it is open, and as what the whole display must be again
    // afterwards.
    const Cells caller = paintCaller();
    // ASKDATES is given no dates as arguments; it shows what the HTF buffer holds when it starts,
    // so the range has to be stored before run. The day is written as month, day and year, and
    // comes out as 3/07/93 on row 14 of kAskDates.
    HTF.STARTDATE = day(3, 7, 93);
    // The end date is shown but not selected while the start date waits for keys, so 12/31/93 must
    // have the D ink and not the E ink.
    HTF.ENDDATE = day(12, 31, 93);
    // A single key is enough, because the screen is recorded each time the dialog asks for a key:
    // shot 0 is the dialog as it first waits, before Ctrl+Esc has any effect. Ctrl+Esc then ends
    // the dialog, so run returns without any typing in the date fields.
    keys({key::CtrlEsc});
    run(proc::ASKDATES);
    // The caller's cells are handed over as a pointer to say what lies beneath the golden screen.
    // Without them only the rectangle itself could be judged, and not whether the dialog painted
    // outside it.
    EXPECT_TRUE(golden::matches(at(0), kAskDates, &caller));
    EXPECT_EQ(rt().display.cells(), caller) << "the caller's display is put back";
}

// One dialog and the screen expected of it. The name is used twice, as the procedure to run and as
// the name of the test case. The number of choices is the number of pick lists the dialog opens,
// and so both the number of Enter keys it needs and the index of the shot to compare: with 2
// choices, shots 0 and 1 show lists and shot 2 shows the dialog waiting for its start date. A
// wrong number would compare a list with the dialog's screen.
struct DialogScreen {
    const char* name;
    int choices;
    const golden::Screen* screen;
    bool dated;  // the range of an earlier dialog is in the buffer
};

// TEST_P needs a fixture that carries a parameter. Deriving adds one to ItemSession without
// changing that class, which TEST_F above uses directly.
class DialogScreens : public ItemSession, public ::testing::WithParamInterface<DialogScreen> {};

// Each choice is picked as its list opens (on the entry the item buffer
// names); the start date then waits for keys.
TEST_P(DialogScreens, OverTheCallerWithTheChoicesMade) {
    // The case is held by reference; its screen is a pointer to one of the constants above, which
    // outlive the tests, so nothing large is copied for a case.
    const DialogScreen& d = GetParam();
    // Painted before anything else, so that the dialog saves these cells when it opens and has
    // them to put back when it closes.
    const Cells caller = paintCaller();
    // The lists need entries to pick from. With an empty file a list shows the notice NO RECORD
    // FOUND instead, and Enter then gives a blank entry, as the pick list tests show, so the
    // choice rows would stay empty.
    fillLookups();
    // The list opens on the entry named here, so a plain Enter picks it and no cursor key is
    // needed. TOOLS is the third category: a list that ignored the name and opened on its first
    // row would pick APPLIANCES, and the choice row would not match.
    HIF.ITEMCATEGORY = "TOOLS";
    // The item buffer keeps the owner under OWNERNAME, while the owner file has its own key field,
    // OWNERIDENT. The value must be one that fillLookups stores, spelled the same way.
    HIF.OWNERNAME = "BEN";
    // All three names are set for each case, also for the dialogs that ask for only one or two of
    // them. The golden screens show that a dialog displays just the choices it asks for.
    HIF.ITEMLOCATION = "BATH";
    if (d.dated) {
        // Only the dialogs with two or three choices get a range. The single ones run without it,
        // so between them the cases cover a start date field with a date in it and one that shows
        // only its slashes.
        HTF.STARTDATE = day(3, 7, 93);
        // The end date is not selected when the shot is taken, so it must appear in the N ink. In
        // the cases without a range the same eight cells keep that ink and are blank.
        HTF.ENDDATE = day(12, 31, 93);
    }
    // Keys takes a count and a key here, so ASKCOMBINED with 3 choices gets three Enters, one for
    // each list in turn. None is left over for the start date, which would otherwise be accepted
    // and move the dialog on before the shot.
    keys(Keys(std::size_t(d.choices), key::Enter));
    // A second call adds to the keys already waiting and does not replace them. For 2 choices the
    // dialog reads Enter, Enter, Ctrl+Esc, and the last key closes it from the start date.
    keys({key::CtrlEsc});
    // The procedure is found by the name in the case, so a new dialog needs only a golden screen
    // and a line in the table below, and no change to this test.
    run(ProcedureName{d.name});
    // Shots count from 0 and are taken before the key is handed over. After n Enters the shot with
    // index n is the one the dialog shows while it waits for the start date: index 1 for ASKOWNER,
    // index 3 for ASKCOMBINED. By then the lists must be gone as well, since what is left of the
    // dialog has to be the caller again.
    EXPECT_TRUE(golden::matches(at(std::size_t(d.choices)), *d.screen, &caller));
    // The lists and the dialog each cover part of the caller. Comparing the whole display after
    // run shows that they were all undone, shadows included, even though the dialog was left by
    // Ctrl+Esc and not by finishing it.
    EXPECT_EQ(rt().display.cells(), caller) << "the caller's display is put back";
}

// The count in a line must agree with the choice rows of its screen, and the last value must be
// true just where the screen shows a range: the first three have empty dates, the other four
// 3/07/93 and 12/31/93. The lambda turns the procedure name into the last part of the test name,
// so the names must differ from one another and contain only letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScreens,
                         ::testing::Values(DialogScreen{"ASKCATEGORY", 1, &kAskCategory, false},
                                           DialogScreen{"ASKLOCATION", 1, &kAskLocation, false},
                                           DialogScreen{"ASKOWNER", 1, &kAskOwner, false},
                                           DialogScreen{"ASKCATOWNER", 2, &kAskCatOwner, true},
                                           DialogScreen{"ASKCATLOC", 2, &kAskCatLoc, true},
                                           DialogScreen{"ASKOWNERLOC", 2, &kAskOwnerLoc, true},
                                           DialogScreen{"ASKCOMBINED", 3, &kAskCombined, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The pick lists over their dialog ---------------------------------------------------

struct ListScreen {
    // Used only to name the test case. The list is never run by this name here; it opens because
    // its dialog calls it.
    const char* name;
    // The procedure that is run. It must be a dialog with a single choice, because the test sends
    // one Enter and expects the next shot to show the start date.
    const char* dialog;
    // Covers only the list and its shadow, up to column 33 for the widest ones. The dialog beside
    // it starts at column 35, so the two do not overlap.
    const golden::Screen* screen;
};

// A class of its own gives these tests their own parameter type: a case here names a list and the
// dialog under it, not a count of choices.
class ListScreens : public ItemSession, public ::testing::WithParamInterface<ListScreen> {};

// The list opens on the entry the item buffer names. Beneath it: the
// dialog as it stands once the list has closed, but for the start date,
// which is not yet selected while the list is open.
TEST_P(ListScreens, OverTheDialogOnTheNamedEntry) {
    // The dialog and not the list is the thing to run, so that the list is seen over the display
    // it really opens on, with the choice and the date already in the dialog.
    const ListScreen& l = GetParam();
    // The returned cells are not needed. What lies beneath the list is taken from a later shot of
    // the dialog, which already contains the parts of the caller that the dialog leaves uncovered.
    paintCaller();
    // Each file gets the three entries the golden lists show, so the bar can stand on a row that
    // is neither empty nor the first.
    fillLookups();
    // Enter picks the entry that is already named, so the choice row of the dialog reads the same
    // before and after the list. Picking another entry would make shot 1 unfit to stand for what
    // lay beneath the list in shot 0.
    HIF.ITEMCATEGORY = "TOOLS";
    // BEN has ANN before it, so the bar on row 8 tells a list that looked the name up from one
    // that opened at the top.
    HIF.OWNERNAME = "BEN";
    // BATH likewise follows ATTIC, and the same check holds for the location list.
    HIF.ITEMLOCATION = "BATH";
    // A start date is needed for the comparison. An empty one would differ in its text and not
    // only in its attribute: kAskCategory shows slashes in the field being typed in but plain
    // blanks in the date that is not selected. With a date stored, the characters are the same in
    // both states and changing the attribute is enough.
    HTF.STARTDATE = day(3, 7, 93);
    // Two keys give the two shots the test needs: shot 0 has the list open, before Enter, and shot
    // 1 has the dialog waiting for its start date, before Ctrl+Esc.
    keys({key::Enter, key::CtrlEsc});
    // Both shots come from this one run, so the dialog in shot 1 is the very one the list stood
    // over in shot 0.
    run(ProcedureName{l.dialog});
    // A copy, because its cells are changed below; the recorded shot keeps what was really on the
    // display.
    Cells dialog = at(1);
    // The eight cells of the start date. The field begins 34 cells into a dialog that starts at
    // column 35, so it takes columns 69 to 76. It is the seventh row of a dialog that starts on
    // row 3, hence row 9.
    for (int c = 69; c < 77; ++c) {
        // Checked before the cell is changed. If the field moved or had another attribute, the
        // loop would otherwise repaint the wrong cells, and the comparison below would fail for a
        // reason that is hard to find. ASSERT ends the test at once for the same reason.
        ASSERT_EQ(attrAt(dialog, 9, c), 0x1F) << "the start date is selected once the list has closed";
        // Rows and columns count from 1 but the cells from 0, so row 9 begins at 8 * kCols and
        // column 69 is 68 cells further on. 0x71 is the N ink, the attribute of a date that is
        // shown but not selected; only the attribute is set and the character stays.
        dialog[std::size_t(8 * kCols + c - 1)].attr = 0x71;
    }
    // The earlier shot is held against a background built from the later one. The start date lies
    // well to the right of the list, so the repainted cells count only because the display around
    // the golden rectangle is compared too. A list that damaged the dialog beside it would fail
    // here.
    EXPECT_TRUE(golden::matches(at(0), *l.screen, &dialog));
}

// Each list is paired with the dialog that asks for that one choice. The screen must be the one of
// the list in the first column, since nothing else ties the three values together: a mixed-up line
// still compiles and fails only in the comparison.
INSTANTIATE_TEST_SUITE_P(PickLists, ListScreens,
                         ::testing::Values(ListScreen{"CATEGORYVIEW", "ASKCATEGORY", &kCategoryView},
                                           ListScreen{"LOCATIONVIEW", "ASKLOCATION", &kLocationView},
                                           ListScreen{"OWNERVIEW", "ASKOWNER", &kOwnerView}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk::testing_support
