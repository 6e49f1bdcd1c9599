// SPDX-License-Identifier: MIT
// The selection dialogs: before an item browse lists anything, a pop-up
// window over it asks what to list. ASKDATES asks for the purchase-date
// range only; the other seven first have the user choose a category, an
// owner, a location or a combination of them from the pick lists, then
// ask for the range. The answers are left in the record buffers: the
// range in HTF.STARTDATE and HTF.ENDDATE, each choice in its lookup buffer
// and in the item buffer's field. The eight dialogs are one procedure;
// the table says what each asks for.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "items/dialogs.h"
#include "items/window.h"
#include "ui/screen.h"

namespace dk {

namespace {

// One thing to choose: its word in the instructions (which also names the
// field that shows the choice), where the choice is shown, and the pick
// list it is chosen from.
struct Choice {
    std::string_view word;
    int wordCol;
    Var item;    // the item buffer's field, which the browse reads
    Var lookup;  // the lookup buffer, in which the pick list leaves its entry
    KeyedFile& file;
    const Key& key;
    std::string_view picture;
    int shownCol;
    ProcedureName pickList;
};

const Choice& category() {
    static const Choice c{.word = "CATEGORY",
                          .wordCol = 38,
                          .item = HIF.ITEMCATEGORY,
                          .lookup = HIC.CATEGORY,
                          .file = ITEMCATS,
                          .key = HIC.CATEGORIZE,
                          .picture = "@S25",
                          .shownCol = 45,
                          .pickList = proc::CATEGORYVIEW};
    return c;
}
const Choice& owner() {
    static const Choice c{.word = "OWNER",
                          .wordCol = 39,
                          .item = HIF.OWNERNAME,
                          .lookup = HOF.OWNERNAME,
                          .file = OWNERS,
                          .key = HOF.OWNERIDENT,
                          .picture = "@S25",
                          .shownCol = 45,
                          .pickList = proc::OWNERVIEW};
    return c;
}
const Choice& location() {
    static const Choice c{.word = "LOCATION",
                          .wordCol = 38,
                          .item = HIF.ITEMLOCATION,
                          .lookup = HLF.LOCATION,
                          .file = LOCATION,
                          .key = HLF.LOCATOR,
                          .picture = "@S20",
                          .shownCol = 47,
                          .pickList = proc::LOCATIONVIEW};
    return c;
}

// A dialog: its choices in the order they are asked, and its window: 45
// columns at display row top, column 35, 5 rows a choice and 9 more high,
// of which one cell of the right shadow strip (at openRow) shows what
// lies beneath. ASKDATES has no choices and a window of its own.
struct Dialog {
    ProcedureName procedure;
    std::vector<const Choice*> choices;
    int top;
    int openRow;
};

const std::array<Dialog, 8>& dialogs() {
    static const std::array<Dialog, 8> all{{
        {.procedure = proc::ASKDATES},
        {.procedure = proc::ASKCATEGORY, .choices = {&category()}, .top = 3, .openRow = 3},
        {.procedure = proc::ASKLOCATION, .choices = {&location()}, .top = 3, .openRow = 3},
        {.procedure = proc::ASKOWNER, .choices = {&owner()}, .top = 3, .openRow = 3},
        {.procedure = proc::ASKCATOWNER, .choices = {&category(), &owner()}, .top = 3, .openRow = 8},
        {.procedure = proc::ASKCATLOC, .choices = {&category(), &location()}, .top = 3, .openRow = 8},
        {.procedure = proc::ASKOWNERLOC, .choices = {&owner(), &location()}, .top = 3, .openRow = 8},
        {.procedure = proc::ASKCOMBINED, .choices = {&category(), &owner(), &location()}, .top = 2, .openRow = 12},
    }};
    return all;
}

constexpr unsigned kDateEntry = opt::numberLock | opt::insert;

// Rows of inks put together in order; times(n, row) stands for n equal
// rows.
Rows inks(std::initializer_list<Rows> parts) {
    Rows all;
    for (const Rows& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
Rows times(int n, std::string_view row) { return Rows(std::size_t(n), row); }

// ---- ASKDATES ---------------------------------------------------------------------
// A window over the whole browse window (rows 2-24, columns 2-79), light
// grey around a box at rows 8-21, columns 43-72, with its shadow.

// f frame, p panel, g the grey around the box, s shadow.
const Legend kDatesInks = {{'f', 0x1F}, {'p', 0x31}, {'g', 0x79}, {'s', 0x08}};

ScreenDef datesScreen() {
    const Origin at{2, 2};
    return ScreenDef(23, 78, 2, 2, 0x08)
        .window()
        .paint(1, 1, 23, 78, 0x79)
        .picture(at.row(8), at.col(43),
                 {"┌────────────────────────────┐", "│                            │", "│  Display items purchased   │",
                  "│    during this period:     │", "│                            │", "│  Enter the STARTING DATE   │",
                  "│          ########          │", "│                            │", "│   Enter the ENDING DATE    │",
                  "│          ########          │", "│                            │", "│If correct, press ENTER key │",
                  "│ press CRTL & ESC to ABORT. │", "└────────────────────────────┘", ""},
                 inks({{"ffffffffffffffffffffffffffffff"},
                       times(12, "fppppppppppppppppppppppppppppfs"),
                       {"ffffffffffffffffffffffffffffffs", "ggsssssssssssssssssssssssssssss"}}),
                 kDatesInks, "#")
        .placeholder(at.row(20), at.col(71))
        .entry(at.row(14), at.col(54), "@D1", HTF.STARTDATE, kDateEntry, 0x70, 0x0F)
        .escape(CURRENT - 1)
        .entry(at.row(17), at.col(54), "@D1", HTF.ENDDATE, kDateEntry, 0x70, 0x0F)
        .placeholder(at.row(17), at.col(62))
        .pause(at.row(17), at.col(62));
}

// ---- The dialogs with choices --------------------------------------------------------
// A box of 44 columns (35-78) with its shadow: a block of four rows for
// each choice, each block followed by a blank row, the four date rows,
// then the abort line.

// f frame, p panel, a the arrows, w the abort line, s shadow.
const Legend kChoiceInks = {{'f', 0x1F}, {'p', 0x31}, {'a', 0x0F}, {'w', 0x1F}, {'s', 0x08}};
constexpr int kLeft = 35;

const Rows kBoxTop = {"┌──────────────────────────────────────────┐"};
const Rows kBoxTopInks = {"ffffffffffffffffffffffffffffffffffffffffffffs"};

const Rows kChoiceRows = {
    "│ Use ↑ or ↓ cursors keys to HIGHLIGHT the │", "│            you wish to view,  then press │",
    "│             ENTER to SELECT.             │", "│                                          │",
    "│                                          │",
};
const std::string_view kPanel = "fppppppppppppppppppppppppppppppppppppppppppfs";
const Rows kChoiceBlockInks = inks({{"fpppppappppapppppppppppppppppppppppppppppppfs"}, times(4, kPanel)});

const Rows kDateRows = {
    "│ Enter STARTING date for search  ######## │", "│             and press ENTER.             │",
    "│ Enter ENDING date for search    ######## │", "│      and press ENTER to begin search     │",
    "│                                          │", "│     press ConRToL & ESCape to ABORT.     │",
    "└──────────────────────────────────────────┘", "",
};
const Rows kDateInks =
    inks({times(5, kPanel),
          {"fpppppwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwpppppfs", "ffffffffffffffffffffffffffffffffffffffffffffs",
           "..sssssssssssssssssssssssssssssssssssssssssss"}});

constexpr int kChoiceBlock = 5;  // rows of a choice with the blank row after it

// Fields: 1 a placeholder on the abort line, one placeholder per choice
// under its display field, the dates, and a placeholder and a pause on
// the end date's row.
ScreenDef choiceScreen(const Dialog& d) {
    const int n = int(d.choices.size());
    const int dateRow = d.top + 1 + kChoiceBlock * n;  // the start date's row
    const int abortRow = dateRow + 5;
    const Origin at{d.top, kLeft};
    ScreenDef def = ScreenDef(abortRow - d.top + 3, 45, d.top, kLeft, 0x08).window();
    def.picture(1, 1, kBoxTop, kBoxTopInks, kChoiceInks).placeholder(at.row(abortRow), at.col(73));
    for (int i = 0; i < n; ++i) {
        const Choice& c = *d.choices[std::size_t(i)];
        const int block = d.top + 1 + kChoiceBlock * i;
        def.picture(at.row(block), 1, kChoiceRows, kChoiceBlockInks, kChoiceInks)
            .text(at.row(block + 1), at.col(c.wordCol), c.word, 0x1F)
            .display(at.row(block + 3), at.col(c.shownCol), c.picture, c.word, 0x71)
            .placeholder(at.row(block + 3), at.col(c.shownCol));
    }
    return def.picture(at.row(dateRow), 1, kDateRows, kDateInks, kChoiceInks, "#")
        .paint(at.row(d.openRow), at.col(kLeft + 44), 1, 1, BENEATH, Paint::SeeThrough)
        .entry(at.row(dateRow), at.col(69), "@D1", HTF.STARTDATE, kDateEntry, 0x71, 0x1F)
        .escape(CURRENT - 1)
        .entry(at.row(dateRow + 2), at.col(69), "@D1", HTF.ENDDATE, kDateEntry, 0x71, 0x1F)
        .placeholder(at.row(dateRow + 2), at.col(77))
        .pause(at.row(dateRow + 2), at.col(77));
}

ScreenDef dialogScreen(const Dialog& d) { return d.choices.empty() ? datesScreen() : choiceScreen(d); }

// ---- The dialog ------------------------------------------------------------------------

constexpr std::int16_t kSelect = 4;

// A choice field: the pick list, opened on the entry the item buffer
// names (or on the first entry not below it). Whether an entry was chosen.
bool choose(const Choice& c, Screen& scr) {
    c.lookup.setText(c.item.text());
    c.file.GET(c.key);
    const std::int16_t kept = ACTIONCODE;
    ACTIONCODE = kSelect;
    call(c.pickList);
    const bool chosen = ACTIONCODE == 0;
    if (chosen) {
        scr[c.word] = c.lookup.text();
        c.item.setText(c.lookup.text());
    }
    ACTIONCODE = kept;
    return chosen;
}

// Fields: 1 a placeholder, then one placeholder per choice (each calls
// its pick list the moment it is reached, from either side), the start
// and end dates, a placeholder that ends the dialog and a pause that is
// never reached.
void runDialog(const Dialog& d) {
    Screen scr(dialogScreen(d));
    rt().display.hideCursor();
    scr.DISPLAY();
    const int choices = int(d.choices.size());
    const int finish = choices + 4;
    for (;;) {
        if (!scr.passing())
            for (const Choice* c : d.choices) scr[c->word] = c->item.text();
        ALERT();
        ALERT(key::F10);
        ALERT(key::CtrlEsc);
        scr.ACCEPT();
        const KeyCode k = KEYCODE();
        if (k == key::CtrlEsc) return;
        if (k == key::F10) {
            scr.completeAll();
            continue;
        }
        const int f = scr.FIELD();
        if (f == 1) {
            if (k == key::Esc) return;
        } else if (f <= choices + 1) {
            // Left without a choice: back to the choice before, whose list
            // opens again, or to field 1, which leaves on Esc.
            if (!choose(*d.choices[std::size_t(f - 2)], scr)) scr.SELECT(CURRENT - 1);
        } else if (f == finish) {
            ACTIONCODE = 0;
            return;
        }
    }
}

}  // namespace

void registerDialogs() {
    for (const Dialog& d : dialogs()) {
        std::vector<ProcedureName> pickLists;
        for (const Choice* c : d.choices) pickLists.push_back(c->pickList);
        registerProcedure(
            d.procedure, [&d] { runDialog(d); }, std::move(pickLists));
    }
}

}  // namespace dk
