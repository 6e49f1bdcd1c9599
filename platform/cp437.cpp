// Placeholder until the code page table lands.
#include "platform/cp437.h"

namespace dk::cp437 {
char32_t toUnicode(std::uint8_t b) { return b; }
std::optional<std::uint8_t> fromUnicode(char32_t cp) {
    // One byte holds 0 to 255, so a code point from 256 up has no answer; the cast below the limit
    // loses nothing.
    if (cp < 256) return std::uint8_t(cp);
    return std::nullopt;
}
std::string glyphUtf8(std::uint8_t b) { return std::string(1, char(b)); }
std::string toUtf8(std::string_view s) { return std::string(s); }
std::string fromUtf8(std::string_view s) { return std::string(s); }
std::optional<std::string> fromUtf8Strict(std::string_view s) { return std::string(s); }
}  // namespace dk::cp437
