// The field cycle of ACCEPT: which field comes next, entered marks,
// backing out, placeholders, SELECT and the complete-all pass.
#include <algorithm>

#include "ui/screen.h"

namespace dk {

KeyCode Screen::readKey() {
    KeyCode k = rt().readKey(-1);
    rt().lastKey = k;
    return k;
}

void Screen::SELECT(int n) {
    const int count = def_.fieldCount();
    n = std::clamp(n, 1, std::max(count, 1));
    next_ = n;
    selectedJump_ = true;
    if (n == lastField_) pass_ = false;
}

void Screen::SELECT(Relative r) { SELECT(lastField_ + r.offset); }

void Screen::SELECT() {
    pass_ = true;
    rt().lastKey = 0;
}

// Completes field n forward during a complete-all pass, without a key.
// Returns false when the field is required and blank or zero: the pass
// stops there and the field is accepted as usual.
bool Screen::completeInPass(int n) {
    const int ei = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(ei)];
    FieldState& s = state_[std::size_t(n - 1)];
    switch (e.kind) {
    case Element::Kind::Entry:
    case Element::Kind::TextBox: {
        if (e.isPlaceholder()) return true;
        // A date or number that an armed key left unread keeps what was
        // typed: the pass stops there with a beep, for it to be corrected.
        const bool typed = e.kind == Element::Kind::Entry && e.picture->kind != Picture::String && !readShown(n);
        if (!typed) {
            s.shown = showValue(n);
            if (e.options & opt::upper)
                std::transform(s.shown.begin(), s.shown.end(), s.shown.begin(), [](char c) { return upper(c); });
        }
        if (!storeShown(n, true)) {
            if (!typed) s.shown = showValue(n);
            return false;
        }
        drawField(n, false);
        return true;
    }
    case Element::Kind::Menu:
        chooseItem(n, highlightFor(ei));
        return true;
    case Element::Kind::Bar: {
        const RepeatGroup& g = def_.groups()[std::size_t(e.group)];
        g.index.setNumber(occurrenceOf(ei));
        return true;
    }
    default:  // a pause field
        return true;
    }
}

Screen::End Screen::acceptField(int n) {
    const Element& e = def_.elements()[std::size_t(def_.fieldElement(n))];
    switch (e.kind) {
    case Element::Kind::Entry:
        return e.picture->kind == Picture::Date ? editDate(n) : editEntry(n);
    case Element::Kind::Menu:
        return editMenu(n);
    case Element::Kind::Bar:
        return editBar(n);
    case Element::Kind::Pause:
        return editPause(n);
    default:
        return editTextBox(n);
    }
}

void Screen::ACCEPT() {
    const int count = def_.fieldCount();
    if (count == 0) return;
    int f = next_ == 0 ? count : next_;
    // A jump over fields forgets that the fields jumped over were entered.
    if (selectedJump_ && lastField_ > 0 && std::abs(f - lastField_) > 1)
        for (int i = std::min(f, lastField_) + 1; i < std::max(f, lastField_); ++i) state_[std::size_t(i - 1)].entered = false;
    selectedJump_ = false;
    choice_ = 0;
    for (;;) {
        const Element& e = def_.elements()[std::size_t(def_.fieldElement(f))];
        End end;
        if (e.isPlaceholder()) {
            if (pass_) rt().lastKey = 0;
            end = End::Forward;
        } else if (pass_ && completeInPass(f)) {
            state_[std::size_t(f - 1)].entered = true;
            rt().lastKey = 0;
            end = End::Forward;
        } else {
            pass_ = false;
            state_[std::size_t(f - 1)].entered = true;
            end = acceptField(f);
        }
        if (end != End::Backward) {
            lastField_ = f;
            next_ = f < count ? f + 1 : 0;
            if (next_ == 0) pass_ = false;
            return;
        }
        // Backed out: the escape target, else the nearest entered field
        // before this one, else field 1.
        int to = e.escape;
        if (to == 0) {
            to = 1;
            for (int i = f - 1; i >= 1; --i)
                if (state_[std::size_t(i - 1)].entered) {
                    to = i;
                    break;
                }
        }
        f = std::clamp(to, 1, count);
    }
}

}  // namespace dk
