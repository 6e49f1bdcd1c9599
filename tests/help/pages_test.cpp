// SPDX-License-Identifier: MIT
// The help pages, the form help menu and the empty-list notice: their
// screens cell by cell over the screens that call them, their keys and
// what they leave in the action code.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include <tuple>

#include "golden.h"
#include "lookups/session.h"
#include "menus/menus.h"

namespace dk::testing_support {
namespace {

// Y frames, G text, S shadow, D the dimmed display, C the form help panel
// under a topic page (their characters are the caller's); B, w and K the
// notice's panel, box and blinking line; P the listing help's prompt.
const std::vector<golden::Ink> kHelpInks{
    {'Y', 0x0E},
    {'G', 0x20},
    {'S', 0x08, golden::kKept},
    {'D', 0x79, golden::kKept},
    {'C', 0x3B, golden::kKept},
    {'B', 0x1E},
    {'w', 0x4F},
    {'K', 0xCF},
    {'P', 0x4E},
};

// The panel fills columns 39 to 78 of display rows 2 to 23, with its shadow in column 79 and, from
// column 41 on, in row 24. The last text row is empty because that row is all shadow, and shadow
// cells take their characters from the screen beneath. The closing prompt is 35 cells wide, with a
// blank at each end, and has the frame's 0x0E instead of the text's 0x20, so its run of Y cells
// must move with the words if they move.
const golden::Screen kLookupHelp{
    2,
    39,
    {"╔══════════════════════════════════════╗",
     "║     To ADD a new entry, press the    ║",
     "║  INSert key                          ║",
     "║                                      ║",
     "║     To DELETE an entry, use the ↑ or ║",
     "║  ↓ keys to highlight the entry, then ║",
     "║  press the DELete key to select it.  ║",
     "║  When the correct entry is displayed ║",
     "║  on the information form, you must   ║",
     "║  press ENTER to actually delete it.  ║",
     "║  Press ConTRoL/ESCape to abort this. ║",
     "║                                      ║",
     "║     To EDIT an entry,  use the ↑ or  ║",
     "║  ↓ keys to highlight the entry, then ║",
     "║  press ENTER to select it.  When the ║",
     "║  correct entry is displayed on the   ║",
     "║  information form, you can make the  ║",
     "║  changes.  Press ConTRol/ESCape to   ║",
     "║  abort the edit & retain the original║",
     "║  entry.                              ║",
     "║   press ESCape to clear help screen  ║",
     "╚══════════════════════════════════════╝",
     ""},
    {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",  "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS", "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
     "YGGYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYGYS", "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
     "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    kHelpInks,
    '.'};

// This page covers the whole 25 by 80 display. None of its cells is '.' or a kept letter, so
// nothing of the caller may show through, and comparing it does not draw on the screen beneath.
// The prompt in row 24 is a run of 35 Y cells starting at column 24, one column before its first
// word, because the blank on either side is highlighted too.
const golden::Screen kNewtableHelp{1,
                                   1,
                                   {"╔══════════════════════════════════════════════════════════════════════════════╗",
                                    "║ TO...                                                                        ║",
                                    "║  ○ ADD a new record:      Press the INSert key.                              ║",
                                    "║                                                                              ║",
                                    "║  ○ VIEW or EDIT a record: Enter the item name in the field at the top of     ║",
                                    "║                           the screen or use the ↑ or ↓ arrow keys to move    ║",
                                    "║                           the highlight bar to the desired item.  Then       ║",
                                    "║                           press ENTER to display the selected record         ║",
                                    "║                           information screen.                                ║",
                                    "║                                                                              ║",
                                    "║  ○ DELETE a record:       Enter the item name in the field at the top of     ║",
                                    "║                           the screen or use the ↑ or ↓ arrow keys to move    ║",
                                    "║                           the highlight bar to the desired item.  Then       ║",
                                    "║                           press DELETE to display the selected record        ║",
                                    "║                           information screen. If the correct record is the   ║",
                                    "║                           one shown, press the ENTER key to delete it.       ║",
                                    "║                                                                              ║",
                                    "║  ○ PRINT the list:        Press the F-5 key to print a master list of all    ║",
                                    "║                           the records displayed in this table.  The printed  ║",
                                    "║                           list also shows the total number of items listed   ║",
                                    "║                           and their total value.  You must also select       ║",
                                    "║                           either 10 cpi or 15 cpi print for the master list. ║",
                                    "║                                                                              ║",
                                    "║                       Press ESCape to clear Help screen                      ║",
                                    "╚══════════════════════════════════════════════════════════════════════════════╝"},
                                   {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                    "YGGGGGGGGGGGGGGGGGGGGGGYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYGGGGGGGGGGGGGGGGGGGGGY",
                                    "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"},
                                   kHelpInks,
                                   '.'};

// The frame, the attribute rows and the prompt are the same as in kNewtableHelp; the text differs.
// There is no paragraph on adding, the one on viewing starts in row 4, and row 22 says that
// records cannot be added here. A change to the layout of one of these two pages does not carry
// over to the other, since each screen is written out in full.
const golden::Screen kTableHelp{1,
                                1,
                                {"╔══════════════════════════════════════════════════════════════════════════════╗",
                                 "║ TO...                                                                        ║",
                                 "║                                                                              ║",
                                 "║  ○ VIEW or EDIT a record: Enter the item name in the field at the top of     ║",
                                 "║                           the screen or use the ↑ or ↓ arrow keys to move    ║",
                                 "║                           the highlight bar to the desired item.  Then       ║",
                                 "║                           press ENTER to display the selected record         ║",
                                 "║                           information screen.                                ║",
                                 "║                                                                              ║",
                                 "║  ○ DELETE a record:       Enter the item name in the field at the top of     ║",
                                 "║                           the screen or use the ↑ or ↓ arrow keys to move    ║",
                                 "║                           the highlight bar to the desired item.  Then       ║",
                                 "║                           press DELETE to display the selected record        ║",
                                 "║                           information screen. If the correct record is the   ║",
                                 "║                           one shown, press the ENTER key to delete it.       ║",
                                 "║                                                                              ║",
                                 "║  ○ PRINT the list:        Press the F-5 key to print a list of the records   ║",
                                 "║                           displayed in this table.  Each printed list also   ║",
                                 "║                           shows the total number of items listed and their   ║",
                                 "║                           total value.                                       ║",
                                 "║                                                                              ║",
                                 "║                 You cannot add a new record from this table.                 ║",
                                 "║                                                                              ║",
                                 "║                       Press ESCape to clear Help screen                      ║",
                                 "╚══════════════════════════════════════════════════════════════════════════════╝"},
                                {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                 "YGGGGGGGGGGGGGGGGGGGGGGYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYGGGGGGGGGGGGGGGGGGGGGY",
                                 "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"},
                                kHelpInks,
                                '.'};

// Two panels explain the two entries of the pitch menu and point at it with lines drawn in the
// frame's colour. Between them the menu stays visible but dimmed: the D cells, in rows 8 to 18 and
// columns 21 to 58, take their characters from the screen beneath, so the blanks in the text rows
// there are not compared. The right panel alone has a shadow, in column 79 and row 24. The prompt
// has its own box in rows 20 to 22 and its own attribute, P, where the other pages use Y or B.
const golden::Screen kListingHelp{1,
                                  1,
                                  {"",
                                   "╓──────────────────────────────────────────────────────╖",
                                   "║ Use this option if your printer does not recognize   ║",
                                   "║ the imbedded codes in the condensed listing option.  ║",
                                   "║                                                      ║",
                                   "║ This options prints the list in standard pica pitch, ║",
                                   "║ requires 3 lines per item, and prints 13 items per   ║",
                                   "║ page.                                                ║",
                                   "╙──────────────────────┬───────────────────────────────╜",
                                   "                       │",
                                   "                       │",
                                   "                       └──►",
                                   "",
                                   "                                                    ◄───╥────────────────────╖",
                                   "                                                        ║  This option may   ║",
                                   "                                                        ║  NOT be supported  ║",
                                   "                                                        ║  by all printers.  ║",
                                   "                                                        ║                    ║",
                                   "                                                        ║ The printed list   ║",
                                   "        ╔═══════════════════════════════════╗           ║ requires 2 lines   ║",
                                   "        ║ Press ESCape to clear help screen ║           ║ per item, & prints ║",
                                   "        ╚═══════════════════════════════════╝           ║ 18 items per page. ║",
                                   "                                                        ╙────────────────────╜",
                                   ""},
                                  {"",
                                   "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGY",
                                   "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDD",
                                   "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYDD",
                                   "....................DDDYDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                   "....................DDDYDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                   "....................DDDYYYYDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYYYYYYYYYYYYYYYYYYYYYYYYYY",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGGGGGGGGYS",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGGGGGGGGYS",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGGGGGGGGYS",
                                   "....................DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGGGGGGGGYS",
                                   "........................................................YGGGGGGGGGGGGGGGGGGGGYS",
                                   "........YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY...........YGGGGGGGGGGGGGGGGGGGGYS",
                                   "........YPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPY...........YGGGGGGGGGGGGGGGGGGGGYS",
                                   "........YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY...........YGGGGGGGGGGGGGGGGGGGGYS",
                                   "........................................................YYYYYYYYYYYYYYYYYYYYYYS",
                                   "..........................................................SSSSSSSSSSSSSSSSSSSSS"},
                                  kHelpInks,
                                  '.'};

// This is the menu as it opens, with the first topic highlighted: the 16 Y cells in row 5, columns
// 5 to 20, are " ADDING Records " with its two blanks. The box takes columns 3 to 78 of rows 2 to
// 8, and the shadow falls in column 79 and row 9. "ESC = EXIT" is plain text on this screen, with
// the attribute G, whereas on the topic pages the same words are the highlighted prompt.
const golden::Screen kFormHelp{2,
                               3,
                               {"╔══════════════════════════════════════════════════════════════════════════╗",
                                "║  View help on...                                             ESC = EXIT  ║",
                                "║                                                                          ║",
                                "║  ADDING Records   EDITING Records   DELETING Records   PRINTING Records  ║",
                                "║                                                                          ║",
                                "║  Use → or ← arrow keys to highlight and press ENTER to select help area. ║",
                                "╚══════════════════════════════════════════════════════════════════════════╝", ""},
                               {"YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
                                "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
                                "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
                                "YGYYYYYYYYYYYYYYYYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
                                "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
                                "YGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYS",
                                "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYS",
                                "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
                               kHelpInks,
                               '.'};

// A topic page dims the whole display and then draws its box. The C cells are what is left of the
// form help panel in rows 2 to 8, and the D cells are everything else around the box, including
// the panel's former shadow. The title sits in a tab whose inside, row 5 from column 5 to 20, lies
// exactly over the topic's place in kFormHelp, so that menu and this page have to move together.
// The prompt is in row 21, columns 63 to 74.
const golden::Screen kAddHelp{1,
                              1,
                              {"",
                               "",
                               "",
                               "   ╔════════════════╗",
                               "   ║ ADDING Records ║",
                               " ╔═╝                ╚═══════════════════════════════════════════════════════╗",
                               " ║  Enter the following (required entries are marked with an *):            ║",
                               " ║                                                                          ║",
                               " ║  ○ ITEM NAME:     * a general item name (such as computer)               ║",
                               " ║  ○ COLOR:           the color(s) of the item                             ║",
                               " ║  ○ MODEL:           the model name/number (such as Gateway 386/33)       ║",
                               " ║  ○ SERIAL NUMBER:   if the item has a serial number                      ║",
                               " ║  ○ CATEGORY:      * select from the category look up table               ║",
                               " ║  ○ OWNER:         * select from the owner lookup table                   ║",
                               " ║  ○ LOCATION/ROOM: * select from the location lookup table                ║",
                               " ║  ○ PURCHASE DATE: * the date you obtained the item (in mo/da/yr format)  ║",
                               " ║  ○ ITEM COST:     * the actual cost of the individual item (up to        ║",
                               " ║                           $999,999.99)                                   ║",
                               " ║  ○ NOTES:           any other necessary information                      ║",
                               " ║                                                                          ║",
                               " ║  Press F-10 to SAVE the completed record.                   ESC = EXIT   ║",
                               " ╚══════════════════════════════════════════════════════════════════════════╝",
                               "",
                               "",
                               ""},
                              {"DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                               "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                               "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                               "DDCYYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                               "DDCYGGGGGGGGGGGGGGGGYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                               "DYYYGGGGGGGGGGGGGGGGYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYCDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYCDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYCDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                               "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYYYYYYYYYYYYGGYDDD",
                               "DYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYDDD",
                               "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                               "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                               "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
                              kHelpInks,
                              'D'};

// The tab is over the second topic, with its inside in columns 22 to 38 of row 5. The box below
// spans columns 2 to 79, wider than the form help panel, so from row 6 down no C cell is left and
// the panel shows in rows 2 to 5 alone. The prompt takes columns 65 to 76 of row 14, the cells
// that the delete mode test at the end reads back.
const golden::Screen kEditHelp{1,
                               1,
                               {"",
                                "",
                                "",
                                "                    ╔═════════════════╗",
                                "                    ║ EDITING Records ║",
                                " ╔══════════════════╝                 ╚═══════════════════════════════════════╗",
                                " ║ You can edit any field on the record screen.  You cannot blank out any of  ║",
                                " ║ the required entry fields.  Press either the ENTER key or the ↓ key until  ║",
                                " ║ you get to the field(s) to edit.  Then type in the correct information and ║",
                                " ║ press ENTER to go to the next field to edit.  When you have completed the  ║",
                                " ║ corrections, press the F-10 key to save the record.  Press the ESCape key  ║",
                                " ║ to go back to a preceeding field.  Press the CoNTRoL/ESCape combination to ║",
                                " ║ abort the edit function and retain the original record.                    ║",
                                " ║                                                               ESC = EXIT   ║",
                                " ╚════════════════════════════════════════════════════════════════════════════╝",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                ""},
                               {"DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                "DDCCCCCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                "DDCCCCCCCCCCCCCCCCCCYGGGGGGGGGGGGGGGGGYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                "DYYYYYYYYYYYYYYYYYYYYGGGGGGGGGGGGGGGGGYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYD",
                                "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYYYYYYYYYYYYGGYD",
                                "DYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
                               kHelpInks,
                               'D'};

// The tab is over the third topic, with its inside in columns 40 to 57 of row 5. The box ends at
// column 61, so the form help panel still shows to its right, in columns 62 to 78, down to row 8.
// From row 9 on the same columns are D, because the panel ended there and the dimmed caller
// begins. The prompt is in row 13.
const golden::Screen kDeleteHelp{1,
                                 1,
                                 {"",
                                  "",
                                  "",
                                  "                                      ╔══════════════════╗",
                                  "                                      ║ DELETING Records ║",
                                  " ╔════════════════════════════════════╝                  ╚══╗",
                                  " ║ If you accessed this record by pressing the DELete key,  ║",
                                  " ║ you must now press the ENTER key to actually delete the  ║",
                                  " ║ record. Use Caution, once a record is deleted, it cannot ║",
                                  " ║ be recovered.  If you accidently delete a record, you    ║",
                                  " ║ must re-enter it as a new record.  To abort the delete   ║",
                                  " ║ option press ESCape or the CTRL/ESC combination.         ║",
                                  " ║                                              ESC = EXIT  ║",
                                  " ╚══════════════════════════════════════════════════════════╝",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  ""},
                                 {"DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                  "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                  "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCDD",
                                  "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYGGGGGGGGGGGGGGGGGGYCCCCCCCCCCCCCCCCCCCCDD",
                                  "DYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYGGGGGGGGGGGGGGGGGGYYYYCCCCCCCCCCCCCCCCCDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYCCCCCCCCCCCCCCCCCDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYCCCCCCCCCCCCCCCCCDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDDDDDDDDDDDDDDDDDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDDDDDDDDDDDDDDDDDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDDDDDDDDDDDDDDDDDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYDDDDDDDDDDDDDDDDDDD",
                                  "DYGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGYYYYYYYYYYYYGYDDDDDDDDDDDDDDDDDDD",
                                  "DYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                  "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
                                 kHelpInks,
                                 'D'};

// The tab is over the fourth topic, with its inside in columns 59 to 76 of row 5, and the box
// hangs to the left of it, from column 50 to 77. The form help panel therefore shows on both
// sides: a wide part on the left and the single column 78 on the right. The prompt is in row 10.
const golden::Screen kPrintHelp{1,
                                1,
                                {"",
                                 "",
                                 "",
                                 "                                                         ╔══════════════════╗",
                                 "                                                         ║ PRINTING Records ║",
                                 "                                                 ╔═══════╝                  ║",
                                 "                                                 ║     Press the F-5 key to ║",
                                 "                                                 ║ print a hardcopy of this ║",
                                 "                                                 ║ record on your printer.  ║",
                                 "                                                 ║              ESC = EXIT  ║",
                                 "                                                 ╚══════════════════════════╝",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 ""},
                                {"DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYYYYCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYGGGGGGGGGGGGGGGGGGYCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYYYYYYYYYGGGGGGGGGGGGGGGGGGYCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYGGGGGGGGGGGGGGGGGGGGGGGGGGYCDD",
                                 "DDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCYGGGGGGGGGGGGGGGGGGGGGGGGGGYCDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGGGGGGGGGGGGGGYDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYGGGGGGGGGGGGGYYYYYYYYYYYYGYDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYYYYYYYYYYYYYYYYYYYYYYYYYYYYDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
                                 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
                                kHelpInks,
                                'D'};

// The notice is a panel in columns 22 to 52 of rows 9 to 16 with a red box inside it. The inner
// frame's top and bottom lines have the panel's attribute B; the three rows between them are w
// across 23 columns. In the middle row, the 16 cells of "NO  RECORD FOUND" are K, which is w with
// the top bit set (0x4F becomes 0xCF). The prompt " Press ESCape key " has no colour of its own
// here, so the attribute rows do not mark it.
const golden::Screen kNoRecord{
    9,
    22,
    {"╔═════════════════════════════╗", "║  ┌───────────────────────┐  ║", "║  │                       │  ║",
     "║  │    NO  RECORD FOUND   │  ║", "║  │                       │  ║", "║  └───────────────────────┘  ║",
     "║       Press ESCape key      ║", "╚═════════════════════════════╝", ""},
    {"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBS", "BBBBwwwwwwwwwwwwwwwwwwwwwwwBBBBS",
     "BBBBwwwwKKKKKKKKKKKKKKKKwwwBBBBS", "BBBBwwwwwwwwwwwwwwwwwwwwwwwBBBBS", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBS",
     "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBS", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBS", "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    kHelpInks,
    '.'};

// ---- The screens -----------------------------------------------------------------

struct OwnScreen {
    // Used for the test's name, so it must be unique in the table and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    // The name the page is run by; in the present table it equals the test's name.
    const char* page;
    // Points at one of the constants above, which live as long as the program, so copying the
    // parameter is enough.
    const golden::Screen* shown;
    // Whether leaving the page puts the caller's screen back cell for cell. The two full-screen
    // table pages do not; the form help and the notice do.
    bool restores;
};

// The pages here are run directly over a painted caller. Pages whose golden screen needs a certain
// list or menu beneath them are tested in HelpScreens instead, where that list or menu opens them.
class OverACaller : public Session, public ::testing::WithParamInterface<OwnScreen> {};

// Compares the page twice: at its first key read, when it is fully drawn and waiting, and after it
// has returned. The caller's cells, taken before the run, serve both as the screen beneath for
// shadows and untouched cells and as what must be back at the end.
TEST_P(OverACaller, DrawsItsScreenAndWaits) {
    const OwnScreen& c = GetParam();
    const Cells caller = paintCaller();
    // Any code but 3 would do for drawing the prompt; with 3 the pages wait without it, as the
    // DeleteMode tests show, and the golden screens would not match. 5 is the code that the
    // notice's callers set.
    ACTIONCODE = 5;
    keys({key::Esc});
    run(ProcedureName{c.page});
    // at(0) is the display at the first key read. By the time the run returns, the Esc has closed
    // the page, so this shot is where the open page can be seen.
    EXPECT_TRUE(golden::matches(at(0), *c.shown, &caller));
    if (c.restores) {
        EXPECT_EQ(rt().display.save(), caller);
    } else {
        // The text stays until the caller draws over it; the prompt goes.
        EXPECT_TRUE(shows(rt().display.save(), "TO..."));
        // On both full-screen pages these words occur in the prompt and nowhere else, so not
        // finding them means that the prompt was cleared while the text around it stayed.
        EXPECT_FALSE(shows(rt().display.save(), "Press ESCape"));
    }
}

// Gives four tests. The flag false belongs to the two full-screen pages, and it selects the looser
// check at the end, on parts of the text instead of the caller's cells. A new page that leaves its
// text standing needs "TO..." in that text, or the check has to change with it.
INSTANTIATE_TEST_SUITE_P(Pages, OverACaller,
                         ::testing::Values(OwnScreen{"NEWTABLEHELP", "NEWTABLEHELP", &kNewtableHelp, false},
                                           OwnScreen{"TABLEHELP", "TABLEHELP", &kTableHelp, false},
                                           OwnScreen{"FORMHELP", "FORMHELP", &kFormHelp, true},
                                           OwnScreen{"NORECORD", "NORECORD", &kNoRecord, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pages opened by a key from the list or menu that they explain, so that what lies beneath them is
// a real screen of the program. The shots count one per key read, which makes the index of a shot
// the number of keys already used.
class HelpScreens : public Session {};

// Down moves the bar to the second row, F1 opens the help, the first Esc closes it and the second
// leaves the list. So at(0) is the list as it opens, at(1) the list with the bar on its second
// row, and at(2) the help.
TEST_F(HelpScreens, LookupHelpOverTheLookupList) {
    paintCaller();
    fillNumbered(kLocations, 30);
    keys({key::Down, key::F1, key::Esc, key::Esc});
    run(proc::LOCATIONS);
    // Beneath the help: the list as F1 left it, the bar taken off row 2.
    Cells list = at(1);
    // Display row 8 holds the list's second row, and its cells start at index 7 * kCols because
    // rows count from 1. With 80 columns, column c is cell 560 + c - 1. The bar's attribute is
    // replaced by 0x70 because the bar is no longer there once the help is up, and the '.' cells
    // to the left of the panel are compared with their attributes. The change is made in a copy,
    // so the shot itself stays as it was.
    for (int c = kLocations.barCol; c < kLocations.barCol + kLocations.barWidth; ++c)
        list[std::size_t(7 * kCols + c - 1)].attr = 0x70;
    // The edited list has to be passed here, not at(1): with the bar still in it, the untouched
    // cells of row 8 would count as wrong.
    EXPECT_TRUE(golden::matches(at(2), kLookupHelp, &list));
}

// F1 on the menu opens the page, one Esc closes it and another leaves the menu, which gives the
// shots menu, page, menu.
TEST_F(HelpScreens, ListingHelpOverThePitchMenu) {
    registerMenus();
    paintCaller();
    keys({key::F1, key::Esc, key::Esc});
    run(proc::PRTALLMENU);
    // The menu's own shot is the screen beneath, since the D cells show its characters between the
    // two panels.
    EXPECT_TRUE(golden::matches(at(1), kListingHelp, &at(0)));
    // Compares all cells, attributes included, so the dimming must be undone and the highlight
    // must be back on the item it was on when F1 was pressed.
    EXPECT_EQ(at(2), at(0));
}

// Walks through all four topics in one run. Topic n is highlighted at shot 3n - 3 and its page is
// open at shot 3n - 2: for topic 3, the menu is at(6) and the page at(7). This counting works
// because the menu comes back with the topic just read still highlighted, so a single Right
// reaches the next one.
TEST_F(HelpScreens, TopicPagesOverTheFormHelp) {
    paintCaller();
    keys({key::Enter, key::Esc});
    // The calls add to the same queue, so the whole walk of twelve keys is ready before the run
    // starts. Topic 1 needs no Right, which is why it stands outside the loop, and the last Esc
    // leaves the menu itself.
    for (int topic = 2; topic <= 4; ++topic) keys({key::Right, key::Enter, key::Esc});
    keys({key::Esc});
    run(proc::FORMHELP);
    // Each page is compared over the shot just before it, the menu with that topic highlighted.
    // The highlight needs no correction as in the lookup test, because the C and D letters take
    // the characters from the shot but set their own attributes, and the page's tab covers the
    // topic's cells.
    EXPECT_TRUE(golden::matches(at(1), kAddHelp, &at(0)));
    EXPECT_TRUE(golden::matches(at(4), kEditHelp, &at(3)));
    EXPECT_TRUE(golden::matches(at(7), kDeleteHelp, &at(6)));
    EXPECT_TRUE(golden::matches(at(10), kPrintHelp, &at(9)));
}

// ---- The keys ---------------------------------------------------------------------

struct PromptPage {
    // Serves both as the procedure to run and as the first part of the test's name.
    const char* name;
    // The words as drawn, with the blank at each end that belongs to the field. Small differences
    // between the pages, such as "press" and "Press" or "help" and "Help", follow the golden
    // screens and must be kept.
    const char* prompt;
    int calledWith;  // the action code its callers set
};

// Shared by three suites. NORECORD must stay the last entry, because the DeleteMode tests drop the
// last one from the table; a page added after it would be left out there and the notice taken in.
// The form help is not in the table because its keys choose among topics, and it has its own tests
// at the end.
const PromptPage kPromptPages[] = {
    {"LOOKUPHELP", " press ESCape to clear help screen ", 0},
    {"NEWTABLEHELP", " Press ESCape to clear Help screen ", 0},
    {"TABLEHELP", " Press ESCape to clear Help screen ", 0},
    {"LISTINGHELP", " Press ESCape to clear help screen ", 0},
    {"ADDHELP", " ESC = EXIT ", 1},
    {"EDITHELP", " ESC = EXIT ", 2},
    {"DELETEHELP", " ESC = EXIT ", 2},
    {"PRINTHELP", " ESC = EXIT ", 2},
    {"NORECORD", " Press ESCape key ", 5},
};

// Runs over the nine pages of kPromptPages, each with the action code its callers set.
class EveryPage : public Session, public ::testing::WithParamInterface<PromptPage> {};

// Shows that a page stays open until a key that closes it is pressed, and how it answers the
// others. Each of the five keys is read with the page still up, and Enter, the last of them, ends
// the run.
TEST_P(EveryPage, ALetterBeepsAndUpWaitsAgain) {
    const PromptPage& p = GetParam();
    ACTIONCODE = std::int16_t(p.calledWith);
    // The three beeps come from 'x', Down and 'y'. Up makes no sound: the page just waits again,
    // as the DeleteMode case with 'x', Up and Enter confirms with its single beep. Enter is silent
    // too, as the Closing tests check.
    keys({'x', key::Up, key::Down, 'y', key::Enter});
    run(ProcedureName{p.name});
    EXPECT_EQ(hb.beeps(), 3);
    // There are five keys and so five shots, at(0) to at(4). Finding the prompt in all of them
    // proves that neither a beep nor Up takes it off the screen. The index is added to the message
    // because the failed line is the same for all five.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(shows(at(i), p.prompt)) << "before key " << i;
    // Pages called with 1, 2 or 5 show that Enter resets the code; those called with 0 show that
    // it is left at 0.
    EXPECT_EQ(ACTIONCODE, 0);
}

// ValuesIn copies the table, so the suite grows with it. The name function turns each entry into a
// readable test name such as Pages/EveryPage.ALetterBeepsAndUpWaitsAgain/ADDHELP.
INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, ::testing::ValuesIn(kPromptPages),
                         [](const auto& info) { return std::string(info.param.name); });

// A key that ends a page, with the way it ends it: completing the page or backing out of it. The
// callers can tell the two apart by the action code alone.
struct Closer {
    const char* name;
    KeyCode key;
    bool done;  // closes through its last field: the action code becomes 0
};

// Pairs each page with each closing key, so a page that treats one key differently from the rest
// fails under its own name.
class Closing : public Session, public ::testing::WithParamInterface<std::tuple<PromptPage, Closer>> {};

// With a single key queued, the page has to close on it; there is no second key that could end the
// run in its place.
TEST_P(Closing, OneKeyClosesThePage) {
    const PromptPage& p = std::get<0>(GetParam());
    const Closer& c = std::get<1>(GetParam());
    ACTIONCODE = std::int16_t(p.calledWith);
    keys({c.key});
    run(ProcedureName{p.name});
    // Completing a page clears the code and backing out leaves it as the caller set it:
    // DELETEHELP, called with 2, ends with 0 after Enter or F10 and with 2 after Esc or Ctrl-Esc.
    // The two outcomes differ for the pages called with 1, 2 or 5; for the four called with 0 both
    // give 0.
    EXPECT_EQ(ACTIONCODE, c.done ? 0 : p.calledWith);
    EXPECT_EQ(hb.beeps(), 0);
}

// Nine pages by four keys make 36 tests, named like ADDHELP_CtrlEsc. The key's name is part of the
// test's name, so two closers may not share one.
INSTANTIATE_TEST_SUITE_P(
    Pages, Closing,
    ::testing::Combine(::testing::ValuesIn(kPromptPages),
                       ::testing::Values(Closer{"Enter", key::Enter, true}, Closer{"F10", key::F10, true},
                                         Closer{"Esc", key::Esc, false}, Closer{"CtrlEsc", key::CtrlEsc, false})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// A sequence of keys for a page opened in delete mode, which must end with a key that closes the
// page, and what is expected once it has closed.
struct DeleteModeCase {
    const char* name;
    Keys keys;
    // The number of beeps over the whole sequence: 1 for the case with the letter, 0 for the
    // others, since Up and the closing keys are silent.
    int beeps;
    // The code after the page has closed: 0 when Enter or F10 completed it, still 3 when Esc or
    // Ctrl-Esc backed out.
    int actionCode;
};

// Runs the pages with action code 3, whatever code the table gives for their usual callers.
class DeleteMode : public Session, public ::testing::WithParamInterface<std::tuple<PromptPage, DeleteModeCase>> {};

// With code 3 a page is drawn without its prompt, but otherwise it goes on reading keys as usual:
// a letter beeps, Up waits again, and the closing keys have the same effect on the code as in the
// other modes.
TEST_P(DeleteMode, WaitsWithoutThePrompt) {
    const PromptPage& p = std::get<0>(GetParam());
    const DeleteModeCase& c = std::get<1>(GetParam());
    ACTIONCODE = 3;
    keys(c.keys);
    run(ProcedureName{p.name});
    // Looks at every shot and not just the first, because the prompt could otherwise appear after
    // a beep or when Up makes the page wait again.
    for (const Cells& shot : shots) EXPECT_FALSE(shows(shot, p.prompt));
    EXPECT_EQ(hb.beeps(), c.beeps);
    EXPECT_EQ(ACTIONCODE, c.actionCode);
    // The page sets this text for code 3 and it outlives the page: it is still there when the code
    // has become 0 through Enter or F10.
    EXPECT_EQ(MESSAGELINE.clip(), "Press Enter to Delete");
}

// The end of the range is one short of the table's, which leaves out NORECORD, its last entry. The
// other eight pages with four key sequences each make 32 tests. "letter_Up_Enter" tests the beep
// and the silent Up in one run; the two cases that end with Esc or Ctrl-Esc check that the 3
// survives.
INSTANTIATE_TEST_SUITE_P(
    Pages, DeleteMode,
    ::testing::Combine(::testing::ValuesIn(std::begin(kPromptPages), std::end(kPromptPages) - 1),
                       ::testing::Values(DeleteModeCase{"letter_Up_Enter", {'x', key::Up, key::Enter}, 1, 0},
                                         DeleteModeCase{"F10", {key::F10}, 0, 0},
                                         DeleteModeCase{"Up_Esc", {key::Up, key::Esc}, 0, 3},
                                         DeleteModeCase{"CtrlEsc", {key::CtrlEsc}, 0, 3})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// Tests that need no table of their own: the message line and the keys of the form help menu.
class HelpKeys : public Session {};

// One page is run under four action codes to show that the message line depends on the code and
// not on the page's subject. Ctrl-Esc closes the page without changing the code.
TEST_F(HelpKeys, TheMessageLineFollowsAFormsActionCode) {
    // The position in the array is the action code. Entry 0 is the text put there beforehand,
    // because with code 0 the page leaves the message line alone.
    const char* texts[] = {"left over", "Record will be Added", "Record will be Changed", "Press Enter to Delete"};
    for (int action = 0; action <= 3; ++action) {
        // Set again in each round; otherwise the text from the round before could pass for one
        // written in this round, and code 0 would have no known text to leave in place.
        MESSAGELINE = "left over";
        ACTIONCODE = std::int16_t(action);
        keys({key::CtrlEsc});
        run(proc::EDITHELP);
        EXPECT_EQ(MESSAGELINE.clip(), texts[action]) << "action " << action;
    }
}

// ---- The form help menu -------------------------------------------------------------

struct TopicCase {
    // The last part of the test's name.
    const char* name;
    // The topic's place on the menu, counted from 1 at the left. The test derives from it how
    // often to press Right and which shots to look at.
    int topic;
    // Must fit within one display row and must not occur on the menu, since the test also checks
    // that it is gone once the menu is back.
    const char* text;  // a line of its page
};

// Each topic gets a run of its own that starts at the first topic, so a failure on one does not
// shift the shots of the next.
class Topics : public Session, public ::testing::WithParamInterface<TopicCase> {};

// Follows one topic from the menu to its page and back. For topic 3 the keys are Right, Right,
// Enter, Enter, Esc: at(2) is the menu on that topic, at(3) its page and at(4) the menu again.
TEST_P(Topics, OpenTheirPageAndComeBackToTheMenuOnThem) {
    const TopicCase& c = GetParam();
    ACTIONCODE = 2;
    // Puts in topic - 1 presses of Right; for the first topic the list is empty, as the menu opens
    // on it.
    keys(Keys(std::size_t(c.topic - 1), key::Right));
    // The first Enter opens the page, the second completes it, and Esc leaves the menu.
    keys({key::Enter, key::Enter, key::Esc});
    run(proc::FORMHELP);
    // One shot is taken before each key, so after topic - 1 presses of Right and one Enter the
    // page is at shot number topic, and the menu follows one later.
    const std::size_t page = std::size_t(c.topic), back = page + 1;
    EXPECT_TRUE(shows(at(page), c.text));
    EXPECT_FALSE(shows(at(back), c.text));
    // The display columns where the four topics begin in row 5 of the form help, counting the
    // blank before each name, which is highlighted with it. They have to agree with the text row
    // of kFormHelp.
    const int itemCols[] = {5, 22, 40, 59};
    // Row 5 starts at cell 4 * kCols, and the column is counted from 1. For the third topic with
    // 80 columns this is 4 * 80 + 40 - 1 = 359.
    const Cell& item = at(back)[std::size_t(4 * kCols + itemCols[c.topic - 1] - 1)];
    EXPECT_EQ(item.attr, 0x0E) << "the topic chosen is highlighted again";
    // The code was 2 when the menu started. The menu's own Esc does not bring that value back, so
    // what a topic page did to the code reaches the caller of the menu.
    EXPECT_EQ(ACTIONCODE, 0);  // the page was closed with Enter
}

// The texts are copied letter for letter from the golden screens of the four pages, so a change of
// wording there has to be made here as well.
INSTANTIATE_TEST_SUITE_P(FormHelp, Topics,
                         ::testing::Values(TopicCase{"adding", 1, "Press F-10 to SAVE the completed record."},
                                           TopicCase{"editing", 2, "to go back to a preceeding field."},
                                           TopicCase{"deleting", 3, "If you accidently delete a record, you"},
                                           TopicCase{"printing", 4, "print a hardcopy of this"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpKeys, FormHelpMenuKeys) {
    // Esc on a topic page comes back to the menu; Up on the menu backs out
    // and brings it back; F10 opens the highlighted topic; Esc leaves.
    ACTIONCODE = 2;
    // The shots are: at(0) menu, at(1) the adding page, at(2) menu, at(3) menu again after Up,
    // at(4) menu on the second topic, at(5) the editing page, at(6) menu. A single Right after Up
    // reaches the second topic, so the menu that Up brings back has the first one highlighted.
    keys({key::Enter, key::Esc, key::Up, key::Right, key::F10, key::CtrlEsc, key::Esc});
    run(proc::FORMHELP);
    EXPECT_TRUE(shows(at(1), "Press F-10 to SAVE the completed record."));
    EXPECT_TRUE(shows(at(2), "View help on..."));
    // The title alone would not prove that the page is gone, as a page can leave parts of the menu
    // visible around its box.
    EXPECT_FALSE(shows(at(2), "Press F-10 to SAVE the completed record."));
    EXPECT_TRUE(shows(at(5), "to go back to a preceeding field."));
    // Up on the menu is as silent as on the pages, and so are Right and F10.
    EXPECT_EQ(hb.beeps(), 0);
    // Both pages were backed out of, with Esc and Ctrl-Esc, and opening a topic with Enter or F10
    // does not touch the code, so the 2 set at the start is still there.
    EXPECT_EQ(ACTIONCODE, 2);
}

// Ctrl-Esc is pressed with the second topic highlighted, which shows that it leaves the menu from
// any place reached with the arrows and is not taken as a choice. The caller must be back cell for
// cell, as it is after Esc.
TEST_F(HelpKeys, FormHelpCtrlEscLeaves) {
    const Cells caller = paintCaller();
    keys({key::Right, key::CtrlEsc});
    run(proc::FORMHELP);
    EXPECT_EQ(rt().display.save(), caller);
}

// The menu and its pages share one action code. The first page opens with 3 and is completed with
// Enter, which sets the code to 0, so the second page, opened from the same menu, behaves as
// outside delete mode. The shots are at(0) menu, at(1) the adding page, at(2) and at(3) menu,
// at(4) the editing page.
TEST_F(HelpKeys, InDeleteModeTopicsRunWithTheCodeTheFirstOneLeft) {
    ACTIONCODE = 3;
    keys({key::Enter, key::Enter, key::Right, key::Enter, key::Esc, key::Esc});
    run(proc::FORMHELP);
    // Offset 62 with length 12 is columns 63 to 74, the prompt's place in row 21 of kAddHelp. The
    // characters there must still be those of the shot taken before the page opened, so the field
    // was not drawn at all.
    EXPECT_EQ(rowOf(at(1), 21).substr(62, 12), rowOf(at(0), 21).substr(62, 12));  // waits without its prompt
    // Offset 64 is column 65, where the prompt starts in row 14 of kEditHelp.
    EXPECT_EQ(rowOf(at(4), 14).substr(64, 12), " ESC = EXIT ");                   // the code is 0 now
    // The Enter on the first page set this 0; the two Esc keys that follow leave it alone, and the
    // 3 that the caller passed in does not come back.
    EXPECT_EQ(ACTIONCODE, 0);
}

}  // namespace
}  // namespace dk::testing_support
