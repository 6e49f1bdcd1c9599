// What the run time needs from the machine: a place to show the 80 x 25
// cells, a keyboard, a bell, a clock and a calendar. The terminal backend
// talks to a real terminal; the headless backend serves the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the cells; the cursor at (row, col), 1-based, or hidden when row is 0.
    virtual void present(const Cells& cells, int cursorRow, int cursorCol) = 0;
    // Waits for the next key and takes it. With timeoutMs >= 0, gives up
    // after that many milliseconds and returns key::None.
    virtual KeyCode readKey(int timeoutMs) = 0;
    // The code of the key waiting to be read, without taking it; key::None if none.
    virtual KeyCode peekKey() = 0;
    // Waits up to timeoutMs for a key and gives its code without taking
    // it; key::None when none came in time.
    virtual KeyCode waitKey(int timeoutMs) = 0;
    virtual void beep() = 0;
    // Today's day number.
    virtual Day today() = 0;
    // Hundredths of a second since midnight, plus 1.
    virtual long clock() = 0;
    // Sends bytes to the printer. Returns false with a reason when the
    // printer cannot take them.
    virtual bool print(std::string_view bytes, std::string& error) = 0;
    // The end of a printout: the printer may let go of the job.
    virtual void printDone() {}
};

}  // namespace dk
