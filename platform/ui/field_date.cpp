// SPDX-License-Identifier: MIT
// Date entry in the shape mm/dd/yy: the cursor moves over the six digit
// places, the slashes stay. '/' after a single digit of the month or day
// fills in its leading zero and goes on to the next part.
#include <algorithm>
#include <utility>

#include "fields.h"

namespace dk::fields {

namespace {

class DateEditing final : public EntryEditing {
public:
    explicit DateEditing(Field& f) : f_(f), b_(f.shown()), row_(f.row()), col_(f.col()) {
        b_.resize(8, ' ');
        b_[2] = b_[5] = '/';
        if (const auto at = f.resumeCursor(); at && at->first == row_)
            for (int i = 0; i < 6; ++i)
                if (col_ + kPlaces[i] == at->second) c_ = i;
    }

    void show() override {
        Display& d = rt().display;
        d.show(row_, col_, b_, f_.selected());
        d.setCursor(row_, col_ + kPlaces[c_]);
    }

    void kept(bool restored) override {
        if (restored) c_ = 0;
    }

    Step key(KeyCode k) override {
        const bool filledByPaste = std::exchange(pasteFilled_, false) && rt().pasted();
        switch (k) {
        case key::Left: c_ = std::max(0, c_ - 1); break;
        case key::Right: c_ = std::min(5, c_ + 1); break;
        case key::Home: c_ = 0; break;
        case key::End:
            c_ = 5;
            while (c_ > 0 && at(c_ - 1) == ' ' && at(c_) == ' ') --c_;
            break;
        case key::Tab:
            if (c_ < 4) {
                c_ = (c_ / 2 + 1) * 2;
                break;
            }
            c_ = 5;
            return Step::Passed;
        case key::ShiftTab: c_ = c_ % 2 == 1 ? c_ - 1 : std::max(0, c_ - 2); break;
        case key::Backspace:
            if (c_ > 0) shiftLeft(--c_);
            break;
        case key::Del: shiftLeft(c_); break;
        case key::Ins: setInsertMode(!insertMode()); break;
        case key::CtrlHome:
            for (int i = 0; i < 6; ++i) at(i) = ' ';
            c_ = 0;
            break;
        case key::CtrlEnd:
            for (int i = c_; i < 6; ++i) at(i) = ' ';
            break;
        case KeyCode('/'):
            if (c_ % 2 == 1 && c_ < 5 && at(c_ - 1) != ' ' && at(c_) == ' ') {
                at(c_) = at(c_ - 1);
                at(c_ - 1) = '0';
                ++c_;
            } else {
                refuseKey();
            }
            break;
        default:
            if (filledByPaste || !((k >= '0' && k <= '9') || k == ' ') || (insertMode() && at(5) != ' ')) {
                refuseKey();
                break;
            }
            if (insertMode())
                for (int i = 5; i > c_; --i) at(i) = at(i - 1);
            at(c_) = char(k);
            if (c_ < 5) {
                ++c_;
                break;
            }
            // A paste fills the field it starts in: the field stays, and
            // what of the paste does not fit is refused.
            if (rt().pasted()) {
                pasteFilled_ = true;
                break;
            }
            return Step::Passed;
        }
        return Step::Stay;
    }

private:
    static constexpr int kPlaces[6] = {0, 1, 3, 4, 6, 7};
    char& at(int i) { return b_[std::size_t(kPlaces[i])]; }
    void shiftLeft(int from) {
        for (int i = from; i < 5; ++i) at(i) = at(i + 1);
        at(5) = ' ';
    }

    Field& f_;
    std::string& b_;
    const int row_, col_;
    int c_ = 0;                 // the digit place the cursor is on
    bool pasteFilled_ = false;  // a paste typed the last place
};

FieldEnd acceptDate(Field& f) {
    DateEditing editing(f);
    return editEntry(f, editing);
}

std::string showDate(const Field& f) { return formatDate(*f.element().picture, Day(f.element().var.number())); }

// The day the text reads as; text without a digit (the slashes alone) is
// blank, no date, 0.
std::optional<std::int64_t> typedDate(const Field& f) {
    const std::string& shown = f.shown();
    const bool digits = shown.find_first_of("0123456789") != std::string::npos;
    if (auto day = parseDate(digits ? shown : std::string())) return std::int64_t(*day);
    return std::nullopt;
}

}  // namespace

const FieldKind dateEntry{
    .accept = acceptDate,
    .complete = completeShown,
    .show = showDate,
    .read = typedDate,
    .draw = drawEntry,
};

}  // namespace dk::fields
