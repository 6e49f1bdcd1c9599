// SPDX-License-Identifier: MIT
// Code page 437: the PC's 256 character glyphs as Unicode code points.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dk::cp437 {
namespace {

// Glyph of every byte. 00 is shown as a blank; 01-1F and 7F are the PC's
// pictures for those codes; FF is the non-breaking space.
constexpr std::array<char32_t, 256> kGlyph = {
    // 00-0F
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 10-1F
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 20-2F
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    // 30-3F
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    // 40-4F
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    // 50-5F
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    // 60-6F
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    // 70-7F
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 80-8F
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    // 90-9F
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    // A0-AF
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // B0-BF
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    // C0-CF
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    // D0-DF
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // E0-EF
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    // F0-FF
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

// The glyphs from 80 up, sorted by code point, for the way back.
struct Reverse {
    std::array<std::pair<char32_t, std::uint8_t>, 128> byCodePoint{};
    Reverse() {
        for (int b = 0x80; b < 0x100; ++b)
            byCodePoint[std::size_t(b - 0x80)] = {kGlyph[std::size_t(b)], std::uint8_t(b)};
        std::sort(byCodePoint.begin(), byCodePoint.end());
    }
};

const Reverse& reverse() {
    static const Reverse r;
    return r;
}

// The glyphs of 01-1F and 7F, found by a short search.
std::optional<std::uint8_t> pictureByte(char32_t cp) {
    for (int b = 1; b < 0x20; ++b)
        if (kGlyph[std::size_t(b)] == cp) return std::uint8_t(b);
    if (cp == kGlyph[0x7F]) return std::uint8_t(0x7F);
    return std::nullopt;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

Utf8Char decodeUtf8(std::string_view s) {
    if (s.empty()) return {Utf8Char::Incomplete, 0, 0};
    auto b0 = std::uint8_t(s[0]);
    if (b0 < 0x80) return {Utf8Char::Ok, b0, 1};
    int len;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {Utf8Char::Invalid, 0, 1};
    }
    // The second byte's range also rules out overlong forms, surrogates
    // and code points beyond 10FFFF, so a bad sequence is known early.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
    for (int i = 1; i < len; ++i) {
        if (std::size_t(i) >= s.size()) return {Utf8Char::Incomplete, 0, std::size_t(i)};
        auto b = std::uint8_t(s[std::size_t(i)]);
        if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return {Utf8Char::Invalid, 0, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min) return {Utf8Char::Invalid, 0, 1};
    return {Utf8Char::Ok, cp, std::size_t(len)};
}

char32_t toUnicode(std::uint8_t b) { return kGlyph[b]; }

std::optional<std::uint8_t> fromUnicode(char32_t cp) {
    // ASCII stands for itself, control codes included; the pictures of
    // 01-1F and 7F lead back to those bytes too.
    if (cp < 0x80) return std::uint8_t(cp);
    if (auto b = pictureByte(cp)) return b;
    const auto& table = reverse().byCodePoint;
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{cp, 0});
    if (it != table.end() && it->first == cp) return it->second;
    return std::nullopt;
}

std::string glyphUtf8(std::uint8_t b) {
    std::string out;
    appendUtf8(out, kGlyph[b]);
    return out;
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, kGlyph[std::uint8_t(c)]);
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        Utf8Char c = decodeUtf8(utf8);
        if (c.status == Utf8Char::Ok) {
            auto b = fromUnicode(c.cp);
            out += b ? char(*b) : '?';
            utf8.remove_prefix(c.length);
        } else {
            // Broken UTF-8: one '?' for the byte that does not fit.
            out += '?';
            utf8.remove_prefix(c.status == Utf8Char::Invalid ? c.length : utf8.size());
        }
    }
    return out;
}

std::optional<std::string> fromUtf8Strict(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        Utf8Char c = decodeUtf8(utf8);
        if (c.status != Utf8Char::Ok) return std::nullopt;
        auto b = fromUnicode(c.cp);
        if (!b) return std::nullopt;
        out += char(*b);
        utf8.remove_prefix(c.length);
    }
    return out;
}

}  // namespace dk::cp437
