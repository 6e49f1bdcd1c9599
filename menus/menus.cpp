// The main menu and the four sub-menus: one menu loop driven by a table.
// Each entry gives the menu's screen (its picture, items and fields), the
// procedure each item calls, and whether F1 calls the listing help.
#include "menus/menus.h"

#include <optional>

#include "frame/directory.h"
#include "frame/globals.h"
#include "ui/screen.h"
#include "base/values.h"

namespace dk {

namespace {

struct MenuItem {
    int row, col;
    std::string_view text;
};

// What a menu shows. The three fields (two placeholders and the menu)
// stand at fieldRow, fieldCol.
struct MenuScreen {
    int height, width, top, left;
    std::uint8_t color;
    std::optional<std::uint8_t> surround;  // recolours the whole display first
    int pictureRow, pictureCol;
    Rows text, attrs;
    Legend legend;
    std::string_view holes;
    int dateRow, dateCol;  // today's date in @D1, or 0
    int fieldRow, fieldCol;
    Color itemColor, itemSelected;
    std::vector<MenuItem> items;
};

struct MenuDef {
    std::string_view name;
    const MenuScreen* screen;
    std::vector<std::string_view> calls;  // item n calls calls[n - 1]
    bool help;                            // F1 calls LISTINGHELP
};

// ---- START ---------------------------------------------------------------------------
const MenuScreen kStart{
    25, 80, 1, 1, 0x71, std::nullopt, 1, 1,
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
    {{'a', 0x78}, {'b', 0x17}, {'c', 0x1F}, {'d', 0x4F}, {'e', 0x08},
     {'f', 0x31}, {'g', 0x74}, {'h', 0x71}, {'i', 0x1E}, {'k', 0x4E}},
    "#", 4, 5,
    4, 13, 0x71, 0x1F,
    {{9, 22, " Property File "},
     {11, 22, " Category File "},
     {13, 22, " Location File "},
     {15, 22, " Owner File "},
     {17, 22, " Reports Menu "}},
};

// ---- INVENTORY -------------------------------------------------------------------------
const MenuScreen kInventory{
    19, 39, 6, 4, 0x1F, std::nullopt, 1, 1,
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
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
        "bddddddddddddddddddddddddddddddddddddbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbccccccccccccccccccccccccccccccbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbbbbbccccccccccbbbbbbbbbbbbbbe",
        "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbbbbbbbbbbbbcccccccbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbbbbbcccccccccccccccccccccbbbbbbbbe",
        "bbbbbbbbbbccccccccccccccccccbbbbbbbbbbe",
        "bbbbbcccccccccccccccccccccccccccccbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "b.fffffffffffffffffffffffffffffffffffbe",
        "b.fffffffffffffffffffffffffffffffffffbe",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbe",
        "..eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    },
    {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x08, Paint::Recolor}, {'f', 0x1E}},
    "", 0, 0,
    17, 31, 0x1F, 0x71,
    {{4, 5, " ADD NEW ITEMS / View by Name "},
     {7, 15, " Category "},
     {8, 11, " Location or Room "},
     {9, 17, " Owner "},
     {10, 11, " Category & Owner "},
     {11, 10, " Category & Location "},
     {12, 11, " Owner & Location "},
     {13, 6, " Category, Owner, & Location "}},
};

// ---- PRINTMENU --------------------------------------------------------------------------
const MenuScreen kPrintMenu{
    19, 76, 6, 3, 0x1F, std::nullopt, 1, 1,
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
    {{'b', 0x1B}, {'c', 0x1F}, {'d', 0x31}, {'e', 0x20}, {'f', 0x08, Paint::Recolor}, {'g', 0x1E}},
    "", 0, 0,
    17, 45, 0x1F, 0x71,
    {{5, 21, " NAME "},
     {7, 21, " CATEGORY "},
     {9, 21, " LOCATION "},
     {11, 21, " OWNER "},
     {13, 15, " INVENTORY WORKSHEET "}},
};

// ---- PRTALLMENU and RPTALLMENU: the pitch of the printed list ---------------------------
// The box stands on rows 8-19, columns 20-60; everything else keeps the
// caller's characters, recoloured red on light grey.
const MenuScreen kPitch{
    25, 80, 1, 1, 0x0F, 0x74, 8, 20,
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
    {{'a', 0x74, Paint::Recolor}, {'b', 0x1E}, {'c', 0x0F}, {'d', 0x08, Paint::Recolor}, {'e', 0x1F}, {'f', 0x0E}},
    "", 0, 0,
    17, 50, 0x0F, 0x74,
    {{12, 28, " Regular Print (10 cpi) "},
     {14, 27, " Condensed Print (15 cpi) "}},
};

const std::vector<MenuDef>& menus() {
    static const std::vector<MenuDef> table{
        {"START", &kStart, {"INVENTORY", "CATEGORIES", "LOCATIONS", "OWNERS", "PRINTMENU"}, false},
        {"INVENTORY", &kInventory,
         {"VIEWALL", "ITEMCATS", "ITEMLOCALE", "ITEMOWNER", "ITEMCATOWN", "ITEMCATLOC", "ITEMOWNLOC", "ITEMCOMBINED"},
         false},
        {"PRINTMENU", &kPrintMenu, {"PRTALLMENU", "PRTCATEGORY", "PRTLOCATION", "PRTOWNER", "WORKSHEET"}, false},
        {"PRTALLMENU", &kPitch, {"PRTALLREG", "PRTALLCOND"}, true},
        {"RPTALLMENU", &kPitch, {"RPTALL", "RPTALLCOND"}, true},
    };
    return table;
}

ScreenDef menuScreen(const MenuScreen& m, Str<32>& choice) {
    ScreenDef def(m.height, m.width, m.top, m.left, m.color);
    if (m.surround) def.paint(2 - m.top, 2 - m.left, kRows, kCols, *m.surround, Paint::Recolor);
    def.picture(m.pictureRow, m.pictureCol, m.text, m.attrs, m.legend, m.holes);
    if (m.dateRow > 0) def.display(m.dateRow, m.dateCol, "@D1", "TODAY");
    def.placeholder(m.fieldRow, m.fieldCol).placeholder(m.fieldRow, m.fieldCol).menu(m.fieldRow, m.fieldCol, choice);
    for (const MenuItem& item : m.items) def.item(item.row, item.col, item.text, m.itemColor, m.itemSelected);
    return def;
}

// The menu loop every menu of the program runs.
void runMenu(const MenuDef& m) {
    Str<32> choice;
    Screen scr(menuScreen(*m.screen, choice));
    rt().display.hideCursor();
    choice.clear();
    for (;;) {
        if (m.screen->dateRow > 0) scr["TODAY"] = TODAY();
        ALERT();
        ALERT(key::CtrlEsc);
        ALERT(key::F10);
        if (m.help) ALERT(key::F1);
        scr.ACCEPT();
        if (m.help && KEYCODE() == key::F1) {
            scr.UPDATE(scr.FIELD());
            const std::int16_t saved = ACTIONCODE;
            call("LISTINGHELP");
            ACTIONCODE = saved;
            scr.SELECT(CURRENT);
            continue;
        }
        if (KEYCODE() == key::CtrlEsc) return;
        if (KEYCODE() == key::F10) {  // the pass chooses the highlighted item
            scr.completeAll();
            continue;
        }
        switch (scr.FIELD()) {
        case 1:
            if (KEYCODE() == key::Esc) return;
            break;
        case 2:
            scr.SELECT(KEYCODE() == key::Esc ? 1 : 3);
            break;
        case 3:
            if (scr.CHOICE() >= 1 && scr.CHOICE() <= int(m.calls.size())) call(m.calls[std::size_t(scr.CHOICE() - 1)]);
            break;
        default:
            break;
        }
    }
}

}  // namespace

void registerMenus() {
    for (const MenuDef& m : menus()) registerProcedure(m.name, [&m] { runMenu(m); });
}

}  // namespace dk
