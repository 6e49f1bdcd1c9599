// SPDX-License-Identifier: MIT
// The run time the procedures stand on: the display, the keyboard, the
// clock and calendar, the bell and the stop box.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/printer.h"
#include "base/programend.h"
#include "base/values.h"
#include "term/backend.h"
#include "term/display.h"

namespace dk {

class Runtime {
public:
    static Runtime& get();

    // The terminal (or its stand-in) and the printer the procedures use;
    // null detaches.
    void attach(Backend* backend, Printer* printer = nullptr) {
        backend_ = backend;
        printer_ = printer;
        shown_.reset();
    }
    Backend& backend();
    Printer& printer();
    bool attached() const { return backend_ != nullptr; }
    bool hasPrinter() const { return printer_ != nullptr; }

    Display display;
    // KEYCODE(): the code of the last key pressed (0 after a screen opens
    // and after SELECT without a field).
    KeyCode lastKey = 0;

    // Shows the display as it is now; nothing to do when the backend
    // already shows it.
    void flush();
    // ASK: waits for a key; it becomes KEYCODE().
    KeyCode ask();
    // Reads a key for an editor (flushes first); timeoutMs < 0 waits for ever.
    KeyCode readKey(int timeoutMs = -1);
    // KEYBOARD(): code of the waiting key, 0 if none; the key stays.
    KeyCode keyboard();
    // Waits up to the given hundredths of a second for a key and gives its
    // code, 0 if none came; the key stays to be read.
    KeyCode waitKey(long hundredths);
    void beep();
    // A picture over the display: how the terminal draws one, the bytes
    // that draw it written over the cells it shows (the display shown
    // first), and afterwards every cell drawn afresh.
    Graphics graphics() { return backend().graphics(); }
    void overlay(std::string_view bytes);
    void repaint();
    // Whether the key last read came from a paste; drops the rest of it.
    bool pasted() { return backend().pasted(); }
    void dropPaste() { backend().dropPaste(); }
    Day today();
    long clock();

    // Puts the run time back as at program start (for tests).
    void reset();

private:
    Backend* backend_ = nullptr;
    Printer* printer_ = nullptr;
    // What the backend was last given: the display's version and cursor.
    struct Shown {
        std::uint64_t version;
        int cursorRow, cursorCol;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
};

inline Runtime& rt() { return Runtime::get(); }

// Puts everything the run time keeps back as at program start: the
// display and the last key, the screen stack, the armed keys and insert
// mode, and the error code of the last file operation. The backend and
// printer stay attached.
void resetRunTime();

// TODAY(): today's day number; CLOCK(): hundredths of a second since
// midnight, plus 1. Both come from the backend.
inline Day TODAY() { return rt().today(); }
inline long CLOCK() { return rt().clock(); }

// STOP: the stop box. Shows the message in quotes, cut to 46 characters,
// and "Press Esc to quit program, Enter to continue". Enter or Ctrl+Enter
// return; Esc, Ctrl+Esc or Ctrl+Q end the program (throws ProgramEnd with
// the whole message and a non-zero status).
void STOP(std::string_view message);

}  // namespace dk
