// SPDX-License-Identifier: MIT
// How long a printer waits for a device or a spooler that takes nothing:
// 30 seconds, or the number of seconds an environment variable gives
// (the tests make it short); and the clock that counts it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

namespace dk::print {

inline constexpr double kWaitSeconds = 30;

// The seconds the variable names (a positive number, fractions allowed),
// else 30.
inline double waitSeconds(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return kWaitSeconds;
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    return end && *end == '\0' && s > 0 && s < 1e6 ? s : kWaitSeconds;
}

// A time limit that starts when made, or again at restart().
class Deadline {
public:
    explicit Deadline(double seconds) : limit_(seconds) { restart(); }
    void restart() { end_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(limit_)); }
    bool passed() const { return Clock::now() >= end_; }
    // Milliseconds left, at most cap.
    int leftMs(int cap) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return left <= 0 ? 0 : left < cap ? int(left) : cap;
    }
    double seconds() const { return limit_; }

private:
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    double limit_;
    Clock::time_point end_;
};

// "30 seconds", "0.5 seconds", "1 second".
inline std::string secondsText(double s) {
    std::string n = std::to_string(s);
    n.erase(n.find_last_not_of('0') + 1);
    if (!n.empty() && n.back() == '.') n.pop_back();
    return n + (n == "1" ? " second" : " seconds");
}

}  // namespace dk::print
