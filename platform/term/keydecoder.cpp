// SPDX-License-Identifier: MIT
// The key decoder: terminal bytes to the program's key codes.
//
// The terminals we meet send keys in several dialects: xterm and VT220
// (CSI and SS3 sequences, modifiers as a parameter: 1 + Shift 1, Alt 2,
// Ctrl 4), rxvt (Shift and Ctrl as $ ^ @ after the number, and as lower
// case letters), st (editing sequences such as ESC [ 4 h for Insert while
// the keypad is in numeric mode), the Linux console (F1-F5 as ESC [ [ A..E), the kitty
// keyboard protocol (CSI code ; modifiers u) and xterm's modifyOtherKeys
// (CSI 27 ; modifiers ; code ~). What each key gives is data: the tables
// below say which key a sequence names and which code that key gives
// alone and with Shift, Ctrl or Alt.
//
// Ctrl+Esc does not reach us in many terminals (it comes as a plain Esc,
// or the desktop takes it), so F12 and Ctrl+] give Ctrl+Esc too.
#include "term/keydecoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/cp437.h"

namespace dk {
namespace {

// Modifier bits, as terminals count them (the parameter minus 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// The codes of one key: alone, and with Shift, Ctrl or Alt held. 0 in a
// modifier column means the modifier changes nothing. A key whose code is
// key::None is swallowed.
struct KeyRow {
    KeyCode plain = key::None, shift = 0, ctrl = 0, alt = 0;
};

// Alt wins over Ctrl, Ctrl over Shift, as long as the key has a code for
// that modifier; otherwise the next modifier held is tried.
KeyCode withMods(const KeyRow& r, int mods) {
    if ((mods & kAlt) && r.alt) return r.alt;
    if ((mods & kCtrl) && r.ctrl) return r.ctrl;
    if ((mods & kShift) && r.shift) return r.shift;
    return r.plain;
}

constexpr KeyRow kNothing{};
constexpr KeyRow kUp{key::Up}, kDown{key::Down};
constexpr KeyRow kLeft{key::Left, 0, key::CtrlLeft}, kRight{key::Right, 0, key::CtrlRight};
constexpr KeyRow kHome{key::Home, 0, key::CtrlHome}, kEnd{key::End, 0, key::CtrlEnd};
constexpr KeyRow kPgUp{key::PgUp, 0, key::CtrlPgUp}, kPgDn{key::PgDn, 0, key::CtrlPgDn};
constexpr KeyRow kIns{key::Ins}, kDel{key::Del};
constexpr KeyRow kEsc{key::Esc, key::ShiftEsc, key::CtrlEsc};
constexpr KeyRow kEnter{key::Enter, key::ShiftEnter, key::CtrlEnter};
constexpr KeyRow kBackspace{key::Backspace, key::ShiftBackspace, key::CtrlBackspace};
constexpr KeyRow kTab{key::Tab, key::ShiftTab};
constexpr KeyRow kSpace{' ', key::ShiftSpace, key::CtrlSpace};
constexpr KeyRow kKpStar{key::KpStar};
constexpr KeyRow kKpMinus{key::KpMinus, key::ShiftKpMinus};
constexpr KeyRow kKpPlus{key::KpPlus, key::ShiftKpPlus};
constexpr KeyRow kPrtSc{key::None, 0, key::CtrlPrtSc};
// F12 alone is the Ctrl+Esc that every terminal can send.
constexpr KeyRow fn(int n) { return {n == 12 ? key::CtrlEsc : key::F(n), key::ShiftF(n), key::CtrlF(n), key::AltF(n)}; }
constexpr KeyRow ch(char c) { return {KeyCode(std::uint8_t(c))}; }

// A sequence's name for a key, with the modifiers the sequence itself
// implies (rxvt's Shift+arrows, the Linux console's Shift+F1 as F13).
struct Named {
    int name;
    KeyRow row;
    int mods = 0;
};

// CSI [1 ; m] <final>: xterm, VT220, kitty; lower case: rxvt's Shift+arrows.
constexpr Named kCsiFinal[] = {
    {'A', kUp},         {'B', kDown},         {'C', kRight},         {'D', kLeft},         {'H', kHome},
    {'F', kEnd},        {'E', kNothing},  // keypad 5
    {'P', fn(1)},       {'Q', fn(2)},         {'R', fn(3)},          {'S', fn(4)},         {'Z', kTab, kShift},
    {'a', kUp, kShift}, {'b', kDown, kShift}, {'c', kRight, kShift}, {'d', kLeft, kShift},
};

// SS3 [m] <final>: cursor keys in application mode, F1-F4, rxvt's
// Ctrl+arrows, and the keypad in application mode.
constexpr Named kSs3Final[] = {
    {'A', kUp},          {'B', kDown},         {'C', kRight},       {'D', kLeft},   {'H', kHome},   {'F', kEnd},
    {'E', kNothing},     {'P', fn(1)},         {'Q', fn(2)},        {'R', fn(3)},   {'S', fn(4)},   {'a', kUp, kCtrl},
    {'b', kDown, kCtrl}, {'c', kRight, kCtrl}, {'d', kLeft, kCtrl}, {'j', kKpStar}, {'k', kKpPlus}, {'m', kKpMinus},
    {'M', kEnter},       {'o', ch('/')},       {'n', ch('.')},      {'l', ch(',')}, {'X', ch('=')}, {'I', kTab},
    {'p', ch('0')},      {'q', ch('1')},       {'r', ch('2')},      {'s', ch('3')}, {'t', ch('4')}, {'u', ch('5')},
    {'v', ch('6')},      {'w', ch('7')},       {'x', ch('8')},      {'y', ch('9')},
};

// CSI n [; m] ~ (xterm, VT220, kitty, Linux console), and rxvt's CSI n $,
// CSI n ^, CSI n @. 25-34 are F13-F20, which the Linux console sends for
// Shift+F1-F8.
constexpr Named kCsiTilde[] = {
    {1, kHome},          {2, kIns},           {3, kDel},           {4, kEnd},           {5, kPgUp},
    {6, kPgDn},          {7, kHome},          {8, kEnd},           {11, fn(1)},         {12, fn(2)},
    {13, fn(3)},         {14, fn(4)},         {15, fn(5)},         {17, fn(6)},         {18, fn(7)},
    {19, fn(8)},         {20, fn(9)},         {21, fn(10)},        {23, fn(11)},        {24, fn(12)},
    {25, fn(1), kShift}, {26, fn(2), kShift}, {28, fn(3), kShift}, {29, fn(4), kShift}, {31, fn(5), kShift},
    {32, fn(6), kShift}, {33, fn(7), kShift}, {34, fn(8), kShift},
};

// rxvt's Shift with F3 to F10 (Shift+F1 and Shift+F2 come as F11 and F12
// and cannot be told from them).
constexpr Named kCsiTildeRxvt[] = {
    {25, fn(3), kShift}, {26, fn(4), kShift}, {28, fn(5), kShift}, {29, fn(6), kShift},
    {31, fn(7), kShift}, {32, fn(8), kShift}, {33, fn(9), kShift}, {34, fn(10), kShift},
};

// st's keys while the keypad is in numeric mode, which are the terminal's
// own editing sequences: CSI [n] <final>. (With the keypad in application
// mode, as the backend sets it, st sends what xterm sends.) Plain CSI P,
// st's Delete, is F1 in the kitty protocol, so it is read as Delete only
// from a terminal that names itself st.
struct StKey {
    char final;
    long number;  // 0: none
    KeyRow row;
    int mods = 0;
};
constexpr StKey kStKeys[] = {
    {'h', 4, kIns},         // Insert
    {'l', 4, kIns},         // Shift+Insert
    {'L', 0, kIns},         // Ctrl+Insert
    {'M', 0, kDel},         // Ctrl+Delete
    {'K', 2, kDel},         // Shift+Delete
    {'J', 0, kEnd, kCtrl},  // Ctrl+End
    {'K', 0, kEnd},         // Shift+End
    {'J', 2, kHome},        // Shift+Home
};
constexpr KeyRow kStPlainCsiP = kDel;

// The Linux console's F1-F5: ESC [ [ A..E.
constexpr Named kLinuxF[] = {{'A', fn(1)}, {'B', fn(2)}, {'C', fn(3)}, {'D', fn(4)}, {'E', fn(5)}};

// Key numbers of the kitty protocol and of modifyOtherKeys that are not
// plain characters: the C0 keys, and kitty's private-use numbers for the
// keypad and the other keys without a legacy sequence.
constexpr Named kKeyNumber[] = {
    {27, kEsc},       {13, kEnter},     {9, kTab},         {127, kBackspace}, {8, kBackspace, kCtrl}, {32, kSpace},
    {57361, kPrtSc},  {57399, ch('0')}, {57400, ch('1')},  {57401, ch('2')},  {57402, ch('3')},       {57403, ch('4')},
    {57404, ch('5')}, {57405, ch('6')}, {57406, ch('7')},  {57407, ch('8')},  {57408, ch('9')},       {57409, ch('.')},
    {57410, ch('/')}, {57411, kKpStar}, {57412, kKpMinus}, {57413, kKpPlus},  {57414, kEnter},        {57415, ch('=')},
    {57416, ch(',')}, {57417, kLeft},   {57418, kRight},   {57419, kUp},      {57420, kDown},         {57421, kPgUp},
    {57422, kPgDn},   {57423, kHome},   {57424, kEnd},     {57425, kIns},     {57426, kDel},          {57427, kNothing},
};

// Ctrl with a punctuation key, as the legacy control bytes have it.
struct CtrlPunct {
    char c;
    KeyCode code;
};
constexpr CtrlPunct kCtrlPunct[] = {
    {'@', key::CtrlSpace}, {'2', key::CtrlSpace}, {'[', key::Esc}, {'\\', 0x1C}, {']', key::CtrlEsc},
    {'^', 0x1E},           {'6', 0x1E},           {'_', 0x1F},     {'-', 0x1F},  {'/', 0x1F},
};

// The control bytes 00-1F and 7F. 1B (Esc) is dealt with apart.
constexpr KeyCode controlKey(std::uint8_t b) {
    switch (b) {
    case 0x00: return key::CtrlSpace;
    case 0x08: return key::CtrlBackspace;
    case 0x09: return key::Tab;
    case 0x0A: return key::Enter;  // keypad Enter on some terminals
    case 0x0D: return key::Enter;
    case 0x1B: return key::Esc;
    case 0x1C: return 0x1C;          // Ctrl+\ (case swap in entry fields)
    case 0x1D: return key::CtrlEsc;  // Ctrl+]
    case 0x1E: return 0x1E;
    case 0x1F: return 0x1F;
    case 0x7F: return key::Backspace;
    default: return KeyCode(0x0240 + b);  // 01-1A: Ctrl+A-Ctrl+Z
    }
}

template <std::size_t N>
const Named* find(const Named (&table)[N], long name) {
    for (const Named& n : table)
        if (n.name == name) return &n;
    return nullptr;
}

// A text character as a key: code page 437 bytes 20-7E and 80-FF; the
// rest (controls, and characters the code page lacks) give nothing.
KeyCode textKey(char32_t cp) {
    auto b = cp437::fromUnicode(cp);
    if (!b || *b < 0x20 || *b == 0x7F) return key::None;
    return *b;
}

// A character key with modifiers (kitty, modifyOtherKeys, Alt as a prefix).
KeyCode charKey(char32_t cp, int mods) {
    if (cp >= 0x80) return textKey(cp);
    char c = char(cp);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (mods & kAlt) {
        if (letter || digit || c == '-' || c == '=') return key::Alt(c);
    }
    if (mods & kCtrl) {
        if (letter) return key::Ctrl(c);
        for (const CtrlPunct& p : kCtrlPunct)
            if (p.c == c) return p.code;
    }
    if (letter && (mods & kShift)) return KeyCode(c & 0xDF);
    if (cp < 0x20 || cp == 0x7F) return controlKey(std::uint8_t(cp));
    return KeyCode(cp);
}

// A key number from kitty's CSI u or modifyOtherKeys' CSI 27;m;k ~.
KeyCode numberedKey(long number, int mods) {
    if (const Named* n = find(kKeyNumber, number)) return withMods(n->row, mods | n->mods);
    if (number >= 57344 && number <= 63743) return key::None;  // other private-use keys
    if (number < 0 || number > 0x10FFFF) return key::None;
    return charKey(char32_t(number), mods);
}

// What one step of decoding found.
struct Step {
    std::size_t used = 0;  // bytes taken; 0: incomplete, wait for more
    KeyCode key = key::None;
    bool pasteStart = false;
    // An answer to the graphics query, swallowed: the device attributes
    // (with sixels or without), or kitty's OK.
    enum class Answer : std::uint8_t { None, Primary, PrimarySixels, Kitty } answer = Answer::None;
};

// The primary device attributes, CSI ? a ; b ; ... c: whether attribute 4
// (sixel graphics) is among them.
bool hasSixels(std::string_view params) {
    std::size_t start = 1;  // after the '?'
    while (start <= params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string_view::npos) end = params.size();
        if (params.substr(start, end - start) == "4") return true;
        start = end + 1;
    }
    return false;
}

// Kitty's answer to a graphics query, without ESC _ G and ST: the keys
// before ';' name image 31, and the message is OK.
bool kittyOk(std::string_view body) {
    const std::size_t semi = body.find(';');
    if (semi == std::string_view::npos) return false;
    std::string_view keys = body.substr(0, semi), message = body.substr(semi + 1);
    bool image = false;
    std::size_t start = 0;
    while (start <= keys.size()) {
        std::size_t end = keys.find(',', start);
        if (end == std::string_view::npos) end = keys.size();
        if (keys.substr(start, end - start) == "i=31") image = true;
        start = end + 1;
    }
    return image && message == "OK";
}

// The numbers of a CSI's parameters; of a parameter with sub-parameters
// (1:2) the first, with the second kept for kitty's event type.
struct Params {
    long v[4] = {0, 0, 0, 0};
    long sub1 = 0;  // second sub-parameter of the second parameter
    int count = 0;
};

Params parseParams(std::string_view p) {
    Params out;
    int field = 0, subfield = 0;
    bool any = false;
    for (char c : p) {
        if (c == ';') {
            ++field;
            subfield = 0;
            continue;
        }
        if (c == ':') {
            ++subfield;
            continue;
        }
        if (c < '0' || c > '9') continue;
        any = true;
        long* slot = nullptr;
        if (field < 4 && subfield == 0) slot = &out.v[field];
        if (field == 1 && subfield == 1) slot = &out.sub1;
        if (slot && *slot < 10000000) *slot = *slot * 10 + (c - '0');
    }
    out.count = any || !p.empty() ? field + 1 : 0;
    return out;
}

// The modifier bits of a modifier parameter (1 + bits; absent or 0 means
// none). Only Shift, Alt and Ctrl matter; lock keys and Super are ignored.
int modBits(long param) { return param > 1 ? int((param - 1) & 7) : 0; }

class Parser {
public:
    Parser(std::string_view s, bool force, KeyDecoder::Dialect dialect)
        : s_(s), force_(force), rxvt_(dialect == KeyDecoder::Dialect::Rxvt), st_(dialect == KeyDecoder::Dialect::St) {}

    Step one() {
        auto b = std::uint8_t(s_[0]);
        if (b == 0x1B) return esc(0, 0);
        if (b < 0x20 || b == 0x7F) return {1, controlKey(b)};
        if (b < 0x80) return {1, b};
        return utf8OrMeta(0);
    }

private:
    std::size_t size() const { return s_.size(); }
    std::uint8_t at(std::size_t i) const { return std::uint8_t(s_[i]); }
    Step wait() const { return {}; }

    // A byte from 80 up: UTF-8 text, or else xterm's 8-bit meta (Alt sets
    // the top bit of the key's byte).
    Step utf8OrMeta(std::size_t i) {
        cp437::Utf8Char c = cp437::decodeUtf8(s_.substr(i));
        if (c.status == cp437::Utf8Char::Ok) return {i + c.length, textKey(c.cp)};
        if (c.status == cp437::Utf8Char::Incomplete && !force_) return wait();
        return {i + 1, altKey(std::uint8_t(at(i) & 0x7F))};
    }

    // A byte with Alt held (after ESC, or with the meta bit).
    static KeyCode altKey(std::uint8_t b) {
        if (b < 0x20 || b == 0x7F) return controlKey(b);
        return charKey(b, kAlt);
    }

    // ESC at position i; mods carries Alt when this ESC follows another.
    Step esc(std::size_t i, int mods) {
        if (i + 1 >= size()) return force_ ? Step{i + 1, key::Esc} : wait();
        std::uint8_t c = at(i + 1);
        switch (c) {
        case '[': return csi(i + 2, mods);
        case 'O': return ss3(i + 2, mods);
        case ']':
            if (i + 2 >= size()) return force_ ? Step{i + 2, altKey(c)} : wait();
            if (at(i + 2) >= '0' && at(i + 2) <= '9') return string(i + 2);
            break;
        case '_':
            // An APC only as kitty's graphics answers start; otherwise Alt+_.
            if (i + 2 >= size()) return force_ ? Step{i + 2, altKey(c)} : wait();
            if (at(i + 2) == 'G') {
                Step t = string(i + 3);
                if (t.used != 0 && kittyOk(body(i + 3, t.used))) t.answer = Step::Answer::Kitty;
                return t;
            }
            break;
        case 'P':
            // A DCS only as the terminal's answers start; otherwise Alt+P.
            if (i + 2 >= size()) return force_ ? Step{i + 2, altKey(c)} : wait();
            if (std::string_view("0123456789$+>|=!").find(char(at(i + 2))) != std::string_view::npos)
                return string(i + 2);
            break;
        case 0x1B:
            if (mods == 0) {
                // ESC ESC [ ...: rxvt's Alt with a sequence; else a plain Esc.
                if (i + 2 >= size()) return force_ ? Step{i + 1, key::Esc} : wait();
                if (at(i + 2) == '[' || at(i + 2) == 'O') return esc(i + 1, kAlt);
            }
            return {i + 1, key::Esc};
        default: break;
        }
        if (c >= 0x80) {
            Step t = utf8OrMeta(i + 1);
            if (t.used == 0) return t;
            // Alt with a text character is the character; broken UTF-8
            // after Esc leaves the Esc alone.
            if (cp437::decodeUtf8(s_.substr(i + 1)).status == cp437::Utf8Char::Ok) return t;
            return {i + 1, key::Esc};
        }
        return {i + 2, altKey(c)};
    }

    // CSI: parameters 30-3F, intermediates 20-2F, a final byte 40-7E. The
    // parameters start at position i.
    Step csi(std::size_t i, int mods) {
        constexpr std::size_t kMaxLength = 64;
        if (i < size() && at(i) == '[') {  // Linux console F1-F5
            if (i + 1 >= size()) return force_ ? Step{i + 1} : wait();
            const Named* n = find(kLinuxF, at(i + 1));
            return {i + 2, n ? withMods(n->row, mods | n->mods) : key::None};
        }
        std::size_t j = i;
        while (j < size() && at(j) >= 0x30 && at(j) <= 0x3F && j - i < kMaxLength) ++j;
        std::string_view params = s_.substr(i, j - i);
        bool priv = !params.empty() && params[0] >= '<';
        // rxvt ends Shift+key with '$', which is an intermediate byte elsewhere.
        // (A report such as "CSI 2 ; 1 $ y" has two numbers; rxvt sends one.)
        bool oneNumber = !params.empty() && params.find_first_not_of("0123456789") == std::string_view::npos;
        if (j < size() && at(j) == '$' && oneNumber) return tilde(j + 1, params, mods | kShift);
        std::size_t k = j;
        while (k < size() && at(k) >= 0x20 && at(k) <= 0x2F && k - i < kMaxLength) ++k;
        if (k >= size()) {
            if (!force_) return wait();
            // "ESC [" alone was Alt+[; anything longer is swallowed.
            if (k == i) return {i, altKey('[')};
            return {k};
        }
        std::uint8_t f = at(k);
        if (k - i >= kMaxLength || f < 0x40 || f > 0x7E) return {k};  // malformed: swallowed up to here
        bool intermediates = k != j;
        if (priv && !intermediates && f == 'c' && params[0] == '?')  // the device attributes
            return {.used = k + 1, .answer = hasSixels(params) ? Step::Answer::PrimarySixels : Step::Answer::Primary};
        if (priv || intermediates) return {k + 1};  // answers to queries, mouse, ...
        Params p = parseParams(params);
        if (p.sub1 == 3) return {k + 1};  // a key release (kitty)
        switch (f) {
        case '~':
            if (p.v[0] == 27 && p.count >= 3) return {k + 1, numberedKey(p.v[2], mods | modBits(p.v[1]))};
            if (p.v[0] == 200) return {k + 1, key::None, true};
            return tilde(k + 1, params, mods);
        case '^': return tilde(k + 1, params, mods | kCtrl);
        case '@': return tilde(k + 1, params, mods | kCtrl | kShift);
        case 'u': return {k + 1, numberedKey(p.v[0], mods | modBits(p.v[1]))};
        default: break;
        }
        if (p.count <= 1) {
            if (f == 'P' && p.count == 0 && st_) return {k + 1, withMods(kStPlainCsiP, mods)};
            for (const StKey& st : kStKeys)
                if (st.final == f && st.number == p.v[0]) return {k + 1, withMods(st.row, mods | st.mods)};
        }
        const Named* n = find(kCsiFinal, f);
        // Only "CSI 1 ; m X" names a key; other numbers are reports (a
        // cursor position report ends in R, too).
        if (!n || p.v[0] > 1 || p.count > 2) return {k + 1};
        return {k + 1, withMods(n->row, mods | n->mods | modBits(p.v[1]))};
    }

    Step tilde(std::size_t end, std::string_view params, int mods) {
        Params p = parseParams(params);
        const Named* n = rxvt_ ? find(kCsiTildeRxvt, p.v[0]) : nullptr;
        if (!n) n = find(kCsiTilde, p.v[0]);
        if (!n || p.count > 2) return {end};
        return {end, withMods(n->row, mods | n->mods | modBits(p.v[1]))};
    }

    // SS3 with an optional modifier (ESC O 5 P) and one final byte.
    Step ss3(std::size_t i, int mods) {
        std::size_t j = i;
        while (j < size() && ((at(j) >= '0' && at(j) <= '9') || at(j) == ';') && j - i < 8) ++j;
        if (j >= size()) {
            if (!force_) return wait();
            if (j == i) return {i, altKey('O')};  // "ESC O" alone was Alt+O
            return {j};
        }
        std::uint8_t f = at(j);
        if (f < 0x40 || f > 0x7E) return {j};
        Params p = parseParams(s_.substr(i, j - i));
        long m = p.count >= 2 ? p.v[1] : p.v[0];
        const Named* n = find(kSs3Final, f);
        return {j + 1, n ? withMods(n->row, mods | n->mods | modBits(m)) : key::None};
    }

    // A string's text from position i, up to its end (BEL or ST) found at
    // used, the end not included.
    std::string_view body(std::size_t i, std::size_t used) const {
        std::size_t end = used;
        if (end >= 2 && at(end - 2) == 0x1B && at(end - 1) == '\\')
            end -= 2;
        else if (end >= 1 && at(end - 1) == 0x07)
            end -= 1;
        return s_.substr(i, end > i ? end - i : 0);
    }

    // OSC, DCS and APC: up to BEL or ST (ESC \), all swallowed. Another ESC
    // ends the string early and is decoded afresh.
    Step string(std::size_t i) {
        constexpr std::size_t kMaxLength = 4096;
        for (std::size_t j = i; j < size(); ++j) {
            if (at(j) == 0x07) return {j + 1};
            if (at(j) == 0x1B) {
                if (j + 1 >= size()) break;
                return {at(j + 1) == '\\' ? j + 2 : j};
            }
            if (j - i >= kMaxLength) return {j};
        }
        return force_ ? Step{size()} : wait();
    }

    std::string_view s_;
    bool force_;
    bool rxvt_, st_;
};

constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

KeyDecoder::Dialect KeyDecoder::dialectFor(std::string_view term) {
    if (term.substr(0, 4) == "rxvt") return Dialect::Rxvt;
    if (term == "st" || term.substr(0, 3) == "st-") return Dialect::St;
    return Dialect::Standard;
}

void KeyDecoder::feed(std::string_view bytes, long nowMs) {
    // Input older than the wait is decided before the new bytes join it.
    if (!buf_.empty() && nowMs - lastByteMs_ >= kEscWaitMs) decode(true);
    buf_ += bytes;
    lastByteMs_ = nowMs;
    decode(false);
}

std::optional<KeyCode> KeyDecoder::next(long nowMs) {
    if (!buf_.empty() && nowMs - lastByteMs_ >= kEscWaitMs) decode(true);
    if (keys_.empty()) return std::nullopt;
    const Decoded d = keys_.front();
    keys_.pop_front();
    lastPaste_ = d.paste;
    return d.key;
}

void KeyDecoder::dropPaste(unsigned paste) {
    if (paste == 0) return;
    std::erase_if(keys_, [paste](const Decoded& d) { return d.paste == paste; });
    if (inPaste_ && pastes_ == paste) dropping_ = true;
}

int KeyDecoder::pendingTimeoutMs(long nowMs) const {
    if (buf_.empty()) return -1;
    long left = kEscWaitMs - (nowMs - lastByteMs_);
    return int(std::clamp(left, 0L, long(kEscWaitMs)));
}

void KeyDecoder::reset() {
    buf_.clear();
    keys_.clear();
    inPaste_ = false;
    dropping_ = false;
    lastPaste_ = 0;
    pasteTail_.clear();
}

void KeyDecoder::decode(bool force) {
    std::size_t pos = 0;
    while (true) {
        if (inPaste_) {
            // A paste is text: everything up to ESC [ 201 ~ becomes its
            // printable characters. What may be the start of that end, or of
            // a character, waits in pasteTail_ for the bytes that follow.
            pasteTail_.append(buf_, pos, std::string::npos);
            pos = buf_.size();
            std::size_t end = pasteTail_.find(kPasteEnd);
            std::size_t textEnd = end;
            if (end == std::string::npos) {
                textEnd = pasteTail_.size();
                for (std::size_t n = std::min(pasteTail_.size(), kPasteEnd.size() - 1); n > 0; --n)
                    if (kPasteEnd.substr(0, n) == std::string_view(pasteTail_).substr(pasteTail_.size() - n)) {
                        textEnd = pasteTail_.size() - n;
                        break;
                    }
            }
            std::string_view text = std::string_view(pasteTail_).substr(0, textEnd);
            std::size_t i = 0;
            while (i < text.size()) {
                cp437::Utf8Char c = cp437::decodeUtf8(text.substr(i));
                if (c.status == cp437::Utf8Char::Incomplete && end == std::string::npos) break;
                if (c.status == cp437::Utf8Char::Ok && !dropping_)
                    if (KeyCode k = textKey(c.cp)) keys_.push_back({k, pastes_});
                i += std::max<std::size_t>(c.status == cp437::Utf8Char::Ok ? c.length : 1, 1);
            }
            if (end == std::string::npos) {
                pasteTail_.erase(0, i);
                break;
            }
            buf_ = pasteTail_.substr(end + kPasteEnd.size());
            pos = 0;
            pasteTail_.clear();
            inPaste_ = false;
            dropping_ = false;
            continue;
        }
        if (pos >= buf_.size()) break;
        Step step = Parser(std::string_view(buf_).substr(pos), force, dialect_).one();
        if (step.used == 0) break;
        pos += step.used;
        if (step.key != key::None) keys_.push_back({step.key, 0});
        if (step.answer == Step::Answer::Kitty) answers_.kitty = true;
        if (step.answer == Step::Answer::Primary || step.answer == Step::Answer::PrimarySixels) {
            answers_.primary = true;
            answers_.sixels = step.answer == Step::Answer::PrimarySixels;
        }
        if (step.pasteStart) {
            inPaste_ = true;
            if (++pastes_ == 0) pastes_ = 1;
        }
    }
    buf_.erase(0, pos);
}

}  // namespace dk
