// SPDX-License-Identifier: MIT
// A backend without a terminal, for the tests and the command line: keys
// come from a script (as key codes, or as raw terminal bytes through the
// key decoder), the clock and calendar are set by the caller, beeps are
// counted, the display can be read cell by cell, and as a printer it keeps
// the printed bytes.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/printer.h"
#include "term/backend.h"
#include "term/keydecoder.h"

namespace dk {

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class HeadlessBackend : public Backend, public Printer {
public:
    HeadlessBackend();

    // Queues keys by code.
    void keys(std::initializer_list<KeyCode> codes);
    void key(KeyCode code) { queue_.push_back({code, 0}); }
    // Queues each character of code page 437 text as its own key.
    void type(std::string_view text);
    // Queues raw terminal bytes; they are decoded as a terminal's would be,
    // including the Esc wait, and the keys of a bracketed paste are known
    // as pasted.
    void bytes(std::string_view raw);
    // Called before each key is read, with the number of keys read so far;
    // lets a test look at the display between keys.
    std::function<void(int)> onRead;

    void setToday(Day d) { today_ = d; }
    void setClock(long hundredths) { clock_ = hundredths; }
    int beeps() const { return beeps_; }
    int keysRead() const { return read_; }
    std::size_t keysLeft() const { return queue_.size(); }
    // The cells as last presented.
    const Cells& screen() const { return shown_; }
    int cursorRow() const { return curRow_; }
    int cursorCol() const { return curCol_; }
    // Bytes sent to the printer; a test may make the printer refuse.
    std::string printed;
    std::string printerError;
    // A printer that refuses each printout as a whole at its end, with
    // this reason, until the test clears it; printouts counts those taken,
    // cancels those given up.
    std::string jobError;
    std::string titled;  // the name of the last printout
    int printouts = 0, cancels = 0;

    // What graphics() answers (block symbols unless a test says otherwise),
    // how often it was asked, and every overlay written, in order. presents
    // counts the cells presented, so that a test sees them drawn again.
    Graphics graphicsAnswer;
    int graphicsAsked = 0;
    std::vector<std::string> overlays;
    int presents = 0;

    void present(const Cells& cells, int cursorRow, int cursorCol) override;
    Graphics graphics() override {
        ++graphicsAsked;
        return graphicsAnswer;
    }
    void overlay(std::string_view bytes) override { overlays.emplace_back(bytes); }
    KeyCode nextKey(int timeoutMs, Take take) override;
    bool pasted() const override { return takenPaste_ != 0; }
    void dropPaste() override;
    void beep() override { ++beeps_; }
    Day today() override { return today_; }
    long clock() override { return clock_; }
    bool print(std::string_view bytes, std::string& error) override;
    bool printDone(std::string& error) override;
    void title(std::string_view name) override { titled = name; }
    void cancel() override { ++cancels; }

private:
    struct Queued {
        KeyCode key;
        unsigned paste;  // 0: typed
    };
    std::deque<Queued> queue_;
    unsigned pastes_ = 0, takenPaste_ = 0;
    Cells shown_{};
    int curRow_ = 0, curCol_ = 0;
    int beeps_ = 0, read_ = 0;
    Day today_ = 70000;
    long clock_ = 1;
};

}  // namespace dk
