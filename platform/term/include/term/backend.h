// SPDX-License-Identifier: MIT
// What the run time needs from the machine: a place to show the 80 x 25
// cells and ring the bell, a keyboard, a clock and a calendar. The terminal
// backend talks to a real terminal; the headless backend serves the tests
// and the command line. The printer is a device of its own (base/printer.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/keys.h"
#include "base/types.h"

namespace dk {

constexpr int kRows = 25;
constexpr int kCols = 80;

// One display cell: a code page 437 character and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

using Cells = std::array<Cell, kRows * kCols>;

// What a terminal draws besides its cells, as it says when asked: pictures
// in kitty's graphics protocol, in sixels, or (every terminal) Unicode
// block symbols in the 16 colours; and the size of a cell in pixels, for
// the two that draw pixels.
struct Graphics {
    enum class Mode : std::uint8_t { Symbols, Sixels, Kitty };
    Mode mode = Mode::Symbols;
    int cellWidth = 10, cellHeight = 20;
    bool operator==(const Graphics&) const = default;
};

// Where the cells are shown and the bell rings.
class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    // Shows the cells; the cursor at (row, col), 1-based, or hidden when row is 0.
    virtual void present(const Cells& cells, int cursorRow, int cursorCol) = 0;
    virtual void beep() = 0;
    // How pictures can be drawn: the terminal is asked the first time,
    // and its answer kept. Block symbols where there is nothing to ask.
    virtual Graphics graphics() { return {}; }
    // Writes bytes straight over what the terminal shows (a picture drawn
    // over the cells); the next present draws every cell afresh. Until
    // then the terminal's backend draws the bytes again after a resize.
    virtual void overlay(std::string_view bytes) { (void)bytes; }
};

// The keyboard.
class KeySource {
public:
    enum class Take : bool { No, Yes };
    virtual ~KeySource() = default;
    // The next key. Waits up to timeoutMs for it (for ever when negative,
    // not at all when 0) and gives key::None when none came in time. With
    // Take::Yes the key is taken; otherwise it stays to be read again.
    virtual KeyCode nextKey(int timeoutMs, Take take) = 0;
    // Whether the key last taken came from a paste (the terminal's
    // bracketed paste).
    virtual bool pasted() const { return false; }
    // Drops what is left of the paste the key last taken came from.
    virtual void dropPaste() {}
};

// The clock and calendar.
class Clock {
public:
    virtual ~Clock() = default;
    // Today's day number.
    virtual Day today() = 0;
    // Hundredths of a second since midnight, plus 1.
    virtual long clock() = 0;
};

// What the run time needs of a terminal, or of a stand-in for one.
class Backend : public DisplaySink, public KeySource, public Clock {};

}  // namespace dk
