// SPDX-License-Identifier: MIT
// Golden screens: the expected cells of the display written the way the
// screens are drawn on paper, as text rows (UTF-8, converted to code page
// 437) over attribute rows of legend letters.
//
//     const golden::Screen kBox{
//         6, 4,  // display row and column of the first cell
//         {"╔══╗",
//          "║hi║"},
//         {"bbbb.",
//          "bccbe"},
//         {{'b', 0x1B}, {'c', 0x1F}, {'e', 0x08, golden::kKept}}};
//     EXPECT_TRUE(golden::matches(backend.screen(), kBox, &before));
//
// In an attribute row, '.' is a cell the screen must not have touched: it
// shows what `beneath` held, character and attribute. A letter marked
// kKept has the letter's attribute over the character beneath (shadows,
// dimmed surroundings). Every other cell shows the text row's character
// (a blank past the row's end) in the letter's attribute. Cells outside
// the rows take the `outside` letter ('.' by default: untouched). On a
// mismatch the message gives, for each wrong row, both text rows and both
// attribute rows (the shown attributes written with the same legend, '?'
// for one it lacks), then the first wrong cells in hexadecimal.
//
// golden::Fixture runs the run time on the headless backend and keeps the
// display as it was at every key read, so that a test can compare each
// screen the user saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "term/backend.h"
#include "term/headless.h"
#include "ui/runtime.h"
#include "ui/screen.h"

namespace dk::golden {

inline constexpr bool kKept = true;

struct Ink {
    char letter;
    std::uint8_t attr;
    bool keptChar = false;
};

struct Screen {
    int top = 1, left = 1;
    std::vector<std::string> text;
    std::vector<std::string> attrs;
    std::vector<Ink> legend;
    char outside = '.';
};

namespace detail {

inline const Ink* ink(const Screen& g, char letter) {
    for (const Ink& i : g.legend)
        if (i.letter == letter) return &i;
    return nullptr;
}

inline char letterOf(const Screen& g, std::uint8_t attr) {
    for (const Ink& i : g.legend)
        if (i.attr == attr) return i.letter;
    return '?';
}

inline std::string hex(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

}  // namespace detail

// Compares all 25 x 80 cells of `shown` with the golden screen.
inline ::testing::AssertionResult matches(const Cells& shown, const Screen& g, const Cells* beneath = nullptr) {
    std::ostringstream out;
    int wrongCells = 0;
    auto cell = [](const Cells& cs, int r, int c) -> const Cell& { return cs[std::size_t((r - 1) * kCols + (c - 1))]; };
    std::vector<std::string> texts;
    for (const std::string& t : g.text) texts.push_back(cp437::fromUtf8(t));
    for (int r = 1; r <= kRows; ++r) {
        const int gr = r - g.top;
        const bool inRows = gr >= 0 && gr < int(g.attrs.size());
        std::string wantText, gotText, wantAttr, gotAttr, cells;
        bool rowWrong = false;
        for (int c = 1; c <= kCols; ++c) {
            const int gc = c - g.left;
            const bool inside = inRows && gc >= 0 && gc < int(g.attrs[std::size_t(gr)].size());
            if (!inside && !inRows && g.outside == '.' && !beneath) continue;
            const char letter = inside ? g.attrs[std::size_t(gr)][std::size_t(gc)] : g.outside;
            const Cell& got = cell(shown, r, c);
            Cell want;
            if (letter == '.') {
                if (!beneath) {
                    if (!inside) continue;
                    return ::testing::AssertionFailure() << "the golden screen has '.' cells but no screen beneath";
                }
                want = cell(*beneath, r, c);
            } else {
                const Ink* i = detail::ink(g, letter);
                if (!i) return ::testing::AssertionFailure() << "letter '" << letter << "' is not in the legend";
                want.attr = i->attr;
                if (i->keptChar) {
                    if (!beneath) return ::testing::AssertionFailure() << "kept characters need a screen beneath";
                    want.ch = cell(*beneath, r, c).ch;
                } else {
                    const std::string& t = gr >= 0 && gr < int(texts.size()) ? texts[std::size_t(gr)] : std::string();
                    want.ch = inside && gc < int(t.size()) ? std::uint8_t(t[std::size_t(gc)]) : std::uint8_t(' ');
                }
            }
            wantText += char(want.ch);
            gotText += char(got.ch);
            wantAttr += letter == '.' ? '.' : letter;
            gotAttr += (letter == '.' && got == want) ? '.' : detail::letterOf(g, got.attr);
            if (!(got == want)) {
                rowWrong = true;
                if (++wrongCells <= 12)
                    cells += "  col " + std::to_string(c) + ": want '" + cp437::glyphUtf8(want.ch) + "' " +
                             detail::hex(want.attr) + ", got '" + cp437::glyphUtf8(got.ch) + "' " +
                             detail::hex(got.attr) + "\n";
            }
        }
        if (rowWrong)
            out << "display row " << r << ":\n  want text: " << cp437::toUtf8(wantText)
                << "\n  got  text: " << cp437::toUtf8(gotText) << "\n  want attr: " << wantAttr
                << "\n  got  attr: " << gotAttr << "\n"
                << cells;
    }
    if (wrongCells == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrongCells << " cells differ\n" << out.str();
}

// A copy of the golden screen with what a screen shows over its drawing:
// withText writes UTF-8 text over the text rows from display row, col on
// (a value shown where the drawing has marks, such as a date over
// "########"); withInk gives count cells from row, col the letter of
// `ink`, which joins the legend when its letter is new (the highlighted
// item of a menu). The rows themselves stay as they are drawn on paper.
inline Screen withText(Screen g, int row, int col, std::string_view utf8) {
    const std::size_t r = std::size_t(row - g.top), c = std::size_t(col - g.left);
    if (g.text.size() <= r) g.text.resize(r + 1);
    std::string t = cp437::fromUtf8(g.text[r]);
    const std::string put = cp437::fromUtf8(utf8);
    if (t.size() < c + put.size()) t.resize(c + put.size(), ' ');
    t.replace(c, put.size(), put);
    g.text[r] = cp437::toUtf8(t);
    return g;
}

inline Screen withInk(Screen g, int row, int col, int count, Ink ink) {
    const std::size_t r = std::size_t(row - g.top), c = std::size_t(col - g.left);
    std::string& a = g.attrs.at(r);
    if (a.size() < c + std::size_t(count)) a.resize(c + std::size_t(count), g.outside);
    a.replace(c, std::size_t(count), std::size_t(count), ink.letter);
    if (!detail::ink(g, ink.letter)) g.legend.push_back(ink);
    return g;
}

// A case of a table of test cases prints as its name (bring it in with
// `using golden::PrintTo;` where the cases are declared).
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A fresh run time on the headless backend; `shots` holds the display at
// every key read (a test may replace backend.onRead).
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        rt().attach(&backend, &backend);
        resetRunTime();
        backend.onRead = [this](int) { shots.push_back(backend.screen()); };
    }
    void TearDown() override { rt().attach(nullptr); }
    void queue(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) backend.key(k);
    }
    HeadlessBackend backend;
    std::vector<Cells> shots;
};

}  // namespace dk::golden
