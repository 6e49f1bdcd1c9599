// Placeholder until the key decoder lands.
#include "platform/keydecoder.h"

namespace dk {
void KeyDecoder::feed(std::string_view bytes, long nowMs) {
    buf_ += bytes;
    lastByteMs_ = nowMs;
}
std::optional<KeyCode> KeyDecoder::next(long) {
    if (buf_.empty()) return std::nullopt;
    // Going through uint8_t keeps bytes from 0x80 up positive where char is signed: byte 0xE9
    // becomes 233.
    KeyCode k = KeyCode(std::uint8_t(buf_[0]));
    buf_.erase(0, 1);
    return k;
}
int KeyDecoder::pendingTimeoutMs(long) const { return -1; }
void KeyDecoder::reset() { buf_.clear(); }
}  // namespace dk
