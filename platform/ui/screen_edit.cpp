// The field editors: string and number entry, date entry, menus, point
// bars, pause fields and the text box. Each ends forward, backward, or on
// an armed key, which stores what the field shows and ends it at once.
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/screen.h"

namespace dk {

namespace {

// Control codes below 0x20 and codes above 0xFF are not text, so they can never be typed into a
// field or picked as a menu letter.
bool printable(KeyCode k) { return k >= 0x20 && k <= 0xFF; }

void toUpper(std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return upper(c); });
}

// Only a to z and A to Z change, by the fixed ASCII distance of 32 ('a' 97, 'A' 65); digits, signs
// and accented letters come back as they are.
char swapCase(char c) {
    if (c >= 'a' && c <= 'z') return char(c - 32);
    if (c >= 'A' && c <= 'Z') return char(c + 32);
    return c;
}

// The typing mode a field forces while it is selected; the mode before
// is put back when the field ends. A field that forces nothing leaves
// what Ins made of the mode.
class TypingMode {
public:
    // saved_ is read in the initializer list, before the body can change the mode, so it holds the
    // mode from before the field.
    explicit TypingMode(unsigned options)
        : forced_((options & (opt::insert | opt::overwrite)) != 0), saved_(insertMode()) {
        if (options & opt::insert) setInsertMode(true);
        // Applied last, so overwrite wins when a field carries both options.
        if (options & opt::overwrite) setInsertMode(false);
    }
    ~TypingMode() {
        // In a field that forces a mode, an Ins pressed while editing is undone here too. Without
        // a forced mode the Ins outlives the field.
        if (forced_) setInsertMode(saved_);
    }
    // A copy would put the saved mode back a second time, at the end of its own life.
    TypingMode(const TypingMode&) = delete;
    TypingMode& operator=(const TypingMode&) = delete;

private:
    bool forced_, saved_;
};

// The editing keys that strings and text boxes share, over the span
// [from, to) of the buffer. Returns false for a key they do not handle.
bool editSpan(std::string& b, int& p, int from, int to, KeyCode k, bool upperCase) {
    // The cursor stands on places from to last; `to` itself is one past the span.
    const int last = to - 1;
    auto blankFrom = [&](int i) { std::fill(b.begin() + i, b.begin() + to, ' '); };
    // Closes the gap and puts a blank in at the end of the span, so the length stays the same and
    // text from `to` on does not move. Erasing place 1 of "ABCD" gives "ACD ".
    auto eraseAt = [&](int i) {
        b.erase(std::size_t(i), 1);
        b.insert(std::size_t(to - 1), 1, ' ');
    };
    switch (k) {
    case key::Left:
        p = std::max(from, p - 1);
        return true;
    case key::Right:
        p = std::min(last, p + 1);
        return true;
    case key::Backspace:
        // At the start of the span there is nothing to take, but the key still counts as handled
        // and does not beep.
        if (p > from) eraseAt(--p);
        return true;
    case key::Del:
        eraseAt(p);
        return true;
    case key::Ins:
        setInsertMode(!insertMode());
        return true;
    case key::ShiftTab:
        // Goes to the nearest tab stop before p, with stops every 8 places from `from`: from + 9
        // goes to from + 8, and from + 8 goes to from.
        p = p == from ? from : from + ((p - from - 1) / 8) * 8;
        return true;
    // Skips the blanks to the left first and then the word, so the cursor lands on the first
    // character of a word. In "AB  CD" it goes from place 4 to place 0.
    case key::CtrlLeft:
        while (p > from && b[std::size_t(p - 1)] == ' ') --p;
        while (p > from && b[std::size_t(p - 1)] != ' ') --p;
        return true;
    // The mirror of CtrlLeft: first past the rest of the word, then past the blanks. With no
    // further word it stops on the last place.
    case key::CtrlRight:
        while (p < last && b[std::size_t(p)] != ' ') ++p;
        while (p < last && b[std::size_t(p)] == ' ') ++p;
        return true;
    case key::CtrlHome:
        blankFrom(from);
        p = from;
        return true;
    case key::CtrlEnd:
        blankFrom(p);
        return true;
    case KeyCode(0x1C):  // Ctrl+\ swaps the case at the cursor
        // Reported as not handled, so the editors beep instead of letting a small letter into an
        // upper-case field.
        if (upperCase) return false;
        b[std::size_t(p)] = swapCase(b[std::size_t(p)]);
        return true;
    default:
        return false;
    }
}

// Types c at p. Insert mode refuses a character that would push a
// non-blank off the end. Returns false when refused.
bool typeAt(std::string& b, int& p, int to, char c) {
    if (insertMode()) {
        // The last place is the one that drops out below, so it must be blank. Every insertion
        // therefore uses up one trailing blank.
        if (b[std::size_t(to - 1)] != ' ') return false;
        // Erasing before inserting keeps the buffer at its length throughout; p is at most to - 1,
        // so it is still a valid place to insert at.
        b.erase(std::size_t(to - 1), 1);
        b.insert(std::size_t(p), 1, c);
    } else {
        b[std::size_t(p)] = c;
    }
    // p can come out equal to `to`, one past the span. The caller must bring it back before it
    // uses p as an index again.
    ++p;
    return true;
}

}  // namespace

// The common way out of string, number and date entry. Backing out rebuilds the shown text with
// showValue before the redraw, so typed text that was not stored disappears from the screen as
// well.
Screen::End Screen::leaveEntry(int n, End end) {
    rt().display.hideCursor();
    if (end == End::Backward) state_[std::size_t(n - 1)].shown = showValue(n);
    drawField(n, false);
    return end;
}

// The keys that end an entry or take back its edits, shared by string,
// number and date entry: an armed key stores what the field shows, Enter
// and Down complete it (when its value may be stored), Up backs out, Esc
// takes back a change (`restored`) or backs out of an unchanged field.
// Returns false for the keys it leaves to the editor.
bool Screen::entryKey(int n, KeyCode k, const std::string& atEntry, std::optional<End>& end, bool& restored) {
    std::string& shown = state_[std::size_t(n - 1)].shown;
    restored = false;
    // Tested before the switch, so an armed Enter, Up or Esc ends the field as an alert and loses
    // its usual meaning. The result of storeShown is not looked at: the field ends either way.
    if (alerted(k)) {
        storeShown(n, false);
        end = leaveEntry(n, End::Alert);
        return true;
    }
    switch (k) {
    case key::Enter:
    case key::Down:
        // When the value is refused, `end` stays empty while the key still counts as handled, so
        // the editor goes on with the field open and the text as typed.
        if (storeShown(n, true)) end = leaveEntry(n, End::Forward);
        return true;
    case key::Up:
        end = leaveEntry(n, End::Backward);
        return true;
    case key::Esc:
        // atEntry is taken after the editor has put the text into its editing form, so that
        // reshaping alone is no change. After an edit the first Esc restores the text and a second
        // one backs out.
        if (shown == atEntry) {
            end = leaveEntry(n, End::Backward);
        } else {
            shown = atEntry;
            // Tells the editor to send its cursor back to the first place, since only the editor
            // knows it.
            restored = true;
        }
        return true;
    default:
        return false;
    }
}

// String and number entry. A number is edited as text from the left and
// shown formatted again when it completes.
Screen::End Screen::editEntry(int n) {
    const int ei = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(ei)];
    // A reference, not a copy: entryKey and storeShown work on the same string, so each keystroke
    // is visible to them without being copied back.
    std::string& b = state_[std::size_t(n - 1)].shown;
    const bool number = e.picture->kind == Picture::Number;
    const bool upperCase = (e.options & opt::upper) != 0;
    const bool autoComplete = (e.options & opt::autoComplete) != 0;
    // Lives until the function returns, so every way out of the loop puts the typing mode back.
    TypingMode mode(e.options);
    Display& d = rt().display;
    const int row = absRow(ei, occurrenceOf(ei)), col = absCol(ei, occurrenceOf(ei));
    const int shownWidth = e.picture->width;
    if (number) {  // a zero is typed afresh; other text is edited as it stands
        std::size_t first = b.find_first_not_of(' ');
        // The search result is tested first, so substr never gets npos. In a width of 8, "
        // 12.50" becomes "12.50   " to edit, while "    0.00" becomes eight blanks.
        b = first == std::string::npos || readShown(n) == 0 ? std::string() : b.substr(first);
        b.resize(std::size_t(shownWidth), ' ');
    }
    if (upperCase) toUpper(b);
    // The buffer can be longer than the picture is wide; the field then scrolls. A number was just
    // cut to the picture's width and never scrolls.
    const int width = int(b.size());
    const std::string atEntry = b;
    int p = 0, offset = 0;
    bool full = false;  // the last place was just typed: the cursor stands past it
    for (;;) {
        // Scrolls just far enough to keep the cursor in view. With 10 places shown and offset 0, p
        // = 12 gives offset 3, and the cursor stands in the tenth place.
        if (p < offset) offset = p;
        if (p >= offset + shownWidth) offset = p - shownWidth + 1;
        std::string visible = b.substr(std::size_t(offset), std::size_t(shownWidth));
        // Pads a buffer shorter than the picture, so the whole width of the field is painted.
        visible.resize(std::size_t(shownWidth), ' ');
        d.show(row, col, visible, selectedOf(ei));
        d.setCursor(row, col + p - offset);
        const KeyCode k = readKey();
        // The mark lasts for one key only. Any key that is obeyed clears it, and a refused one
        // sets it again below.
        const bool wasFull = std::exchange(full, false);
        std::optional<End> end;
        bool restored = false;
        if (entryKey(n, k, atEntry, end, restored)) {
            if (end) return *end;
            if (restored) p = 0;
            continue;
        }
        switch (k) {
        case key::Home:
            p = 0;
            continue;
        case key::End: {
            std::size_t last = b.find_last_not_of(' ');
            // The place after the last non-blank, but no further than the last place: "AB  " gives
            // 2, "ABCD" gives 3, and a blank field gives 0.
            p = last == std::string::npos ? 0 : std::min(int(last) + 1, width - 1);
            continue;
        }
        case key::Tab:
            // Tab stops are at multiples of 8. In a width of 20 the cursor goes 5, 8, 16; from
            // there the next stop, 24, is outside, so the field completes if it may, or the cursor
            // goes to 19.
            if ((p / 8 + 1) * 8 < width)
                p = (p / 8 + 1) * 8;
            else if (autoComplete && storeShown(n, true))
                return leaveEntry(n, End::Forward);
            else
                p = width - 1;
            continue;
        default:
            break;
        }
        if (editSpan(b, p, 0, width, k, upperCase)) continue;
        // With wasFull set, the cursor is drawn on the last place but logically stands past it;
        // typing then would replace the character just entered. A number takes a point only when
        // its picture has decimals.
        const bool allowed =
            printable(k) && !wasFull &&
            (!number || (k >= '0' && k <= '9') || k == ',' || k == ' ' || (k == '.' && e.picture->decimals > 0));
        if (!allowed || !typeAt(b, p, width, upperCase ? upper(char(k)) : char(k))) {
            rt().beep();
            full = wasFull;  // a refused key moves nothing
            continue;
        }
        // In a width of 5, the fifth character leaves p at 5. It is drawn back at 4 with `full`
        // set, and a sixth character beeps. If storeShown refuses the value, editing goes on in
        // that state.
        if (p >= width) {
            p = width - 1;
            full = true;
            if (autoComplete && storeShown(n, true)) return leaveEntry(n, End::Forward);
        }
    }
}

// Date entry in the shape mm/dd/yy: the cursor moves over the six digit
// places, the slashes stay. '/' after a single digit of the month or day
// fills in its leading zero and goes on to the next part.
Screen::End Screen::editDate(int n) {
    // Maps digit place 0 to 5 to its column in mm/dd/yy, skipping the slashes in columns 2 and 5.
    // An even place is the first digit of its part and an odd one the second, which the steps
    // below rely on.
    static constexpr int kPlaces[6] = {0, 1, 3, 4, 6, 7};
    const int ei = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(ei)];
    std::string& b = state_[std::size_t(n - 1)].shown;
    const bool autoComplete = (e.options & opt::autoComplete) != 0;
    TypingMode mode(e.options);
    Display& d = rt().display;
    const int row = absRow(ei, occurrenceOf(ei)), col = absCol(ei, occurrenceOf(ei));
    // Must come before the slashes are written, as a shorter text would have no place 5.
    b.resize(8, ' ');
    b[2] = b[5] = '/';
    const std::string atEntry = b;
    auto at = [&](int i) -> char& { return b[std::size_t(kPlaces[i])]; };
    // Digits move across the slashes as if these were not there: deleting place 1 of "12/34/56"
    // gives "13/45/6 ".
    auto shiftLeft = [&](int from) {
        for (int i = from; i < 5; ++i) at(i) = at(i + 1);
        at(5) = ' ';
    };
    int c = 0;
    for (;;) {
        d.show(row, col, b, selectedOf(ei));
        d.setCursor(row, col + kPlaces[c]);
        const KeyCode k = readKey();
        std::optional<End> end;
        bool restored = false;
        if (entryKey(n, k, atEntry, end, restored)) {
            if (end) return *end;
            if (restored) c = 0;
            continue;
        }
        switch (k) {
        case key::Left:
            c = std::max(0, c - 1);
            break;
        case key::Right:
            c = std::min(5, c + 1);
            break;
        case key::Home:
            c = 0;
            break;
        case key::End:
            // Goes left while this place and the one before are both blank, so it stops on the
            // first blank after the last digit: place 3 for "12/3 /  ", and place 5 for a full
            // date.
            c = 5;
            while (c > 0 && at(c - 1) == ' ' && at(c) == ' ') --c;
            break;
        case key::Tab:
            // Goes to the first digit of the next part: places 0 and 1 go to 2, and 2 and 3 go to
            // 4. From the year there is no next part.
            if (c < 4)
                c = (c / 2 + 1) * 2;
            else if (autoComplete && storeShown(n, true))
                return leaveEntry(n, End::Forward);
            else
                c = 5;
            break;
        case key::ShiftTab:
            // From a second digit to the first of the same part, and from a first digit to the
            // first of the part before: 3 goes to 2, 2 goes to 0.
            c = c % 2 == 1 ? c - 1 : std::max(0, c - 2);
            break;
        case key::Backspace:
            if (c > 0) shiftLeft(--c);
            break;
        case key::Del:
            shiftLeft(c);
            break;
        case key::Ins:
            setInsertMode(!insertMode());
            break;
        case key::CtrlHome:
            for (int i = 0; i < 6; ++i) at(i) = ' ';
            c = 0;
            break;
        case key::CtrlEnd:
            for (int i = c; i < 6; ++i) at(i) = ' ';
            break;
        case KeyCode('/'):
            // Works only on the second place of month or day, with the first filled and the second
            // blank. "3 /  /  " at place 1 becomes "03/  /  " with the cursor on place 2.
            if (c % 2 == 1 && c < 5 && at(c - 1) != ' ' && at(c) == ' ') {
                at(c) = at(c - 1);
                at(c - 1) = '0';
                ++c;
            } else {
                rt().beep();
            }
            break;
        default:
            // Inserting pushes the last year digit out, so a filled last place refuses even a
            // blank. Overwriting has no such limit.
            if (!((k >= '0' && k <= '9') || k == ' ') || (insertMode() && at(5) != ' ')) {
                rt().beep();
                break;
            }
            // Runs from the end towards the cursor, so each digit is copied on before its place is
            // written over.
            if (insertMode())
                for (int i = 5; i > c; --i) at(i) = at(i - 1);
            at(c) = char(k);
            // At the last place the cursor stays where it is. If the date does not complete,
            // another digit typed in overwrite mode replaces this one.
            if (c < 5)
                ++c;
            else if (autoComplete && storeShown(n, true))
                return leaveEntry(n, End::Forward);
            break;
        }
    }
}

// ---- Menus ----------------------------------------------------------------------

int Screen::firstItem(int menu) const {
    const auto& els = def_.elements();
    for (std::size_t i = 0; i < els.size(); ++i)
        if (els[i].kind == Element::Kind::Item && els[i].menu == menu) return int(i);
    // The menu has no items. highlightFor passes this on, so callers must be ready for -1 or rule
    // out an empty menu first.
    return -1;
}

// The item whose text equals the menu's variable, else the first.
int Screen::highlightFor(int menu) const {
    const auto& els = def_.elements();
    const Var& v = els[std::size_t(menu)].var;
    const std::string current = v.text();
    for (std::size_t i = 0; i < els.size(); ++i) {
        if (els[i].kind != Element::Kind::Item || els[i].menu != menu) continue;
        // Item text is cut or padded to the variable's width before comparing: with a width of 4,
        // "Deposit" matches "Depo". Of items alike in that width, the first is taken.
        std::string t = els[i].text.substr(0, std::size_t(v.width()));
        t.resize(std::size_t(v.width()), ' ');
        if (t == current) return int(i);
    }
    return firstItem(menu);
}

void Screen::chooseItem(int n, int item) {
    const int menu = def_.fieldElement(n);
    const auto& els = def_.elements();
    if (item < 0) {
        choice_ = 0;
        return;
    }
    // Counts from 1 within this menu only, skipping other elements in between. If its items are
    // elements 3, 5 and 6, choosing element 5 makes choice_ 2.
    int number = 0;
    for (int i = 0; i <= item; ++i)
        if (els[std::size_t(i)].kind == Element::Kind::Item && els[std::size_t(i)].menu == menu) ++number;
    choice_ = number;
    els[std::size_t(menu)].var.setText(els[std::size_t(item)].text);
    drawItem(item, false);
}

Screen::End Screen::editMenu(int n) {
    const int menu = def_.fieldElement(n);
    const auto& els = def_.elements();
    // In the order of definition, which Home, End, Tab and the letter search follow. The arrow
    // keys follow links_ instead.
    std::vector<int> items;
    for (std::size_t i = 0; i < els.size(); ++i)
        if (els[i].kind == Element::Kind::Item && els[i].menu == menu) items.push_back(int(i));
    // Also keeps highlightFor from returning -1 below, and the modulo steps from dividing by zero.
    if (items.empty()) return End::Forward;
    int cur = highlightFor(menu);
    auto position = [&](int item) { return int(std::find(items.begin(), items.end(), item) - items.begin()); };
    // Backing out leaves the variable alone; an armed key stores the item's text but reports no
    // choice; only a forward end sets choice_ to the item's number.
    auto leave = [&](End end) {
        if (end == End::Backward) {
            drawItem(cur, false);
            choice_ = 0;
        } else if (end == End::Alert) {
            els[std::size_t(menu)].var.setText(els[std::size_t(cur)].text);
            drawItem(cur, false);
            choice_ = 0;
        } else {
            chooseItem(n, cur);
        }
        return end;
    };
    for (;;) {
        drawItem(cur, true);
        const KeyCode k = readKey();
        if (alerted(k)) return leave(End::Alert);
        const Links& l = links_[std::size_t(cur)];
        int to = -1;
        switch (k) {
        case key::Enter:
            return leave(End::Forward);
        case key::Esc:
            return leave(End::Backward);
        case key::Down:
            // A negative link up or down means no neighbor, and the menu ends in that direction.
            // Left and right without a neighbor just do nothing.
            if (l.down < 0) return leave(End::Forward);
            to = l.down;
            break;
        case key::Up:
            if (l.up < 0) return leave(End::Backward);
            to = l.up;
            break;
        case key::Left:
            to = l.left;
            break;
        case key::Right:
            to = l.right;
            break;
        case key::Home:
            to = items.front();
            break;
        case key::End:
            to = items.back();
            break;
        case key::Tab:
            to = items[std::size_t((position(cur) + 1) % int(items.size()))];
            break;
        case key::ShiftTab:
            // Adding the size first keeps the value from going negative: of three items, position
            // 0 gives (0 + 3 - 1) % 3 = 2, the last.
            to = items[std::size_t((position(cur) + int(items.size()) - 1) % int(items.size()))];
            break;
        default:
            if (printable(k)) {
                const int count = int(items.size());
                // Starts after the current item, wraps round and tries the current one last, so
                // repeating a letter goes through all items that begin with it. If only the
                // current item matches, nothing moves and nothing beeps.
                for (int step = 1; step <= count && to < 0; ++step) {
                    int candidate = items[std::size_t((position(cur) + step) % count)];
                    const std::string& t = els[std::size_t(candidate)].text;
                    std::size_t first = t.find_first_not_of(' ');
                    if (first != std::string::npos && upper(t[first]) == upper(char(k))) to = candidate;
                }
            }
            if (to < 0) rt().beep();
            break;
        }
        if (to >= 0 && to != cur) {
            drawItem(cur, false);
            cur = to;
        }
    }
}

// ---- Point bars -------------------------------------------------------------------

int Screen::occurrences(int bar) const {
    const RepeatGroup& g = def_.groups()[std::size_t(def_.elements()[std::size_t(bar)].group)];
    return g.down * g.across;
}

// Judges by the cells on the screen, not by variables, so the group must have been drawn before.
// Cells outside the screen are passed over; an occurrence wholly outside counts as blank.
bool Screen::occurrenceBlank(int bar, int occurrence) const {
    const Element& e = def_.elements()[std::size_t(bar)];
    const Display& d = rt().display;
    const int top = absRow(bar, occurrence), left = absCol(bar, occurrence);
    for (int r = top; r < top + e.rows; ++r)
        for (int c = left; c < left + e.cols; ++c)
            if (Display::inside(r, c) && d.at(r, c).ch != ' ' && d.at(r, c).ch != 0) return false;
    return true;
}

// Switching on saves the attributes of the covered cells in barSaved_, and switching off puts them
// back in the same order. There is one such store, so a bar must be switched off before another is
// switched on. Only attributes change, never the text.
void Screen::drawBar(int bar, int occurrence, bool on) {
    const Element& e = def_.elements()[std::size_t(bar)];
    Display& d = rt().display;
    const int top = absRow(bar, occurrence), left = absCol(bar, occurrence);
    if (on) barSaved_.clear();
    std::size_t i = 0;
    for (int r = top; r < top + e.rows; ++r)
        for (int c = left; c < left + e.cols; ++c) {
            if (!Display::inside(r, c)) continue;
            if (on) {
                barSaved_.push_back(d.at(r, c).attr);
                d.at(r, c).attr = selectedOf(bar);
            } else if (i < barSaved_.size()) {
                d.at(r, c).attr = barSaved_[i++];
            }
        }
}

Screen::End Screen::editBar(int n) {
    const int bar = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(bar)];
    const Var& index = def_.groups()[std::size_t(e.group)].index;
    const int count = occurrences(bar);
    int i = occurrenceOf(bar);
    auto blank = [&](int j) { return occurrenceBlank(bar, j); };
    int firstFull = 1;
    while (firstFull <= count && blank(firstFull)) ++firstFull;
    // The index still gets the current occurrence, and no key is read.
    if (firstFull > count) {  // nothing to stand on
        index.setNumber(i);
        return End::Forward;
    }
    if (blank(i)) i = firstFull;
    // Takes the bar off the screen on every way out. The index is written except when backing out;
    // `at` is given apart from i because leaving by an edge stores the edge's number.
    auto leave = [&](End end, int at) {
        drawBar(bar, i, false);
        if (end != End::Backward) index.setNumber(at);
        return end;
    };
    // The next occurrence in a direction that shows something; 0 or
    // count + 1 when the move runs off the group.
    auto step = [&](int from, int dir) {
        // Skips blank occurrences. With 5 occurrences, of which 2 and 3 are blank, going down from
        // 1 gives 4, and going down from 5 gives 6, which the caller takes as leaving.
        int j = from + dir;
        while (j >= 1 && j <= count && blank(j)) j += dir;
        return j;
    };
    drawBar(bar, i, true);
    for (;;) {
        const KeyCode k = readKey();
        if (alerted(k)) return leave(End::Alert, i);
        int to = i;
        switch (k) {
        case key::Up:
            to = step(i, -1);
            if (to < 1) return leave(End::Forward, 1);
            break;
        case key::Down:
        case key::Tab:
            to = step(i, +1);
            if (to > count) return leave(End::Forward, count);
            break;
        case key::ShiftTab:
            to = step(i, -1);
            // Unlike Up, which leaves forward at the same edge, this backs out and leaves the
            // index as it was.
            if (to < 1) return leave(End::Backward, i);
            break;
        case key::Home:
            to = firstFull;
            break;
        case key::End:
            // Starts one past the end so that the last occurrence is tried too. The early return
            // above made sure that one is not blank.
            to = step(count + 1, -1);
            break;
        case key::Esc:
            return leave(End::Backward, i);
        case key::Enter:
        case key::Backspace:
        case key::PgUp:
        case key::PgDn:
        case key::Ins:
        case key::Del:
        case key::CtrlPgUp:
        case key::CtrlPgDn:
            return leave(End::Forward, i);
        default:
            if (printable(k)) return leave(End::Forward, i);
            rt().beep();
            break;
        }
        if (to != i) {
            drawBar(bar, i, false);
            i = to;
            drawBar(bar, i, true);
        }
    }
}

// ---- Pause fields -------------------------------------------------------------------

Screen::End Screen::editPause(int n) {
    const int ei = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(ei)];
    Display& d = rt().display;
    const int row = absRow(ei, occurrenceOf(ei)), col = absCol(ei, occurrenceOf(ei));
    // Copied before the text is drawn and put back after the single key, so the pause leaves no
    // trace on the screen.
    std::vector<Cell> under;
    for (int i = 0; i < int(e.text.size()); ++i)
        if (Display::inside(row, col + i)) under.push_back(d.at(row, col + i));
    if (!e.text.empty()) d.show(row, col, e.text, colorOf(ei));
    const KeyCode k = readKey();
    for (int i = 0; i < int(under.size()); ++i) d.at(row, col + i) = under[std::size_t(i)];
    // Comes before the test for Esc and Up, so that these end as an alert when they are armed.
    if (alerted(k)) return End::Alert;
    if (k == key::Esc || k == key::Up) return End::Backward;
    return End::Forward;
}

// ---- The text box ----------------------------------------------------------------------

namespace {

// A word that reaches the last column of a row, and is shorter than a
// row, moves whole to the start of the next row; the cursor goes with it.
// The word is measured whole: it may go on at the start of the next row.
void wrapWords(std::string& b, int& p, int rows, int cols) {
    const int size = rows * cols;
    // The last row is left out, as it has no row to wrap into. Going downwards lets a word pushed
    // into one row push out that row's last word on the next turn.
    for (int r = 0; r + 1 < rows; ++r) {
        const int end = (r + 1) * cols - 1;
        if (b[std::size_t(end)] == ' ') continue;
        int start = end;
        while (start > r * cols && b[std::size_t(start - 1)] != ' ') --start;
        int wordEnd = end;
        while (wordEnd + 1 < size && b[std::size_t(wordEnd + 1)] != ' ') ++wordEnd;
        if (start == r * cols || wordEnd + 1 - start >= cols) continue;  // not shorter than a row
        const int shift = end + 1 - start;
        // The insertion pushes the last `shift` cells out of the box, so they must all be blank;
        // otherwise the word stays split over the two rows.
        if (b.find_first_not_of(' ', std::size_t(size - shift)) < std::size_t(size)) continue;  // no room
        // With 10 columns, "I AM GOING" has its last word at 5 and shift 5. Five blanks go in at
        // 5, GOING starts at 10, and a cursor at 10 goes to 15, just after the word.
        b.insert(std::size_t(start), std::size_t(shift), ' ');
        b.erase(std::size_t(size), std::size_t(shift));
        if (p >= start) p = std::min(p + shift, size - 1);
    }
}

}  // namespace

Screen::End Screen::editTextBox(int n) {
    const int ei = def_.fieldElement(n);
    const Element& e = def_.elements()[std::size_t(ei)];
    FieldState& s = state_[std::size_t(n - 1)];
    const bool upperCase = (e.options & opt::upper) != 0;
    TypingMode mode(e.options);
    Display& d = rt().display;
    const int row = absRow(ei, 1), col = absCol(ei, 1);
    // The shown text must hold at least `size` characters, because substr throws when it starts
    // past the end.
    const int rows = e.rows, cols = e.cols, size = rows * cols;
    // Only the box's cells are edited; a longer variable keeps its tail.
    std::string tail = s.shown.substr(std::size_t(size));
    // A copy, unlike in string entry: s.shown changes only when the box is stored or backed out
    // of.
    std::string b = s.shown.substr(0, std::size_t(size));
    if (upperCase) toUpper(b);
    const std::string atEntry = b;
    int p = 0;
    bool full = false;  // the last cell was just typed: the cursor stands past it
    auto finish = [&](End end) {
        d.hideCursor();
        if (end == End::Backward) s.shown = showValue(n);
        drawField(n, false);
        return end;
    };
    // Stores the box; false when a required box is blank.
    auto store = [&](bool forward) {
        // The tail is put back before storing, so the part of the variable beyond the box is not
        // lost. After a refusal editing goes on from b.
        s.shown = b + tail;
        return storeShown(n, forward);
    };
    for (;;) {
        for (int r = 0; r < rows; ++r) d.show(row + r, col, b.substr(std::size_t(r * cols), std::size_t(cols)), selectedOf(ei));
        d.setCursor(row + p / cols, col + p % cols);
        const KeyCode k = readKey();
        const bool wasFull = std::exchange(full, false);
        if (alerted(k)) {
            // The result is ignored, so an armed key ends even a required box that is blank.
            store(false);
            return finish(End::Alert);
        }
        const int r = p / cols, rowStart = r * cols, rowEnd = rowStart + cols;
        bool handled = true;
        switch (k) {
        case key::Enter:
        case key::Down:
            // In the last row the first press goes to the start of the row and only a press there
            // completes. In a box of 3 rows by 20, p = 45 goes to 40, and the next Enter stores.
            if (r + 1 < rows) {
                p = rowStart + cols;
            } else if (p == rowStart) {
                if (store(true)) return finish(End::Forward);
            } else {
                p = rowStart;
                if (k == key::Down) rt().beep();
            }
            break;
        case key::Up:
            // The first row never backs out; that takes an Esc on unchanged text.
            if (r == 0)
                rt().beep();
            else
                p -= cols;
            break;
        case key::Esc:
            if (b == atEntry) return finish(End::Backward);
            b = atEntry;
            p = 0;
            break;
        case key::Home:
            p = rowStart;
            break;
        case key::End: {
            // A blank row brings `last` to rowStart - 1, so the cursor goes to the row's start; a
            // full row leaves it on the last column.
            int last = rowEnd - 1;
            while (last >= rowStart && b[std::size_t(last)] == ' ') --last;
            p = std::min(last + 1, rowEnd - 1);
            break;
        }
        case key::Tab:
            // Tab stops count from the start of the row and the cursor never leaves it: with 20
            // columns it goes 5, 8, 16, 19.
            p = std::min(rowStart + ((p - rowStart) / 8 + 1) * 8, rowEnd - 1);
            break;
        default:
            // The span is the whole box, so erasing and inserting move text across row ends, and
            // Left and Right cross them too.
            handled = editSpan(b, p, 0, size, k, upperCase);
            if (!handled && printable(k)) {
                handled = !wasFull && typeAt(b, p, size, upperCase ? upper(char(k)) : char(k));
                if (!handled) rt().beep();
                // Must be worked out while p can still equal `size`; the clamp at the end of the
                // loop hides that.
                full = handled ? p == size : wasFull;  // a refused key moves nothing
                handled = true;
            }
            break;
        }
        if (!handled) {
            rt().beep();
            full = wasFull;
            continue;
        }
        // Wrapping after Del would undo it: taking the blank before a wrapped word pulls its first
        // letter up into the last column, and wrapping would push it straight down again.
        if ((e.options & opt::wordWrap) && k != key::Del) wrapWords(b, p, rows, cols);
        p = std::min(p, size - 1);
    }
}

}  // namespace dk
