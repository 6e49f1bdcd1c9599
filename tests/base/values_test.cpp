// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "base/values.h"

namespace dk {
namespace {

TEST(Dates, DayNumbersAtTheEdgesOfTheCalendar) {
    struct Row {
        int m, d, y;
        Day day;
    };
    const Row rows[] = {
        {1, 1, 1801, 4},         // day 0 is 28 December 1800 (values checked against an independent calendar)
        {12, 31, 1801, 368},     // 1801 is not a leap year
        {1, 1, 1900, 36163},     //
        {3, 7, 93, 70196},       // a two-digit year from 50 is 19yy
        {12, 31, 49, 90949},     // and below 50, 20yy
        {1, 1, 50, 54425},       //
        {3, 7, 1993, 70196},     //
        {2, 29, 2000, 72746},    // 2000 is a leap year
        {12, 31, 2099, 109211},  // the last day the calendar converts
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.m << "/" << r.d << "/" << r.y);
        auto day = dayNumber(r.m, r.d, r.y);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(*day, r.day);
        auto back = calendarDate(r.day);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->month, r.m);
        EXPECT_EQ(back->day, r.d);
        EXPECT_EQ(back->year, r.y >= 100 ? r.y : r.y < kCenturyPivot ? r.y + 2000 : r.y + 1900);
    }
    // Consecutive days across the whole range convert both ways.
    for (Day d = 4; d <= 109211; d += 97) {
        auto mdy = calendarDate(d);
        ASSERT_TRUE(mdy.has_value());
        EXPECT_EQ(dayNumber(mdy->month, mdy->day, mdy->year), d);
    }
}

TEST(Dates, DatesOutsideTheCalendarAreRefused) {
    struct Row {
        int m, d, y;
    };
    const Row bad[] = {{2, 29, 1901}, {2, 29, 1900},  {2, 30, 2000}, {13, 1, 1990}, {0, 1, 1990},
                       {4, 31, 1990}, {12, 31, 1800}, {1, 1, 2100},  {1, 0, 1990}};
    for (const Row& r : bad) EXPECT_FALSE(dayNumber(r.m, r.d, r.y)) << r.m << "/" << r.d << "/" << r.y;
    EXPECT_TRUE(dayNumber(2, 29, 1904));
    EXPECT_TRUE(dayNumber(2, 29, 0));  // 2000 was a leap year
    EXPECT_FALSE(dayNumber(2, 29, 1900));
    EXPECT_FALSE(calendarDate(3));       // 31 December 1800
    EXPECT_FALSE(calendarDate(109212));  // 1 January 2100
}

TEST(Pictures, FormatTable) {
    struct Row {
        const char* picture;
        std::int64_t value;
        const char* shown;
    };
    const Row rows[] = {
        {"@N10.2", 123450, "  1,234.50"},
        {"@N10.2", 0, "      0.00"},
        {"@N10.2", 5, "      0.05"},
        {"@N10.2", -123450, " -1,234.50"},
        // An amount that fits only without its commas is shown without
        // them; only one too wide even then shows as #s.
        {"@N10.2", 99999999, "999,999.99"},
        {"@N10.2", 100000000, "1000000.00"},
        {"@N10.2", 699012345, "6990123.45"},
        {"@N10.2", 999999999, "9999999.99"},
        {"@N10.2", 1000000000, "##########"},
        {"@N10.2", -9999999, "-99,999.99"},
        {"@N10.2", -10000000, "-100000.00"},
        {"@N10.2", -99999999, "-999999.99"},
        {"@N10.2", -100000000, "##########"},
        {"@N7", 1, "      1"},
        {"@N7", 1234, "  1,234"},
        {"@N7", 999999, "999,999"},
        {"@N7", 1000000, "1000000"},
        {"@N7", 9999999, "9999999"},
        {"@N7", 10000000, "#######"},
        {"@N7", 0, "      0"},
        {"@N12.2", 100000000, "1,000,000.00"},  // wide enough for the commas: they stay
        {"@N11.2", 100000000, " 1000000.00"},
        {"@N3.1", 1000, "###"},
    };
    for (const Row& r : rows) EXPECT_EQ(formatNumber(Picture::parse(r.picture), r.value), r.shown) << r.picture;

    const Picture d1 = Picture::parse("@D1"), d4 = Picture::parse("@D4");
    EXPECT_EQ(formatDate(d1, *dayNumber(3, 7, 1993)), " 3/07/93");
    EXPECT_EQ(formatDate(d1, *dayNumber(12, 25, 2001)), "12/25/01");
    EXPECT_EQ(formatDate(d1, 0), "        ");
    EXPECT_EQ(formatDate(d4, *dayNumber(12, 5, 1990)), "December 5, 1990     ");
    EXPECT_EQ(formatDate(d4, 0), std::string(21, ' '));
    EXPECT_EQ(formatString(Picture::parse("@S20"), "LAMP"), "LAMP                ");
    EXPECT_EQ(formatString(Picture::parse("@S25"), std::string(30, 'x')), std::string(25, 'x'));
    EXPECT_EQ(Picture::parse("@N10.2").width, 10);
    EXPECT_EQ(Picture::parse("@D4").width, 21);
    EXPECT_THROW(Picture::parse("@X3"), std::invalid_argument);
}

// Pictures beyond a printer line's width or six decimal places, or too
// narrow to show a number with its decimals, are refused as they are
// read: a number of 64 or more places divided by zero when it was
// formatted, a long run of digits overflowed the width, and @N5.4 showed
// even the 0 it read from a blank field as #####.
TEST(Pictures, OutOfBoundsPicturesAreRefused) {
    for (const char* text : {"@N11353.395", "@N99.64", "@N20.7", "@S256", "@S99999999999999", "@N2147483648", "@N10.",
                             "@N.2", "@S", "@D14", "@D", "@N5.4", "@N2.1"}) {
        EXPECT_THROW(Picture::parse(text), std::invalid_argument) << text;
    }
    const Picture widest = Picture::parse("@S255"), finest = Picture::parse("@N30.6");
    EXPECT_EQ(widest.width, 255);
    EXPECT_EQ(formatString(widest, "x").size(), 255u);
    // The largest number the finest picture reads comes back as it went.
    const std::int64_t most = 1'000'000'000'000'000'000LL;
    EXPECT_EQ(parseNumber(finest, formatNumber(finest, most)), most);
    EXPECT_EQ(readNumber(finest, formatNumber(finest, -most)), -most);  // shown with its sign, read back
    EXPECT_EQ(parseNumber(finest, "1000000000001"), std::nullopt);
    const Picture narrowest = Picture::parse("@N3.1");
    EXPECT_EQ(formatNumber(narrowest, *parseNumber(narrowest, "")), "0.0");
}

TEST(Pictures, TypedDates) {
    struct Row {
        const char* typed;
        std::optional<Day> day;
    };
    const Row rows[] = {
        {" 3/07/93", dayNumber(3, 7, 1993)},
        {"03/07/93", dayNumber(3, 7, 1993)},
        {"030793", dayNumber(3, 7, 1993)},
        {"3/7/1993", dayNumber(3, 7, 1993)},
        {"        ", Day(0)},
        {"02/29/04", dayNumber(2, 29, 2004)},
        {"02/29/01", std::nullopt},
        {"13/01/93", std::nullopt},
        {"1/1/1800", std::nullopt},
        {"ab/cd/ef", std::nullopt},
        {"3/07", std::nullopt},
        {"3//93", std::nullopt},
        // A four-digit year that mm/dd/yy would show as another year's.
        {"12252049", dayNumber(12, 25, 2049)},
        {"01011950", dayNumber(1, 1, 1950)},
        {"02292060", std::nullopt},
        {"12/25/1949", std::nullopt},
        {"12/25/2050", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(parseDate(r.typed), r.day) << '"' << r.typed << '"';
    // What a date field shows is read back as the same day.
    const Picture d1 = Picture::parse("@D1");
    for (const Row& r : rows) {
        if (!r.day || *r.day == 0) continue;
        EXPECT_EQ(parseDate(formatDate(d1, *r.day)), r.day) << '"' << r.typed << '"';
    }
}

TEST(Pictures, TypedNumbers) {
    const Picture money = Picture::parse("@N10.2"), whole = Picture::parse("@N7");
    struct Row {
        const Picture* p;
        const char* typed;
        std::optional<std::int64_t> value;
    };
    const Row rows[] = {
        {&money, "1234.5", 123450},
        {&money, "  1,234.50", 123450},
        {&money, "0.005", 1},
        {&money, "12", 1200},
        {&money, "", 0},
        {&money, "1.2.3", std::nullopt},
        {&money, "12a", std::nullopt},
        // What is typed must fit with its commas, though wider amounts are
        // shown without them.
        {&money, "999,999.99", 99999999},
        {&money, "1000000", std::nullopt},
        {&money, "1000000.00", std::nullopt},
        {&whole, "999999", 999999},
        {&whole, "1000000", std::nullopt},
        {&whole, "42", 42},
        {&whole, "4.2", std::nullopt},
        // The pictures are unsigned: a sign, wherever it stands, is refused.
        {&money, "-3.25", std::nullopt},
        {&money, "3.25-", std::nullopt},
        {&money, "  -25.00", std::nullopt},
        {&money, "-", std::nullopt},
        {&money, "+3", std::nullopt},
        {&whole, "-42", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(parseNumber(*r.p, r.typed), r.value) << '"' << r.typed << '"';
}

// What formatNumber shows reads back as the value it shows, negative ones
// too (a file may hold them); text it never writes does not.
TEST(Pictures, ShownNumbersReadBack) {
    const Picture money = Picture::parse("@N10.2");
    for (std::int64_t cents : {0, 1, 12345, -2500, -1234567, 99999999, 100000000, 999999999, -99999999})
        EXPECT_EQ(readNumber(money, formatNumber(money, cents)), cents) << cents;
    for (const char* shown : {"-", "##########", "--5", "5-", "10000000.00"})
        EXPECT_EQ(readNumber(money, shown), std::nullopt) << '"' << shown << '"';
}

TEST(Money, SumsAreExact) {
    Money total;
    for (int i = 0; i < 1000; ++i) total += Money(10);  // a thousand dimes
    EXPECT_EQ(total, Money::dollars(100));
    EXPECT_EQ(Money::dollars(-2, 50).cents, -250);
}

TEST(Strings, Helpers) {
    EXPECT_EQ(CENTER("  Record will be Added ", 30), "     Record will be Added     ");
    EXPECT_EQ(CENTER("abc", 6), " abc  ");
    EXPECT_EQ(CENTER("abcdef", 4), "abcd");
    EXPECT_EQ(SUB("ABCDEFGH", 3, 2), "CD");
    EXPECT_EQ(SUB("ABC", 2, 10), "BC");
    EXPECT_EQ(SUB("ABC", 5, 1), "");
    EXPECT_EQ(CLIP("ab  "), "ab");
    EXPECT_EQ(CHR(0xB0), "\xB0");
    EXPECT_TRUE(INRANGE(5, 1, 5));
    EXPECT_FALSE(INRANGE(0, 1, 5));
    EXPECT_EQ(foldCase("lamp \x81x"), "LAMP \x81X");  // only a-z fold
    Str<5> s("ab");
    EXPECT_EQ(s.str(), "ab   ");
    EXPECT_EQ(s.clip(), "ab");
    s.clear();
    EXPECT_TRUE(s.blank());
}

// CLEAR of one variable: blank or zero, and the lowest and highest values
// that position a key before or after every entry.
TEST(Clear, VariablesBlankZeroLowestAndHighest) {
    Str<4> s("ab");
    Money m(1234);
    Day d = 70196;
    std::int32_t rin = 17;
    std::int16_t code = 3;
    struct Row {
        int direction;
        std::string str;
        std::int64_t cents;
        Day day;
        std::int32_t rin;
        std::int16_t code;
    } rows[] = {
        {0, "    ", 0, 0, 0, 0},
        {-1, std::string(4, '\x00'), -999'999'999, std::numeric_limits<Day>::lowest(), INT32_MIN, INT16_MIN},
        {1, std::string(4, '\xFF'), 999'999'999, std::numeric_limits<Day>::max(), INT32_MAX, INT16_MAX},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.direction);
        CLEAR(s, r.direction);
        CLEAR(m, r.direction);
        CLEAR(d, r.direction);
        CLEAR(rin, r.direction);
        CLEAR(code, r.direction);
        EXPECT_EQ(s.str(), r.str);
        EXPECT_EQ(m.cents, r.cents);
        EXPECT_EQ(d, r.day);
        EXPECT_EQ(rin, r.rin);
        EXPECT_EQ(code, r.code);
        s = "ab";
        m = Money(1234);
        d = 70196;
        rin = 17;
        code = 3;
    }
    // The highest string is above any other once folded as the keys fold.
    CLEAR(s, 1);
    EXPECT_GT(foldCase(s.view()), foldCase("zzzz"));
    EXPECT_GT(foldCase(s.view()), foldCase("\xFE\xFE\xFE\xFE"));
}

}  // namespace
}  // namespace dk
