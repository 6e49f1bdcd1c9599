// SPDX-License-Identifier: MIT
#include "term/headless.h"

#include <algorithm>

namespace dk {

// Plays a scripted keyboard, clock, screen and printer. Keys queue with a paste number, 0 when
// typed; taking one in nextKey() records its number, which pasted() and dropPaste() then go by.
// Besides setClock(), time moves only when a read with a timeout finds the queue empty.
HeadlessBackend::HeadlessBackend() { shown_.fill(Cell{' ', 0x07}); }

void HeadlessBackend::keys(std::initializer_list<KeyCode> codes) {
    for (KeyCode c : codes) key(c);
}

void HeadlessBackend::type(std::string_view text) {
    for (char c : text) key(KeyCode(std::uint8_t(c)));
}

void HeadlessBackend::bytes(std::string_view raw) {
    KeyDecoder decoder;
    long now = 0;
    decoder.feed(raw, now);
    // Reading past the wait makes the decoder settle a trailing lone Esc now instead of holding
    // it.
    now += KeyDecoder::kEscWaitMs + 10;
    // The decoder numbers its pastes from 1; here they follow those of
    // the bytes queued before.
    unsigned last = pastes_;
    while (auto k = decoder.next(now)) {
        // With 2 pastes queued earlier, the decoder's paste 1 becomes 3; pastes_ must stay
        // unchanged until the loop ends.
        const unsigned paste = decoder.lastPaste() == 0 ? 0 : pastes_ + decoder.lastPaste();
        last = std::max(last, paste);
        queue_.push_back({*k, paste});
    }
    pastes_ = last;
}

void HeadlessBackend::dropPaste() {
    // Typed keys carry 0, so without this test a typed key would drop all the other typed ones.
    if (takenPaste_ == 0) return;
    std::erase_if(queue_, [this](const Queued& q) { return q.paste == takenPaste_; });
}

void HeadlessBackend::present(const Cells& cells, int cursorRow, int cursorCol) {
    ++presents;
    shown_ = cells;
    curRow_ = cursorRow;
    curCol_ = cursorCol;
}

KeyCode HeadlessBackend::nextKey(int timeoutMs, Take take) {
    if (take == Take::No) {
        if (!queue_.empty()) return queue_.front().key;
        if (timeoutMs == 0) return key::None;
        // Nothing comes from a script while the program waits: the time passes.
        if (onRead) onRead(read_);
        // Milliseconds round up to hundredths: 25 ms adds 3.
        clock_ += (timeoutMs + 9) / 10;
        return key::None;
    }
    // Runs before the queue is checked, so keys the callback adds can serve this read.
    if (onRead) onRead(read_);
    if (queue_.empty()) {
        if (timeoutMs >= 0) {
            clock_ += (timeoutMs + 9) / 10;
            return key::None;
        }
        throw ScriptExhausted();
    }
    const Queued q = queue_.front();
    queue_.pop_front();
    takenPaste_ = q.paste;
    const KeyCode k = q.key;
    ++read_;
    return k;
}

bool HeadlessBackend::printDone(std::string& error) {
    if (!jobError.empty()) {
        error = jobError;
        return false;
    }
    ++printouts;
    return true;
}

bool HeadlessBackend::print(std::string_view bytes, std::string& error) {
    if (!printerError.empty()) {
        error = printerError;
        return false;
    }
    printed.append(bytes);
    return true;
}

}  // namespace dk
