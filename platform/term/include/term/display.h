// SPDX-License-Identifier: MIT
// The 25 x 80 display of cells that every screen draws on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "term/backend.h"

namespace dk {

class Display {
public:
    Display() { clear(); }

    void clear();
    Cell& at(int row, int col) {
        touch();
        return cells_[(row - 1) * kCols + (col - 1)];
    }
    const Cell& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
    static bool inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }

    // SHOW: writes code page 437 text from (row, col) along the row, cut at
    // the right edge. The attribute is the colour override when one is set,
    // else the given attribute, else the cell keeps its own.
    void show(int row, int col, std::string_view text, std::optional<std::uint8_t> attr = std::nullopt);
    // BLANK: fills the rectangle with blanks, in the override colour when
    // one is set, else in the attribute already beneath.
    void blank(int row, int col, int rows, int cols);
    void blank() { blank(1, 1, kRows, kCols); }
    // SCROLL: moves the rectangle's contents up by count rows (down when
    // count is negative); the rows left behind are blanked in place.
    void scroll(int row, int col, int rows, int cols, int count);
    // Sets attributes only, keeping the characters.
    void recolor(int row, int col, int rows, int cols, std::uint8_t attr);
    void fill(int row, int col, int rows, int cols, std::uint8_t ch, std::uint8_t attr);

    // SETCOLOR (fg, bg) and SETCOLOR ().
    void setColor(int fg, int bg) { override_ = std::uint8_t(((bg & 7) << 4) | (fg & 15)); }
    void clearColor() { override_.reset(); }
    std::optional<std::uint8_t> colorOverride() const { return override_; }
    // COLORAT: background colour 0-7 of a cell.
    int colorAt(int row, int col) const { return (at(row, col).attr >> 4) & 7; }

    // SETCURSOR (row, col) and SETCURSOR ().
    void setCursor(int row, int col) {
        curRow_ = row;
        curCol_ = col;
    }
    void hideCursor() { curRow_ = curCol_ = 0; }
    int cursorRow() const { return curRow_; }
    int cursorCol() const { return curCol_; }

    const Cells& cells() const { return cells_; }
    Cells save() const { return cells_; }
    void restore(const Cells& saved) {
        cells_ = saved;
        touch();
    }
    // Changes with every change to the cells (and may change without
    // one); no two displays share a version, so whoever shows the display
    // need not look again while it stays.
    std::uint64_t version() const { return version_; }

    // Text of one row as code page 437 bytes, and its attributes.
    std::string rowText(int row) const;

private:
    Cells cells_;
    std::optional<std::uint8_t> override_;
    int curRow_ = 0, curCol_ = 0;
    std::uint64_t version_ = 0;
    static inline std::uint64_t changes_ = 0;
    void touch() { version_ = ++changes_; }
};

}  // namespace dk
