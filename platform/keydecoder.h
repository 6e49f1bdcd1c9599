// Turns the bytes a terminal sends into the program's key codes.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace dk {

class KeyDecoder {
public:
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

    static constexpr int kEscWaitMs = 50;

private:
    void decode(bool force);
    std::string buf_;
    long lastByteMs_ = 0;
    std::deque<KeyCode> keys_;
    bool inPaste_ = false;
    std::string pasteTail_;
};

}  // namespace dk
