// SPDX-License-Identifier: MIT
// Fuzzes the key decoder: any bytes, cut into pieces that arrive at any
// times. The decoder must not crash, must give only codes of the key-code
// table or characters, must not hold back more than a sequence's worth of
// input once the wait is over, and must decide everything in the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "term/keydecoder.h"

namespace {

bool isKeyCode(dk::KeyCode k) {
    using namespace dk;
    if (k == key::None) return false;
    if (k < 0x100) return true;  // a character
    if (k >= key::Esc && k <= key::CtrlSpace) return true;
    for (KeyCode base : {KeyCode(0x0800), KeyCode(0x0E00), KeyCode(0x0A00), KeyCode(0x0C00)})
        if (k > base && k <= base + 12) return true;
    if (k >= 0x0241 && k <= 0x025A) return true;  // Ctrl+A-Z
    if (k >= 0x0441 && k <= 0x045A) return true;  // Alt+A-Z
    if (k >= 0x0430 && k <= 0x0439) return true;  // Alt+0-9
    return k == 0x042D || k == 0x043D;            // Alt+- Alt+=
}

void check(bool ok) {
    if (!ok) std::abort();
}

// Input: pieces of [length byte][gap byte][bytes...]: each piece is fed
// gap milliseconds after the one before, to a decoder of each dialect.
void decodeAll(const std::uint8_t* data, std::size_t size, dk::KeyDecoder::Dialect dialect) {
    dk::KeyDecoder d(dialect);
    long now = 0;
    std::size_t i = 0;
    while (i + 2 <= size) {
        std::size_t len = data[i];
        now += data[i + 1];
        i += 2;
        len = std::min(len, size - i);
        d.feed(std::string_view(reinterpret_cast<const char*>(data + i), len), now);
        i += len;
        int pending = d.pendingTimeoutMs(now);
        check(pending >= -1 && pending <= dk::KeyDecoder::kEscWaitMs);
        while (auto k = d.next(now)) check(isKeyCode(*k));
    }
    now += dk::KeyDecoder::kEscWaitMs;
    while (auto k = d.next(now)) check(isKeyCode(*k));
    // Everything is decided once the wait is over, except an open paste,
    // which waits for its end.
    check(d.pendingTimeoutMs(now) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto dialect : {dk::KeyDecoder::Dialect::Standard, dk::KeyDecoder::Dialect::Rxvt, dk::KeyDecoder::Dialect::St})
        decodeAll(data, size, dialect);
    return 0;
}
