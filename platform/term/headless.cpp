// SPDX-License-Identifier: MIT
#include "term/headless.h"

namespace dk {

HeadlessBackend::HeadlessBackend() { shown_.fill(Cell{' ', 0x07}); }

void HeadlessBackend::keys(std::initializer_list<KeyCode> codes) {
    for (KeyCode c : codes) queue_.push_back(c);
}

void HeadlessBackend::type(std::string_view text) {
    for (char c : text) queue_.push_back(KeyCode(std::uint8_t(c)));
}

void HeadlessBackend::bytes(std::string_view raw) {
    KeyDecoder decoder;
    long now = 0;
    decoder.feed(raw, now);
    now += KeyDecoder::kEscWaitMs + 10;
    while (auto k = decoder.next(now)) queue_.push_back(*k);
}

void HeadlessBackend::present(const Cells& cells, int cursorRow, int cursorCol) {
    shown_ = cells;
    curRow_ = cursorRow;
    curCol_ = cursorCol;
}

KeyCode HeadlessBackend::nextKey(int timeoutMs, Take take) {
    if (take == Take::No) {
        if (!queue_.empty()) return queue_.front();
        if (timeoutMs == 0) return key::None;
        // Nothing comes from a script while the program waits: the time passes.
        if (onRead) onRead(read_);
        clock_ += (timeoutMs + 9) / 10;
        return key::None;
    }
    if (onRead) onRead(read_);
    if (queue_.empty()) {
        if (timeoutMs >= 0) {
            clock_ += (timeoutMs + 9) / 10;
            return key::None;
        }
        throw ScriptExhausted();
    }
    KeyCode k = queue_.front();
    queue_.pop_front();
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
