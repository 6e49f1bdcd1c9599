// SPDX-License-Identifier: MIT
// Code page 437 as Unicode: the PC's 256 glyphs, 01-1F and 7F included
// (they are pictures on the PC, not control codes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dk::cp437 {

// The Unicode code point of a code page 437 byte (0 shows as a blank).
char32_t toUnicode(std::uint8_t b);
// The code page 437 byte for a code point, if the code page has it.
std::optional<std::uint8_t> fromUnicode(char32_t cp);

// UTF-8 of one byte, and of a whole string of code page 437 bytes.
std::string glyphUtf8(std::uint8_t b);
std::string toUtf8(std::string_view cp437);
// Code page 437 bytes of UTF-8 text; a character the code page lacks
// becomes '?'. With strict, such text (or broken UTF-8) gives nullopt.
std::string fromUtf8(std::string_view utf8);
std::optional<std::string> fromUtf8Strict(std::string_view utf8);

// The first character of UTF-8 text. Incomplete: the text ends inside
// the character (length is what there is of it); Invalid: the first byte
// does not start a well-formed character (length 1).
struct Utf8Char {
    enum Status { Ok, Incomplete, Invalid };
    Status status = Invalid;
    char32_t cp = 0;
    std::size_t length = 0;
};
Utf8Char decodeUtf8(std::string_view utf8);
// Appends the UTF-8 of a code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace dk::cp437
