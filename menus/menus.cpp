// SPDX-License-Identifier: MIT
// The main menu and the four sub-menus: one menu loop driven by a table.
// Each entry gives the menu's screen (its picture, items and fields), the
// procedure each item calls, and whether F1 calls the listing help.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include "menus/menus.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/values.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "ui/screen.h"

namespace dk {

namespace {

// Runs the menus from tables: a MenuScreen holds a menu's look, and a MenuDef joins it to the
// procedures its items call. registerMenus() registers each MenuDef with runMenu() as its body,
// which gets its screen from menuScreen() and then loops on ACCEPT. A choice is matched to its
// procedure by position alone, so the items and the calls must stay in the same order. A called
// procedure returns into the loop, so a sub-menu is a nested runMenu() and leaving it brings back
// the menu above.
struct MenuItem {
    // Counted from 1 within the menu's window, not the display. The position is that of the
    // leading blank in text: in START the picture has "Property File" from column 23, and its item
    // starts at column 22.
    int row, col;
    // Repeats words already drawn in the picture, with a blank at each end that widens the
    // highlight. A changed wording or position has to be made in the picture, its attribute row
    // and here, or the item will not cover the drawn text.
    std::string_view text;
};

// What a menu shows. The three fields (two placeholders and the menu)
// stand at fieldRow, fieldCol.
struct MenuScreen {
    // Size and display position of the window, in the order the ScreenDef constructor takes them.
    // The size includes the shadow: the INVENTORY box is 18 rows by 38 columns, and its window is
    // 19 by 39.
    int height, width, top, left;
    std::uint8_t color;
    // Left empty by the menus that open as a box over the caller's display or fill it themselves;
    // kPitch alone sets it.
    std::optional<std::uint8_t> surround;  // recolours the whole display first
    // Where the picture's first cell goes within the window. It is 1, 1 except in kPitch, whose
    // window is the whole display while its box starts at row 8, column 20.
    int pictureRow, pictureCol;
    // attrs holds one legend letter for each cell of the picture. It may have one row more than
    // text: INVENTORY has 18 text rows and 19 attribute rows, the last of which only recolours the
    // cells below the box as its shadow.
    Rows text, attrs;
    // Gives the colour for each letter in attrs. Entries marked Paint::Recolor are used for
    // shadows and for the dimmed surround, where the characters already on the display should
    // remain.
    Legend legend;
    // Characters in the picture that mark cells filled by something else. START uses '#' for the
    // eight cells in row 4, columns 5 to 12, where the date goes.
    std::string_view holes;
    // A dateRow of 0 also means that the screen has no TODAY field, so both menuScreen() and
    // runMenu() test it before they use that field.
    int dateRow, dateCol;  // today's date in @D1, or 0
    int fieldRow, fieldCol;
    // Colours of an item at rest and under the highlight. The resting colour matches the one the
    // picture's legend gives the same words, so an item that is not highlighted blends into the
    // picture.
    Color itemColor, itemSelected;
    // The order counts, not the place on the screen: the first item is choice 1 and calls the
    // first entry of MenuDef::calls.
    std::vector<MenuItem> items;
};

// One menu as a procedure: the name it is registered under, its look and what it calls. Look and
// calls are kept apart so that two menus can share a screen.
struct MenuDef {
    ProcedureName name;
    // Points to one of the constant screens above, which live as long as the program. PRTALLMENU
    // and RPTALLMENU both point to kPitch and differ only in name and calls.
    const MenuScreen* screen;
    std::vector<ProcedureName> calls;  // item n calls calls[n - 1]
    bool help;                         // F1 calls LISTINGHELP
};

// ---- START ---------------------------------------------------------------------------
const MenuScreen kStart{
    .height = 25,
    .width = 80,
    .top = 1,
    .left = 1,
    .color = 0x71,
    .pictureRow = 1,
    .pictureCol = 1,
    .text =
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
    .attrs =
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
    .legend = {{'a', 0x78},
               {'b', 0x17},
               {'c', 0x1F},
               {'d', 0x4F},
               {'e', 0x08},
               {'f', 0x31},
               {'g', 0x74},
               {'h', 0x71},
               {'i', 0x1E},
               {'k', 0x4E}},
    .holes = "#",
    .dateRow = 4,
    .dateCol = 5,
    .fieldRow = 4,
    .fieldCol = 13,
    .itemColor = 0x71,
    .itemSelected = 0x1F,
    .items =
        {
            {.row = 9, .col = 22, .text = " Property File "},
            {.row = 11, .col = 22, .text = " Category File "},
            {.row = 13, .col = 22, .text = " Location File "},
            {.row = 15, .col = 22, .text = " Owner File "},
            {.row = 17, .col = 22, .text = " Reports Menu "},
        },
};

// ---- INVENTORY -------------------------------------------------------------------------
const MenuScreen kInventory{
    .height = 19,
    .width = 39,
    .top = 6,
    .left = 4,
    .color = 0x1F,
    .pictureRow = 1,
    .pictureCol = 1,
    .text =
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
    .attrs =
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
    .legend = {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x08, Paint::Recolor}, {'f', 0x1E}},
    .fieldRow = 17,
    .fieldCol = 31,
    .itemColor = 0x1F,
    .itemSelected = 0x71,
    .items =
        {
            {.row = 4, .col = 5, .text = " ADD NEW ITEMS / View by Name "},
            {.row = 7, .col = 15, .text = " Category "},
            {.row = 8, .col = 11, .text = " Location or Room "},
            {.row = 9, .col = 17, .text = " Owner "},
            {.row = 10, .col = 11, .text = " Category & Owner "},
            {.row = 11, .col = 10, .text = " Category & Location "},
            {.row = 12, .col = 11, .text = " Owner & Location "},
            {.row = 13, .col = 6, .text = " Category, Owner, & Location "},
        },
};

// ---- PRINTMENU --------------------------------------------------------------------------
const MenuScreen kPrintMenu{
    .height = 19,
    .width = 76,
    .top = 6,
    .left = 3,
    .color = 0x1F,
    .pictureRow = 1,
    .pictureCol = 1,
    .text =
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
    .attrs =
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
    .legend = {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x20}, {'f', 0x08, Paint::Recolor}, {'g', 0x1E}},
    .fieldRow = 17,
    .fieldCol = 45,
    .itemColor = 0x1F,
    .itemSelected = 0x71,
    .items =
        {
            {.row = 5, .col = 21, .text = " NAME "},
            {.row = 7, .col = 21, .text = " CATEGORY "},
            {.row = 9, .col = 21, .text = " LOCATION "},
            {.row = 11, .col = 21, .text = " OWNER "},
            {.row = 13, .col = 15, .text = " INVENTORY WORKSHEET "},
        },
};

// ---- PRTALLMENU and RPTALLMENU: the pitch of the printed list ---------------------------
// The box stands on rows 8-19, columns 20-60; everything else keeps the
// caller's characters, recoloured red on light grey.
const MenuScreen kPitch{
    .height = 25,
    .width = 80,
    .top = 1,
    .left = 1,
    .color = 0x0F,
    .surround = 0x74,
    .pictureRow = 8,
    .pictureCol = 20,
    .text =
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
    .attrs =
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
    .legend =
        {{'a', 0x74, Paint::Recolor}, {'b', 0x1E}, {'c', 0x0F}, {'d', 0x08, Paint::Recolor}, {'e', 0x1F}, {'f', 0x0E}},
    .fieldRow = 17,
    .fieldCol = 50,
    .itemColor = 0x0F,
    .itemSelected = 0x74,
    .items =
        {
            {.row = 12, .col = 28, .text = " Regular Print (10 cpi) "},
            {.row = 14, .col = 27, .text = " Condensed Print (15 cpi) "},
        },
};

// The table is static because registerMenus() captures references to its entries, and those are
// used whenever a menu is called, long after registration.
const std::vector<MenuDef>& menus() {
    // Each calls list is as long as the items list of its screen: five for START, eight for
    // INVENTORY, five for PRINTMENU and two for each pitch menu. Nothing checks this when the
    // program is built, so an item added to a screen needs its procedure at the same place here.
    // Entries that leave out help get false.
    static const std::vector<MenuDef> table{
        {.name = proc::START,
         .screen = &kStart,
         .calls = {proc::INVENTORY, proc::CATEGORIES, proc::LOCATIONS, proc::OWNERS, proc::PRINTMENU}},
        {.name = proc::INVENTORY,
         .screen = &kInventory,
         .calls = {proc::VIEWALL, proc::ITEMCATS, proc::ITEMLOCALE, proc::ITEMOWNER, proc::ITEMCATOWN, proc::ITEMCATLOC,
                   proc::ITEMOWNLOC, proc::ITEMCOMBINED}},
        {.name = proc::PRINTMENU,
         .screen = &kPrintMenu,
         .calls = {proc::PRTALLMENU, proc::PRTCATEGORY, proc::PRTLOCATION, proc::PRTOWNER, proc::WORKSHEET}},
        {.name = proc::PRTALLMENU, .screen = &kPitch, .calls = {proc::PRTALLREG, proc::PRTALLCOND}, .help = true},
        {.name = proc::RPTALLMENU, .screen = &kPitch, .calls = {proc::RPTALL, proc::RPTALLCOND}, .help = true},
    };
    return table;
}

// Builds the definition from back to front: surround, picture, date, then the fields and items.
// The choice string is handed to the menu field, and the caller owns it.
ScreenDef menuScreen(const MenuScreen& m, Str<32>& choice) {
    ScreenDef def(m.height, m.width, m.top, m.left, m.color);
    // Window coordinates are turned back into display coordinates, so that the paint starts at the
    // display's top left corner. For kPitch, at 1, 1, this gives 1, 1; a window at top 6, left 4
    // would give row -4, column -2, which is the same corner. It has to come before the picture,
    // or it would recolour the box too.
    if (m.surround) def.paint(2 - m.top, 2 - m.left, kRows, kCols, *m.surround, Paint::Recolor);
    def.picture(m.pictureRow, m.pictureCol, m.text, m.attrs, m.legend, m.holes);
    if (m.dateRow > 0) def.display(m.dateRow, m.dateCol, "@D1", "TODAY");
    // The order fixes the field numbers that runMenu() switches on: the placeholders are fields 1
    // and 2, and the menu is field 3. Another field put in before them would shift these numbers.
    def.placeholder(m.fieldRow, m.fieldCol).placeholder(m.fieldRow, m.fieldCol).menu(m.fieldRow, m.fieldCol, choice);
    // Items follow the menu field they belong to and are added in table order, which gives them
    // the choice numbers used to index calls.
    for (const MenuItem& item : m.items) def.item(item.row, item.col, item.text, m.itemColor, m.itemSelected);
    return def;
}

// The menu loop every menu of the program runs.
void runMenu(const MenuDef& m) {
    // Declared before the screen that is given a reference to it, so it is destroyed after that
    // screen.
    Str<32> choice;
    // Made once for the whole run of the menu and not on every pass, so the same screen serves
    // again after a called procedure returns.
    Screen scr(menuScreen(*m.screen, choice));
    rt().display.hideCursor();
    choice.clear();
    for (;;) {
        // Set on every pass, so a menu left standing past midnight shows the new date once the
        // loop comes round again.
        if (m.screen->dateRow > 0) scr["TODAY"] = TODAY();
        // The keys are set up afresh on every pass, because a procedure called from the menu may
        // have set up its own in the meantime. The bare call goes first, ahead of the keys this
        // menu wants.
        ALERT();
        ALERT(key::CtrlEsc);
        ALERT(key::F10);
        if (m.help) ALERT(key::F1);
        scr.ACCEPT();
        // Help is dealt with before the field is looked at, so F1 is not taken as finishing a
        // field. The test on m.help keeps F1 without effect here in menus that have no help.
        if (m.help && KEYCODE() == key::F1) {
            scr.UPDATE(scr.FIELD());
            // ACTIONCODE is global and the help procedure may change it. It is put back
            // afterwards, so the procedures called from this menu still see the value it had
            // before the help.
            const std::int16_t saved = ACTIONCODE;
            call(proc::LISTINGHELP);
            ACTIONCODE = saved;
            // Goes back to the field that was current when F1 was pressed; the continue then skips
            // the switch, so no item is called.
            scr.SELECT(CURRENT);
            continue;
        }
        // Leaves at once from whichever field is current, while plain Esc leaves only through
        // field 1.
        if (KEYCODE() == key::CtrlEsc) return;
        if (KEYCODE() == key::F10) {  // the pass chooses the highlighted item
            // Nothing is called here. The continue returns to ACCEPT, and the item's procedure is
            // called by case 3 when a later pass reports the menu field.
            scr.completeAll();
            continue;
        }
        // Fields 1 and 2 only steer. Going forward, field 2 leads to the menu; going back with
        // Esc, it leads to field 1, where Esc ends the procedure.
        switch (scr.FIELD()) {
        case 1:
            if (KEYCODE() == key::Esc) return;
            break;
        // Esc arriving here means the user is backing out, so field 1 is selected and its case can
        // return. With any other key the menu field is selected, which skips nothing, as 3 is the
        // next field.
        case 2: scr.SELECT(KEYCODE() == key::Esc ? 1 : 3); break;
        case 3:
            // CHOICE counts from 1 and the vector from 0: choice 2 in START calls calls[1], the
            // CATEGORIES table. The range test comes first, so a choice of 0, or one beyond the
            // list, calls nothing and the loop goes on.
            if (scr.CHOICE() >= 1 && scr.CHOICE() <= int(m.calls.size())) call(m.calls[std::size_t(scr.CHOICE() - 1)]);
            break;
        default: break;
        }
    }
}

}  // namespace

// Registers each menu with the list of procedures it can call, including the help where F1 reaches
// it. Registering runs no menu; the loop starts when the procedure is called.
void registerMenus() {
    for (const MenuDef& m : menus()) {
        // A copy, because the help name may be added to it and the table is constant.
        std::vector<ProcedureName> calls = m.calls;
        // The help goes into this copy only. In MenuDef::calls it would count as one more item,
        // and the range test in runMenu() would accept 3 as a choice in a menu that shows two.
        if (m.help) calls.push_back(proc::LISTINGHELP);
        // The callback refers to the entry in the static table, so it stays valid after the loop,
        // while the local list is moved since it is not needed again.
        registerProcedure(
            m.name, [&m] { runMenu(m); }, std::move(calls));
    }
}

}  // namespace dk
