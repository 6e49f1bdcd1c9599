// SPDX-License-Identifier: MIT
// The lookup record forms: add, change or delete one name of a lookup
// file, in a small panel over the browse that called them. The three
// forms are one procedure; the table says what differs.
#include <array>
#include <string>
#include <string_view>

#include "base/fileerrors.h"
#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "help/forms.h"
#include "lookups/forms.h"
#include "ui/screen.h"

namespace dk {

namespace {

// Runs the lookup forms from one table: forms() holds a row for each procedure, and
// registerLookupForms() binds each row to runForm(). The panel edits the name field directly, and
// when field 3 is reached perform() adds, changes or deletes according to the ACTIONCODE set by
// the caller. The calling browse clears or loads the record beforehand and reads ACTIONCODE
// afterwards, where 0 means that the form was carried through.
struct LookupForm {
    ProcedureName procedure;
    KeyedFile& file;
    Var name;
    std::string_view picture;
    std::string_view title;
    int titleCol;
    std::string_view label;
    int labelCol;
    int entryCol;
    // Stands just past the entry, at entryCol plus the picture's width: 13 + 20 = 33 for
    // LOCATIONFORM, 11 + 25 = 36 for the others.
    int closingCol;                              // the closing placeholder and the delete confirmation
    // Indexed by the action code less 1, so the order must follow codes 1, 2 and 3.
    std::array<std::string_view, 3> operations;  // adding, changing, deleting
};

// The table is static because the registered procedures keep references to its rows long after
// registration has returned.
const std::array<LookupForm, 3>& forms() {
    static const std::array<LookupForm, 3> all{{
        {.procedure = proc::LOCATIONFORM,
         .file = LOCATION,
         .name = HLF.LOCATION,
         .picture = "@S20",
         .title = "LOCATION INFORMATION FORM",
         .titleCol = 11,
         .label = "Location",
         .labelCol = 13,
         .entryCol = 13,
         .closingCol = 33,
         .operations = {"Adding to LOCATION", "Changing LOCATION", "Deleting from LOCATION"}},
        {.procedure = proc::CATFORM,
         .file = ITEMCATS,
         .name = HIC.CATEGORY,
         .picture = "@S25",
         .title = "CATEGORY INFORMATION FORM",
         .titleCol = 11,
         .label = "Category",
         .labelCol = 11,
         .entryCol = 11,
         .closingCol = 36,
         .operations = {"Adding to ITEMCATS", "Changing ITEMCATS", "Deleting from ITEMCATS"}},
        {.procedure = proc::OWNERFORM,
         .file = OWNERS,
         .name = HOF.OWNERNAME,
         .picture = "@S25",
         .title = "OWNER INFORMATION FORM",
         .titleCol = 12,
         .label = "Owner Name",
         .labelCol = 11,
         .entryCol = 11,
         .closingCol = 36,
         .operations = {"Adding to OWNERS", "Changing OWNERS", "Deleting from OWNERS"}},
    }};
    return all;
}

// f frame, c and m the cyan panels, w the white-on-blue body, s shadow.
const Legend kInks = {
    {'f', 0x39}, {'c', 0x30}, {'m', 0x31}, {'w', 0x1F}, {'s', 0x08, Paint::Recolor}, {'r', 0x79, Paint::Recolor},
};

// The order of the calls numbers the fields: the first placeholder is 1, the name entry 2, the
// closing placeholder 3 and the pause 4. runForm() tests for 3, so a field put in earlier would
// shift it.
ScreenDef formScreen(const LookupForm& f) {
    return dimmedScreen(0x1F)
        .picture(15, 5,
                 {"┌────────────────────────ESC = EXIT┐", "│                                  │▒",
                  "│                                  │▒", "│──────────────────────────────────┤▒",
                  "│                                  │▒", "│                                  │▒",
                  "│                                  │▒", "├───────────────────┬──────────────┤▒",
                  "│CRTL & ESC = ABORT │ ENTER = SAVE │▒", "└───────────────────┴──────────────┘▒",
                  "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
                 {"fffffffffffffffffffffffffccccccccccf", "fmmwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwmmfs",
                  "fmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmfs", "ffffffffffffffffffffffffffffffffffffs",
                  "fwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwfs", "fwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwfs",
                  "fwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwfs", "ffffffffffffffffffffffffffffffffffffs",
                  "fcccccccccccccccccccfccccccccccccccfs", "ffffffffffffffffffffffffffffffffffffs",
                  "rrsssssssssssssssssssssssssssssssssss"},
                 kInks)
        .text(16, f.titleCol, f.title)
        .string(17, 8, 30, "MESSAGE", 0x31)
        .text(19, f.labelCol, f.label)
        .placeholder(17, 38)
        .entry(20, f.entryCol, f.picture, f.name, opt::required | opt::upper | opt::leftJustify | opt::autoComplete,
               0x0F, 0x70)
        .placeholder(20, f.closingCol)
        .pause(20, f.closingCol);
}

// Field 3: the file operation of the action code. Whatever its outcome
// the form is done; a failure, whichever it is, is reported in the stop
// box first.
void perform(const LookupForm& f) {
    const int action = ACTIONCODE;
    switch (action) {
    case 1: f.file.ADD(); break;
    case 2: f.file.PUT(); break;
    case 3: f.file.DELETE(); break;
    // An unknown action code touches no file, yet counts as done.
    default: ACTIONCODE = 0; return;
    }
    // Tested directly after the operation, before another file call can replace the error code.
    if (ERRORCODE() != 0) STOP("Error: " + ERROR() + " " + std::string(f.operations[std::size_t(action - 1)]));
    // Zero even after a failure, so PageBrowse::callForm() reports the form as done and the browse
    // goes on to rebuild its page from the file.
    ACTIONCODE = 0;
}

void runForm(const LookupForm& f) {
    Screen scr(formScreen(f));
    rt().display.hideCursor();
    scr.DISPLAY();
    for (;;) {
        // 30 is the width of the MESSAGE string in formScreen().
        MESSAGELINE = CENTER(MESSAGELINE.view(), 30);
        // True, for example, with field 2 completed, no key and field 3 next; the message on the
        // screen is then left alone.
        const bool passingForward = scr.FIELD() > 1 && KEYCODE() == 0 && scr.FIELDINDEX() > scr.FIELD();
        if (!passingForward) scr["MESSAGE"] = MESSAGELINE;
        const Pass pass = formPass(scr, true);
        // Leaves without perform(), so nothing is written and ACTIONCODE is not zeroed here.
        if (pass == Pass::Leave) return;
        if (pass == Pass::Field && scr.FIELD() == 3) {
            perform(f);
            return;
        }
    }
}

}  // namespace

void registerLookupForms() {
    // Capturing by reference is sound only because f names an element of the static table, not a
    // copy local to the loop.
    for (const LookupForm& f : forms()) registerProcedure(f.procedure, [&f] { runForm(f); });
}

}  // namespace dk
