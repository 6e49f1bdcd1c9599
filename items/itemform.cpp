// SPDX-License-Identifier: MIT
// The item form, ITEMFORM and ITEMVIEW as one procedure; the table says
// what differs. The form edits the ITEMFILE buffer and its memo in place
// and writes them when it is completed.
#include "items/itemform.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "attachments/links.h"
#include "base/fileerrors.h"
#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "help/messages.h"
#include "items/attachwindow.h"
#include "items/window.h"
#include "ui/screen.h"

namespace dk {

namespace {

// A lookup check: the item field, the lookup file's name and key, and the
// field numbers below.
struct Lookup {
    int field;
    Var item;
    Var name;
    KeyedFile& file;
    const Key& key;
};

const std::array<Lookup, 3>& lookups() {
    static const std::array<Lookup, 3> all{{
        {.field = 6, .item = HIF.ITEMCATEGORY, .name = HIC.CATEGORY, .file = ITEMCATS, .key = HIC.CATEGORIZE},
        {.field = 7, .item = HIF.OWNERNAME, .name = HOF.OWNERNAME, .file = OWNERS, .key = HOF.OWNERIDENT},
        {.field = 8, .item = HIF.ITEMLOCATION, .name = HLF.LOCATION, .file = LOCATION, .key = HLF.LOCATOR},
    }};
    return all;
}

struct ItemForm {
    ProcedureName procedure;
    int shift;  // rows above ITEMFORM's
    bool tabs;  // the red tab strip above the box
    std::string_view title;
    int titleCol;
    std::array<ProcedureName, 3> lists;  // called for a category, owner, location not found
};

const std::array<ItemForm, 2>& forms() {
    static const std::array<ItemForm, 2> all{{
        {.procedure = proc::ITEMFORM,
         .shift = 0,
         .tabs = true,
         .title = "INVENTORY REPORT FORM",
         .titleCol = 31,
         .lists = {proc::CATEGORIES, proc::OWNERS, proc::LOCATIONS}},
        {.procedure = proc::ITEMVIEW,
         .shift = 1,
         .tabs = false,
         .title = "DOMUSTAK INVENTORY REPORT FORM",
         .titleCol = 26,
         .lists = {proc::CATEGORYVIEW, proc::OWNERVIEW, proc::LOCATIONVIEW}},
    }};
    return all;
}

// The writes of the three requests, and what the stop message says of each.
struct Write {
    void (KeyedFile::*write)();
    std::string_view operation;
};
const std::array<Write, 3> kWrites{{
    {.write = &KeyedFile::ADD, .operation = "Adding to ITEMFILE"},
    {.write = &KeyedFile::PUT, .operation = "Changing ITEMFILE"},
    {.write = &KeyedFile::DELETE, .operation = "Deleting from ITEMFILE"},
}};

constexpr int kName = 2, kSave = 12, kConfirm = 13;
// F6 opens the item's attachments; before the item's first save it says:
constexpr KeyCode kAttachKey = key::F(6);
constexpr std::string_view kSaveFirst = "Save the record first";
constexpr unsigned kText = opt::upper | opt::leftJustify | opt::autoComplete;

// y the frame and the bars, r the title strip, w the message line, g the
// panel, s the shadow, z its corners, t the tabs.
const Legend kInks = {
    {'y', 0x1E}, {'r', 0x74}, {'w', 0x1F}, {'g', 0x71}, {'s', 0x08, Paint::Recolor}, {'z', 0x00}, {'t', 0x4E},
};

// The attributes of the box, row by row: the bars with the title strip
// and the message line, the panel, the key bars, the shadow.
Rows boxInks() {
    Rows inks{"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyz",
              "yyyyyyyyyyyyyyyyyyyyyyrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrryyyyyyyyyyyyyyyyyyyyys",
              "yyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyys"};
    inks.insert(inks.end(), 13, "ygggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggys");
    inks.insert(inks.end(), 3, "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyys");
    inks.push_back("zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss");
    return inks;
}

// Display rows as ITEMFORM has them; ITEMVIEW stands one row higher.
ScreenDef formScreen(const ItemForm& f) {
    const Origin at{3, 3};
    auto row = [&](int displayRow) { return at.row(displayRow - f.shift); };
    auto col = [&](int displayCol) { return at.col(displayCol); };
    ScreenDef def = ScreenDef(f.tabs ? 21 : 20, 76, at.top, at.left, 0x71).window();
    if (f.tabs)
        def.picture(row(3), col(3), {""},
                    {"ttttttttttttt.................................................tttttttttttt.."}, kInks);
    def.picture(row(4), col(3),
                {"┌─────────────────────────────────────────────────────────────────────────┐",
                 "│ F-1 = HELP                                                   ESC = EXIT │",
                 "│ Today is ########    ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~                     │",
                 "│                                                                         │",
                 "│  Item Name  _________________________   Color  ____________________     │",
                 "│                                                                         │",
                 "│     Model  ____________________  Serial Number  ____________________    │",
                 "│                                                                         │",
                 "│ Category  _________________________   Owner  _________________________  │",
                 "│                                                                         │",
                 "│     Location/Room               Purchase Date               Item Cost   │",
                 "│     ____________________          ________                $__________   │",
                 "│                                                                         │",
                 "│  Notes:  ____________________________________________________________   │",
                 "│          ____________________________________________________________   │",
                 "│                                                                         │",
                 "├─────────────────────┬───────── RIN ####### ───────┬─────────────────────┤",
                 "│  F-5 = PRINT record │  CRTL & ESC = ABORT action  │  F-10 = SAVE record │",
                 "└─────────────────────┴─────────────────────────────┴─────────────────────┘"},
                boxInks(), kInks, "#~_");
    return def.text(row(5), col(f.titleCol), f.title)
        .display(row(6), col(14), "@D1", "TODAY")
        .string(row(6), col(26), 30, "MESSAGE", 0x1F)
        .display(row(20), col(40), "@N7", "RIN")
        .placeholder(row(20), col(47))
        .entry(row(8), col(17), "@S25", HIF.ITEMNAME, opt::required | kText, 0x70, 0x0F)
        .entry(row(8), col(52), "@S20", HIF.ITEMCOLOR, kText, 0x70, 0x0F)
        .entry(row(10), col(16), "@S20", HIF.ITEMMODEL, kText, 0x70, 0x0F)
        .entry(row(10), col(53), "@S20", HIF.ITEMSERIALNO, kText, 0x70, 0x0F)
        .entry(row(12), col(15), "@S25", HIF.ITEMCATEGORY, kText, 0x70, 0x0F)
        .entry(row(12), col(50), "@S25", HIF.OWNERNAME, kText, 0x70, 0x0F)
        .entry(row(15), col(9), "@S20", HIF.ITEMLOCATION, kText, 0x70, 0x0F)
        .entry(row(15), col(39), "@D1", HIF.PURCHASEDATE,
               opt::required | opt::numberLock | opt::autoComplete | opt::insert, 0x70, 0x0F)
        .entry(row(15), col(64), "@N10.2", HIF.ITEMCOST, opt::required | opt::numberLock | opt::autoComplete, 0x70,
               0x0F)
        .textBox(row(17), col(14), 2, 60, HIF.NOTES, opt::upper | opt::wordWrap, 0x70, 0x0F)
        .placeholder(row(17), col(74))
        .pause(row(17), col(74));
}

// A category, owner or location not in its list opens the list to pick
// one from; without a pick the field must be corrected.
void check(Screen& scr, const Lookup& l, ProcedureName list) {
    l.name.setText(l.item.text());
    l.file.GET(l.key);
    if (ERRORCODE() == 0) return;
    const int kept = ACTIONCODE;
    ACTIONCODE = 4;
    call(list);
    if (ACTIONCODE == 0) {
        l.item.setText(l.name.text());
        scr.DISPLAY(l.field);
    } else {
        scr.SELECT(l.field);
    }
    ACTIONCODE = std::int16_t(kept);
}

// Help, the printout and the attachments, from any field; the form goes
// on where it was. The printout and the attachments work in the item
// buffer, so the values on the form are kept around them, and the record
// the form writes stays current.
void sideCall(Screen& scr, const std::function<void()>& what) {
    scr.UPDATE(scr.FIELD());
    const int kept = ACTIONCODE;
    const ItemRecord record = HIF.RECORD;
    const Str<120> notes = HIF.NOTES;
    const long current = ITEMFILE.POINTER();
    what();
    if (current != 0 && ITEMFILE.POINTER() != current) ITEMFILE.GET(current);
    HIF.RECORD = record;
    HIF.NOTES = notes;
    ACTIONCODE = std::int16_t(kept);
    scr.SELECT(scr.FIELD());
}

// F6: the files kept with the item, for an item already saved; an item
// being added has none yet, and the message line says so. The form comes
// back as it was, its cursor where it stood.
void attachments(Screen& scr, const ItemForm& f) {
    if (ACTIONCODE == 1) {
        scr.UPDATE(scr.FIELD());
        MESSAGELINE = kSaveFirst;
        rt().beep();
        scr.SELECT(scr.FIELD());
        scr.resumeAfterAlert();
        return;
    }
    const std::int32_t rin = HIF.RIN;
    const int top = 4 - f.shift;  // the box's top border, as formScreen draws it
    sideCall(scr, [rin, top] { attachmentsWindow(rin, top); });
    scr.resumeAfterAlert();  // the cursor where it stood
}

// Field 12: the request carried out. False when the form stays open (a
// duplicate number, shown on the message line).
bool save(Screen& scr) {
    const int action = ACTIONCODE;
    if (action < 1 || action > int(kWrites.size())) {
        ACTIONCODE = 0;
        return true;
    }
    const Write& w = kWrites[std::size_t(action - 1)];
    const std::int32_t rin = HIF.RIN;
    (ITEMFILE.*w.write)();
    if (ERRORCODE() == err::DuplicateKey) {
        MESSAGELINE = ERROR();
        scr.SELECT(kSave);  // ends an F10 pass, which would only come back here
        scr.SELECT(kName);
        return false;
    }
    if (ERRORCODE() != 0) STOP("Error: " + ERROR() + " " + std::string(w.operation));
    // A deleted item's links go after it (ITEMDOCS is a file of its own:
    // no transaction spans the two). Should that fail, or the program stop
    // between the two, opening ITEMDOCS removes the links left without
    // their item; the attached files stay until they are pruned.
    if (w.write == &KeyedFile::DELETE && ERRORCODE() == 0) {
        attach::removeLinksOf(rin);
        clearError();
    }
    ACTIONCODE = 0;
    return true;
}

// The message line, the number and the date, shown on every pass but
// those of an F10 pass moving on through the fields.
void showStatus(Screen& scr) {
    MESSAGELINE = CENTER(MESSAGELINE.view(), 30);
    if (scr.FIELD() > 1 && KEYCODE() == 0 && scr.FIELDINDEX() > scr.FIELD()) return;
    scr["MESSAGE"] = MESSAGELINE;
    scr["RIN"] = HIF.RIN;
    scr["TODAY"] = TODAY();
}

void runForm(const ItemForm& f) {
    Screen scr(formScreen(f));
    rt().display.hideCursor();
    scr.DISPLAY();
    for (;;) {
        showStatus(scr);
        ALERT();
        ALERT(key::F10);
        ALERT(key::CtrlEsc);
        ALERT(key::F1);
        ALERT(key::F5);
        ALERT(kAttachKey);
        scr.ACCEPT();
        const KeyCode k = KEYCODE();
        if (k == key::F1 || k == key::F5) {
            const ProcedureName procedure = k == key::F1 ? proc::FORMHELP : proc::PRINTFORM;
            sideCall(scr, [procedure] { call(procedure); });
            continue;
        }
        if (k == kAttachKey) {
            attachments(scr, f);
            continue;
        }
        if (k == key::CtrlEsc) return;
        if (const std::string_view m = actionMessage(ACTIONCODE); !m.empty()) MESSAGELINE = m;
        if (k == key::F10 && scr.FIELD() != kConfirm) {
            scr.completeAll();
            continue;
        }
        const int field = scr.FIELD();
        if (field == 1) {
            if (k == key::Esc) return;
            if (ACTIONCODE == 3) scr.SELECT(kConfirm);
        } else if (field == kSave) {
            if (save(scr)) return;
        } else if (field == kConfirm) {
            if (k == key::Enter || k == key::F10)
                scr.SELECT(kSave);
            else
                rt().beep();
        } else {
            for (std::size_t i = 0; i < lookups().size(); ++i)
                if (lookups()[i].field == field) check(scr, lookups()[i], f.lists[i]);
        }
    }
}

}  // namespace

void registerItemForms() {
    for (const ItemForm& f : forms())
        registerProcedure(f.procedure, [&f] { runForm(f); }, {f.lists.begin(), f.lists.end()});
}

}  // namespace dk
