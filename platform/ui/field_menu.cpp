// SPDX-License-Identifier: MIT
// Menus: a highlight over the items that follow the menu, moved by the
// arrows to the nearest item that way, by Tab in definition order and by
// a letter to the next item starting with it; the chosen item's text goes
// into the menu's variable and its number into CHOICE().
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fields.h"

namespace dk::fields {

namespace {

// The element indexes of the menu's items, in definition order.
std::vector<int> itemsOf(const Field& f) {
    std::vector<int> items;
    const auto& els = f.def().elements();
    for (std::size_t i = 0; i < els.size(); ++i)
        if (els[i].kind == Element::Kind::Item && els[i].menu == f.index()) items.push_back(int(i));
    return items;
}

// The item whose text equals the menu's variable, else the first.
int highlightFor(const Field& f, const std::vector<int>& items) {
    const auto& els = f.def().elements();
    const Var& v = f.element().var;
    const std::string current = v.text();
    for (int i : items) {
        std::string t = els[std::size_t(i)].text.substr(0, std::size_t(v.width()));
        t.resize(std::size_t(v.width()), ' ');
        if (t == current) return i;
    }
    return items.empty() ? -1 : items.front();
}

// The item is chosen: its text into the variable, its number (1 for the
// first) into CHOICE(); no item makes CHOICE() 0.
void chooseItem(const Field& f, const std::vector<int>& items, int item) {
    if (item < 0) {
        f.choose(0);
        return;
    }
    f.choose(int(std::find(items.begin(), items.end(), item) - items.begin()) + 1);
    f.element().var.setText(f.def().elements()[std::size_t(item)].text);
    f.drawItem(item, false);
}

// ---- Neighbours ------------------------------------------------------------------
// Which item each arrow goes to, as element indexes (-1 none). Rows count
// 80/25 times a column, as on the PC's display.

struct Links {
    int up = -1, down = -1, left = -1, right = -1;
};

struct Box {
    int index, row, col, last;
};
long distance(const Box& a, const Box& b) {
    long dr = long(std::abs(a.row - b.row)) * 80 / 25, dc = std::abs(a.col - b.col);
    return dr * dr + dc * dc;
}
bool overlaps(const Box& a, const Box& b) { return a.col <= b.last && b.col <= a.last; }

// The links of each item, in the order of `items`.
std::vector<Links> linkItems(const Field& f, const std::vector<int>& itemIndexes) {
    const auto& els = f.def().elements();
    std::vector<Box> items;
    for (int i : itemIndexes)
        items.push_back(Box{i, f.row(i, 1), f.col(i, 1), f.col(i, 1) + std::max(els[std::size_t(i)].cols, 1) - 1});
    std::vector<Links> links;
    // The best candidate by a key that is compared lexicographically;
    // ties go to the first item in definition order.
    auto best = [&](const Box& from, auto accept, auto key) {
        int found = -1;
        std::pair<long, long> bestKey{0, 0};
        for (const Box& b : items) {
            if (b.index == from.index || !accept(b)) continue;
            auto k = key(b);
            if (found < 0 || k < bestKey) {
                found = b.index;
                bestKey = k;
            }
        }
        return found;
    };
    auto byDistance = [&](const Box& from) {
        return [&from](const Box& b) { return std::pair<long, long>{distance(from, b), 0}; };
    };
    for (const Box& a : items) {
        Links& l = links.emplace_back();
        auto sameRow = [&](const Box& b) { return b.row == a.row; };
        auto colKey = [](const Box& b) { return std::pair<long, long>{b.col, 0}; };
        auto negColKey = [](const Box& b) { return std::pair<long, long>{-b.col, 0}; };
        l.right = best(
            a, [&](const Box& b) { return sameRow(b) && b.col > a.col; }, colKey);
        if (l.right < 0) l.right = best(a, sameRow, colKey);
        if (l.right < 0)
            l.right = best(
                a, [&](const Box& b) { return b.col > a.col; }, byDistance(a));
        l.left = best(
            a, [&](const Box& b) { return sameRow(b) && b.col < a.col; }, negColKey);
        if (l.left < 0) l.left = best(a, sameRow, negColKey);
        if (l.left < 0)
            l.left = best(
                a, [&](const Box& b) { return b.col < a.col; }, byDistance(a));
        auto offset = [&](const Box& b) { return long(std::abs(b.col - a.col)); };
        auto column = [&](const Box& b) { return overlaps(a, b); };
        l.down = best(
            a, [&](const Box& b) { return column(b) && b.row > a.row; },
            [&](const Box& b) {
                return std::pair<long, long>{b.row, offset(b)};
            });
        if (l.down < 0)  // wrap to the top of the column
            l.down = best(
                a, [&](const Box& b) { return column(b) && b.row < a.row; },
                [&](const Box& b) {
                    return std::pair<long, long>{b.row, offset(b)};
                });
        if (l.down < 0)
            l.down = best(
                a, [&](const Box& b) { return b.row > a.row; }, byDistance(a));
        l.up = best(
            a, [&](const Box& b) { return column(b) && b.row < a.row; },
            [&](const Box& b) {
                return std::pair<long, long>{-b.row, offset(b)};
            });
        if (l.up < 0)  // wrap to the bottom of the column
            l.up = best(
                a, [&](const Box& b) { return column(b) && b.row > a.row; },
                [&](const Box& b) {
                    return std::pair<long, long>{-b.row, offset(b)};
                });
        if (l.up < 0)
            l.up = best(
                a, [&](const Box& b) { return b.row < a.row; }, byDistance(a));
        if (l.right < 0)
            l.right = best(
                a, [](const Box&) { return true; }, byDistance(a));
        if (l.left < 0)
            l.left = best(
                a, [](const Box&) { return true; }, byDistance(a));
    }
    return links;
}

// ---- The editor ----------------------------------------------------------------------

FieldEnd acceptMenu(Field& f) {
    const std::vector<int> items = itemsOf(f);
    if (items.empty()) return FieldEnd::Forward;
    const auto& els = f.def().elements();
    const std::vector<Links> links = linkItems(f, items);
    int cur = highlightFor(f, items);
    auto position = [&](int item) { return int(std::find(items.begin(), items.end(), item) - items.begin()); };
    auto leave = [&](FieldEnd end) {
        switch (end) {
        case FieldEnd::Backward:
            f.drawItem(cur, false);
            f.choose(0);
            break;
        case FieldEnd::Alert:
            f.element().var.setText(els[std::size_t(cur)].text);
            f.drawItem(cur, false);
            f.choose(0);
            break;
        case FieldEnd::Forward: chooseItem(f, items, cur); break;
        }
        return end;
    };
    for (;;) {
        f.drawItem(cur, true);
        const KeyCode k = f.readKey();
        if (alerted(k)) return leave(FieldEnd::Alert);
        const Links& l = links[std::size_t(position(cur))];
        int to = -1;
        switch (k) {
        case key::Enter: return leave(FieldEnd::Forward);
        case key::Esc: return leave(FieldEnd::Backward);
        case key::Down:
            if (l.down < 0) return leave(FieldEnd::Forward);
            to = l.down;
            break;
        case key::Up:
            if (l.up < 0) return leave(FieldEnd::Backward);
            to = l.up;
            break;
        case key::Left: to = l.left; break;
        case key::Right: to = l.right; break;
        case key::Home: to = items.front(); break;
        case key::End: to = items.back(); break;
        case key::Tab: to = items[std::size_t((position(cur) + 1) % int(items.size()))]; break;
        case key::ShiftTab: to = items[std::size_t((position(cur) + int(items.size()) - 1) % int(items.size()))]; break;
        default:
            if (printable(k)) {
                const int count = int(items.size());
                for (int step = 1; step <= count && to < 0; ++step) {
                    int candidate = items[std::size_t((position(cur) + step) % count)];
                    const std::string& t = els[std::size_t(candidate)].text;
                    std::size_t first = t.find_first_not_of(' ');
                    if (first != std::string::npos && upper(t[first]) == upper(char(k))) to = candidate;
                }
            }
            if (to < 0) rt().beep();
            break;
        }
        if (to >= 0 && to != cur) {
            f.drawItem(cur, false);
            cur = to;
        }
    }
}

// Completed in a pass: the item the variable names is chosen.
bool completeMenu(Field& f) {
    const std::vector<int> items = itemsOf(f);
    chooseItem(f, items, highlightFor(f, items));
    return true;
}

}  // namespace

const FieldKind menuField{
    .accept = acceptMenu,
    .complete = completeMenu,
};

}  // namespace dk::fields
