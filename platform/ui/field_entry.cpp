// SPDX-License-Identifier: MIT
// The editing loop of every entry (string, number and date): the keys that
// end an entry or take back its edits are taken here, the others go to
// the entry's own editing.
#include "fields.h"

namespace dk::fields {

FieldEnd editEntry(Field& f, EntryEditing& editing) {
    const unsigned options = f.element().options;
    const bool autoComplete = (options & opt::autoComplete) != 0;
    TypingMode mode(options);
    std::string& shown = f.shown();
    const std::string atEntry = shown;
    for (;;) {
        editing.show();
        const KeyCode k = f.readKey();
        if (alerted(k)) {
            f.noteAlert();
            storeShown(f, false);
            return leaveShown(f, FieldEnd::Alert);
        }
        switch (k) {
        case key::Enter:
        case key::Down:
            if (storeShown(f, true)) return leaveShown(f, FieldEnd::Forward);
            editing.kept(false);
            continue;
        case key::Up: return leaveShown(f, FieldEnd::Backward);
        case key::Esc:
            if (shown == atEntry) return leaveShown(f, FieldEnd::Backward);
            shown = atEntry;
            editing.kept(true);
            continue;
        default: break;
        }
        if (editing.key(k) == EntryEditing::Step::Passed && autoComplete && storeShown(f, true))
            return leaveShown(f, FieldEnd::Forward);
    }
}

}  // namespace dk::fields
