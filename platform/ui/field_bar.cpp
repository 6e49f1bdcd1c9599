// SPDX-License-Identifier: MIT
// Point bars: a highlight over one occurrence of the repeat group the bar
// stands in, moved over the occurrences that show something; where it
// stops goes into the group's index.
#include <vector>

#include "fields.h"

namespace dk::fields {

namespace {

// What the bar needs of its group: the occurrences, which are blank, and
// the highlight over one of them (the attributes beneath kept to be put
// back).
class Bar {
public:
    explicit Bar(const Field& f)
        : f_(f), group_(f.def().groups()[std::size_t(f.element().group)]), count_(group_.down * group_.across) {}

    int count() const { return count_; }
    const Var& index() const { return group_.index; }

    bool blank(int occurrence) const {
        const Element& e = f_.element();
        const Display& d = rt().display;
        const int top = f_.row(f_.index(), occurrence), left = f_.col(f_.index(), occurrence);
        for (int r = top; r < top + e.rows; ++r)
            for (int c = left; c < left + e.cols; ++c)
                if (Display::inside(r, c) && d.at(r, c).ch != ' ' && d.at(r, c).ch != 0) return false;
        return true;
    }

    void draw(int occurrence, bool on) {
        const Element& e = f_.element();
        Display& d = rt().display;
        const int top = f_.row(f_.index(), occurrence), left = f_.col(f_.index(), occurrence);
        if (on) saved_.clear();
        std::size_t i = 0;
        for (int r = top; r < top + e.rows; ++r)
            for (int c = left; c < left + e.cols; ++c) {
                if (!Display::inside(r, c)) continue;
                if (on) {
                    saved_.push_back(d.at(r, c).attr);
                    d.at(r, c).attr = f_.selected();
                } else if (i < saved_.size()) {
                    d.at(r, c).attr = saved_[i++];
                }
            }
    }

private:
    const Field& f_;
    const RepeatGroup& group_;
    const int count_;
    std::vector<std::uint8_t> saved_;
};

FieldEnd acceptBar(Field& f) {
    Bar bar(f);
    const int count = bar.count();
    int i = f.occurrence();
    int firstFull = 1;
    while (firstFull <= count && bar.blank(firstFull)) ++firstFull;
    if (firstFull > count) {  // nothing to stand on
        bar.index().setNumber(i);
        return FieldEnd::Forward;
    }
    if (bar.blank(i)) i = firstFull;
    auto leave = [&](FieldEnd end, int at) {
        bar.draw(i, false);
        if (end != FieldEnd::Backward) bar.index().setNumber(at);
        return end;
    };
    // The next occurrence in a direction that shows something; 0 or
    // count + 1 when the move runs off the group.
    auto step = [&](int from, int dir) {
        int j = from + dir;
        while (j >= 1 && j <= count && bar.blank(j)) j += dir;
        return j;
    };
    bar.draw(i, true);
    for (;;) {
        const KeyCode k = f.readKey();
        if (alerted(k)) return leave(FieldEnd::Alert, i);
        int to = i;
        switch (k) {
        case key::Up:
            to = step(i, -1);
            if (to < 1) return leave(FieldEnd::Forward, 1);
            break;
        case key::Down:
        case key::Tab:
            to = step(i, +1);
            if (to > count) return leave(FieldEnd::Forward, count);
            break;
        case key::ShiftTab:
            to = step(i, -1);
            if (to < 1) return leave(FieldEnd::Backward, i);
            break;
        case key::Home: to = firstFull; break;
        case key::End: to = step(count + 1, -1); break;
        case key::Esc: return leave(FieldEnd::Backward, i);
        case key::Enter:
        case key::Backspace:
        case key::PgUp:
        case key::PgDn:
        case key::Ins:
        case key::Del:
        case key::CtrlPgUp:
        case key::CtrlPgDn: return leave(FieldEnd::Forward, i);
        default:
            if (printable(k)) return leave(FieldEnd::Forward, i);
            rt().beep();
            break;
        }
        if (to != i) {
            bar.draw(i, false);
            i = to;
            bar.draw(i, true);
        }
    }
}

// Completed in a pass: the bar stays where the index is.
bool completeBar(Field& f) {
    f.def().groups()[std::size_t(f.element().group)].index.setNumber(f.occurrence());
    return true;
}

}  // namespace

const FieldKind pointBar{
    .accept = acceptBar,
    .complete = completeBar,
};

}  // namespace dk::fields
