// SPDX-License-Identifier: MIT
// Value functions: dates as day numbers, the pictures that format values
// for the screen and the printer, and the small string helpers.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/types.h"

namespace dk {

// ---- Dates ---------------------------------------------------------------
// 28 December 1800 is day 0; conversions cover 1 January 1801 (day 4) to
// 31 December 2099. A two-digit year yy means 20yy below the pivot and
// 19yy from it: 00-49 are 2000-2049, 50-99 are 1950-1999, so that what is
// bought today can be dated (dates are typed and shown as mm/dd/yy).
constexpr int kCenturyPivot = 50;
struct Mdy {
    int month = 0, day = 0, year = 0;
    bool operator==(const Mdy&) const = default;
};
constexpr int kFirstYear = 1801, kLastYear = 2099;

// The day number of a calendar date, or nullopt when it is not a real
// date within 1801-2099 (years 0-99 are read as 1950-2049).
std::optional<Day> dayNumber(int month, int day, int year);
// The calendar date of a day number within 1801-2099.
std::optional<Mdy> calendarDate(Day d);
// The day number of a civil date given as year/month/day of the machine's
// calendar (used for TODAY()).
Day dayFromCivil(int year, unsigned month, unsigned day);

// ---- Pictures ------------------------------------------------------------
// @S20, @S25 (strings), @D1 (mm/dd/yy), @D4 (long date), @N7 (whole
// numbers), @N10.2 (money).
struct Picture {
    enum Kind : char { String = 'S', Date = 'D', Number = 'N' };
    // The widest picture is a printer line; a number has at most 6
    // decimal places, so that every value it reads fits in 64 bits.
    static constexpr int kMaxWidth = 255, kMaxDecimals = 6;
    Kind kind = String;
    int width = 0;     // displayed width
    int decimals = 0;  // @N only
    int form = 0;      // @D only: 1 or 4

    static Picture parse(std::string_view text);  // throws std::invalid_argument
    std::string text() const;                     // "@N10.2"
};

// Formats a string: left-aligned, blank-padded or cut to the width.
std::string formatString(const Picture& p, std::string_view cp437);
// Formats a day number; 0 (or a day outside the calendar) shows as blanks.
// @D1 " 3/07/93"; @D4 "December 5, 1990" padded to 21.
std::string formatDate(const Picture& p, Day d);
// Formats a number held as value x 10^decimals (cents for @N10.2):
// right-aligned with comma thousands, "  1,234.50"; a value that fits only
// without the commas is shown without them, "1234567.89", and one too wide
// even then shows as a row of '#'. Negative values carry a leading '-'.
std::string formatNumber(const Picture& p, std::int64_t scaled);
inline std::string formatMoney(const Picture& p, Money m) { return formatNumber(p, m.cents); }

// Reads what was typed into a date field (digits in the mm/dd/yy shape,
// with or without the slashes; a four-digit year only within the years
// yy stands for): blank gives 0, a bad date nullopt.
std::optional<Day> parseDate(std::string_view typed);
// Reads what was typed into a number field: digits, commas and one decimal
// point; the pictures are unsigned, so a sign is refused like any other
// character. Blank gives 0; anything else, or a value too large to be
// shown with its commas, gives nullopt. The result is scaled by
// 10^decimals (rounded half away from zero).
std::optional<std::int64_t> parseNumber(const Picture& p, std::string_view typed);
// Reads back a value as formatNumber shows it, with or without its commas
// and with its leading '-' when it is negative (a value kept in a file may
// be, though none can be typed); nullopt for a row of '#'.
std::optional<std::int64_t> readNumber(const Picture& p, std::string_view shown);

// ---- String helpers --------------------------------------------------------
// CENTER: the text without its leading and trailing blanks, centred in
// width columns (the extra blank going to the right).
std::string CENTER(std::string_view text, std::size_t width);
// SUB: len characters from 1-based position start (cut at the end).
std::string SUB(std::string_view text, long start, long len);
// CLIP: without trailing blanks.
std::string CLIP(std::string_view text);
// CHR: the character with that code.
std::string CHR(int code);
// INRANGE: low <= value <= high.
template <typename T>
bool INRANGE(const T& value, const T& low, const T& high) {
    return !(value < low) && !(high < value);
}
// CLEAR(variable): a string blank, a number or date 0; with direction -1
// its lowest value (a string of 00 bytes), with 1 its highest (FF bytes),
// as they sort in the keys. CLEAR of a file's record is KeyedFile's.
template <std::size_t N>
void CLEAR(Str<N>& s, int direction = 0) {
    s.b.fill(direction < 0 ? '\x00' : direction > 0 ? '\xFF' : ' ');
}
// Money is DECIMAL(9,2): -9,999,999.99 to 9,999,999.99.
inline void CLEAR(Money& m, int direction = 0) {
    m = Money(direction < 0 ? -999'999'999 : direction > 0 ? 999'999'999 : 0);
}
// Whole numbers and dates (a Day is a whole number of days).
template <typename T>
requires std::is_integral_v<T>
void CLEAR(T& v, int direction = 0) {
    v = direction < 0 ? std::numeric_limits<T>::lowest() : direction > 0 ? std::numeric_limits<T>::max() : T(0);
}

// Folds a-z to A-Z only, as the keys compare.
std::string foldCase(std::string_view cp437);
// Upper case for typed text: a-z to A-Z only.
inline char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace dk
