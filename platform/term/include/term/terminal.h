// SPDX-License-Identifier: MIT
// The terminal backend: our own thin layer on termios and standard
// escape sequences. It shows the 80 x 25 cells (code page 437 as Unicode,
// 16 colours and blink), writing only the cells that changed, and reads
// keys through the key decoder. The terminal is put back as it was on
// every way out: the normal end, a stop box, and signals; a signal that
// asks the program to end (SIGTERM, SIGHUP, SIGINT) ends it through
// ProgramEnd, so that it closes what it has open.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "term/backend.h"

namespace dk {

// Works out the bytes that bring a terminal from the cells it shows to the
// next ones: only the changed cells, cursor moves and colour changes only
// where needed. The display sits at the top left of the terminal.
class TerminalPainter {
public:
    // The next paint draws every cell (at start, after a resize, after the
    // terminal was lent to someone else).
    // The cursor's state is then unknown too: whoever drew in between
    // (the notice of a terminal too small, the terminal taken back after a
    // stop) may have hidden it.
    void invalidate() {
        valid_ = false;
        cursorShown_ = -1;
    }
    std::string paint(const Cells& cells, int cursorRow, int cursorCol);

    // The SGR sequence for an attribute byte, given the one in force
    // (-1: unknown, kDefaultColours: the terminal's own after SGR 0).
    // Empty when nothing changes.
    static constexpr int kDefaultColours = -2;
    static std::string sgr(int attr, int current);

private:
    std::string moveString(int row, int col) const;
    // Scrolls the band of rows that moved one row up or down, when that
    // saves bytes, with the terminal's default colours in force; gives the
    // row it left blank, or 0.
    int scrollBand(std::string& out, const Cells& cells);
    void moveTo(std::string& out, int row, int col);
    Cells shown_{};
    bool valid_ = false;
    int attr_ = -1;          // the attribute in force on the terminal, -1 unknown, or kDefaultColours
    int row_ = 0, col_ = 0;  // where the terminal's cursor is, 0 unknown; col 81: past the edge
    int cursorShown_ = -1;   // -1 unknown
};

// TODAY() and CLOCK() of the terminal backend, for a moment of the
// machine's clock: the day number of the local date, and the hundredths of
// a second since local midnight, plus 1.
Day localDay(std::time_t seconds);
long localClock(std::time_t seconds, long nanoseconds);

// Ends the process by the signal, as its default action does (for a
// program that ended from ProgramEnd::signal once its files were closed).
[[noreturn]] void endBySignal(int sig);

class TerminalBackend : public Backend {
public:
    // Takes over the terminal on standard input and output. Returns null
    // with a reason when there is no terminal to take.
    static std::unique_ptr<TerminalBackend> open(std::string& error);
    // Puts the terminal back.
    ~TerminalBackend() override;

    void present(const Cells& cells, int cursorRow, int cursorCol) override;
    KeyCode nextKey(int timeoutMs, Take take) override;
    void beep() override;
    bool pasted() const override;
    void dropPaste() override;
    Day today() override;
    long clock() override;
    // Asks the terminal once: kitty's graphics query and the primary
    // device attributes, whose answer ends the wait (or kAnswerWaitMs).
    // Keys typed meanwhile stay to be read; the answers never become keys.
    Graphics graphics() override;
    void overlay(std::string_view bytes) override;

    // The query: kitty answers the first part when it draws its images,
    // every terminal answers the second.
    static constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
    static constexpr int kAnswerWaitMs = 500;

    struct Impl;

private:
    explicit TerminalBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dk
