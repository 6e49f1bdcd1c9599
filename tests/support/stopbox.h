// SPDX-License-Identifier: MIT
// For the procedure tests of failed writes: the stop box as the headless
// display shows it, answered as the user would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "term/headless.h"

namespace dk::testing_support {

// The message of the stop box on the display, as shown (cut to 46
// characters, without its quotes); nothing when the box is not up.
inline std::optional<std::string> stopMessage(const Cells& cells) {
    auto text = [&](int row) {
        std::string s;
        for (int col = 1; col <= kCols; ++col) s += char(cells[std::size_t((row - 1) * kCols + col - 1)].ch);
        return s;
    };
    for (int row = 2; row <= kRows; ++row) {
        if (text(row).find("Press Esc to quit program, Enter to continue") == std::string::npos) continue;
        const std::string above = text(row - 1);
        const std::size_t first = above.find('"'), last = above.rfind('"');
        if (first == std::string::npos || last == first) return std::nullopt;
        return above.substr(first + 1, last - first - 1);
    }
    return std::nullopt;
}

// Answers every stop box the program waits in with the key, and keeps
// the messages it showed; the other keys come from the script.
class StopBoxes {
public:
    StopBoxes(HeadlessBackend& hb, KeyCode answer) : hb_(hb), answer_(answer) {
        hb_.onRead = [this](int) {
            if (hb_.keysLeft() != 0) return;
            if (std::optional<std::string> m = stopMessage(hb_.screen())) {
                shown.push_back(*m);
                hb_.key(answer_);
            }
        };
    }
    ~StopBoxes() { hb_.onRead = nullptr; }
    StopBoxes(const StopBoxes&) = delete;
    StopBoxes& operator=(const StopBoxes&) = delete;

    // The last message shown, "" when none was.
    std::string last() const { return shown.empty() ? std::string() : shown.back(); }

    std::vector<std::string> shown;

private:
    HeadlessBackend& hb_;
    KeyCode answer_;
};

}  // namespace dk::testing_support
