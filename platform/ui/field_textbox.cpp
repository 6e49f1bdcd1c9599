// SPDX-License-Identifier: MIT
// The text box: a string edited over rows of the box's width, with the
// string entry's editing keys; Enter and Down go to the next row and
// complete on the last one, and words may wrap whole to the next row.
#include <algorithm>
#include <utility>

#include "fields.h"

namespace dk::fields {

namespace {

// A word that reaches the last column of a row, and is shorter than a
// row, moves whole to the start of the next row; the cursor goes with it.
// The word is measured whole: it may go on at the start of the next row.
void wrapWords(std::string& b, int& p, int rows, int cols) {
    const int size = rows * cols;
    for (int r = 0; r + 1 < rows; ++r) {
        const int end = (r + 1) * cols - 1;
        if (b[std::size_t(end)] == ' ') continue;
        int start = end;
        while (start > r * cols && b[std::size_t(start - 1)] != ' ') --start;
        int wordEnd = end;
        while (wordEnd + 1 < size && b[std::size_t(wordEnd + 1)] != ' ') ++wordEnd;
        if (start == r * cols || wordEnd + 1 - start >= cols) continue;  // not shorter than a row
        const int shift = end + 1 - start;
        if (b.find_first_not_of(' ', std::size_t(size - shift)) < std::size_t(size)) continue;  // no room
        b.insert(std::size_t(start), std::size_t(shift), ' ');
        b.erase(std::size_t(size), std::size_t(shift));
        if (p >= start) p = std::min(p + shift, size - 1);
    }
}

FieldEnd acceptTextBox(Field& f) {
    const Element& e = f.element();
    std::string& shown = f.shown();
    const bool upperCase = (e.options & opt::upper) != 0;
    TypingMode mode(e.options);
    Display& d = rt().display;
    const int row = f.row(f.index(), 1), col = f.col(f.index(), 1);
    const int rows = e.rows, cols = e.cols, size = rows * cols;
    // Only the box's cells are edited; a longer variable keeps its tail.
    std::string tail = shown.substr(std::size_t(size));
    std::string b = shown.substr(0, std::size_t(size));
    if (upperCase) toUpper(b);
    const std::string atEntry = b;
    int p = 0;
    if (const auto at = f.resumeCursor();
        at && at->first >= row && at->first < row + rows && at->second >= col && at->second < col + cols)
        p = (at->first - row) * cols + (at->second - col);
    bool full = false;  // the last cell was just typed: the cursor stands past it
    // Stores the box; false when a required box is blank.
    auto store = [&](bool forward) {
        shown = b + tail;
        return storeShown(f, forward);
    };
    for (;;) {
        for (int r = 0; r < rows; ++r)
            d.show(row + r, col, b.substr(std::size_t(r * cols), std::size_t(cols)), f.selected());
        d.setCursor(row + p / cols, col + p % cols);
        const KeyCode k = f.readKey();
        const bool wasFull = std::exchange(full, false);
        if (alerted(k)) {
            f.noteAlert();
            store(false);
            return leaveShown(f, FieldEnd::Alert);
        }
        const int r = p / cols, rowStart = r * cols, rowEnd = rowStart + cols;
        bool handled = true;
        switch (k) {
        case key::Enter:
        case key::Down:
            if (r + 1 < rows) {
                p = rowStart + cols;
            } else if (p == rowStart) {
                if (store(true)) return leaveShown(f, FieldEnd::Forward);
            } else {
                p = rowStart;
                if (k == key::Down) rt().beep();
            }
            break;
        case key::Up:
            if (r == 0)
                rt().beep();
            else
                p -= cols;
            break;
        case key::Esc:
            if (b == atEntry) return leaveShown(f, FieldEnd::Backward);
            b = atEntry;
            p = 0;
            break;
        case key::Home: p = rowStart; break;
        case key::End: {
            int last = rowEnd - 1;
            while (last >= rowStart && b[std::size_t(last)] == ' ') --last;
            p = std::min(last + 1, rowEnd - 1);
            break;
        }
        case key::Tab: p = std::min(rowStart + ((p - rowStart) / 8 + 1) * 8, rowEnd - 1); break;
        default:
            handled = editSpan(b, p, 0, size, k, upperCase);
            if (!handled && printable(k)) {
                handled = !wasFull && typeAt(b, p, size, upperCase ? upper(char(k)) : char(k));
                if (!handled) refuseKey();
                full = handled ? p == size : wasFull;  // a refused key moves nothing
                handled = true;
            }
            break;
        }
        if (!handled) {
            rt().beep();
            full = wasFull;
            continue;
        }
        if ((e.options & opt::wordWrap) && k != key::Del) wrapWords(b, p, rows, cols);
        p = std::min(p, size - 1);
    }
}

std::string showText(const Field& f) { return f.element().var.text(); }

// The box's rows, each its width of the text.
void drawBox(const Field& f) {
    const Element& e = f.element();
    const std::string& shown = f.shown();
    const int row = f.row(), col = f.col();
    for (int r = 0; r < e.rows; ++r) {
        std::string line = shown.substr(std::size_t(r * e.cols), std::size_t(e.cols));
        line.resize(std::size_t(e.cols), ' ');
        rt().display.show(row + r, col, line, f.color());
    }
}

}  // namespace

const FieldKind textBoxField{
    .accept = acceptTextBox,
    .complete = completeShown,
    .show = showText,
    .draw = drawBox,
};

}  // namespace dk::fields
