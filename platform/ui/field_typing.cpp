// SPDX-License-Identifier: MIT
// The typing that string entry and the text box share: the editing keys
// over a span of the text, typing a character in insert or overwrite mode,
// and the mode a field forces while it is selected.
#include <algorithm>

#include "fields.h"

namespace dk::fields {

namespace {
char swapCase(char c) {
    if (c >= 'a' && c <= 'z') return char(c - 32);
    if (c >= 'A' && c <= 'Z') return char(c + 32);
    return c;
}
}  // namespace

void toUpper(std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return upper(c); });
}

TypingMode::TypingMode(unsigned options)
    : forced_((options & (opt::insert | opt::overwrite)) != 0), saved_(insertMode()) {
    if (options & opt::insert) setInsertMode(true);
    if (options & opt::overwrite) setInsertMode(false);
}

TypingMode::~TypingMode() {
    if (forced_) setInsertMode(saved_);
}

bool editSpan(std::string& b, int& p, int from, int to, KeyCode k, bool upperCase) {
    const int last = to - 1;
    auto blankFrom = [&](int i) { std::fill(b.begin() + i, b.begin() + to, ' '); };
    auto eraseAt = [&](int i) {
        b.erase(std::size_t(i), 1);
        b.insert(std::size_t(to - 1), 1, ' ');
    };
    switch (k) {
    case key::Left: p = std::max(from, p - 1); return true;
    case key::Right: p = std::min(last, p + 1); return true;
    case key::Backspace:
        if (p > from) eraseAt(--p);
        return true;
    case key::Del: eraseAt(p); return true;
    case key::Ins: setInsertMode(!insertMode()); return true;
    case key::ShiftTab: p = p == from ? from : from + ((p - from - 1) / 8) * 8; return true;
    case key::CtrlLeft:
        while (p > from && b[std::size_t(p - 1)] == ' ') --p;
        while (p > from && b[std::size_t(p - 1)] != ' ') --p;
        return true;
    case key::CtrlRight:
        while (p < last && b[std::size_t(p)] != ' ') ++p;
        while (p < last && b[std::size_t(p)] == ' ') ++p;
        return true;
    case key::CtrlHome:
        blankFrom(from);
        p = from;
        return true;
    case key::CtrlEnd: blankFrom(p); return true;
    case KeyCode(0x1C):  // Ctrl+\ swaps the case at the cursor
        if (upperCase) return false;
        b[std::size_t(p)] = swapCase(b[std::size_t(p)]);
        return true;
    default: return false;
    }
}

bool typeAt(std::string& b, int& p, int to, char c) {
    if (insertMode()) {
        if (b[std::size_t(to - 1)] != ' ') return false;
        b.erase(std::size_t(to - 1), 1);
        b.insert(std::size_t(p), 1, c);
    } else {
        b[std::size_t(p)] = c;
    }
    ++p;
    return true;
}

void refuseKey() {
    rt().beep();
    if (rt().pasted()) rt().dropPaste();
}

}  // namespace dk::fields
