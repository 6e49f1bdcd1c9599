// SPDX-License-Identifier: MIT
// What entries and text boxes share: the text they show of their
// variable, drawn, stored back, left, and completed in a complete-all pass.
#include "fields.h"

namespace dk::fields {

void displayShown(const Field& f) {
    const FieldKind& kind = f.kind();
    if (!kind.show) return;
    f.shown() = kind.show(f);
    kind.draw(f);
}

bool storeShown(const Field& f, bool forward) {
    const Element& e = f.element();
    const FieldKind& kind = f.kind();
    std::string& shown = f.shown();
    const bool required = forward && (e.options & opt::required);
    if (!kind.read) {
        std::string v = shown;
        if (forward && (e.options & opt::leftJustify)) {
            std::size_t first = v.find_first_not_of(' ');
            v = first == std::string::npos ? std::string() : v.substr(first);
            v.resize(shown.size(), ' ');
        }
        if (required && v.find_first_not_of(' ') == std::string::npos) return false;
        e.var.setText(v);
    } else {
        const std::optional<std::int64_t> v = kind.read(f);
        // Text that reads as no value (an impossible date) is not stored:
        // Enter beeps, and an armed key leaves it in the field to be
        // corrected, the variable keeping its value.
        if (!v) {
            if (forward) rt().beep();
            return false;
        }
        if (required && *v == 0) return false;
        e.var.setNumber(*v, e.picture->decimals);  // a date's picture has none
    }
    shown = kind.show(f);
    return true;
}

FieldEnd leaveShown(const Field& f, FieldEnd end) {
    rt().display.hideCursor();
    if (end == FieldEnd::Backward) f.shown() = f.kind().show(f);
    f.kind().draw(f);
    return end;
}

bool completeShown(Field& f) {
    const FieldKind& kind = f.kind();
    std::string& shown = f.shown();
    const bool typed = kind.read && !kind.read(f);
    if (!typed) {
        shown = kind.show(f);
        if (f.element().options & opt::upper) toUpper(shown);
    }
    if (!storeShown(f, true)) {
        if (!typed) shown = kind.show(f);
        return false;
    }
    kind.draw(f);
    return true;
}

void drawEntry(const Field& f) {
    // Unselected, a string shows from its first character; the editor
    // draws its own scrolled window.
    rt().display.show(f.row(), f.col(), formatString(*f.element().picture, f.shown()), f.color());
}

}  // namespace dk::fields
