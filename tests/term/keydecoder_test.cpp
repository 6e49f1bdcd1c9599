// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/keydecoder.h"

namespace dk {
namespace {

using namespace std::string_literals;
using Keys = std::vector<KeyCode>;

// One row: what a terminal of a family sends for a key, and the codes the
// program must get. waits: the last key is decided only by the Esc wait.
struct Row {
    std::string family;
    std::string bytes;
    Keys keys;
    bool waits = false;
};

std::string hex(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// Feeds the pieces at time 0 and reads the keys that are certain at once,
// then those decided by the wait.
struct Decoded {
    Keys atOnce, afterWait;
    Keys all() const {
        Keys k = atOnce;
        k.insert(k.end(), afterWait.begin(), afterWait.end());
        return k;
    }
};

// The rows of the rxvt and urxvt families are read as a decoder started in
// rxvt reads them, st's as in st; every other family in the standard dialect.
KeyDecoder::Dialect dialectOf(const std::string& family) {
    if (family == "rxvt" || family == "urxvt") return KeyDecoder::Dialect::Rxvt;
    if (family == "st") return KeyDecoder::Dialect::St;
    return KeyDecoder::Dialect::Standard;
}

Decoded decode(const std::vector<std::string>& pieces, KeyDecoder::Dialect dialect = KeyDecoder::Dialect::Standard) {
    KeyDecoder d(dialect);
    Decoded out;
    for (const std::string& p : pieces) d.feed(p, 0);
    while (auto k = d.next(0)) out.atOnce.push_back(*k);
    while (auto k = d.next(KeyDecoder::kEscWaitMs)) out.afterWait.push_back(*k);
    return out;
}

const char* const kTildeNumber[13] = {nullptr, "11", "12", "13", "14", "15", "17", "18", "19", "20", "21", "23", "24"};

std::vector<Row> rows() {
    std::vector<Row> r = {
        // ---- xterm (and VTE, Konsole, foot, ... in their xterm dialect)
        {"xterm", "\x1b[A", {key::Up}},
        {"xterm", "\x1b[B", {key::Down}},
        {"xterm", "\x1b[C", {key::Right}},
        {"xterm", "\x1b[D", {key::Left}},
        {"xterm", "\x1b[H", {key::Home}},
        {"xterm", "\x1b[F", {key::End}},
        {"xterm", "\x1bOA", {key::Up}},  // application cursor mode
        {"xterm", "\x1bOB", {key::Down}},
        {"xterm", "\x1bOC", {key::Right}},
        {"xterm", "\x1bOD", {key::Left}},
        {"xterm", "\x1bOH", {key::Home}},
        {"xterm", "\x1bOF", {key::End}},
        {"xterm", "\x1b[5~", {key::PgUp}},
        {"xterm", "\x1b[6~", {key::PgDn}},
        {"xterm", "\x1b[2~", {key::Ins}},
        {"xterm", "\x1b[3~", {key::Del}},
        {"xterm", "\x1b[1;5H", {key::CtrlHome}},
        {"xterm", "\x1b[1;5F", {key::CtrlEnd}},
        {"xterm", "\x1b[5;5~", {key::CtrlPgUp}},
        {"xterm", "\x1b[6;5~", {key::CtrlPgDn}},
        {"xterm", "\x1b[1;5D", {key::CtrlLeft}},
        {"xterm", "\x1b[1;5C", {key::CtrlRight}},
        {"xterm", "\x1b[1;6D", {key::CtrlLeft}},  // Ctrl+Shift
        {"xterm", "\x1b[1;2A", {key::Up}},        // Shift+Up has no code of its own
        {"xterm", "\x1b[1;3B", {key::Down}},      // nor Alt+Down
        {"xterm", "\x1b[2;2~", {key::Ins}},
        {"xterm", "\x1b[Z", {key::ShiftTab}},
        {"xterm", "\r", {key::Enter}},
        {"xterm", "\n", {key::Enter}},  // keypad Enter on some terminals
        {"xterm", "\t", {key::Tab}},
        {"xterm", "\x7f", {key::Backspace}},
        {"xterm", "\x08", {key::CtrlBackspace}},
        {"xterm", "\x1b", {key::Esc}, true},
        {"xterm", "\0"s, {key::CtrlSpace}},
        {"xterm", "\x1c", {0x1C}},          // Ctrl+\ .
        {"xterm", "\x1d", {key::CtrlEsc}},  // Ctrl+]
        {"xterm", "\x1e", {0x1E}},
        {"xterm", "\x1f", {0x1F}},
        {"xterm", "\x1b-", {key::Alt('-')}},
        {"xterm", "\x1b=", {key::Alt('=')}},
        {"xterm", "\x1b\x7f", {key::Backspace}},  // Alt+Backspace
        {"xterm", "\x1b\r", {key::Enter}},
        {"xterm", "\x1b\x01", {key::Ctrl('A')}},  // Ctrl+Alt+A
        {"xterm", "\x1b!", {'!'}},                // Alt with a key of no Alt code
        {"xterm", "\x1b\xc3\xa9", {0x82}},        // Alt+é
        // keypad in application mode
        {"xterm", "\x1bOj", {key::KpStar}},
        {"xterm", "\x1bOm", {key::KpMinus}},
        {"xterm", "\x1bOk", {key::KpPlus}},
        {"xterm", "\x1bOM", {key::Enter}},
        {"xterm", "\x1bO2m", {key::ShiftKpMinus}},
        {"xterm", "\x1bO2k", {key::ShiftKpPlus}},
        {"xterm", "\x1bO2M", {key::ShiftEnter}},
        {"xterm", "\x1bO5M", {key::CtrlEnter}},
        {"xterm", "\x1bOo\x1bOn\x1bOp\x1bOy", {'/', '.', '0', '9'}},
        // 8-bit meta: Alt sets the top bit (bytes that are not UTF-8)
        {"xterm", "\xc1", {key::Alt('A')}},
        {"xterm", "\xda", {key::Alt('Z')}, true},  // a UTF-8 lead byte, so it waits
        {"xterm", "\xe1", {key::Alt('A')}, true},  // could begin UTF-8, so it waits
        {"xterm", "\xe1x", {key::Alt('A'), 'x'}},
        {"xterm", "\xfa", {key::Alt('Z')}},
        {"xterm", "\xb0", {key::Alt('0')}},
        {"xterm", "\xb9", {key::Alt('9')}},
        {"xterm", "\xad", {key::Alt('-')}},
        {"xterm", "\xbd", {key::Alt('=')}},
        // text
        {"xterm", "aZ ~", {'a', 'Z', ' ', '~'}},
        {"xterm", "\xc3\xa9\xc2\xbd\xe2\x95\x94", {0x82, 0xAB, 0xC9}},  // é ½ ╔
        {"xterm", "\xe2\x82\xac!", {'!'}},                              // € is not in the code page
        {"xterm", "\xe2\x98\xba\xe2\x8c\x82", {}},                      // ☺ ⌂ would be control codes

        // ---- VT220
        {"vt220", "\x1b[1~", {key::Home}},
        {"vt220", "\x1b[4~", {key::End}},
        {"vt220", "\x1b[2~", {key::Ins}},
        {"vt220", "\x1b[3~", {key::Del}},
        {"vt220", "\x1b[5~", {key::PgUp}},
        {"vt220", "\x1b[6~", {key::PgDn}},
        {"vt220", "\x1bOP", {key::F(1)}},
        {"vt220", "\x1b[17~", {key::F(6)}},
        {"vt220", "\x1bOA", {key::Up}},

        // ---- rxvt
        {"rxvt", "\x1b[7~", {key::Home}},
        {"rxvt", "\x1b[8~", {key::End}},
        {"rxvt", "\x1b[7^", {key::CtrlHome}},
        {"rxvt", "\x1b[8^", {key::CtrlEnd}},
        {"rxvt", "\x1b[5^", {key::CtrlPgUp}},
        {"rxvt", "\x1b[6^", {key::CtrlPgDn}},
        {"rxvt", "\x1b[2$", {key::Ins}},
        {"rxvt", "\x1b[7$", {key::Home}},
        {"rxvt", "\x1b[a", {key::Up}},
        {"rxvt", "\x1b[b", {key::Down}},
        {"rxvt", "\x1b[c", {key::Right}},
        {"rxvt", "\x1b[d", {key::Left}},
        {"rxvt", "\x1bOa", {key::Up}},
        {"rxvt", "\x1bOb", {key::Down}},
        {"rxvt", "\x1bOc", {key::CtrlRight}},
        {"rxvt", "\x1bOd", {key::CtrlLeft}},
        {"rxvt", "\x1b[25^", {key::CtrlF(3)}},  // Ctrl+Shift+F3
        {"rxvt", "\x1b\x1b[25~", {key::AltF(3)}},
        {"rxvt", "\x1b[23$", {key::ShiftF(11)}},
        {"rxvt", "\x1b[24$", {key::ShiftF(12)}},
        {"rxvt", "\x1b[11@", {key::CtrlF(1)}},
        {"rxvt", "\x1b\x1b[11~", {key::AltF(1)}},
        {"rxvt", "\x1b\x1b[24~", {key::AltF(12)}},
        {"rxvt", "\x1b\x1b[A", {key::Up}},
        {"rxvt", "\x1b\x1bOd", {key::CtrlLeft}},
        {"rxvt", "\x1b[Z", {key::ShiftTab}},
        {"rxvt", "\x1b\x1b", {key::Esc, key::Esc}, true},  // two quick presses of Esc

        // ---- st: with the keypad in application mode, as the backend sets
        // it, st sends what xterm sends
        {"st", "\x1bOA", {key::Up}},
        {"st", "\x1bOD", {key::Left}},
        {"st", "\x1b[1~", {key::Home}},
        {"st", "\x1b[4~", {key::End}},
        {"st", "\x1b[2~", {key::Ins}},
        {"st", "\x1b[3~", {key::Del}},
        {"st", "\x1b[5~", {key::PgUp}},
        {"st", "\x1b[6;5~", {key::CtrlPgDn}},
        {"st", "\x1b[1;5F", {key::CtrlEnd}},
        {"st", "\x1b[1;2H", {key::Home}},  // Shift+Home
        {"st", "\x1b[1;5D", {key::CtrlLeft}},
        {"st", "\x1b[3;5~", {key::Del}},  // Ctrl+Delete
        {"st", "\x1bOP", {key::F(1)}},
        {"st", "\x1b[1;2P", {key::ShiftF(1)}},
        {"st", "\x1b[15~", {key::F(5)}},
        {"st", "\x1bOM", {key::Enter}},
        {"st", "\x1bOj\x1bOk\x1bOm\x1bOo", {key::KpStar, key::KpPlus, key::KpMinus, '/'}},
        {"st", "\x1b[Z", {key::ShiftTab}},
        // and with the keypad in numeric mode (before the program set it,
        // or after something reset the terminal): its editing sequences
        {"st", "\x1b[A", {key::Up}},
        {"st", "\x1b[H", {key::Home}},
        {"st", "\x1b[P", {key::Del}},
        {"st", "\x1b[4h", {key::Ins}},
        {"st", "\x1b[4l", {key::Ins}},  // Shift+Insert
        {"st", "\x1b[L", {key::Ins}},   // Ctrl+Insert
        {"st", "\x1b[M", {key::Del}},   // Ctrl+Delete
        {"st", "\x1b[2K", {key::Del}},  // Shift+Delete
        {"st", "\x1b[J", {key::CtrlEnd}},
        {"st", "\x1b[K", {key::End}},    // Shift+End
        {"st", "\x1b[2J", {key::Home}},  // Shift+Home
        {"st", "\x1b[P\x1bOP\x1b[4h", {key::Del, key::F(1), key::Ins}},

        // ---- urxvt, in application cursor and keypad modes
        {"urxvt", "\x1bOA", {key::Up}},
        {"urxvt", "\x1b[7~", {key::Home}},
        {"urxvt", "\x1b[8~", {key::End}},
        {"urxvt", "\x1b[7^", {key::CtrlHome}},
        {"urxvt", "\x1b[8^", {key::CtrlEnd}},
        {"urxvt", "\x1b[2~", {key::Ins}},
        {"urxvt", "\x1b[3~", {key::Del}},
        {"urxvt", "\x1bOd", {key::CtrlLeft}},
        {"urxvt", "\x1b[11~", {key::F(1)}},
        {"urxvt", "\x1bOM", {key::Enter}},
        {"urxvt", "\x1bOp\x1bOu\x1bOy", {'0', '5', '9'}},
        {"urxvt", "\x1bOj", {key::KpStar}},

        // ---- GNU screen: its own sequences, whatever terminal it runs in
        {"screen", "\x1bOA", {key::Up}},
        {"screen", "\x1b[A", {key::Up}},
        {"screen", "\x1b[1~", {key::Home}},
        {"screen", "\x1b[4~", {key::End}},
        {"screen", "\x1b[2~", {key::Ins}},
        {"screen", "\x1b[3~", {key::Del}},
        {"screen", "\x1b[5~", {key::PgUp}},
        {"screen", "\x1bOP", {key::F(1)}},
        {"screen", "\x1b[15~", {key::F(5)}},
        {"screen", "\x1b[24~", {key::CtrlEsc}},
        {"screen", "\x1bOM", {key::Enter}},
        {"screen", "\x1b[1;5H", {key::CtrlHome}},  // passed on from the terminal outside

        // ---- VTE (GNOME Terminal and others), in application modes
        {"vte", "\x1bOA", {key::Up}},
        {"vte", "\x1bOH", {key::Home}},
        {"vte", "\x1bOF", {key::End}},
        {"vte", "\x1b[1;5H", {key::CtrlHome}},
        {"vte", "\x1b[1;5F", {key::CtrlEnd}},
        {"vte", "\x1b[2~", {key::Ins}},
        {"vte", "\x1b[3~", {key::Del}},
        {"vte", "\x1bOP", {key::F(1)}},
        {"vte", "\x1bOM", {key::Enter}},
        {"vte", "\x1bOp", {'0'}},

        // ---- foot, in application modes
        {"foot", "\x1bOB", {key::Down}},
        {"foot", "\x1bOH", {key::Home}},
        {"foot", "\x1b[1;5H", {key::CtrlHome}},
        {"foot", "\x1b[3~", {key::Del}},
        {"foot", "\x1bOM", {key::Enter}},
        {"foot", "\x1b[P", {key::F(1)}},  // in the kitty protocol
        {"foot", "\x1bOk", {key::KpPlus}},

        // ---- tmux, in application modes
        {"tmux", "\x1bOA", {key::Up}},
        {"tmux", "\x1b[1~", {key::Home}},
        {"tmux", "\x1b[4~", {key::End}},
        {"tmux", "\x1b[1;5H", {key::CtrlHome}},
        {"tmux", "\x1b[1;5F", {key::CtrlEnd}},
        {"tmux", "\x1b[2~", {key::Ins}},
        {"tmux", "\x1b[3~", {key::Del}},
        {"tmux", "\x1bOP", {key::F(1)}},
        {"tmux", "\x1bOM", {key::Enter}},
        {"tmux", "\x1bOu", {'5'}},

        // ---- Linux console
        {"linux", "\x1b[[A", {key::F(1)}},
        {"linux", "\x1b[[B", {key::F(2)}},
        {"linux", "\x1b[[C", {key::F(3)}},
        {"linux", "\x1b[[D", {key::F(4)}},
        {"linux", "\x1b[[E", {key::F(5)}},
        {"linux", "\x1b[17~", {key::F(6)}},
        {"linux", "\x1b[24~", {key::CtrlEsc}},  // F12
        {"linux", "\x1b[1~", {key::Home}},
        {"linux", "\x1b[4~", {key::End}},
        {"linux", "\x1bx", {key::Alt('X')}},
        {"linux", "\x7f", {key::Backspace}},

        // ---- kitty keyboard protocol, flag 1
        {"kitty", "\x1b[27u", {key::Esc}},  // no wait: the protocol tells Esc apart
        {"kitty", "\x1b[27;2u", {key::ShiftEsc}},
        {"kitty", "\x1b[27;5u", {key::CtrlEsc}},
        {"kitty", "\x1b[13;2u", {key::ShiftEnter}},
        {"kitty", "\x1b[13;5u", {key::CtrlEnter}},
        {"kitty", "\x1b[127;2u", {key::ShiftBackspace}},
        {"kitty", "\x1b[127;5u", {key::CtrlBackspace}},
        {"kitty", "\x1b[9;2u", {key::ShiftTab}},
        {"kitty", "\x1b[32;2u", {key::ShiftSpace}},
        {"kitty", "\x1b[32;5u", {key::CtrlSpace}},
        {"kitty", "\x1b[97;5u", {key::Ctrl('A')}},
        {"kitty", "\x1b[105;5u", {key::Ctrl('I')}},  // not Tab
        {"kitty", "\x1b[109;5u", {key::Ctrl('M')}},  // not Enter
        {"kitty", "\x1b[104;5u", {key::Ctrl('H')}},
        {"kitty", "\x1b[106;5u", {key::Ctrl('J')}},
        {"kitty", "\x1b[97;6u", {key::Ctrl('A')}},     // Ctrl+Shift
        {"kitty", "\x1b[97;69u", {key::Ctrl('A')}},    // Caps Lock on
        {"kitty", "\x1b[97:65;6u", {key::Ctrl('A')}},  // with the shifted key
        {"kitty", "\x1b[97;3u", {key::Alt('A')}},
        {"kitty", "\x1b[97;4u", {key::Alt('A')}},
        {"kitty", "\x1b[122;3u", {key::Alt('Z')}},
        {"kitty", "\x1b[49;3u", {key::Alt('1')}},
        {"kitty", "\x1b[45;3u", {key::Alt('-')}},
        {"kitty", "\x1b[61;3u", {key::Alt('=')}},
        {"kitty", "\x1b[93;5u", {key::CtrlEsc}},  // Ctrl+]
        {"kitty", "\x1b[92;5u", {0x1C}},          // Ctrl+\ .
        {"kitty", "\x1b[57411u", {key::KpStar}},
        {"kitty", "\x1b[57412u", {key::KpMinus}},
        {"kitty", "\x1b[57413u", {key::KpPlus}},
        {"kitty", "\x1b[57414u", {key::Enter}},
        {"kitty", "\x1b[57412;2u", {key::ShiftKpMinus}},
        {"kitty", "\x1b[57413;2u", {key::ShiftKpPlus}},
        {"kitty", "\x1b[57414;2u", {key::ShiftEnter}},
        {"kitty", "\x1b[57414;5u", {key::CtrlEnter}},
        {"kitty", "\x1b[57411;129u", {key::KpStar}},  // Num Lock on
        {"kitty", "\x1b[57399u\x1b[57408u\x1b[57409u", {'0', '9', '.'}},
        {"kitty", "\x1b[57423;5u", {key::CtrlHome}},  // keypad Home
        {"kitty", "\x1b[57422u", {key::PgDn}},
        {"kitty", "\x1b[57361;5u", {key::CtrlPrtSc}},
        {"kitty", "\x1b[57361u", {}},    // PrtSc alone has no code
        {"kitty", "\x1b[57441;2u", {}},  // Shift by itself
        {"kitty", "\x1b[97;5:3u", {}},   // a release
        {"kitty", "\x1b[1;5H", {key::CtrlHome}},
        {"kitty", "\x1b[13~", {key::F(3)}},
        {"kitty", "\x1b[13;2~", {key::ShiftF(3)}},
        {"kitty", "\x1b[P", {key::F(1)}},  // F1 to F4 as CSI P, Q, S (F3 as CSI 13 ~)
        {"kitty", "\x1b[Q\x1b[S", {key::F(2), key::F(4)}},
        {"kitty", "\x1bOA", {key::Up}},  // cursor keys in application mode
        {"kitty", "\x1bOH", {key::Home}},
        {"kitty", "\x1b[3~", {key::Del}},
        {"kitty", "\x1b[1;5:1A", {key::Up}},

        // ---- xterm modifyOtherKeys mode 2 (also tmux's extended keys)
        {"modifyOtherKeys", "\x1b[27;5;27~", {key::CtrlEsc}},
        {"modifyOtherKeys", "\x1b[27;2;27~", {key::ShiftEsc}},
        {"modifyOtherKeys", "\x1b[27;5;13~", {key::CtrlEnter}},
        {"modifyOtherKeys", "\x1b[27;2;13~", {key::ShiftEnter}},
        {"modifyOtherKeys", "\x1b[27;5;127~", {key::CtrlBackspace}},
        {"modifyOtherKeys", "\x1b[27;2;127~", {key::ShiftBackspace}},
        {"modifyOtherKeys", "\x1b[27;5;8~", {key::CtrlBackspace}},
        {"modifyOtherKeys", "\x1b[27;2;9~", {key::ShiftTab}},
        {"modifyOtherKeys", "\x1b[27;2;32~", {key::ShiftSpace}},
        {"modifyOtherKeys", "\x1b[27;5;32~", {key::CtrlSpace}},
        {"modifyOtherKeys", "\x1b[27;5;97~", {key::Ctrl('A')}},
        {"modifyOtherKeys", "\x1b[27;5;105~", {key::Ctrl('I')}},
        {"modifyOtherKeys", "\x1b[27;3;97~", {key::Alt('A')}},
        {"modifyOtherKeys", "\x1b[27;4;65~", {key::Alt('A')}},
        {"modifyOtherKeys", "\x1b[27;3;48~", {key::Alt('0')}},
        {"modifyOtherKeys", "\x1b[27;3;45~", {key::Alt('-')}},
        {"modifyOtherKeys", "\x1b[27;3;61~", {key::Alt('=')}},
        {"modifyOtherKeys", "\x1b[27;5;93~", {key::CtrlEsc}},
        {"modifyOtherKeys", "\x1b[27;5;92~", {0x1C}},
        {"modifyOtherKeys", "\x1b[27;2;65~", {'A'}},
        {"modifyOtherKeys", "\x1b[27;2;33~", {'!'}},
        {"modifyOtherKeys", "\x1b[97;5u", {key::Ctrl('A')}},  // formatOtherKeys 1

        // ---- bracketed paste: printable characters only
        {"paste", "\x1b[200~hello\r\nworld\t!\x1b[201~", {'h', 'e', 'l', 'l', 'o', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"paste", "\x1b[200~\xc3\xa9\xe2\x82\xac\xe2\x98\xba\xc2\xbd\x1b[201~", {0x82, 0xAB}},
        {"paste", "\x1b[200~a\x1b[Ab\x1b[201~", {'a', '[', 'A', 'b'}},
        {"paste", "\x1b[200~\x1b[20x\x1b[201~\x1b[A", {'[', '2', '0', 'x', key::Up}},
        {"paste", "\x1b[200~\x1b[201~x", {'x'}},
        {"paste", "\x1b[201~x", {'x'}},  // an end without a start

        // ---- what is swallowed whole: unknown keys, reports, answers
        {"swallowed", "\x1b[99~x", {'x'}},
        {"swallowed", "\x1b[12;40Rx", {'x'}},  // cursor position report
        {"swallowed", "\x1b[?1;2cx", {'x'}},   // device attributes
        {"swallowed",
         "\x1b[?1u"
         "x",
         {'x'}},  // kitty flags answer
        {"swallowed", "\x1b[?2004;1$yx", {'x'}},
        {"swallowed", "\x1b[2;1$yx", {'x'}},
        {"swallowed", "\x1b[I\x1b[Ox", {'x'}},   // focus in, focus out
        {"swallowed", "\x1b[<0;10;5Mx", {'x'}},  // mouse
        {"swallowed", "\x1b]11;rgb:0000/0000/0000\x07x", {'x'}},
        {"swallowed", "\x1b]11;rgb:0000/0000/0000\x1b\\x", {'x'}},
        {"swallowed", "\x1bP>|kitty(0.26.5)\x1b\\x", {'x'}},
        {"swallowed", "\x1bP1$r0m\x1b\\x", {'x'}},
        {"swallowed", "\x1b_Gi=31;OK\x1b\\x", {'x'}},  // kitty's graphics answers
        {"swallowed", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\x", {'x'}},
        {"swallowed", "\x1b_x", {'_', 'x'}},  // Alt+_ without kitty's G
        {"swallowed", "\x1bOzx", {'x'}},
        {"swallowed", "\x1b[Ex", {'x'}},  // keypad 5
        {"swallowed", "\x1b[[Zx", {'x'}},
        {"swallowed", "\x1b[1;2;3;4Xx", {'x'}},
        {"swallowed", "\x1b[1 qx", {'x'}},               // with an intermediate byte
        {"swallowed", "\x1b[12\x01", {key::Ctrl('A')}},  // broken off by a control
        {"swallowed", "\x1b[1;5\x1b[A", {key::Up}},      // broken off by a new sequence
        {"swallowed", "\x1b]11;rgb\x1b[A", {key::Up}},
        {"swallowed", "\x1b[1;5", {}, true},  // incomplete, decided by the wait
        {"swallowed", "\x1b[", {'['}, true},  // Alt+[
        {"swallowed", "\x1bO", {key::Alt('O')}, true},
        {"swallowed", "\x1bP", {key::Alt('P')}, true},
        {"swallowed", "\x1bPx", {key::Alt('P'), 'x'}},
    };

    // Generated families of rows: the C0 Ctrl+letters, Alt+letters and
    // digits, and the function keys with every modifier.
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (c != 'H' && c != 'I' && c != 'J' && c != 'M')
            r.push_back({"xterm", std::string(1, char(c - '@')), {key::Ctrl(c)}});
        r.push_back({"xterm", "\x1b"s + char(c + 32), {key::Alt(c)}});
        // ESC O and ESC P may begin a sequence, so Alt+Shift+O and P wait.
        r.push_back({"xterm", "\x1b"s + c, {key::Alt(c)}, c == 'O' || c == 'P'});
    }
    for (char c = '0'; c <= '9'; ++c) r.push_back({"xterm", "\x1b"s + c, {key::Alt(c)}});
    // F13 to F20: the Linux console's Shift+F1 to Shift+F8, rxvt's Shift+F3
    // to Shift+F10.
    const char* const f13to20[8] = {"25", "26", "28", "29", "31", "32", "33", "34"};
    for (int i = 0; i < 8; ++i) {
        r.push_back({"linux", "\x1b["s + f13to20[i] + "~", {key::ShiftF(i + 1)}});
        r.push_back({"rxvt", "\x1b["s + f13to20[i] + "~", {key::ShiftF(i + 3)}});
    }
    const char pqrs[] = "PQRS";
    for (int n = 1; n <= 12; ++n) {
        std::string num = kTildeNumber[n];
        r.push_back(
            {"xterm", n <= 4 ? "\x1bO"s + pqrs[n - 1] : "\x1b[" + num + "~", {n == 12 ? key::CtrlEsc : key::F(n)}});
        struct {
            char mod;
            KeyCode code;
        } mods[] = {{'2', key::ShiftF(n)}, {'5', key::CtrlF(n)}, {'3', key::AltF(n)}};
        for (auto m : mods) {
            std::string seq = n <= 4 ? "\x1b[1;"s + m.mod + pqrs[n - 1] : "\x1b[" + num + ";" + m.mod + "~";
            r.push_back({"xterm", seq, {m.code}});
        }
        r.push_back({"rxvt", "\x1b[" + num + "~", {n == 12 ? key::CtrlEsc : key::F(n)}});
        r.push_back({"rxvt", "\x1b[" + num + "^", {key::CtrlF(n)}});
    }
    return r;
}

TEST(KeyDecoder, EveryFamilyGivesTheKeyCodes) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.family + ": " + hex(row.bytes));
        Decoded got = decode({row.bytes}, dialectOf(row.family));
        EXPECT_EQ(got.all(), row.keys);
        // Complete sequences are not held back by the wait.
        if (!row.waits) {
            EXPECT_TRUE(got.afterWait.empty());
        } else if (!row.keys.empty()) {
            EXPECT_FALSE(got.afterWait.empty());
        }
    }
}

TEST(KeyDecoder, InputSplitAnywhereGivesTheSameKeys) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.family + ": " + hex(row.bytes));
        for (std::size_t cut = 1; cut < row.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(decode({row.bytes.substr(0, cut), row.bytes.substr(cut)}, dialectOf(row.family)).all(), row.keys);
        }
        std::vector<std::string> bytes;
        for (char c : row.bytes) bytes.emplace_back(1, c);
        EXPECT_EQ(decode(bytes, dialectOf(row.family)).all(), row.keys);
    }
}

TEST(KeyDecoder, RowsFollowEachOtherInOneStream) {
    for (auto dialect : {KeyDecoder::Dialect::Standard, KeyDecoder::Dialect::Rxvt, KeyDecoder::Dialect::St}) {
        std::string stream;
        Keys expected;
        for (const Row& row : rows()) {
            if (row.waits || dialectOf(row.family) != dialect) continue;
            stream += row.bytes;
            expected.insert(expected.end(), row.keys.begin(), row.keys.end());
        }
        EXPECT_EQ(decode({stream}, dialect).all(), expected);
    }
}

// F13 to F20 are Shift+F1 to Shift+F8 on the Linux console (and wherever
// the standard dialect is read), Shift+F3 to Shift+F10 in rxvt; plain CSI P
// is Delete in st and F1 elsewhere (the kitty protocol); TERM says which
// terminal it is.
TEST(KeyDecoder, TheTerminalNameChoosesTheDialect) {
    struct Case {
        const char* term;
        KeyDecoder::Dialect dialect;
        KeyCode f13;               // what CSI 25 ~ gives
        KeyCode csiP = key::F(1);  // and plain CSI P
    } cases[] = {
        {"rxvt-unicode-256color", KeyDecoder::Dialect::Rxvt, key::ShiftF(3)},
        {"rxvt", KeyDecoder::Dialect::Rxvt, key::ShiftF(3)},
        {"st-256color", KeyDecoder::Dialect::St, key::ShiftF(1), key::Del},
        {"st", KeyDecoder::Dialect::St, key::ShiftF(1), key::Del},
        {"screen.xterm-256color", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
        {"stterm", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
        {"linux", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
        {"xterm-256color", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
        {"tmux-256color", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
        {"", KeyDecoder::Dialect::Standard, key::ShiftF(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(KeyDecoder::dialectFor(c.term), c.dialect);
        KeyDecoder d;
        d.setDialect(KeyDecoder::dialectFor(c.term));
        d.feed("\x1b[25~\x1b[23~\x1b[24$\x1b[P", 0);
        Keys got;
        while (auto k = d.next(0)) got.push_back(*k);
        EXPECT_EQ(got, (Keys{c.f13, key::F(11), key::ShiftF(12), c.csiP}));
    }
}

// The Esc wait, with the clock in the test's hand.
TEST(KeyDecoder, LoneEscIsDecidedAfterTheWait) {
    KeyDecoder d;
    d.feed("\x1b", 1000);
    EXPECT_EQ(d.pendingTimeoutMs(1000), 50);
    EXPECT_EQ(d.next(1000), std::nullopt);
    EXPECT_EQ(d.pendingTimeoutMs(1030), 20);
    EXPECT_EQ(d.next(1049), std::nullopt);
    EXPECT_EQ(d.next(1050), key::Esc);
    EXPECT_EQ(d.pendingTimeoutMs(1050), -1);
    EXPECT_EQ(d.next(1100), std::nullopt);
}

TEST(KeyDecoder, EscFollowedWithinTheWaitStartsASequence) {
    struct Case {
        const char* name;
        long secondAt;  // ms after the Esc
        std::string second;
        Keys keys;
    } cases[] = {
        {"[A within the wait is Up", 30, "[A", {key::Up}},
        {"a letter within the wait is Alt+letter", 20, "q", {key::Alt('Q')}},
        {"[A after the wait is Esc, then text", 60, "[A", {key::Esc, '[', 'A'}},
        {"a letter after the wait is Esc, then the letter", 50, "q", {key::Esc, 'q'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        d.feed("\x1b", 0);
        d.feed(c.second, c.secondAt);
        Keys got;
        while (auto k = d.next(c.secondAt + KeyDecoder::kEscWaitMs)) got.push_back(*k);
        EXPECT_EQ(got, c.keys);
    }
}

TEST(KeyDecoder, KeysBeforeAPendingEscAreNotHeldBack) {
    KeyDecoder d;
    d.feed("ab\x1b", 0);
    EXPECT_EQ(d.next(0), 'a');
    EXPECT_EQ(d.next(0), 'b');
    EXPECT_EQ(d.next(10), std::nullopt);
    EXPECT_EQ(d.pendingTimeoutMs(10), 40);
    EXPECT_EQ(d.next(50), key::Esc);
}

TEST(KeyDecoder, IncompleteSequenceIsSwallowedAfterTheWait) {
    KeyDecoder d;
    d.feed("\x1b[1;5", 0);
    EXPECT_EQ(d.next(60), std::nullopt);
    d.feed("A", 70);  // too late to finish the sequence
    EXPECT_EQ(d.next(70), 'A');
    EXPECT_EQ(d.pendingTimeoutMs(70), -1);
}

TEST(KeyDecoder, PasteIsNotCutByTheWait) {
    KeyDecoder d;
    d.feed("\x1b[200~ab\x1b[20", 0);
    Keys got;
    while (auto k = d.next(500)) got.push_back(*k);
    EXPECT_EQ(got, (Keys{'a', 'b'}));
    EXPECT_EQ(d.pendingTimeoutMs(500), -1);  // a paste waits for its end, not for the clock
    d.feed("1~\x1b[B", 1000);
    got.clear();
    while (auto k = d.next(1000)) got.push_back(*k);
    EXPECT_EQ(got, (Keys{key::Down}));
}

// The keys of a paste are known by the paste they came from; the rest of
// a paste can be dropped, what has arrived of it and what is still to come,
// and the keys after its end are kept.
TEST(KeyDecoder, ThePasteAKeyCameFromAndDroppingTheRest) {
    KeyDecoder d;
    d.feed("x\x1b[200~abc", 0);
    EXPECT_EQ(d.next(0), 'x');
    EXPECT_EQ(d.lastPaste(), 0u);
    EXPECT_EQ(d.next(0), 'a');
    const unsigned first = d.lastPaste();
    EXPECT_NE(first, 0u);
    d.dropPaste(first);
    EXPECT_EQ(d.next(0), std::nullopt) << "b and c are dropped";
    d.feed("defgh\x1b[20", 10);  // more of it, and part of its end
    EXPECT_EQ(d.next(10), std::nullopt);
    d.feed("1~y\x1b[200~zz\x1b[201~", 20);
    EXPECT_EQ(d.next(20), 'y');
    EXPECT_EQ(d.lastPaste(), 0u);
    EXPECT_EQ(d.next(20), 'z');
    const unsigned second = d.lastPaste();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    d.dropPaste(first);  // an earlier paste: nothing of this one goes
    EXPECT_EQ(d.next(20), 'z');
    EXPECT_EQ(d.lastPaste(), second);
    EXPECT_EQ(d.next(20), std::nullopt);
}

// The answers to the graphics query are noted as they are swallowed, cut
// anywhere; the device attributes with attribute 4 mean sixels, kitty's OK
// for image 31 means its graphics protocol.
TEST(KeyDecoder, TheGraphicsAnswersAreNoted) {
    struct Case {
        std::string bytes;
        bool primary, sixels, kitty;
    } cases[] = {
        {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, false, true},
        {"\x1b_Gi=31,p=7;OK\x1b\\", false, false, true},
        {"\x1b[?63;1;2;4;6;9;15;22c", true, true, false},
        {"\x1b[?4c", true, true, false},
        {"\x1b[?62;14;42c", true, false, false},
        {"\x1b[?1;2c", true, false, false},
        {"\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", true, false, false},
        {"\x1b_Gi=3;OK\x1b\\", false, false, false},
        {"\x1b[>1;10;0c", false, false, false},  // the secondary attributes are not these
        {"\x1b[12;40R", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            KeyDecoder d;
            d.feed(c.bytes.substr(0, cut), 0);
            d.feed(c.bytes.substr(cut) + "x", 1);
            EXPECT_EQ(d.next(1), KeyCode('x'));
            EXPECT_EQ(d.next(1), std::nullopt);
            EXPECT_EQ(d.answers().primary, c.primary);
            EXPECT_EQ(d.answers().sixels, c.sixels);
            EXPECT_EQ(d.answers().kitty, c.kitty);
            d.clearAnswers();
            EXPECT_FALSE(d.answers().primary || d.answers().sixels || d.answers().kitty);
        }
    }
}

TEST(KeyDecoder, ResetDropsWhatIsPending) {
    KeyDecoder d;
    d.feed("x\x1b[200~abc", 0);
    d.reset();
    EXPECT_EQ(d.next(100), std::nullopt);
    d.feed("\x1b[A", 200);
    EXPECT_EQ(d.next(200), key::Up);  // no longer inside the paste
}

}  // namespace
}  // namespace dk
