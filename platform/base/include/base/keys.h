// SPDX-License-Identifier: MIT
// The program's key codes. Character codes are below 0x100; keys without a
// character have codes from 0x100.
#pragma once

#include <cstdint>

namespace dk {

using KeyCode = std::uint16_t;

namespace key {
constexpr KeyCode None = 0;
// From here to CtrlSpace the codes run on without a gap, 0x0100 to 0x0122. A new one can follow at
// 0x0123, well below the Ctrl+letter block.
constexpr KeyCode Esc = 0x0100;
constexpr KeyCode Enter = 0x0101;
constexpr KeyCode Backspace = 0x0102;
constexpr KeyCode Tab = 0x0103;
constexpr KeyCode KpStar = 0x0104;
constexpr KeyCode Home = 0x0105;
constexpr KeyCode Up = 0x0106;
constexpr KeyCode PgUp = 0x0107;
constexpr KeyCode KpMinus = 0x0108;
constexpr KeyCode Left = 0x0109;
constexpr KeyCode Right = 0x010A;
constexpr KeyCode KpPlus = 0x010B;
constexpr KeyCode End = 0x010C;
constexpr KeyCode Down = 0x010D;
constexpr KeyCode PgDn = 0x010E;
constexpr KeyCode Ins = 0x010F;
constexpr KeyCode Del = 0x0110;
constexpr KeyCode ShiftEsc = 0x0111;
constexpr KeyCode ShiftEnter = 0x0112;
constexpr KeyCode ShiftBackspace = 0x0113;
constexpr KeyCode ShiftTab = 0x0114;
constexpr KeyCode ShiftKpMinus = 0x0115;
constexpr KeyCode ShiftKpPlus = 0x0116;
constexpr KeyCode CtrlEsc = 0x0117;
constexpr KeyCode CtrlEnter = 0x0118;
constexpr KeyCode CtrlBackspace = 0x0119;
constexpr KeyCode CtrlPrtSc = 0x011A;
constexpr KeyCode CtrlHome = 0x011B;
constexpr KeyCode CtrlPgUp = 0x011C;
constexpr KeyCode CtrlLeft = 0x011D;
constexpr KeyCode CtrlRight = 0x011E;
constexpr KeyCode CtrlEnd = 0x011F;
constexpr KeyCode CtrlPgDn = 0x0120;
constexpr KeyCode ShiftSpace = 0x0121;
constexpr KeyCode CtrlSpace = 0x0122;
// Each modifier has its own block, and n is added unchecked: F(12) is 0x080C, ShiftF(12) 0x0E0C.
constexpr KeyCode F(int n) { return KeyCode(0x0800 + n); }                         // F1-F12
constexpr KeyCode ShiftF(int n) { return KeyCode(0x0E00 + n); }                    // Shift+F1-F12
constexpr KeyCode CtrlF(int n) { return KeyCode(0x0A00 + n); }                     // Ctrl+F1-F12
constexpr KeyCode AltF(int n) { return KeyCode(0x0C00 + n); }                      // Alt+F1-F12
// The mask clears bit 0x20, so either case gives one code: 'c' (0x63) and 'C' (0x43) both make
// 0x0243. It suits letters alone; a digit would be changed too.
constexpr KeyCode Ctrl(char letter) { return KeyCode(0x0200 + (letter & 0xDF)); }  // Ctrl+A-Z
// Folding is limited to a-z because the same mask would spoil the other characters: '-' (0x2D)
// must stay 0x042D and not turn into 0x040D.
constexpr KeyCode Alt(char c) {                                                    // Alt+A-Z, Alt+0-9, Alt+-, Alt+=
    return KeyCode(0x0400 + ((c >= 'a' && c <= 'z') ? (c & 0xDF) : c));
}
constexpr KeyCode F1 = F(1);
constexpr KeyCode F5 = F(5);
constexpr KeyCode F10 = F(10);
}  // namespace key

}  // namespace dk
