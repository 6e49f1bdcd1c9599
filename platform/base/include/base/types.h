// SPDX-License-Identifier: MIT
// Value types shared by every layer: fixed-width code page 437 strings,
// day-number dates and exact money.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// A day number: 28 December 1800 is day 0, 1 January 1801 is day 4.
// 0 means "no date".
using Day = long;

// STRING(n): n code page 437 bytes, padded on the right with spaces.
template <std::size_t N>
struct Str {
    static constexpr std::size_t width = N;
    std::array<char, N> b;

    Str() { b.fill(' '); }
    Str(std::string_view s) { set(s); }  // NOLINT: implicit by design

    // Copies s (code page 437 bytes), cut or padded with blanks to N.
    void set(std::string_view s) {
        std::size_t n = s.size() < N ? s.size() : N;
        for (std::size_t i = 0; i < n; ++i) b[i] = s[i];
        for (std::size_t i = n; i < N; ++i) b[i] = ' ';
    }
    Str& operator=(std::string_view s) {
        set(s);
        return *this;
    }
    void clear() { b.fill(' '); }
    // Full width, trailing blanks included.
    std::string str() const { return std::string(b.data(), N); }
    std::string_view view() const { return std::string_view(b.data(), N); }
    // Without trailing blanks.
    std::string clip() const {
        std::size_t n = N;
        while (n > 0 && b[n - 1] == ' ') --n;
        return std::string(b.data(), n);
    }
    bool blank() const {
        for (char c : b)
            if (c != ' ') return false;
        return true;
    }
    char* data() { return b.data(); }
    const char* data() const { return b.data(); }
    bool operator==(const Str& o) const = default;
};

// Exact money: a count of cents. DECIMAL(9,2) holds -9,999,999.99 to
// 9,999,999.99; sums are exact because they never leave integers.
struct Money {
    std::int64_t cents = 0;

    constexpr Money() = default;
    constexpr explicit Money(std::int64_t c) : cents(c) {}
    static constexpr Money fromCents(std::int64_t c) { return Money(c); }
    static constexpr Money dollars(std::int64_t d, int c = 0) { return Money(d * 100 + (d < 0 ? -c : c)); }
    constexpr bool isZero() const { return cents == 0; }
    constexpr Money& operator+=(Money o) {
        cents += o.cents;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        cents -= o.cents;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.cents + b.cents); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.cents - b.cents); }
    friend constexpr auto operator<=>(Money a, Money b) = default;
};

}  // namespace dk
