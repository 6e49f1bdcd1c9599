// SPDX-License-Identifier: MIT
// A progress line on standard error for work that takes longer than a
// second, shown only on a terminal and rubbed out when the work is done.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace dk::cli {

class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    Progress(std::ostream& err, bool terminal, std::string what, Clock clock = std::chrono::steady_clock::now);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "<what>: done of total", at most ten times a second once the first
    // second has gone.
    void update(std::uint64_t done, std::uint64_t total);
    // What the line says before the numbers, from the next update on.
    void label(std::string what) { what_ = std::move(what); }

private:
    std::ostream& err_;
    bool terminal_;
    std::string what_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, shown_{};
    std::size_t width_ = 0;  // of the line on the terminal, 0 while none is
};

}  // namespace dk::cli
