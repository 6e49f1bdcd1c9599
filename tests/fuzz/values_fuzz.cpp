// SPDX-License-Identifier: MIT
// Fuzzes the value functions: pictures, typed dates and numbers, the
// formatting of numbers and dates, and the string helpers. Nothing may
// crash or overflow; a picture that parses reads back from its own text;
// what a picture formats has the picture's width; a number or date that
// is read formats and reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/values.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Whether readNumber takes back what formatNumber showed: it reads up to
// 10^12 in whole units.
bool readable(const dk::Picture& p, std::int64_t scaled) {
    std::uint64_t whole = scaled < 0 ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    for (int i = 0; i < p.decimals; ++i) whole /= 10;
    return whole <= 1'000'000'000'000ULL;
}

void numberRoundTrip(const dk::Picture& p, std::int64_t scaled) {
    const std::string shown = dk::formatNumber(p, scaled);
    check(int(shown.size()) == p.width);
    if (shown.front() == '#' || !readable(p, scaled)) return;
    check(dk::readNumber(p, shown) == scaled);
    // What is typed has no sign: a negative number shown cannot be typed back.
    if (scaled < 0) check(!dk::parseNumber(p, shown));
}

void typedNumber(const dk::Picture& p, std::string_view typed) {
    const auto value = dk::parseNumber(p, typed);
    if (!value) return;
    check(*value >= 0);  // the pictures are unsigned
    const std::string shown = dk::formatNumber(p, *value);
    check(shown.front() != '#');  // a value too wide for the picture is refused
    check(dk::parseNumber(p, shown) == value);
}

void typedDate(std::string_view typed) {
    const auto day = dk::parseDate(typed);
    if (!day || *day == 0) return;
    check(dk::calendarDate(*day).has_value());
    static const dk::Picture d1 = dk::Picture::parse("@D1");
    check(dk::parseDate(dk::formatDate(d1, *day)) == day);
}

void picture(std::string_view text, std::string_view typed, std::int64_t scaled, dk::Day day) {
    dk::Picture p;
    try {
        p = dk::Picture::parse(text);
    } catch (const std::invalid_argument&) {
        return;
    }
    check(p.width > 0);
    const dk::Picture again = dk::Picture::parse(p.text());
    check(again.kind == p.kind && again.width == p.width && again.decimals == p.decimals && again.form == p.form);
    switch (p.kind) {
    case dk::Picture::String: check(int(dk::formatString(p, typed).size()) == p.width); break;
    case dk::Picture::Date: check(int(dk::formatDate(p, day).size()) == p.width); break;
    case dk::Picture::Number:
        check(p.decimals >= 0 && p.decimals < p.width);
        numberRoundTrip(p, scaled);
        typedNumber(p, typed);
        break;
    }
}

}  // namespace

// Input: the picture's text up to the first newline, then eight bytes of
// a number, then what is typed. Short inputs leave the later parts empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = in.find('\n');
    const std::string_view text = in.substr(0, nl);
    std::string_view rest = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    std::int64_t scaled = 0;
    if (rest.size() >= sizeof scaled) {
        std::memcpy(&scaled, rest.data(), sizeof scaled);
        rest.remove_prefix(sizeof scaled);
    }
    const std::string_view typed = rest;
    const dk::Day day = dk::Day(scaled % 200000);

    picture(text, typed, scaled, day);

    // What the program's own pictures read from the keyboard.
    static const dk::Picture money = dk::Picture::parse("@N10.2"), count = dk::Picture::parse("@N7");
    typedNumber(money, typed);
    typedNumber(count, typed);
    numberRoundTrip(money, scaled);
    typedDate(typed);
    typedDate(text);
    if (const auto mdy = dk::calendarDate(day)) check(dk::dayNumber(mdy->month, mdy->day, mdy->year) == day);

    // The string helpers.
    const std::size_t width = std::size_t(std::uint8_t(scaled));
    check(dk::CENTER(typed, width).size() == width);
    const long start = long(std::int8_t(scaled >> 8)), len = long(std::int8_t(scaled >> 16));
    const std::string sub = dk::SUB(typed, start, len);
    check(sub.size() <= std::size_t(len < 0 ? 0 : len));
    if (!sub.empty()) check(typed.substr(std::size_t(start - 1), sub.size()) == sub);
    const std::string clipped = dk::CLIP(typed);
    check(clipped.empty() || clipped.back() != ' ');
    check(typed.substr(0, clipped.size()) == clipped);
    check(dk::foldCase(typed).size() == typed.size());
    return 0;
}
