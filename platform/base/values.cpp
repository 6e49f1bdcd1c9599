// SPDX-License-Identifier: MIT
#include "base/values.h"

#include <stdexcept>

namespace dk {

// ---- Dates ---------------------------------------------------------------

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. The leap
    // day then comes last in its year and shifts no other month.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is lowered first to round down: year -1
    // falls in era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 0 for
    // March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; 719468 is the distance from 1 March of year 0 to 1 January
    // 1970.
    return era * 146097 + long(doe) - 719468;
}

// The exact inverse of daysFromCivil, with the same eras and March-based years; a change to one
// must be matched in the other.
Mdy civilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = long(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Day 30 of the March-based year gives 152 / 153 = 0, still March; day 31 gives 157 / 153 = 1,
    // the first of April.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Mdy{int(m), int(d), int(y + (m <= 2))};
}

// Negative, -61730, because the date lies before 1970. Subtracting it turns days since 1970 into
// day numbers, adding it turns them back.
constexpr long kEpoch = daysFromCivil(1800, 12, 28);

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table unchecked, so it must be 1 to 12 already.
int daysInMonth(int m, int y) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::optional<Day> dayNumber(int month, int day, int year) {
    // Expansion comes before the range check, which would otherwise refuse 93 as a year. A
    // negative year is left alone and refused there.
    if (year >= 0 && year <= 99) year += year < kCenturyPivot ? 2000 : 1900;
    if (year < kFirstYear || year > kLastYear) return std::nullopt;
    // Must precede the day check, which uses the month as an index.
    if (month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(month, year)) return std::nullopt;
    return Day(daysFromCivil(year, unsigned(month), unsigned(day)) - kEpoch);
}

std::optional<Mdy> calendarDate(Day d) {
    constexpr Day first = daysFromCivil(kFirstYear, 1, 1) - kEpoch;
    constexpr Day last = daysFromCivil(kLastYear, 12, 31) - kEpoch;
    if (d < first || d > last) return std::nullopt;
    return civilFromDays(d + kEpoch);
}

// Takes the year literally and checks no range: year 93 here is the year 93, not 1993.
Day dayFromCivil(int year, unsigned month, unsigned day) { return Day(daysFromCivil(year, month, day) - kEpoch); }

// ---- Pictures ------------------------------------------------------------

Picture Picture::parse(std::string_view text) {
    auto bad = [&] { return std::invalid_argument("unknown picture " + std::string(text)); };
    if (text.size() < 3 || text[0] != '@') throw bad();
    auto number = [&](std::string_view s) {
        if (s.empty()) throw bad();
        int n = 0;
        for (char c : s) {
            // Signs and blanks are refused along with letters. As n is tested after each digit, it
            // never passes 2559 and cannot overflow, however long the text.
            if (c < '0' || c > '9') throw bad();
            n = n * 10 + (c - '0');
            if (n > kMaxWidth) throw bad();
        }
        return n;
    };
    Picture p;
    std::string_view rest = text.substr(2);
    switch (text[1]) {
    case 'S':
    case 's':
        p.kind = String;
        p.width = number(rest);
        break;
    case 'D':
    case 'd':
        p.kind = Date;
        p.form = number(rest);
        if (p.form == 1)
            p.width = 8;
        else if (p.form == 4)
            p.width = 21;
        else
            throw bad();
        break;
    case 'N':
    case 'n': {
        p.kind = Number;
        auto dot = rest.find('.');
        p.width = number(rest.substr(0, dot));
        // Without a point the substr above took the whole rest. "@N10." has a point but no digits
        // after it, and number() throws on the empty text.
        p.decimals = dot == std::string_view::npos ? 0 : number(rest.substr(dot + 1));
        // Room for at least "0." and the decimals: a picture that shows
        // no value at all is a mistake.
        if (p.decimals > kMaxDecimals || (p.decimals > 0 && p.decimals + 2 > p.width)) throw bad();
        break;
    }
    default: throw bad();
    }
    // Catches "@S0" and "@N0"; the formatting functions count on at least one column.
    if (p.width <= 0) throw bad();
    return p;
}

std::string Picture::text() const {
    std::string s = "@";
    s += char(kind);
    // A date picture is named by its form, since the width follows from it. The kind is written as
    // a capital, so "@d1" comes back as "@D1".
    if (kind == Date) return s.append(std::to_string(form));
    s.append(std::to_string(width));
    if (kind == Number && decimals > 0) s.append(".").append(std::to_string(decimals));
    return s;
}

std::string formatString(const Picture& p, std::string_view s) {
    std::string out(s.substr(0, std::size_t(p.width)));
    out.resize(std::size_t(p.width), ' ');
    return out;
}

std::string formatDate(const Picture& p, Day d) {
    std::string out;
    auto date = d == 0 ? std::nullopt : calendarDate(d);
    if (date) {
        if (p.form == 4) {
            out = std::string(kMonthNames[date->month - 1]) + " " + std::to_string(date->day) + ", " +
                  std::to_string(date->year);
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%2d/%02d/%02d", date->month, date->day, date->year % 100);
            out = buf;
        }
    }
    // Without a date the text is still empty here, and the padding alone makes the blank field.
    out.resize(std::size_t(p.width), ' ');
    return out;
}

namespace {

// A number as its picture writes it: the sign, the whole units and the
// decimals, and the width it takes with and without thousands commas.
struct NumberText {
    std::string sign, digits, fraction;

    std::size_t plainWidth() const { return sign.size() + digits.size() + fraction.size(); }
    // digits holds at least "0", so the subtraction cannot wrap. Three digits need no comma, four
    // need one.
    std::size_t groupedWidth() const { return plainWidth() + (digits.size() - 1) / 3; }
    std::string grouped() const {
        std::string out = sign;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return out + fraction;
    }
    std::string plain() const { return sign + digits + fraction; }
};

NumberText numberText(const Picture& p, std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Adding 1 before negating and again afterwards lets even the lowest 64-bit value through,
    // whose plain negation would overflow.
    const std::uint64_t v = negative ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    std::uint64_t scale = 1;
    for (int i = 0; i < p.decimals; ++i) scale *= 10;
    // The sign is kept apart because the whole units may be zero: -5 with two decimals becomes
    // "-", "0" and ".05".
    NumberText t{negative ? "-" : "", std::to_string(v / scale), ""};
    if (p.decimals > 0) {
        const std::string f = std::to_string(v % scale);
        t.fraction = '.' + std::string(std::size_t(p.decimals) - f.size(), '0') + f;
    }
    return t;
}

}  // namespace

std::string formatNumber(const Picture& p, std::int64_t scaled) {
    const NumberText t = numberText(p, scaled);
    const std::size_t width = std::size_t(p.width);
    // The commas help the eye and are no part of the value: an amount that
    // fits only without them is shown without them.
    std::string shown;
    if (t.groupedWidth() <= width)
        shown = t.grouped();
    else if (t.plainWidth() <= width)
        shown = t.plain();
    else
        return std::string(width, '#');
    return std::string(width - shown.size(), ' ') + shown;
}

namespace {

bool allBlank(std::string_view s) {
    for (char c : s)
        if (c != ' ') return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<Day> parseDate(std::string_view typed) {
    if (allBlank(typed)) return Day(0);
    std::string_view s = trim(typed);
    int parts[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    int n = 0;
    // One slash anywhere selects the slashed reading; otherwise the text must be bare digits.
    bool slashes = s.find('/') != std::string_view::npos;
    if (slashes) {
        for (char c : s) {
            if (c == '/') {
                // Refusing a third slash here also keeps n within the three-element arrays.
                if (++n > 2) return std::nullopt;
            } else if (c >= '0' && c <= '9') {
                parts[n] = parts[n] * 10 + (c - '0');
                if (++lengths[n] > 4) return std::nullopt;
            } else if (c == ' ' && lengths[n] == 0) {
                continue;  // " 3/07/93": the blank of a leading zero
            } else {
                return std::nullopt;
            }
        }
        if (n != 2 || lengths[0] == 0 || lengths[0] > 2 || lengths[1] == 0 || lengths[1] > 2) return std::nullopt;
        if (lengths[2] != 2 && lengths[2] != 4) return std::nullopt;
    } else {
        // Bare digits need their leading zeros: "030793" is 3/07/93, while "30793" is refused
        // because its split would be unclear.
        if (s.size() != 6 && s.size() != 8) return std::nullopt;
        for (char c : s)
            if (c < '0' || c > '9') return std::nullopt;
        auto num = [&](std::size_t at, std::size_t len) {
            int v = 0;
            for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
            return v;
        };
        parts[0] = num(0, 2);
        parts[1] = num(2, 2);
        parts[2] = num(4, s.size() - 4);
        // Lets the four-digit rule below cover this shape too: "03070093" is refused, not taken as
        // 1993.
        lengths[2] = int(s.size() - 4);
    }
    int year = parts[2];
    // A four-digit year must be one that mm/dd/yy shows back as itself;
    // 2060 would show as 60 and be read again as 1960.
    if (lengths[2] == 4 && (year < 1900 + kCenturyPivot || year >= 2000 + kCenturyPivot)) return std::nullopt;
    return dayNumber(parts[0], parts[1], year);
}

namespace {

// The value of unsigned number text (digits, commas, one decimal point),
// scaled by 10^decimals and rounded half away from zero; nullopt when it
// is not a number or holds more than 10^12 whole units.
std::optional<std::int64_t> scanNumber(const Picture& p, std::string_view s) {
    std::uint64_t whole = 0;
    std::string frac;
    bool dot = false, anyDigit = false;
    for (char c : s) {
        // Commas are skipped wherever they stand before the point, so "1,2,3" reads as 123.
        if (c == ',') {
            if (dot) return std::nullopt;
            continue;
        }
        if (c == '.') {
            if (dot || p.decimals == 0) return std::nullopt;
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        if (dot) {
            frac += c;
        } else {
            whole = whole * 10 + std::uint64_t(c - '0');
            // Tested after each digit, so the next multiplication by ten cannot overflow.
            if (whole > 1'000'000'000'000ULL) return std::nullopt;
        }
    }
    // Refuses text such as "." or ",", which passes the loop without holding a number.
    if (!anyDigit) return std::nullopt;
    std::uint64_t scale = 1;
    for (int i = 0; i < p.decimals; ++i) scale *= 10;
    std::uint64_t fracValue = 0;
    for (int i = 0; i < p.decimals; ++i)
        fracValue = fracValue * 10 + std::uint64_t(i < int(frac.size()) ? frac[std::size_t(i)] - '0' : 0);
    // The first dropped digit decides, and the carry may reach the whole units: "1.995" with two
    // decimals gives 100 + 99 + 1 = 200.
    if (int(frac.size()) > p.decimals && frac[std::size_t(p.decimals)] >= '5') ++fracValue;
    // At most 10^12 whole units and kMaxDecimals places: well inside 64 bits.
    return std::int64_t(whole * scale + fracValue);
}

}  // namespace

std::optional<std::int64_t> parseNumber(const Picture& p, std::string_view typed) {
    if (allBlank(typed)) return std::int64_t(0);
    // The width test below sees the rounded value: in @N10.2, "999999.99" fits, but "999999.995"
    // rounds to 1,000,000.00, twelve columns wide, and is refused.
    const std::optional<std::int64_t> value = scanNumber(p, trim(typed));
    // A typed value must fit with its commas: the wider ones a picture
    // holds are shown, never taken.
    if (!value || numberText(p, *value).groupedWidth() > std::size_t(p.width)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> readNumber(const Picture& p, std::string_view shown) {
    std::string_view s = trim(shown);
    if (s.empty()) return std::int64_t(0);
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    // The sign is already off, so a second one fails in scanNumber, as does a '#'. A lone "-" is
    // no number either.
    const std::optional<std::int64_t> v = s.empty() ? std::nullopt : scanNumber(p, s);
    if (!v) return std::nullopt;
    const std::int64_t value = negative ? -*v : *v;
    // formatNumber begins with '#' just when the value fits neither way, so it serves as the width
    // test, sign included: "-1234567.89" needs 11 columns and fails in @N10.2.
    if (formatNumber(p, value).front() == '#') return std::nullopt;
    return value;
}

// ---- String helpers --------------------------------------------------------

std::string CENTER(std::string_view text, std::size_t width) {
    std::string_view s = trim(text);
    if (s.size() >= width) return std::string(s.substr(0, width));
    // "AB" in 7 columns gets 5 / 2 = 2 blanks on the left and 3 on the right.
    std::size_t left = (width - s.size()) / 2;
    std::string out(left, ' ');
    out += s;
    out.resize(width, ' ');
    return out;
}

std::string SUB(std::string_view text, long start, long len) {
    // The sign of start is tested before the cast, which would turn a negative number into a huge
    // one.
    if (start < 1 || len <= 0 || std::size_t(start) > text.size()) return std::string();
    return std::string(text.substr(std::size_t(start - 1), std::size_t(len)));
}

std::string CLIP(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// The code wraps at 256, so 321 gives "A". Code 0 gives a string of one zero byte, not an empty
// one.
std::string CHR(int code) { return std::string(1, char(std::uint8_t(code))); }

std::string foldCase(std::string_view s) {
    std::string out(s);
    // Bytes from 0x80 up, accented letters among them, stay as they are, and the length never
    // changes.
    for (char& c : out) c = upper(c);
    return out;
}

}  // namespace dk
