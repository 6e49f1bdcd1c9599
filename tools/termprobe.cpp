// SPDX-License-Identifier: MIT
// termprobe: takes the terminal through the terminal backend, shows a test
// screen and reads keys; used by the terminal tests (a pseudo-terminal,
// tmux) and handy to try a terminal by hand.
//
//   termprobe [count]
//   termprobe overflow
//   termprobe busy
//   termprobe cursor
//   termprobe scroll DONEFILE
//   termprobe graphics
//
// Shows the screen and rings the bell once it is on the terminal. Then, for
// each of count keys (1 if not given), it reads the key, changes the one
// cell at row 12, column 40, and rings again. At the end it gives the
// terminal back and prints the codes of the keys it read and the backend's
// TODAY() and CLOCK(). "overflow" reads one key and then
// runs out of stack, for the test that a fatal signal gives the terminal
// back. "busy" shows the screen and then never looks at the keyboard, for
// the test that a signal asking the program to end ends it all the same.
// "cursor" reads one key as the plain probe does, with the text cursor
// shown at row 5, column 10, for the tests that the cursor comes back
// after the terminal was too small. "scroll" shows a list in a white
// panel with its bar on the last row and moves it up one row at a time, as
// a browse does, ten times; then it makes the file DONEFILE and waits for a
// key, for the test that nothing outside the 80 x 25 area changes in a real
// terminal. "graphics" asks the terminal how it draws pictures once the
// screen is shown (twice: the second answer is the one kept), rings the
// bell again, reads one key as the plain probe does and then prints
// "termprobe: graphics MODE WxH" (kitty, sixels or symbols, and the cell's
// size in pixels).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/programend.h"
#include "term/terminal.h"

namespace {

// The glyph line: box drawing, shading, letters, and the PC's pictures
// for control codes: ╔═╗ ░▒▓█ ßπ■ ☺♥⌂ Ç½
constexpr char kGlyphLine[] = "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xE1\xE3\xFE \x01\x03\x7F \x80\xAB";

void put(dk::Cells& cells, int row, int col, std::string_view text, std::uint8_t attr) {
    for (char c : text) {
        if (col > dk::kCols) break;
        cells[std::size_t((row - 1) * dk::kCols + (col - 1))] = dk::Cell{std::uint8_t(c), attr};
        ++col;
    }
}

// Calls itself until the stack runs out.
int deeper(volatile int& depth) {
    volatile char frame[4096];
    frame[0] = char(depth);
    frame[sizeof frame - 1] = frame[0];
    depth = depth + 1;
    if (depth < 0) return 0;  // never: the stack runs out first
    return deeper(depth) + frame[sizeof frame - 1];
}

// The list screen of "scroll": rows 5 to 20 of a white panel framed in
// red, items from the first, the bar on the last row.
dk::Cells listScreen(int first) {
    dk::Cells cells;
    cells.fill(dk::Cell{' ', 0x17});
    put(cells, 1, 1, std::string(dk::kCols, ' '), 0x1F);
    put(cells, 1, 3, "DOMUSTAK terminal probe", 0x1F);
    for (int r = 5; r <= 20; ++r) {
        const int n = first + r - 5;
        std::string row =
            "\xB3 ITEM " + std::to_string(n) + " " + std::string(std::size_t(1 + n % 30), char('A' + n % 26));
        row.resize(77, ' ');
        put(cells, r, 2, row + "\xB3", r == 20 ? 0x07 : 0x70);
        put(cells, r, 2, "\xB3", 0x4F);
        put(cells, r, 79, "\xB3", 0x4F);
    }
    return cells;
}

int scroll(dk::TerminalBackend& terminal, const char* doneFile) {
    for (int first = 1; first <= 11; ++first) {
        terminal.present(listScreen(first), 0, 0);
        const timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
    if (FILE* f = std::fopen(doneFile, "w")) std::fclose(f);
    try {
        terminal.nextKey(-1, dk::KeySource::Take::Yes);
    } catch (const dk::ProgramEnd& end) {
        return end.status;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool overflow = argc > 1 && std::string(argv[1]) == "overflow";
    const bool busy = argc > 1 && std::string(argv[1]) == "busy";
    const bool cursor = argc > 1 && std::string(argv[1]) == "cursor";
    const bool graphics = argc > 1 && std::string(argv[1]) == "graphics";
    const int cursorRow = cursor ? 5 : 0, cursorCol = cursor ? 10 : 0;
    int count = overflow || cursor || graphics ? 1 : busy ? 0 : argc > 1 ? std::atoi(argv[1]) : 1;
    std::string error;
    auto terminal = dk::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "termprobe: %s\n", error.c_str());
        return 2;
    }
    if (argc > 2 && std::string(argv[1]) == "scroll") return scroll(*terminal, argv[2]);
    dk::Cells cells;
    cells.fill(dk::Cell{' ', 0x07});
    put(cells, 1, 1, std::string(dk::kCols, ' '), 0x1F);
    put(cells, 1, 3, "DOMUSTAK terminal probe", 0x1F);
    put(cells, 3, 3, kGlyphLine, 0x1E);
    put(cells, 25, 80, "\xB2", 0x9E);  // the last cell, blinking
    terminal->present(cells, cursorRow, cursorCol);
    terminal->beep();

    dk::Graphics drawn;
    if (graphics) {
        try {
            drawn = terminal->graphics();
            if (!(terminal->graphics() == drawn)) std::fprintf(stderr, "termprobe: the second answer differs\n");
        } catch (const dk::ProgramEnd& end) {
            return end.status;
        }
        terminal->beep();
    }

    for (int i = 0; busy && i < 600; ++i) {  // a minute
        const timespec tenth{0, 100'000'000};
        nanosleep(&tenth, nullptr);
    }

    std::vector<dk::KeyCode> keys;
    try {
        for (int i = 0; i < count; ++i) {
            keys.push_back(terminal->nextKey(-1, dk::KeySource::Take::Yes));
            put(cells, 12, 40, std::string(1, char(0x80 + i % 0x30)), 0x4E);
            terminal->present(cells, cursorRow, cursorCol);
            terminal->beep();
        }
    } catch (const dk::ProgramEnd& end) {
        terminal.reset();
        if (end.signal != 0) dk::endBySignal(end.signal);
        std::fprintf(stderr, "termprobe: %s\n", end.message.c_str());
        return end.status;
    }
    if (overflow) {
        volatile int depth = 0;
        return deeper(depth);
    }
    const long today = terminal->today(), clock = terminal->clock();
    terminal.reset();  // the terminal is itself again before we print

    std::printf("termprobe: keys");
    for (dk::KeyCode k : keys) std::printf(" %04X", unsigned(k));
    std::printf("\n");
    std::printf("termprobe: today %ld clock %ld\n", today, clock);
    if (graphics) {
        const char* mode = drawn.mode == dk::Graphics::Mode::Kitty    ? "kitty"
                           : drawn.mode == dk::Graphics::Mode::Sixels ? "sixels"
                                                                      : "symbols";
        std::printf("termprobe: graphics %s %dx%d\n", mode, drawn.cellWidth, drawn.cellHeight);
    }
    return 0;
}
