// SPDX-License-Identifier: MIT
#include "cli/progress.h"

namespace dk::cli {

// Keeps one status line up to date by returning to its start and writing over it. The delay runs
// from construction, and the destructor blanks the widest line drawn, if there was one.
Progress::Progress(std::ostream& err, bool terminal, std::string what, Clock clock)
    : err_(err), terminal_(terminal), what_(std::move(what)), clock_(std::move(clock)), start_(clock_()) {}

Progress::~Progress() {
    if (width_ == 0) return;
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
}

void Progress::update(std::uint64_t done, std::uint64_t total) {
    if (!terminal_) return;
    using namespace std::chrono_literals;
    const auto now = clock_();
    if (now - start_ < 1s || (width_ > 0 && now - shown_ < 100ms)) return;
    shown_ = now;
    std::string line = what_ + ": " + std::to_string(done) + " of " + std::to_string(total);
    if (total > 0) line += " (" + std::to_string(done * 100 / total) + "%)";
    const std::size_t w = line.size();
    // Blanks cover what a longer earlier line left; the width never shrinks.
    if (w < width_) line += std::string(width_ - w, ' ');
    width_ = std::max(width_, w);
    err_ << '\r' << line << std::flush;
}

}  // namespace dk::cli
