// SPDX-License-Identifier: MIT
#include "term/display.h"

#include <algorithm>

namespace dk {

// Draws on the cells by 1-based row and column, clipping first because at() does no range check.
// The non-const at() advances the version on each call, while code that writes cells_ directly
// must call touch(). The colour override affects only show() and blank(), and clear() leaves it
// set.
void Display::clear() {
    cells_.fill(Cell{' ', 0x07});
    touch();
    curRow_ = curCol_ = 0;
}

void Display::show(int row, int col, std::string_view text, std::optional<std::uint8_t> attr) {
    if (row < 1 || row > kRows) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int c = col + int(i);
        // Text may start left of the screen: at col -1, "ABCD" loses A and B and shows C in column
        // 1.
        if (c < 1) continue;
        if (c > kCols) break;
        Cell& cell = at(row, c);
        cell.ch = std::uint8_t(text[i]);
        if (override_)
            cell.attr = *override_;
        else if (attr)
            cell.attr = *attr;
    }
}

void Display::blank(int row, int col, int rows, int cols) {
    for (int r = std::max(row, 1); r < row + rows && r <= kRows; ++r)
        for (int c = std::max(col, 1); c < col + cols && c <= kCols; ++c) {
            Cell& cell = at(r, c);
            cell.ch = ' ';
            if (override_) cell.attr = *override_;
        }
}

void Display::recolor(int row, int col, int rows, int cols, std::uint8_t attr) {
    for (int r = std::max(row, 1); r < row + rows && r <= kRows; ++r)
        for (int c = std::max(col, 1); c < col + cols && c <= kCols; ++c) at(r, c).attr = attr;
}

void Display::fill(int row, int col, int rows, int cols, std::uint8_t ch, std::uint8_t attr) {
    for (int r = std::max(row, 1); r < row + rows && r <= kRows; ++r)
        for (int c = std::max(col, 1); c < col + cols && c <= kCols; ++c) at(r, c) = Cell{ch, attr};
}

void Display::scroll(int row, int col, int rows, int cols, int count) {
    if (count == 0 || rows <= 0 || cols <= 0) return;
    int top = std::max(row, 1), bottom = std::min(row + rows - 1, kRows);
    int left = std::max(col, 1), right = std::min(col + cols - 1, kCols);
    // Only characters are blanked, so the uncovered rows keep the attributes they had before the
    // scroll.
    auto blankRow = [&](int r) {
        for (int c = left; c <= right; ++c) at(r, c).ch = ' ';
    };
    if (count > 0) {
        // Top down, so each source row is read before it is overwritten: rows 1-5 up by 2 copy 3,
        // 4, 5 to 1, 2, 3, then blank 4 and 5.
        for (int r = top; r <= bottom; ++r) {
            int src = r + count;
            if (src <= bottom)
                for (int c = left; c <= right; ++c) at(r, c) = at(src, c);
            else
                blankRow(r);
        }
    } else {
        int n = -count;
        // Moving down must go bottom up for the same reason.
        for (int r = bottom; r >= top; --r) {
            int src = r - n;
            if (src >= top)
                for (int c = left; c <= right; ++c) at(r, c) = at(src, c);
            else
                blankRow(r);
        }
    }
}

std::string Display::rowText(int row) const {
    std::string s(kCols, ' ');
    // The const at() is used here, so reading leaves the version alone.
    for (int c = 1; c <= kCols; ++c) s[c - 1] = char(at(row, c).ch);
    return s;
}

}  // namespace dk
