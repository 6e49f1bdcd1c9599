// SPDX-License-Identifier: MIT
// The item screens that open as windows are told by display rows and
// columns; their elements stand relative to the window's top-left cell.
#pragma once

namespace dk {

// The window's top-left cell, and the place of a display cell in it.
struct Origin {
    int top, left;
    constexpr int row(int displayRow) const { return displayRow - top + 1; }
    constexpr int col(int displayCol) const { return displayCol - left + 1; }
};

}  // namespace dk
