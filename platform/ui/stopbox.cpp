// SPDX-License-Identifier: MIT
#include <string>

#include "ui/runtime.h"

namespace dk {

namespace {

// The box, centred on rows 10-15: white on red with a yellow frame.
constexpr int kTop = 10, kLeft = 14, kWidth = 52, kHeight = 6;
// The high digit is the background and the low digit the foreground, the same split STOP uses to
// put the colour override back.
constexpr std::uint8_t kBoxAttr = 0x4F, kFrameAttr = 0x4E;

void drawBox(Display& d, const std::string& quoted) {
    d.fill(kTop, kLeft, kHeight, kWidth, ' ', kBoxAttr);
    const char h = char(0xCD), v = char(0xBA);
    std::string top(kWidth, h), bottom(kWidth, h);
    top.front() = char(0xC9);
    top.back() = char(0xBB);
    bottom.front() = char(0xC8);
    bottom.back() = char(0xBC);
    d.show(kTop, kLeft, top, kFrameAttr);
    d.show(kTop + kHeight - 1, kLeft, bottom, kFrameAttr);
    for (int r = kTop + 1; r < kTop + kHeight - 1; ++r) {
        d.show(r, kLeft, std::string(1, v), kFrameAttr);
        d.show(r, kLeft + kWidth - 1, std::string(1, v), kFrameAttr);
    }
    // STOP cuts the message to 46 bytes, so with its quotes it is at most 48 wide: (52 - 48) / 2 =
    // 2 starts it at column 16, one blank inside the frame. A longer text would run over the
    // frame.
    d.show(kTop + 2, kLeft + (kWidth - int(quoted.size())) / 2, quoted, kBoxAttr);
    static const std::string prompt = "Press Esc to quit program, Enter to continue";
    d.show(kTop + 3, kLeft + (kWidth - int(prompt.size())) / 2, prompt, kBoxAttr);
}

}  // namespace

void STOP(std::string_view message) {
    Runtime& r = rt();
    Display& d = r.display;
    // Screen, cursor and colour override are read before the box disturbs them, as the Enter path
    // puts all three back.
    const Cells saved = d.save();
    const int curRow = d.cursorRow(), curCol = d.cursorCol();
    const auto override = d.colorOverride();
    d.clearColor();
    std::string shown(message.substr(0, 46));
    drawBox(d, "\"" + shown + "\"");
    d.hideCursor();
    for (;;) {
        KeyCode k = r.readKey(-1);
        if (k == key::Enter || k == key::CtrlEnter) break;
        // Quitting restores only the screen, then unwinds with code 1 and the whole message, not
        // the shortened one.
        if (k == key::Esc || k == key::CtrlEsc || k == key::Ctrl('Q')) {
            d.restore(saved);
            throw ProgramEnd{1, std::string(message)};
        }
        r.beep();
    }
    d.restore(saved);
    d.setCursor(curRow, curCol);
    // The override is one attribute byte, split here into foreground (low four bits) and
    // background (the three above).
    if (override) d.setColor(*override & 15, (*override >> 4) & 7);
}

}  // namespace dk
