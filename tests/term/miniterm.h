// SPDX-License-Identifier: MIT
// A small terminal emulator for the tests that read what the terminal
// backend writes: enough of xterm for the backend's bytes. A sequence it
// does not know is noted in `unknown`, so that a test sees what it cannot
// check.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "term/backend.h"

namespace dk {

// Enough of xterm for what the backend writes: text in UTF-8, CR, LF, BEL,
// cursor moves, erase display, SGR colours and blink, the modes the backend
// sets, and the kitty and modifyOtherKeys requests. Autowrap waits at the
// right edge as xterm's does.
class MiniTerm {
public:
    struct Glyph {
        char32_t ch = U' ';
        int fg = -1, bg = -1;  // -1: the terminal's default
        bool blink = false;
        bool operator==(const Glyph&) const = default;
    };

    MiniTerm(int rows = kRows, int cols = kCols) : rows_(rows), cols_(cols), main_(cells()), alt_(cells()) {}

    void feed(std::string_view bytes) {
        pending_ += bytes;
        std::size_t i = 0;
        while (i < pending_.size()) {
            std::size_t used = step(std::string_view(pending_).substr(i));
            if (used == 0) break;
            i += used;
        }
        pending_.erase(0, i);
    }

    const Glyph& at(int row, int col) const { return screen()[std::size_t((row - 1) * cols_ + (col - 1))]; }
    std::u32string rowText(int row) const {
        std::u32string s;
        for (int c = 1; c <= cols_; ++c) s += at(row, c).ch;
        return s;
    }
    // Every cell of the display as a cell of the program shows it.
    ::testing::AssertionResult shows(const Cells& cells) const {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const Cell& want = cells[std::size_t((r - 1) * kCols + (c - 1))];
                Glyph expect{cp437::toUnicode(want.ch), want.attr & 15, (want.attr >> 4) & 7, bool(want.attr & 0x80)};
                if (!(at(r, c) == expect))
                    return ::testing::AssertionFailure() << "cell " << r << "," << c << " shows " << describe(at(r, c))
                                                         << ", not " << describe(expect);
            }
        return ::testing::AssertionSuccess();
    }

    // Every cell right of column 80 and below row 25 is a blank in the
    // terminal's default colours; otherwise the first that is not.
    std::string firstNonDefaultOutside() const {
        for (int r = 1; r <= rows_; ++r)
            for (int c = r <= kRows ? kCols + 1 : 1; c <= cols_; ++c)
                if (!(at(r, c) == Glyph{}))
                    return "cell " + std::to_string(r) + "," + std::to_string(c) + " shows " + describe(at(r, c));
        return {};
    }
    bool outsideIsDefault() const { return firstNonDefaultOutside().empty(); }

    static std::string describe(const Glyph& g) {
        char b[64];
        std::snprintf(b, sizeof b, "U+%04X fg %d bg %d%s", unsigned(g.ch), g.fg, g.bg, g.blink ? " blinking" : "");
        return b;
    }

    int row = 1, col = 1;
    bool cursorVisible = true, altScreen = false, paste = false;
    bool cursorKeysApplication = false, keypadApplication = false;
    int kittyDepth = 0, modifyOtherKeys = 0, bells = 0, scrolls = 0, regionScrolls = 0;
    bool protocolsOnlyOnAltScreen = true;  // pushed and popped while on the alternate screen
    std::vector<std::string> unknown;

private:
    std::vector<Glyph> cells() const { return std::vector<Glyph>(std::size_t(rows_ * cols_)); }
    std::vector<Glyph>& screen() { return altScreen ? alt_ : main_; }
    const std::vector<Glyph>& screen() const { return altScreen ? alt_ : main_; }

    // The rows top to bottom move one up (count 1) or down (-1); the row
    // brought in is blank in the background in force, as xterm does.
    void scrollRegion(int top, int bottom, int count) {
        auto& s = screen();
        const auto first = s.begin() + (top - 1) * cols_, end = s.begin() + bottom * cols_;
        if (count > 0) {
            std::copy(first + cols_, end, first);
            std::fill(end - cols_, end, Glyph{U' ', -1, bg_, false});
        } else {
            std::copy_backward(first, end - cols_, end);
            std::fill(first, first + cols_, Glyph{U' ', -1, bg_, false});
        }
    }

    void lineFeed() {
        if (row == bottom_ && (top_ != 1 || bottom_ != rows_)) {
            ++regionScrolls;
            scrollRegion(top_, bottom_, 1);
            return;
        }
        if (row < rows_) {
            ++row;
            return;
        }
        ++scrolls;
        scrollRegion(1, rows_, 1);
    }

    void put(char32_t ch) {
        if (wrap_) {
            col = 1;
            lineFeed();
            wrap_ = false;
        }
        screen()[std::size_t((row - 1) * cols_ + (col - 1))] = Glyph{ch, fg_, bg_, blink_};
        if (col == cols_) {
            wrap_ = true;
        } else {
            ++col;
        }
    }

    std::size_t step(std::string_view s) {
        auto b = std::uint8_t(s[0]);
        if (b == 0x1B) return escape(s);
        if (b == '\r') {
            col = 1;
            wrap_ = false;
        } else if (b == '\n') {
            lineFeed();
            wrap_ = false;
        } else if (b == 0x07) {
            ++bells;
        } else if (b >= 0x20) {
            cp437::Utf8Char c = cp437::decodeUtf8(s);
            if (c.status == cp437::Utf8Char::Incomplete) return 0;
            put(c.status == cp437::Utf8Char::Ok ? c.cp : U'\uFFFD');
            return c.length;
        }
        return 1;  // other controls (CAN) do nothing here
    }

    std::size_t escape(std::string_view s) {
        if (s.size() < 2) return 0;
        if (s[1] == 'M') {  // reverse index
            if (row == top_) {
                ++regionScrolls;
                scrollRegion(top_, bottom_, -1);
            } else if (row > 1) {
                --row;
            }
            wrap_ = false;
            return 2;
        }
        if (s[1] == '=' || s[1] == '>') {  // the keypad's application mode, on and off
            keypadApplication = s[1] == '=';
            return 2;
        }
        if (s[1] != '[') {
            unknown.emplace_back(s.substr(0, 2));
            return 2;
        }
        std::size_t j = 2;
        while (j < s.size() && std::uint8_t(s[j]) >= 0x20 && std::uint8_t(s[j]) <= 0x3F) ++j;
        if (j >= s.size()) return 0;
        char f = s[j];
        std::string_view body = s.substr(2, j - 2);
        char marker = !body.empty() && std::strchr("<=>?", body[0]) ? body[0] : 0;
        if (marker) body.remove_prefix(1);
        std::vector<int> p;
        std::string num;
        for (std::size_t k = 0; k <= body.size(); ++k) {
            if (k == body.size() || body[k] == ';') {
                p.push_back(num.empty() ? -1 : std::stoi(num));
                num.clear();
            } else {
                num += body[k];
            }
        }
        auto arg = [&p](std::size_t i, int dflt) { return i < p.size() && p[i] > 0 ? p[i] : dflt; };
        auto clampCursor = [this] {
            row = std::clamp(row, 1, rows_);
            col = std::clamp(col, 1, cols_);
            wrap_ = false;
        };
        if (marker == 0 && f == 'r') {  // the scroll region; the cursor goes home
            top_ = arg(0, 1);
            bottom_ = std::min(arg(1, rows_), rows_);
            row = col = 1;
            wrap_ = false;
        } else if (marker == 0 && f == 'H') {
            row = arg(0, 1);
            col = arg(1, 1);
            clampCursor();
        } else if (marker == 0 && f == 'C') {
            col += arg(0, 1);
            clampCursor();
        } else if (marker == 0 && f == 'D') {
            col -= arg(0, 1);
            clampCursor();
        } else if (marker == 0 && f == 'J' && arg(0, 0) == 2) {
            // Erased in the background in force, as xterm does.
            std::fill(screen().begin(), screen().end(), Glyph{U' ', -1, bg_, false});
        } else if (marker == 0 && f == 'm') {
            sgr(p);
        } else if (marker == '?' && (f == 'h' || f == 'l')) {
            bool on = f == 'h';
            for (int m : p) {
                if (m == 1) cursorKeysApplication = on;
                if (m == 25) cursorVisible = on;
                if (m == 2004) paste = on;
                if (m == 1049 && on != altScreen) {
                    altScreen = on;
                    if (on) alt_ = cells();
                }
            }
        } else if (marker == '>' && f == 'u') {
            ++kittyDepth;
            protocolsOnlyOnAltScreen &= altScreen;
        } else if (marker == '<' && f == 'u') {
            kittyDepth -= arg(0, 1);
            protocolsOnlyOnAltScreen &= altScreen;
        } else if (marker == '>' && f == 'm' && arg(0, 0) == 4) {
            modifyOtherKeys = p.size() > 1 && p[1] > 0 ? p[1] : 0;
            protocolsOnlyOnAltScreen &= altScreen;
        } else {
            unknown.emplace_back(s.substr(0, j + 1));
        }
        return j + 1;
    }

    void sgr(const std::vector<int>& p) {
        // ANSI colours count red, green, blue from the low bit; kept here
        // as PC colours (blue, green, red).
        static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int v : p) {
            if (v <= 0) {
                fg_ = bg_ = -1;
                blink_ = false;
            } else if (v >= 30 && v <= 37) {
                fg_ = kPc[v - 30];
            } else if (v >= 90 && v <= 97) {
                fg_ = kPc[v - 90] + 8;
            } else if (v >= 40 && v <= 47) {
                bg_ = kPc[v - 40];
            } else if (v == 39) {
                fg_ = -1;
            } else if (v == 49) {
                bg_ = -1;
            } else if (v == 5) {
                blink_ = true;
            } else if (v == 25) {
                blink_ = false;
            }
        }
    }

    int rows_, cols_;
    std::vector<Glyph> main_, alt_;
    bool wrap_ = false;
    int top_ = 1, bottom_ = rows_;  // the scroll region
    int fg_ = -1, bg_ = -1;
    bool blink_ = false;
    std::string pending_;
};

}  // namespace dk
