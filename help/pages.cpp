// SPDX-License-Identifier: MIT
// The help pages and the empty-list notice: screens of fixed text drawn
// over the screen that calls them. Every page, the form help menu and
// the notice run the one loop below; they differ only in their drawing,
// their prompt and their kind.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/directory.h"
#include "frame/globals.h"
#include "help/forms.h"
#include "help/procedures.h"
#include "ui/screen.h"

namespace dk {

namespace {

// Builds eleven screens of fixed text once, as a table of drawings, prompts and topics, and enters
// each in the procedure directory under its name. registerHelpProcedures binds every entry to
// show, which copies the drawing, adds the fields its kind needs and runs passes of formPass until
// the user leaves or finishes. The form help menu reaches its four topic pages through the
// directory, so each topic runs show again over the menu. The passes share ACTIONCODE with the
// caller: code 3 sends a page to its delete confirmation, and finishing a page or the notice sets
// it to 0.
enum class Kind {
    Page,    // waits for one key at its prompt; in delete mode without the prompt
    // For this kind show passes confirms as false, so an ACTIONCODE of 3 does not move it from its
    // prompt to field 4.
    Notice,  // the empty-list notice: waits at its prompt
    // The one kind that show never finishes through field 3: choosing a topic comes back to the
    // menu, and only Pass::Leave ends it.
    Menu,    // the form help menu: leads to its topic pages
};

// The prompt of a page, at its display row and column.
struct Prompt {
    // Both count from 1 on the display, not within the page's own screen; show converts them. The
    // zeros remain only in the form help menu's entry, and show does not use them there.
    int row = 0, col = 0;
    // A view, not a copy. The table lives until the program ends, so the text must too; the string
    // literals in makePages do, while a view of a temporary string would dangle.
    std::string_view text;
    std::uint8_t attr = 0;
};

// A topic of the form help menu: its item on display row 5, and its page.
struct Topic {
    // Display column of the first character of text, which is the blank before the word: 5 for
    // ADDING puts the A itself in column 6.
    int col;
    // The blanks at both ends are part of the item, so the selected colour reaches one cell past
    // the words on either side. The words must equal those drawn in the panel, because the item is
    // laid over them.
    std::string_view text;
    // Kept as a name and not as a pointer into the table: show reaches the page through call, so
    // the page has to be registered under exactly this name.
    ProcedureName page;
};

// One entry of the table, which is only read once it is built. The entries are written with
// designated initialisers, which C++ accepts only in the order of these members, so reordering the
// members means reordering every entry. A member left out takes its default: topics is empty for
// every entry but the form help menu, and that menu is the one entry without a prompt.
struct HelpPage {
    ProcedureName name;
    Kind kind;
    // The drawing alone. The fields are added by show to a copy, so that a page can be opened any
    // number of times without gathering a second set of fields.
    ScreenDef screen;
    Prompt prompt;
    // The order counts: show adds the items in this order and later takes choice n as entry n - 1.
    std::vector<Topic> topics;
};

// A display row. The form help screen starts at row 2, so show puts the items on its row 5 - 2 + 1
// = 4, over the labels already drawn there.
constexpr int kTopicRow = 5;
// The first equals the t ink, so an item that is not selected looks just like the panel line it
// covers; the second equals the f ink of the frames.
constexpr std::uint8_t kTopicColor = 0x20, kTopicSelected = 0x0E;

// f frame, t text, s shadow, r the dimmed display and c the form help
// panel under a topic page; b, w and k the notice's panel, box and line.
const Legend kInks = {
    {'f', 0x0E},
    {'t', 0x20},
    {'s', 0x08, Paint::Recolor},
    {'r', 0x79, Paint::Recolor},
    {'c', 0x3B, Paint::Recolor},
    {'b', 0x1E},
    {'w', 0x4F},
    {'k', 0xCF},
};

// The frame and text of a page over the whole display.
const Rows kFullPage = {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"};

// The rows of the two item-list help pages, top to bottom, from their parts.
Rows joined(std::initializer_list<Rows> parts) {
    Rows all;
    // The parts are copied in the order given. Their rows have to add up to the 25 of kFullPage,
    // since row n of the text is coloured by row n of the map.
    for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the two item-list help pages share: their top and the paragraphs
// on viewing, editing and deleting a record.
const Rows kListHelpTop = {"╔══════════════════════════════════════════════════════════════════════════════╗",
                           "║ TO...                                                                        ║"};
// These 13 rows stand in the middle of both list pages, from row 5 in NEWTABLEHELP and from row 4
// in TABLEHELP. A row added or removed here changes the total of both pages, so the blank rows
// near their ends must make up for it, or the bottom frame and the prompt no longer fall where
// they should.
const Rows kViewEditDelete = {"║  ○ VIEW or EDIT a record: Enter the item name in the field at the top of     ║",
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
                              "║                                                                              ║"};

// The display around a topic page, and the form help panel beneath its tab.
ScreenDef topicPage() { return dimmedScreen(0x20).paint(2, 3, 7, 76, 0x3B, Paint::Recolor); }

// Each picture pairs rows of text with rows of ink letters, cell by cell, so an edit to the one
// has to keep the other in step. The letters are those of kInks; the dot has no entry there and
// marks the cells that a picture gives no ink. Shadows are only in the ink rows: they run one cell
// past the text on the right, and an empty last text row is paired with a row of s that starts two
// columns in. Pictures are placed within their own screen, prompts on the display.
std::vector<HelpPage> makePages() {
    std::vector<HelpPage> pages;
    // The frame is 40 columns by 22 rows; the screen's 41 columns and 23 rows add the shadow at
    // the right and below. From row 2, column 39, it takes display rows 2 to 24 and columns 39 to
    // 79. The prompt's display row 22 becomes screen row 22 - 2 + 1 = 21, the blank line above the
    // bottom frame, and its column 42 becomes 42 - 39 + 1 = 4. Its 35 characters end in display
    // column 76, inside the frame at column 78.
    pages.push_back(
        {.name = proc::LOOKUPHELP,
         .kind = Kind::Page,
         .screen =
             ScreenDef(23, 41, 2, 39, 0x20)
                 .picture(1, 1,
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
                           "║                                      ║",
                           "╚══════════════════════════════════════╝",
                           ""},
                          {"ffffffffffffffffffffffffffffffffffffffff",  "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "fttttttttttttttttttttttttttttttttttttttfs",
                           "fttttttttttttttttttttttttttttttttttttttfs", "ffffffffffffffffffffffffffffffffffffffffs",
                           "..sssssssssssssssssssssssssssssssssssssss"},
                          kInks),
         .prompt = {.row = 22, .col = 42, .text = " press ESCape to clear help screen ", .attr = 0x0E}});
    // The joined rows fill the display: 2 of the common top, 2 on adding, 13 on viewing, editing
    // and deleting, and 8 on printing with the bottom frame make 25. The screen starts at row 1,
    // column 1, so the prompt's display position is also its screen position; row 24 is the blank
    // line above the bottom frame. Only this page and TABLEHELP call noRestore(), and they are the
    // two whose own text covers all 25 rows and 80 columns.
    pages.push_back(
        {.name = proc::NEWTABLEHELP,
         .kind = Kind::Page,
         .screen =
             ScreenDef(25, 80, 1, 1, 0x20)
                 .noRestore()
                 .picture(
                     1, 1,
                     joined({kListHelpTop,
                             {"║  ○ ADD a new record:      Press the INSert key.                              ║",
                              "║                                                                              ║"},
                             kViewEditDelete,
                             {"║  ○ PRINT the list:        Press the F-5 key to print a master list of all    ║",
                              "║                           the records displayed in this table.  The printed  ║",
                              "║                           list also shows the total number of items listed   ║",
                              "║                           and their total value.  You must also select       ║",
                              "║                           either 10 cpi or 15 cpi print for the master list. ║",
                              "║                                                                              ║",
                              "║                                                                              ║",
                              "╚══════════════════════════════════════════════════════════════════════════════╝"}}),
                     kFullPage, kInks),
         .prompt = {.row = 24, .col = 24, .text = " Press ESCape to clear Help screen ", .attr = 0x0E}});
    // The page for tables that take no new records, so a blank row takes the place of the two rows
    // on adding, and a line saying so is put near the end. The sum is again 25: 2 + 1 + 13 + 9.
    // The last part is thus one row longer than in NEWTABLEHELP, which keeps row 24 blank for a
    // prompt at the same place.
    pages.push_back(
        {.name = proc::TABLEHELP,
         .kind = Kind::Page,
         .screen =
             ScreenDef(25, 80, 1, 1, 0x20)
                 .noRestore()
                 .picture(
                     1, 1,
                     joined({kListHelpTop,
                             {"║                                                                              ║"},
                             kViewEditDelete,
                             {"║  ○ PRINT the list:        Press the F-5 key to print a list of the records   ║",
                              "║                           displayed in this table.  Each printed list also   ║",
                              "║                           shows the total number of items listed and their   ║",
                              "║                           total value.                                       ║",
                              "║                                                                              ║",
                              "║                 You cannot add a new record from this table.                 ║",
                              "║                                                                              ║",
                              "║                                                                              ║",
                              "╚══════════════════════════════════════════════════════════════════════════════╝"}}),
                     kFullPage, kInks),
         .prompt = {.row = 24, .col = 24, .text = " Press ESCape to clear Help screen ", .attr = 0x0E}});
    // Separate callouts instead of one panel. Their arrows end in columns 27 and 53, and the r
    // cells between them only recolour, so what the caller has drawn there stays readable as the
    // thing pointed at. The box at rows 20 to 22 belongs to the prompt: it starts in column 9, so
    // its inside is columns 10 to 44, exactly the 35 characters of the text placed at row 21,
    // column 10. A longer prompt would run into the right frame. The callouts depend on the layout
    // of the calling screen and have to move with it.
    pages.push_back(
        {.name = proc::LISTINGHELP,
         .kind = Kind::Page,
         .screen = ScreenDef(24, 79, 1, 1, 0x20)
                       .picture(1, 1,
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
                                 "        ║                                   ║           ║ per item, & prints ║",
                                 "        ╚═══════════════════════════════════╝           ║ 18 items per page. ║",
                                 "                                                        ╙────────────────────╜",
                                 ""},
                                {"",
                                 "ffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttfrr",
                                 "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffrr",
                                 "....................rrrfrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
                                 "....................rrrfrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
                                 "....................rrrffffrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrffffffffffffffffffffffffff",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrfttttttttttttttttttttfs",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrfttttttttttttttttttttfs",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrfttttttttttttttttttttfs",
                                 "....................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrfttttttttttttttttttttfs",
                                 "........................................................fttttttttttttttttttttfs",
                                 "........fffffffffffffffffffffffffffffffffffff...........fttttttttttttttttttttfs",
                                 "........ftttttttttttttttttttttttttttttttttttf...........fttttttttttttttttttttfs",
                                 "........fffffffffffffffffffffffffffffffffffff...........fttttttttttttttttttttfs",
                                 "........................................................ffffffffffffffffffffffs",
                                 "..........................................................sssssssssssssssssssss"},
                                kInks),
         .prompt = {.row = 21, .col = 10, .text = " Press ESCape to clear help screen ", .attr = 0x4E}});
    // Row 4 of the drawing already shows the four labels, and the items are laid exactly over
    // them. For EDITING, display column 22 becomes screen column 22 - 3 + 1 = 20, the blank before
    // the E drawn in column 21. The topic pages draw their tabs around the same labels, so moving
    // one means changing this drawing, the topic's col, and the tab and body of its page together.
    // The panel without its shadow is 7 rows by 76 columns from row 2, column 3, the same area
    // that topicPage recolours.
    pages.push_back(
        {.name = proc::FORMHELP,
         .kind = Kind::Menu,
         .screen = ScreenDef(8, 77, 2, 3, 0x20)
                       .picture(1, 1,
                                {"╔══════════════════════════════════════════════════════════════════════════╗",
                                 "║  View help on...                                             ESC = EXIT  ║",
                                 "║                                                                          ║",
                                 "║  ADDING Records   EDITING Records   DELETING Records   PRINTING Records  ║",
                                 "║                                                                          ║",
                                 "║  Use → or ← arrow keys to highlight and press ENTER to select help area. ║",
                                 "╚══════════════════════════════════════════════════════════════════════════╝", ""},
                                {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                 "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs",
                                 "..sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss"},
                                kInks),
         .topics = {{.col = 5, .text = " ADDING Records ", .page = proc::ADDHELP},
                    {.col = 22, .text = " EDITING Records ", .page = proc::EDITHELP},
                    {.col = 40, .text = " DELETING Records ", .page = proc::DELETEHELP},
                    {.col = 59, .text = " PRINTING Records ", .page = proc::PRINTHELP}}});
    // Two pictures make one shape: a tab around the chosen label on row 5, and the body from row
    // 6. The tab spans columns 4 to 21, so its inside, 5 to 20, is the 16 characters of the ADDING
    // item; the dots there give those cells no ink. The top line of the body opens under the tab,
    // with its corners in the same columns 4 and 21. The body ends at row 22, and the prompt
    // shares row 21 with the line on F-10, which stops at column 44, well before the prompt's
    // column 63.
    pages.push_back(
        {.name = proc::ADDHELP,
         .kind = Kind::Page,
         .screen = topicPage()
                       .picture(4, 4, {"╔════════════════╗", "║                ║"},
                                {"ffffffffffffffffff", "f................f"}, kInks)
                       .picture(6, 2,
                                {"╔═╝                ╚═══════════════════════════════════════════════════════╗",
                                 "║  Enter the following (required entries are marked with an *):            ║",
                                 "║                                                                          ║",
                                 "║  ○ ITEM NAME:     * a general item name (such as computer)               ║",
                                 "║  ○ COLOR:           the color(s) of the item                             ║",
                                 "║  ○ MODEL:           the model name/number (such as Gateway 386/33)       ║",
                                 "║  ○ SERIAL NUMBER:   if the item has a serial number                      ║",
                                 "║  ○ CATEGORY:      * select from the category look up table               ║",
                                 "║  ○ OWNER:         * select from the owner lookup table                   ║",
                                 "║  ○ LOCATION/ROOM: * select from the location lookup table                ║",
                                 "║  ○ PURCHASE DATE: * the date you obtained the item (in mo/da/yr format)  ║",
                                 "║  ○ ITEM COST:     * the actual cost of the individual item (up to        ║",
                                 "║                           $999,999.99)                                   ║",
                                 "║  ○ NOTES:           any other necessary information                      ║",
                                 "║                                                                          ║",
                                 "║  Press F-10 to SAVE the completed record.                                ║",
                                 "╚══════════════════════════════════════════════════════════════════════════╝"},
                                {"fffttttttttttttttttfffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
                                kInks),
         .prompt = {.row = 21, .col = 63, .text = " ESC = EXIT ", .attr = 0x0E}});
    // The same tab and body, set for the second label: the tab spans columns 21 to 39 around the
    // 17 characters that start in column 22. In the top line of the body the left corner is the
    // 20th character, and 2 + 20 - 1 = 21 meets the tab's left side. The body is 78 columns wide,
    // two more than that of ADDHELP, and runs from row 6 to row 15; the prompt takes its blank row
    // 14.
    pages.push_back(
        {.name = proc::EDITHELP,
         .kind = Kind::Page,
         .screen = topicPage()
                       .picture(4, 21, {"╔═════════════════╗", "║                 ║"},
                                {"fffffffffffffffffff", "f.................f"}, kInks)
                       .picture(6, 2,
                                {"╔══════════════════╝                 ╚═══════════════════════════════════════╗",
                                 "║ You can edit any field on the record screen.  You cannot blank out any of  ║",
                                 "║ the required entry fields.  Press either the ENTER key or the ↓ key until  ║",
                                 "║ you get to the field(s) to edit.  Then type in the correct information and ║",
                                 "║ press ENTER to go to the next field to edit.  When you have completed the  ║",
                                 "║ corrections, press the F-10 key to save the record.  Press the ESCape key  ║",
                                 "║ to go back to a preceeding field.  Press the CoNTRoL/ESCape combination to ║",
                                 "║ abort the edit function and retain the original record.                    ║",
                                 "║                                                                            ║",
                                 "╚════════════════════════════════════════════════════════════════════════════╝"},
                                {"fffffffffffffffffffftttttttttttttttttfffffffffffffffffffffffffffffffffffffffff",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                 "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
                                kInks),
         .prompt = {.row = 14, .col = 65, .text = " ESC = EXIT ", .attr = 0x0E}});
    // The tab spans columns 39 to 58 around the 18 characters of the DELETING item, which starts
    // in column 40. The body begins in column 2 and is 60 columns wide, so it ends in column 61,
    // three past the tab; that is why its top line closes with two bars and a corner. It has 9
    // rows, 6 to 14, and the prompt stands on the blank row 13 in columns 48 to 59.
    pages.push_back({.name = proc::DELETEHELP,
                     .kind = Kind::Page,
                     .screen = topicPage()
                                   .picture(4, 39, {"╔══════════════════╗", "║                  ║"},
                                            {"ffffffffffffffffffff", "f..................f"}, kInks)
                                   .picture(6, 2,
                                            {"╔════════════════════════════════════╝                  ╚══╗",
                                             "║ If you accessed this record by pressing the DELete key,  ║",
                                             "║ you must now press the ENTER key to actually delete the  ║",
                                             "║ record. Use Caution, once a record is deleted, it cannot ║",
                                             "║ be recovered.  If you accidently delete a record, you    ║",
                                             "║ must re-enter it as a new record.  To abort the delete   ║",
                                             "║ option press ESCape or the CTRL/ESC combination.         ║",
                                             "║                                                          ║",
                                             "╚══════════════════════════════════════════════════════════╝"},
                                            {"ffffffffffffffffffffffffffffffffffffffttttttttttttttttttffff",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttf",
                                             "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
                                            kInks),
                     .prompt = {.row = 13, .col = 48, .text = " ESC = EXIT ", .attr = 0x0E}});
    // This body does not start at column 2 but hangs to the left of its tab: it spans columns 50
    // to 77 and the tab columns 58 to 77. Their right sides are one straight line, so the top line
    // of the body has a corner only on the left, at 50 + 8 = 58. The prompt is on the blank row
    // 10, above the bottom frame at row 11.
    pages.push_back({.name = proc::PRINTHELP,
                     .kind = Kind::Page,
                     .screen = topicPage()
                                   .picture(4, 58, {"╔══════════════════╗", "║                  ║"},
                                            {"ffffffffffffffffffff", "f..................f"}, kInks)
                                   .picture(6, 50,
                                            {"╔═══════╝                  ║", "║     Press the F-5 key to ║",
                                             "║ print a hardcopy of this ║", "║ record on your printer.  ║",
                                             "║                          ║", "╚══════════════════════════╝"},
                                            {"fffffffffttttttttttttttttttf", "fttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttf", "fttttttttttttttttttttttttttf",
                                             "fttttttttttttttttttttttttttf", "ffffffffffffffffffffffffffff"},
                                            kInks),
                     .prompt = {.row = 10, .col = 64, .text = " ESC = EXIT ", .attr = 0x0E}});
    // A panel with a shadow over the caller, not a topic page, so the display around it is not
    // dimmed. The screen starts at row 4, column 11: the prompt's row 19 becomes 19 - 4 + 1 = 16
    // and its column 23 becomes 23 - 11 + 1 = 13. Row 16 of the text is the blank one above the
    // bottom frame, and the 35 characters leave 11 blanks before them and 12 after.
    pages.push_back({.name = proc::ATTACHHELP,
                     .kind = Kind::Page,
                     .screen = ScreenDef(18, 61, 4, 11, 0x20)
                                   .picture(1, 1,
                                            {"╔══════════════════════════════════════════════════════════╗",
                                             "║ FILES KEPT WITH THIS ITEM: photos, receipts, manuals,    ║",
                                             "║ warranties and any other file, shown or listed here.     ║",
                                             "║                                                          ║",
                                             "║  ○ ADD a file:     Press the INSert key, type the file's ║",
                                             "║                    name (TAB completes it as you type)   ║",
                                             "║                    and a caption if you want one, then   ║",
                                             "║                    press ENTER.                          ║",
                                             "║                                                          ║",
                                             "║  ○ SHOW a file:    Use the ↑ or ↓ keys to highlight it   ║",
                                             "║                    and press ENTER.  Any key returns.    ║",
                                             "║                                                          ║",
                                             "║  ○ REMOVE a file:  Highlight it and press DELete, then   ║",
                                             "║                    ENTER to remove it from this item.    ║",
                                             "║                    Press ESCape to keep it.              ║",
                                             "║                                                          ║",
                                             "╚══════════════════════════════════════════════════════════╝",
                                             ""},
                                            {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "fttttttttttttttttttttttttttttttttttttttttttttttttttttttttttfs",
                                             "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffs",
                                             "..sssssssssssssssssssssssssssssssssssssssssssssssssssssssssss"},
                                            kInks),
                     .prompt = {.row = 19, .col = 23, .text = " Press ESCape to clear help screen ", .attr = 0x0E}});
    // The k cells cover just the 16 characters of the message, screen columns 9 to 24 of row 4,
    // and the w cells the rest of the inner box; a new wording needs its k run moved or resized
    // with it. The two inks differ only in the top bit, 0x4F against 0xCF. The prompt's display
    // row 15 becomes 15 - 9 + 1 = 7, the blank row between the inner and outer frames, and its
    // column 29 becomes 29 - 22 + 1 = 8.
    pages.push_back({.name = proc::NORECORD,
                     .kind = Kind::Notice,
                     .screen = ScreenDef(9, 32, 9, 22, 0x1E)
                                   .picture(1, 1,
                                            {"╔═════════════════════════════╗", "║  ┌───────────────────────┐  ║",
                                             "║  │                       │  ║", "║  │    NO  RECORD FOUND   │  ║",
                                             "║  │                       │  ║", "║  └───────────────────────┘  ║",
                                             "║                             ║", "╚═════════════════════════════╝", ""},
                                            {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbs",
                                             "bbbbwwwwwwwwwwwwwwwwwwwwwwwbbbbs", "bbbbwwwwkkkkkkkkkkkkkkkkwwwbbbbs",
                                             "bbbbwwwwwwwwwwwwwwwwwwwwwwwbbbbs", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbs",
                                             "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbs", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbs",
                                             "..ssssssssssssssssssssssssssssss"},
                                            kInks),
                     .prompt = {.row = 15, .col = 29, .text = " Press ESCape key ", .attr = 0x1E}});
    return pages;
}

// Gives every caller the same table by reference. Nothing changes the vector after it is built, so
// its entries keep their addresses; the procedures registered below hold references to them.
const std::vector<HelpPage>& pages() {
    // Built on the first call and not at start-up. makePages reads kInks, kFullPage and the shared
    // rows, which are objects of this source file, so the first call has to come after they have
    // been initialised, as any call made from main does.
    static const std::vector<HelpPage> all = makePages();
    return all;
}

// Runs one entry until the user leaves or finishes. On a page, Enter at the prompt selects
// nothing, so the loop accepts again and field 3 finishes. With ACTIONCODE 3, formPass sends a
// page from field 1 to field 4, where Enter selects field 3, and the end is the same. Leaving
// returns from any field with ACTIONCODE as it was. While a topic page is open, the menu's own
// call of show is waiting beneath it in call.
void show(const HelpPage& page) {
    Str<20> topic;  // the menu's variable: blank, so the first topic is highlighted
    // A copy, because the fields below are added to it; the entry in the table is shared by all
    // later calls and has to stay a bare drawing.
    ScreenDef def = page.screen;
    // Display position to screen position, both counted from 1: a prompt at row 22 of a screen
    // whose top is 2 gives 22 - 2 + 1 = 21. For the menu, which has no prompt, the results are
    // meaningless and go unused.
    const int row = page.prompt.row - def.top() + 1, col = page.prompt.col - def.left() + 1;
    if (page.kind == Kind::Menu) {
        // Two placeholders come first so that the menu is field 3, the number under which the loop
        // looks at CHOICE(). Field 1 keeps its part in formPass as the field that Esc leaves from,
        // and field 2 only passes control on, to one side or the other.
        def.placeholder(1, 1).placeholder(1, 1).menu(1, 1, topic);
        // The items follow the menu they belong to, in the order of topics. DELETING, at display
        // column 40 of a screen whose left is 3, goes to screen column 38.
        for (const Topic& t : page.topics)
            def.item(kTopicRow - def.top() + 1, t.col - def.left() + 1, t.text, kTopicColor, kTopicSelected);
    } else {
        // The order of these four calls gives the fields the numbers that formPass and the loop
        // test: 1 is where Esc leaves, 2 waits at the prompt, 3 finishes, and 4 is the delete
        // confirmation. Field 4 has the prompt's position but no text, which is why a page in
        // delete mode shows no prompt.
        def.placeholder(row, col)
            .pause(row, col, page.prompt.text, page.prompt.attr)
            .placeholder(row, col)
            .pause(row, col);
    }
    // Made only after every field is in place, since def is given away here and must not be used
    // afterwards. topic is declared before scr and therefore outlives it.
    Screen scr(std::move(def));
    // No kind of page has a field to type into, so there is no place for a cursor to mark.
    rt().display.hideCursor();
    if (page.kind != Kind::Menu) scr.DISPLAY();
    for (;;) {
        // Only a page has the confirmation step. The menu has no such field, and the notice is to
        // wait at its prompt whatever the action code is.
        const Pass pass = formPass(scr, page.kind == Kind::Page);
        if (pass == Pass::Leave) return;
        // formPass has already chosen where to go: after F10, on field 1, or on the confirmation
        // in field 4. A SELECT made here would override that choice, so the loop just accepts
        // again.
        if (pass == Pass::Next) continue;
        // Fields 1 and 4 were settled inside formPass, so the code from here on deals with field 2
        // or 3.
        const KeyCode k = KEYCODE();
        if (scr.FIELD() == 2) {
            if (page.kind == Kind::Menu) {
                // Esc is handed back to field 1, where formPass turns it into Leave; with another
                // key control goes forward to the menu in field 3. Without this test, Esc would
                // lead back into the menu and the user could not get out with it.
                scr.SELECT(k == key::Esc ? 1 : 3);
            } else if (k != key::Enter && k != key::F10 && k != 0) {
                // The prompt takes Enter, F10 or a key code of 0 as done and goes on towards field
                // 3. A different key that arrives here is refused with a beep, and selecting field
                // 2 keeps the page waiting at its prompt.
                rt().beep();
                scr.SELECT(2);
            }
        } else if (page.kind != Kind::Menu) {  // field 3: done
            // Tells the caller that the request is done. Only this way out clears the code; the
            // return on Pass::Leave does not, and neither does the menu.
            ACTIONCODE = 0;
            return;
        } else if (scr.CHOICE() >= 1 && scr.CHOICE() <= int(page.topics.size())) {
            // Choices count from 1 and the vector from 0: choice 3 is topics[2], the DELETING
            // page. The range test above keeps a choice of 0, or one past the last topic, from
            // reaching the index. After the topic page returns, the loop goes on and the menu
            // accepts again.
            call(page.topics[std::size_t(scr.CHOICE() - 1)].page);
        }
    }
}

}  // namespace

// Enters every page of the table in the directory, the form help menu and its topics alike. The
// order does not matter among them, because a topic is looked up by name only when it is chosen,
// but all have to be entered before the first one is called.
void registerHelpProcedures() {
    for (const HelpPage& page : pages()) {
        std::vector<ProcedureName> topics;
        // Collects the names this page can call, which go to the directory with it: four for the
        // form help menu, and an empty list for each of the others.
        for (const Topic& t : page.topics) topics.push_back(t.page);
        // The procedure keeps a reference to the entry and not a copy. It may run long after this
        // loop has ended, so the entry must outlive it; the static table in pages() guarantees
        // that, while a table returned by value would leave the reference dangling. topics is
        // local to this turn of the loop and is moved out, as it is not needed again.
        registerProcedure(
            page.name, [&page] { show(page); }, std::move(topics));
    }
}

}  // namespace dk
