// SPDX-License-Identifier: MIT
// The progress line: only on a terminal, only after a second, rubbed out.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/progress.h"

namespace dk::cli {
namespace {

using namespace std::chrono_literals;

TEST(Progress, ShownOnATerminalAfterASecondAndRubbedOut) {
    std::chrono::steady_clock::time_point now{};
    std::ostringstream err;
    {
        Progress p(err, true, "importing", [&] { return now; });
        p.update(10, 400);
        EXPECT_EQ(err.str(), "");  // within the first second
        now += 1200ms;
        p.update(100, 400);
        EXPECT_EQ(err.str(), "\rimporting: 100 of 400 (25%)");
        now += 50ms;
        p.update(110, 400);  // at most ten a second
        EXPECT_EQ(err.str(), "\rimporting: 100 of 400 (25%)");
        now += 100ms;
        p.update(400, 400);
    }
    EXPECT_EQ(err.str(), "\rimporting: 100 of 400 (25%)\rimporting: 400 of 400 (100%)\r" + std::string(28, ' ') + "\r");
}

TEST(Progress, NeverWhenStandardErrorIsNoTerminal) {
    std::chrono::steady_clock::time_point now{};
    std::ostringstream err;
    {
        Progress p(err, false, "copying", [&] { return now; });
        now += 5s;
        p.update(1, 2);
    }
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace dk::cli
