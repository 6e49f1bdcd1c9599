// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into the program's key codes.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "base/keys.h"

namespace dk {

class KeyDecoder {
public:
    // The function keys F11 to F20 (CSI 23 ~ to CSI 34 ~) mean different
    // keys in different terminals: the Linux console sends F13 to F20 for
    // Shift+F1 to Shift+F8, rxvt sends F11 to F20 for Shift+F1 to
    // Shift+F10. Plain CSI P is Delete in st (with its keypad in numeric
    // mode) and F1 in the kitty protocol. Everything else is read alike.
    enum class Dialect { Standard, Rxvt, St };
    // The dialect of a terminal by its TERM name.
    static Dialect dialectFor(std::string_view term);

    KeyDecoder() = default;
    explicit KeyDecoder(Dialect dialect) : dialect_(dialect) {}
    void setDialect(Dialect dialect) { dialect_ = dialect; }
    Dialect dialect() const { return dialect_; }

    // Feeds bytes read from the terminal at time nowMs (any monotonic
    // millisecond clock).
    void feed(std::string_view bytes, long nowMs);
    // Takes the next decoded key. A lone Esc (or an incomplete sequence)
    // is decided only once 50 ms have passed with nothing after it.
    std::optional<KeyCode> next(long nowMs);
    // Milliseconds until pending input must be decided by the wait, or -1
    // when nothing is pending.
    int pendingTimeoutMs(long nowMs) const;
    // Drops everything pending.
    void reset();

    // The paste the key last given by next() came from (a bracketed paste:
    // its printable characters, each a key), numbered from 1; 0 for a key
    // typed. Keys that follow with the same number belong to that paste.
    unsigned lastPaste() const { return lastPaste_; }
    // Drops what is left of that paste: its keys decoded and not yet
    // taken, and the rest of its text as it arrives, to its end.
    void dropPaste(unsigned paste);

    static constexpr int kEscWaitMs = 50;

    // What the terminal answered to the graphics query (kitty's graphics
    // query, then the primary device attributes): the answers are
    // swallowed like any other report and only noted here.
    struct Answers {
        bool primary = false;  // the device attributes came (they end the answers)
        bool sixels = false;   // attribute 4 among them
        bool kitty = false;    // kitty answered OK to the query of image 31
    };
    const Answers& answers() const { return answers_; }
    void clearAnswers() { answers_ = {}; }

private:
    void decode(bool force);
    Dialect dialect_ = Dialect::Standard;
    std::string buf_;
    long lastByteMs_ = 0;
    struct Decoded {
        KeyCode key;
        unsigned paste;  // 0: typed
    };
    std::deque<Decoded> keys_;
    bool inPaste_ = false;
    bool dropping_ = false;  // the open paste's text is dropped
    unsigned pastes_ = 0;    // the number of the last paste begun
    unsigned lastPaste_ = 0;
    std::string pasteTail_;
    Answers answers_;
};

}  // namespace dk
