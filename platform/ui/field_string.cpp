// SPDX-License-Identifier: MIT
// String entry: text typed from the left in insert or overwrite mode, in a
// window that scrolls over a variable wider than the field. Number entry
// types its digits with the same editing.
#include <algorithm>
#include <utility>

#include "fields.h"

namespace dk::fields {

namespace {

class FromTheLeft final : public EntryEditing {
public:
    FromTheLeft(Field& f, bool (*takes)(const Field&, KeyCode))
        : f_(f),
          takes_(takes),
          b_(f.shown()),
          upper_((f.element().options & opt::upper) != 0),
          width_(int(b_.size())),
          shownWidth_(f.element().picture->width),
          row_(f.row()),
          col_(f.col()) {
        if (f.element().options & opt::cursorAtEnd) {
            const std::size_t last = b_.find_last_not_of(' ');
            p_ = last == std::string::npos ? 0 : std::min(int(last) + 1, width_ - 1);
        }
        if (const auto at = f.resumeCursor();
            at && at->first == row_ && at->second >= col_ && at->second < col_ + std::min(shownWidth_, width_))
            p_ = at->second - col_;
    }

    // Scrolls only as far as needed to keep the cursor in the window: with 10 places shown and
    // offset_ 0, p_ 12 makes offset_ 3 and puts the cursor on the tenth place.
    void show() override {
        if (p_ < offset_) offset_ = p_;
        if (p_ >= offset_ + shownWidth_) offset_ = p_ - shownWidth_ + 1;
        std::string visible = b_.substr(std::size_t(offset_), std::size_t(shownWidth_));
        visible.resize(std::size_t(shownWidth_), ' ');
        Display& d = rt().display;
        d.show(row_, col_, visible, f_.selected());
        d.setCursor(row_, col_ + p_ - offset_);
    }

    void kept(bool restored) override {
        full_ = false;
        if (restored) p_ = 0;
    }

    Step key(KeyCode k) override {
        const bool wasFull = std::exchange(full_, false);
        switch (k) {
        case key::Home: p_ = 0; return Step::Stay;
        case key::End: {
            std::size_t last = b_.find_last_not_of(' ');
            p_ = last == std::string::npos ? 0 : std::min(int(last) + 1, width_ - 1);
            return Step::Stay;
        }
        case key::Tab:
            if ((p_ / 8 + 1) * 8 < width_) {
                p_ = (p_ / 8 + 1) * 8;
                return Step::Stay;
            }
            p_ = width_ - 1;
            return Step::Passed;
        default: break;
        }
        if (editSpan(b_, p_, 0, width_, k, upper_)) return Step::Stay;
        const bool allowed = printable(k) && !wasFull && takes_(f_, k);
        if (!allowed || !typeAt(b_, p_, width_, upper_ ? upper(char(k)) : char(k))) {
            refuseKey();
            full_ = wasFull;  // a refused key moves nothing
            return Step::Stay;
        }
        if (p_ < width_) return Step::Stay;
        p_ = width_ - 1;
        full_ = true;
        // A paste fills the field it starts in: the field stays, and what
        // of the paste does not fit is refused with it.
        return rt().pasted() ? Step::Stay : Step::Passed;
    }

private:
    Field& f_;
    bool (*takes_)(const Field&, KeyCode);
    // The field's own text, edited in place; width_ is its size at construction, so it must keep
    // that size during editing.
    std::string& b_;
    const bool upper_;
    const int width_, shownWidth_, row_, col_;
    int p_ = 0, offset_ = 0;
    bool full_ = false;  // the last place was just typed: the cursor stands past it
};

bool anyCharacter(const Field&, KeyCode) { return true; }

FieldEnd acceptString(Field& f) { return typeFromTheLeft(f, anyCharacter); }

std::string showString(const Field& f) { return f.element().var.text(); }

}  // namespace

// The shown text must have its full width before this call, as acceptNumber sees to by padding.
FieldEnd typeFromTheLeft(Field& f, bool (*takes)(const Field&, KeyCode)) {
    if (f.element().options & opt::upper) toUpper(f.shown());
    FromTheLeft editing(f, takes);
    return editEntry(f, editing);
}

// Without a .read, storeShown stores the text itself and takes all blanks as missing when the
// field is required.
const FieldKind stringEntry{
    .accept = acceptString,
    .complete = completeShown,
    .show = showString,
    .draw = drawEntry,
};

}  // namespace dk::fields
