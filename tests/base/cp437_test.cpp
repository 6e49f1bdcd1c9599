// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/cp437.h"

namespace dk {
namespace {

// Spot rows for every range of the code page.
struct GlyphRow {
    // Unsigned, so the rows from 0x80 up keep their values; a test casts to char only where it
    // builds a string.
    std::uint8_t byte;
    char32_t glyph;
    // The same character as glyph, spelled a second time in UTF-8, so the code point functions and
    // the UTF-8 functions are each checked against a literal and not against one another.
    const char* utf8;
};

// Each row is checked in both directions, so byte 00 cannot have one: it shows as a space, and a
// space has to lead back to 0x20.
const GlyphRow kGlyphs[] = {
    {0x01, U'\u263A', "\u263A"},  // ☺
    {0x02, U'\u263B', "\u263B"},  // ☻
    {0x03, U'\u2665', "\u2665"},  // ♥
    {0x07, U'\u2022', "\u2022"},  // •
    {0x08, U'\u25D8', "\u25D8"},  // ◘
    {0x0A, U'\u25D9', "\u25D9"},  // ◙
    {0x0D, U'\u266A', "\u266A"},  // ♪
    {0x0F, U'\u263C', "\u263C"},  // ☼
    {0x10, U'\u25BA', "\u25BA"},  // ►
    {0x13, U'\u203C', "\u203C"},  // ‼
    {0x14, U'\u00B6', "\u00B6"},  // ¶
    {0x15, U'\u00A7', "\u00A7"},  // §
    {0x18, U'\u2191', "\u2191"},  // ↑
    {0x1B, U'\u2190', "\u2190"},  // ←
    {0x1C, U'\u221F', "\u221F"},  // ∟
    {0x1F, U'\u25BC', "\u25BC"},  // ▼
    {0x20, U' ', " "},           {0x41, U'A', "A"},           {0x5C, U'\\', "\\"},
    {0x7E, U'~', "~"},           {0x7F, U'\u2302', "\u2302"},  // ⌂
    {0x80, U'\u00C7', "\u00C7"},                               // Ç
    {0x81, U'\u00FC', "\u00FC"},                               // ü
    {0x9B, U'\u00A2', "\u00A2"},                               // ¢
    {0x9E, U'\u20A7', "\u20A7"},                               // ₧
    {0x9F, U'\u0192', "\u0192"},                               // ƒ
    {0xA8, U'\u00BF', "\u00BF"},                               // ¿
    {0xA9, U'\u2310', "\u2310"},                               // ⌐
    {0xB0, U'\u2591', "\u2591"},                               // ░
    {0xB1, U'\u2592', "\u2592"},                               // ▒
    {0xB2, U'\u2593', "\u2593"},                               // ▓
    {0xB3, U'\u2502', "\u2502"},                               // │
    {0xBF, U'\u2510', "\u2510"},                               // ┐
    {0xC4, U'\u2500', "\u2500"},                               // ─
    {0xC9, U'\u2554', "\u2554"},                               // ╔
    {0xCD, U'\u2550', "\u2550"},                               // ═
    {0xD9, U'\u2518', "\u2518"},                               // ┘
    {0xDB, U'\u2588', "\u2588"},                               // █
    {0xDF, U'\u2580', "\u2580"},                               // ▀
    {0xE0, U'\u03B1', "\u03B1"},                               // α
    {0xE1, U'\u00DF', "\u00DF"},                               // ß
    {0xE3, U'\u03C0', "\u03C0"},                               // π
    {0xEA, U'\u03A9', "\u03A9"},                               // Ω
    {0xF9, U'\u2219', "\u2219"},                               // ∙
    {0xFA, U'\u00B7', "\u00B7"},                               // ·
    {0xFE, U'\u25A0', "\u25A0"},                               // ■
    {0xFF, U'\u00A0', "\u00A0"},                               // non-breaking space
};

TEST(Cp437, GlyphsOfEveryRange) {
    for (const GlyphRow& row : kGlyphs) {
        // The cast to int makes the byte print as a number; a std::uint8_t would be streamed as a
        // raw character.
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(row.byte));
        EXPECT_EQ(cp437::toUnicode(row.byte), row.glyph);
        EXPECT_EQ(cp437::glyphUtf8(row.byte), row.utf8);
        EXPECT_EQ(cp437::fromUnicode(row.glyph), row.byte);
        EXPECT_EQ(cp437::fromUtf8(row.utf8), std::string(1, char(row.byte)));
    }
}

TEST(Cp437, PrintableAsciiIsItself) {
    // The range stops at 0x7E because 0x7F is not itself here: it shows as U+2302.
    for (int b = 0x20; b <= 0x7E; ++b) EXPECT_EQ(cp437::toUnicode(std::uint8_t(b)), char32_t(b)) << b;
}

// Only the forward direction is checked, as the way back from a space gives 20, not 00. The UTF-8
// form is one space, not an empty string, so the byte still takes up a column.
TEST(Cp437, NulShowsAsBlank) {
    EXPECT_EQ(cp437::toUnicode(0), U' ');
    EXPECT_EQ(cp437::glyphUtf8(0), " ");
}

// Every byte but 00 (a blank, like 20) has a glyph of its own that leads
// back to it; glyphs are never control characters.
TEST(Cp437, GlyphsAreDistinctAndRoundTrip) {
    std::set<char32_t> seen;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 1; b < 256; ++b) {
        char32_t g = cp437::toUnicode(std::uint8_t(b));
        // insert() gives second as false when the glyph is already in the set, which names the
        // later of two bytes that share one.
        EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats glyph " << std::hex << unsigned(g);
        // Refuses U+0000 to U+001F and U+007F to U+009F. The non-breaking space of byte FF,
        // U+00A0, is the first value past the second range.
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "byte " << b << " shows a control character";
        EXPECT_EQ(cp437::fromUnicode(g), std::uint8_t(b)) << "byte " << b;
        std::string all(1, char(b));
        // The strict form yields an empty optional for a character it cannot map, and that never
        // equals a string, so a lost glyph cannot pass here as a '?'.
        EXPECT_EQ(cp437::fromUtf8Strict(cp437::toUtf8(all)), all) << "byte " << b;
    }
}

TEST(Cp437, TextBothWays) {
    // The spaces also end the hex escapes before them, which take in every hex digit that follows.
    // Bytes 01 and 7F stand for their glyphs, not for control codes.
    const std::string box = "\xC9\xCD\xBB \xB0\xB1\xB2 \x01\x7F";
    EXPECT_EQ(cp437::toUtf8(box), "╔═╗ ░▒▓ ☺⌂");
    EXPECT_EQ(cp437::fromUtf8("╔═╗ ░▒▓ ☺⌂"), box);
    EXPECT_EQ(cp437::fromUtf8("Caf\u00E9 \u00BD"), "Caf\x82 \xAB");
}

struct FromUtf8Row {
    const char* name;
    std::string utf8;
    // One '?' stands for a whole well-formed character the code page lacks, so the three bytes of
    // the euro sign give one. Malformed input gives one per rejected byte, ED A0 80 giving three,
    // but a sequence cut off by the end of the text gives a single one: E2 95 becomes "?".
    std::string loose;                  // fromUtf8
    // Empty in each row where the loose result had to put in a '?'; otherwise both results are the
    // same.
    std::optional<std::string> strict;  // fromUtf8Strict
};

TEST(Cp437, CharactersTheCodePageLacksAndBrokenUtf8) {
    // The "a\nb" row shows that two characters can lead to one byte: U+000A gives 0A, and so does
    // U+25D9, the glyph of 0A. Converting text to bytes and back may therefore change a control
    // character into its glyph.
    const FromUtf8Row rows[] = {
        {"plain ASCII", "abc", "abc", "abc"},
        {"ASCII controls stand for themselves", "a\nb", "a\nb", "a\nb"},
        {"euro sign is missing", "5\u20AC", "5?", std::nullopt},
        {"CJK is missing", "\u4E2D!", "?!", std::nullopt},
        {"emoji is missing", "\xF0\x9F\x98\x80", "?", std::nullopt},
        {"stray continuation byte", "a\x80z", "a?z", std::nullopt},
        {"truncated sequence at the end", "a\xE2\x95", "a?", std::nullopt},
        {"overlong slash", "\xC0\xAF", "??", std::nullopt},
        {"surrogate half", "\xED\xA0\x80", "???", std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????", std::nullopt},
    };
    for (const FromUtf8Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cp437::fromUtf8(row.utf8), row.loose);
        EXPECT_EQ(cp437::fromUtf8Strict(row.utf8), row.strict);
    }
}

TEST(Cp437, DecodeUtf8ReportsIncompleteAndInvalid) {
    using U = cp437::Utf8Char;
    struct Row {
        // E2 followed by "A" is written as two literals because in one the A would be read as a
        // further digit of the escape.
        std::string in;
        U::Status status;
        char32_t cp;
        // How many bytes the result covers: the full sequence when Ok, the bytes present when
        // Incomplete, and 1 when Invalid. For E2 then "A" it is 1, which leaves the A to be
        // decoded next.
        std::size_t length;
    } rows[] = {
        {"", U::Incomplete, 0, 0},
        {"A", U::Ok, U'A', 1},
        {"\xC3\x87x", U::Ok, U'\u00C7', 2},
        {"\xE2\x95\x94", U::Ok, U'\u2554', 3},
        {"\xF0\x9F\x98\x80", U::Ok, U'\U0001F600', 4},
        {"\xE2", U::Incomplete, 0, 1},
        {"\xE2\x95", U::Incomplete, 0, 2},
        {"\xE2"
         "A",
         U::Invalid, 0, 1},
        {"\xE0\x80", U::Invalid, 0, 1},  // known bad at the second byte
        {"\xFF", U::Invalid, 0, 1},
    };
    for (const Row& r : rows) {
        // PrintToString escapes the bytes, so a malformed input can still be read in the failure
        // message.
        SCOPED_TRACE(testing::PrintToString(r.in));
        U got = cp437::decodeUtf8(r.in);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.length, r.length);
        // The code point is compared only for Ok; the zeros in the other rows are fillers and
        // promise nothing about cp.
        if (r.status == U::Ok) {
            EXPECT_EQ(got.cp, r.cp);
        }
    }
}

}  // namespace
}  // namespace dk
