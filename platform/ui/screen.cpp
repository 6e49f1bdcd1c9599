// SPDX-License-Identifier: MIT
// Screen definitions and the drawing of an opened screen: the builder, the
// picture compiler, opening and closing, the colours, DISPLAY and UPDATE,
// ROW and COL, and the assignment of string variables and display fields.
// The fields themselves are drawn by their kinds (fields.h).
#include "ui/screen.h"

#include <algorithm>
#include <stdexcept>

#include "base/cp437.h"
#include "fields.h"

namespace dk {

// ---- Variables -------------------------------------------------------------

Var::Var(std::string& s, int width) : kind_(Kind::String), p_(&s), width_(width) { s.resize(std::size_t(width), ' '); }

// The result has exactly width_ characters. A string is cut or padded in a copy, so reading leaves
// the variable as it is; a character array is read for width_ bytes without looking for a
// terminating zero.
std::string Var::text() const {
    switch (kind_) {
    case Kind::Chars: return std::string(static_cast<const char*>(p_), std::size_t(width_));
    case Kind::String: {
        std::string s = *static_cast<const std::string*>(p_);
        s.resize(std::size_t(width_), ' ');
        return s;
    }
    case Kind::None:
    case Kind::Number: break;
    }
    throw std::logic_error("a number variable has no text");
}

// Text longer than the variable is cut and shorter text is padded with blanks, so no old
// characters remain. For a character array exactly width_ bytes are written and no terminating
// zero is added.
void Var::setText(std::string_view s) const {
    std::string v(s.substr(0, std::min(s.size(), std::size_t(width_))));
    v.resize(std::size_t(width_), ' ');
    switch (kind_) {
    case Kind::Chars: std::copy(v.begin(), v.end(), static_cast<char*>(p_)); return;
    case Kind::String: *static_cast<std::string*>(p_) = v; return;
    case Kind::None:
    case Kind::Number: break;
    }
    throw std::logic_error("a number variable takes no text");
}

namespace {
std::int64_t power10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
// Moves a value held with `from` decimals to `to` decimals, rounding half
// away from zero when decimals are dropped.
std::int64_t rescale(std::int64_t v, int from, int to) {
    if (to >= from) return v * power10(to - from);
    std::int64_t d = power10(from - to);
    std::int64_t q = v / d, r = v % d;
    // The remainder has the sign of v, so its size is compared and q moves away from zero: -250
    // from 2 decimals to 0 gives q = -2, r = -50, and 100 >= 100 makes it -3.
    if (2 * (r < 0 ? -r : r) >= d) q += v < 0 ? -1 : 1;
    return q;
}
}  // namespace

// The stored integer counts units of scale_ decimals and is converted to the decimals asked for.
// With scale_ 2, a stored 1250 (12.50) is returned as 13 by number(0) and as 12500 by number(3).
std::int64_t Var::number(int decimals) const {
    if (kind_ != Kind::Number) throw std::logic_error("a text variable has no number");
    return rescale(get_(p_), scale_, decimals);
}

// The inverse of number: with scale_ 2, setNumber(5, 0) stores 500. Decimals the variable cannot
// hold are rounded, not refused.
void Var::setNumber(std::int64_t scaled, int decimals) const {
    if (kind_ != Kind::Number) throw std::logic_error("a text variable takes no number");
    set_(p_, rescale(scaled, decimals, scale_));
}

// An unbound variable, a text of blanks only and a number equal to zero all count as empty, so a
// zero that was entered cannot be told from no entry.
bool Var::empty() const {
    if (!bound()) return true;
    if (isText()) {
        std::string t = text();
        return t.find_first_not_of(' ') == std::string::npos;
    }
    return get_(p_) == 0;
}

// ---- Armed keys --------------------------------------------------------------

namespace {
struct Armed {
    KeyCode low, high;
};
// One list serves the whole program rather than one screen, so armed keys stay armed when screens
// open or close, until ALERT() without arguments or resetScreens clears them.
std::vector<Armed>& armed() {
    static std::vector<Armed> a;
    return a;
}
constexpr std::size_t kMaxArmed = 16;
}  // namespace

void ALERT() { armed().clear(); }
void ALERT(KeyCode k) { ALERT(k, k); }
void ALERT(KeyCode low, KeyCode high) {
    // Once the list is full a further range is dropped without an error. A single key uses up a
    // place just as a range does.
    if (armed().size() >= kMaxArmed) return;
    // alerted tests low <= k <= high, so a range given backwards, such as 9 to 5, is stored as 5
    // to 9; otherwise it would match no key.
    if (high < low) std::swap(low, high);
    armed().push_back({low, high});
}
bool alerted(KeyCode k) {
    return std::any_of(armed().begin(), armed().end(), [k](const Armed& a) { return k >= a.low && k <= a.high; });
}

// ---- The definition ------------------------------------------------------------

ScreenDef::ScreenDef(int height, int width, int top, int left, std::uint8_t screenColor)
    : height_(height), width_(width), top_(top), left_(left), color_(screenColor) {
    // Only the size is checked. The position may still put part of the screen off the display,
    // which is why the paint loop in draw tests each cell.
    if (height < 1 || height > kRows || width < 1 || width > kCols)
        throw std::logic_error("a screen is 1-25 rows by 1-80 columns");
}

ScreenDef& ScreenDef::window() {
    window_ = true;
    return *this;
}

ScreenDef& ScreenDef::noRestore() {
    restore_ = false;
    return *this;
}

// Every element enters the definition here and takes the repeat group open at that moment, or -1
// for none. Anything but an item closes the open menu, so items must follow their menu with
// nothing in between.
Element& ScreenDef::add(Element e) {
    e.group = openGroup_;
    if (e.kind != Element::Kind::Item) openMenu_ = -1;
    elements_.push_back(std::move(e));
    return elements_.back();
}

Element& ScreenDef::addField(Element e) {
    // Field numbers start at 1, while fields_ holds positions in elements_ starting at 0. The
    // position must be noted before add appends the element: a first field declared after two
    // texts gets number 1 and position 2.
    e.field = int(fields_.size()) + 1;
    fields_.push_back(int(elements_.size()));
    return add(std::move(e));
}

// Finds the latest field even when texts or paints were declared after it, so escape may follow
// them and still apply to that field.
Element& ScreenDef::lastField() {
    if (fields_.empty()) throw std::logic_error("no field declared yet");
    return elements_[std::size_t(fields_.back())];
}

namespace {
Element element(Element::Kind kind, int row, int col, int rows, int cols, Color c = BENEATH, Color selected = REVERSE) {
    Element e;
    e.kind = kind;
    e.row = row;
    e.col = col;
    e.rows = rows;
    e.cols = cols;
    e.color = c;
    e.selected = selected;
    return e;
}
}  // namespace

ScreenDef& ScreenDef::paint(int row, int col, int rows, int cols, Color c, Paint mode) {
    // A negative colour value asks for the attribute beneath. settleColors answers that from the
    // map which painting fills, so a paint area itself must bring a real attribute; see-through
    // takes its attribute from the saved display.
    if (mode != Paint::SeeThrough && c.value < 0) throw std::logic_error("a paint area needs an attribute");
    Element e = element(Element::Kind::Paint, row, col, rows, cols, c);
    e.mode = mode;
    add(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::text(int row, int col, std::string_view utf8, Color c, char transparent) {
    const std::string t = cp437::fromUtf8(utf8);
    Element e = element(Element::Kind::Text, row, col, 1, int(t.size()), c);
    e.text = t;
    if (transparent != 0) {
        e.transparent.resize(t.size());
        // The comparison is made on the converted text, where one byte is one display cell.
        // drawText skips the marked cells; without a transparent character the mask stays empty
        // and every cell is drawn.
        for (std::size_t i = 0; i < t.size(); ++i) e.transparent[i] = t[i] == transparent;
    }
    add(std::move(e));
    return *this;
}

// Compiles a picture into ordinary paint and text elements. The attribute rows decide the extent:
// each run of equal letters becomes one paint area, so "AA..B" at column 10 gives areas at 10, 12
// and 14 with widths 2, 2 and 1. Text rows beyond the attribute rows are ignored, and missing ones
// count as blank.
ScreenDef& ScreenDef::picture(int row, int col, const Rows& text, const Rows& attrs, const Legend& legend,
                              std::string_view holes) {
    auto inkOf = [&](char letter) -> const Ink* {
        for (const Ink& ink : legend)
            if (ink.letter == letter) return &ink;
        return nullptr;
    };
    for (std::size_t r = 0; r < attrs.size(); ++r) {
        const std::string_view a = attrs[r];
        std::string chars = r < text.size() ? cp437::fromUtf8(text[r]) : std::string();
        // Padding to at least the length of the attribute row keeps the substr below within range
        // for every run. Characters past the end of the attribute row are not drawn.
        chars.resize(std::max(chars.size(), a.size()), ' ');
        for (char& ch : chars)
            if (holes.find(ch) != std::string_view::npos) ch = ' ';
        std::size_t start = 0;
        while (start < a.size()) {
            std::size_t end = start;
            while (end < a.size() && a[end] == a[start]) ++end;
            const int prow = row + int(r), pcol = col + int(start), n = int(end - start);
            if (a[start] == '.') {
                paint(prow, pcol, 1, n, BENEATH, Paint::SeeThrough);
            } else {
                const Ink* ink = inkOf(a[start]);
                if (!ink) throw std::logic_error(std::string("picture letter without a colour: ") + a[start]);
                paint(prow, pcol, 1, n, ink->attr, ink->mode);
                // Characters are added only over blanked runs; recoloured and see-through runs
                // keep what the display already shows.
                if (ink->mode == Paint::Blank) {
                    std::string_view run = std::string_view(chars).substr(start, end - start);
                    std::size_t first = run.find_first_not_of(' ');
                    if (first != std::string_view::npos) {
                        std::size_t last = run.find_last_not_of(' ');
                        // Blanks at both ends of the run are left out, since the paint has already
                        // drawn them: "  Name  " at column 5 becomes a 4-wide text at column 7.
                        // The text takes the default colour BENEATH and so receives the attribute
                        // of the paint under it.
                        Element t = element(Element::Kind::Text, prow, pcol + int(first), 1, int(last - first + 1));
                        t.text = std::string(run.substr(first, last - first + 1));
                        add(std::move(t));
                    }
                }
            }
            start = end;
        }
    }
    return *this;
}

ScreenDef& ScreenDef::string(int row, int col, int width, std::string_view name, Color c) {
    Element e = element(Element::Kind::String, row, col, 1, width, c);
    e.name = std::string(name);
    add(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::display(int row, int col, std::string_view picture, std::string_view name, Color c) {
    const Picture pic = Picture::parse(picture);
    Element e = element(Element::Kind::Display, row, col, 1, pic.width, c);
    e.picture = pic;
    e.name = std::string(name);
    add(std::move(e));
    return *this;
}

// Uses up a field number with an entry that is zero columns wide and has no picture or variable,
// so the fields after it are numbered one higher.
ScreenDef& ScreenDef::placeholder(int row, int col) {
    addField(element(Element::Kind::Entry, row, col, 1, 0));
    return *this;
}

ScreenDef& ScreenDef::entry(int row, int col, std::string_view picture, Var v, unsigned options, Color c,
                            Color selected) {
    const Picture pic = Picture::parse(picture);
    if (!v.bound()) throw std::logic_error("an entry field needs a variable");
    // A text variable needs a string picture and a number variable a number or date picture; any
    // other pairing is refused when the screen is defined, not when the field is used.
    if (v.isText() != (pic.kind == Picture::String))
        throw std::logic_error("an entry field's picture does not fit its variable");
    Element e = element(Element::Kind::Entry, row, col, 1, pic.width, c, selected);
    e.picture = pic;
    e.var = v;
    e.options = options;
    addField(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::menu(int row, int col, Var v) {
    if (!v.isText()) throw std::logic_error("a menu's variable is a string");
    Element e = element(Element::Kind::Menu, row, col, 1, 0);
    e.var = v;
    addField(std::move(e));
    // This must come after addField, because add closes the open menu for every element that is
    // not an item, the menu itself included. The value is a position in elements_, not a field
    // number.
    openMenu_ = int(elements_.size()) - 1;
    return *this;
}

ScreenDef& ScreenDef::item(int row, int col, std::string_view utf8, Color c, Color selected) {
    if (openMenu_ < 0) throw std::logic_error("a menu item follows its menu");
    const std::string t = cp437::fromUtf8(utf8);
    Element e = element(Element::Kind::Item, row, col, 1, int(t.size()), c, selected);
    e.text = t;
    e.menu = openMenu_;
    add(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::pause(int row, int col, std::string_view utf8Prompt, Color c) {
    const std::string t = cp437::fromUtf8(utf8Prompt);
    Element e = element(Element::Kind::Pause, row, col, 1, int(t.size()), c);
    e.text = t;
    addField(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::pointBar(int row, int col, int height, int width, Color c, Color selected) {
    if (openGroup_ < 0) throw std::logic_error("a point bar stands in a repeat group");
    addField(element(Element::Kind::Bar, row, col, height, width, c, selected));
    return *this;
}

ScreenDef& ScreenDef::textBox(int row, int col, int rows, int cols, Var v, unsigned options, Color c, Color selected) {
    // The variable may be longer than the box but not shorter: 3 rows of 20 columns need a width
    // of at least 60.
    if (!v.isText() || v.width() < rows * cols) throw std::logic_error("a text box needs a string of rows x cols");
    Element e = element(Element::Kind::TextBox, row, col, rows, cols, c, selected);
    e.var = v;
    e.options = options;
    addField(std::move(e));
    return *this;
}

ScreenDef& ScreenDef::escape(int field) {
    lastField().escape = field;
    return *this;
}

ScreenDef& ScreenDef::escape(Relative r) {
    Element& f = lastField();
    // The offset is turned into a field number at once: on field 5 an offset of -2 gives 3. The
    // result is not checked against the number of fields.
    f.escape = f.field + r.offset;
    return *this;
}

// Elements added from here to endRepeat belong to the group. They are drawn down * across times,
// and the index variable, counting from 1, tells which occurrence is the current one.
ScreenDef& ScreenDef::repeat(int down, int across, int rowStep, int colStep, Var index) {
    if (openGroup_ >= 0) throw std::logic_error("repeat groups do not nest");
    if (down < 1 || across < 1 || index.isText() || !index.bound())
        throw std::logic_error("a repeat group needs a count and a number index");
    groups_.push_back(RepeatGroup{down, across, rowStep, colStep, index});
    openGroup_ = int(groups_.size()) - 1;
    return *this;
}

ScreenDef& ScreenDef::endRepeat() {
    openGroup_ = -1;
    return *this;
}

// Returns a position in elements_, not a field number. If two elements share a name, the one
// declared first is found; a name that is absent is an error.
int ScreenDef::named(std::string_view name) const {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i].name.empty() && elements_[i].name == name) return int(i);
    throw std::logic_error("the screen has no variable named " + std::string(name));
}

// ---- The screen stack ------------------------------------------------------------

namespace {
// The open screens form a list linked through below_, with the innermost at the top. The list does
// not own them.
Screen*& topScreen() {
    static Screen* top = nullptr;
    return top;
}
bool& typingInsert() {
    static bool insert = false;
    return insert;
}
}  // namespace

bool insertMode() { return typingInsert(); }
void setInsertMode(bool on) { typingInsert() = on; }

// Only the stack is forgotten: no screen is closed and nothing on the display is restored here.
// The armed keys and the insert mode go with it, since both are shared by all screens.
void resetScreens() {
    topScreen() = nullptr;
    ALERT();
    setInsertMode(false);
}

Screen* Screen::current() { return topScreen(); }

Screen::Screen(ScreenDef def) : def_(std::move(def)) {
    Display& d = rt().display;
    // The display must be saved before draw changes it: see-through paint copies cells from this
    // picture, and the destructor puts it back.
    opened_ = d.save();
    openedCursorRow_ = d.cursorRow();
    openedCursorCol_ = d.cursorCol();
    state_.resize(std::size_t(def_.fieldCount()));
    draw();
    // The screen is linked only after draw has succeeded. If draw throws, the destructor does not
    // run, and the stack must not be left pointing at an object that was never finished.
    below_ = topScreen();
    topScreen() = this;
    next_ = 1;
    lastField_ = 0;
    rt().lastKey = 0;
}

Screen::~Screen() {
    // Restoring replaces the display with the picture saved at opening, so drawing done since then
    // disappears too. With noRestore the screen's last contents and the cursor stay as they are.
    if (def_.restores()) {
        Display& d = rt().display;
        d.restore(opened_);
        d.setCursor(openedCursorRow_, openedCursorCol_);
    }
    // Normally the innermost screen closes; unlink wherever it stands.
    for (Screen** p = &topScreen(); *p; p = &(*p)->below_)
        if (*p == this) {
            *p = below_;
            break;
        }
}

// ---- Drawing ---------------------------------------------------------------------

int Screen::occurrenceOf(int e) const {
    const Element& el = def_.elements()[std::size_t(e)];
    if (el.group < 0) return 1;
    const RepeatGroup& g = def_.groups()[std::size_t(el.group)];
    long i = long(g.index.number());
    return (i < 1 || i > g.down * g.across) ? 1 : int(i);
}

// Positions in the definition are relative and start at 1, hence the -1. Occurrences run down
// first and then across: with down 5, occurrence 7 has the row offset 6 % 5 = 1.
int Screen::absRow(int e, int occurrence) const {
    const Element& el = def_.elements()[std::size_t(e)];
    int r = def_.top() + el.row - 1;
    if (el.group >= 0) {
        const RepeatGroup& g = def_.groups()[std::size_t(el.group)];
        r += g.rowStep * ((occurrence - 1) % g.down);
    }
    return r;
}

int Screen::absCol(int e, int occurrence) const {
    const Element& el = def_.elements()[std::size_t(e)];
    int c = def_.left() + el.col - 1;
    if (el.group >= 0) {
        const RepeatGroup& g = def_.groups()[std::size_t(el.group)];
        // Integer division gives the column of the group: with down 5, occurrences 1 to 5 get 0
        // and occurrence 7 gets 6 / 5 = 1.
        c += g.colStep * ((occurrence - 1) / g.down);
    }
    return c;
}

namespace {
int countOf(const ScreenDef& def, const Element& e) {
    if (e.group < 0) return 1;
    const RepeatGroup& g = def.groups()[std::size_t(e.group)];
    return g.down * g.across;
}
}  // namespace

// Works in passes whose order matters: background, all paint areas, colours, then everything else.
// Painting fills attrMap_, settleColors reads it, and the last pass draws with the settled
// colours. A text therefore appears on top of a paint area even when it was declared before it.
void Screen::draw() {
    Display& d = rt().display;
    const int h = def_.height(), w = def_.width();
    // Only a window clears its rectangle first. Any other screen leaves what is already on the
    // display wherever it does not paint.
    if (def_.isWindow())
        for (int r = 0; r < h; ++r)
            d.show(def_.top() + r, def_.left(), std::string(std::size_t(w), ' '), def_.screenColor());
    attrMap_.assign(std::size_t(h * w), def_.screenColor());
    // A paint area may reach beyond the screen's own rectangle. Those cells still change on the
    // display, but the map has no place for them, so null is returned.
    auto mapAt = [&](int row, int col) -> std::uint8_t* {
        int r = row - def_.top(), c = col - def_.left();
        if (r < 0 || r >= h || c < 0 || c >= w) return nullptr;
        return &attrMap_[std::size_t(r * w + c)];
    };
    const auto& els = def_.elements();
    for (std::size_t i = 0; i < els.size(); ++i) {
        const Element& e = els[i];
        if (e.kind != Element::Kind::Paint) continue;
        for (int occ = 1; occ <= countOf(def_, e); ++occ) {
            const int top = absRow(int(i), occ), left = absCol(int(i), occ);
            for (int r = top; r < top + e.rows; ++r)
                for (int c = left; c < left + e.cols; ++c) {
                    if (!Display::inside(r, c)) continue;
                    std::uint8_t attr = 0;
                    switch (e.mode) {
                    case Paint::Blank:
                        attr = std::uint8_t(e.color.value);
                        d.show(r, c, " ", attr);
                        break;
                    case Paint::Recolor:
                        attr = std::uint8_t(e.color.value);
                        // Only the attribute changes; the character already in the cell stays.
                        d.at(r, c).attr = attr;
                        break;
                    case Paint::SeeThrough:
                        // Copies character and attribute from the display as it was before
                        // opening, undoing the window background and earlier paint in this cell.
                        // The saved cells lie row by row from 0, while r and c start at 1.
                        d.at(r, c) = opened_[std::size_t((r - 1) * kCols + (c - 1))];
                        attr = d.at(r, c).attr;
                        break;
                    }
                    if (std::uint8_t* m = mapAt(r, c)) *m = attr;
                }
        }
    }
    settleColors();
    for (std::size_t i = 0; i < els.size(); ++i) {
        const Element& e = els[i];
        const int n = int(i);
        switch (e.kind) {
        case Element::Kind::Text:
            for (int occ = 1; occ <= countOf(def_, e); ++occ) drawText(n, occ);
            break;
        case Element::Kind::String:
            for (int occ = 1; occ <= countOf(def_, e); ++occ)
                d.show(absRow(n, occ), absCol(n, occ), std::string(std::size_t(e.cols), ' '), colorOf(n));
            break;
        case Element::Kind::Display: {
            // A number field starts out showing a formatted zero; a string or date field starts
            // blank.
            std::string blank = e.picture->kind == Picture::Number ? formatNumber(*e.picture, 0)
                                                                   : std::string(std::size_t(e.cols), ' ');
            for (int occ = 1; occ <= countOf(def_, e); ++occ) d.show(absRow(n, occ), absCol(n, occ), blank, colorOf(n));
            break;
        }
        case Element::Kind::Item: drawItem(n, false); break;
        // Entries and text boxes show their variables; the other fields
        // show nothing of their own until they are accepted.
        case Element::Kind::Entry:
        case Element::Kind::Menu:
        case Element::Kind::Pause:
        case Element::Kind::Bar:
        case Element::Kind::TextBox: fields::displayShown(fields::Field(*this, e.field)); break;
        case Element::Kind::Paint:  // painted above
            break;
        }
    }
}

// Fixes the normal and selected attribute of every element. A colour of BENEATH is looked up where
// the first occurrence stands, so all occurrences of a repeated element share it; a position
// outside the screen gets the screen colour. A negative selected colour becomes the reverse of the
// normal one, which must therefore be settled first.
void Screen::settleColors() {
    const auto& els = def_.elements();
    colors_.assign(els.size(), def_.screenColor());
    selected_.assign(els.size(), def_.screenColor());
    const int h = def_.height(), w = def_.width();
    for (std::size_t i = 0; i < els.size(); ++i) {
        const Element& e = els[i];
        if (e.color.value >= 0) {
            colors_[i] = std::uint8_t(e.color.value);
        } else {
            int r = absRow(int(i), 1) - def_.top(), c = absCol(int(i), 1) - def_.left();
            colors_[i] = (r >= 0 && r < h && c >= 0 && c < w) ? attrMap_[std::size_t(r * w + c)] : def_.screenColor();
        }
        selected_[i] = e.selected.value >= 0 ? std::uint8_t(e.selected.value) : reverseAttr(colors_[i]);
    }
}

// Draws cell by cell so that the cells marked transparent keep what lies under them.
void Screen::drawText(int e, int occurrence) {
    const Element& el = def_.elements()[std::size_t(e)];
    Display& d = rt().display;
    const int row = absRow(e, occurrence), col = absCol(e, occurrence);
    for (std::size_t i = 0; i < el.text.size(); ++i)
        if (el.transparent.empty() || !el.transparent[i]) d.show(row, col + int(i), el.text.substr(i, 1), colorOf(e));
}

// The place follows the index variable at the moment of the call, so in a repeat group the index
// must be set before a value is assigned.
void Screen::drawSlot(int e, std::string_view shown) {
    const int occ = occurrenceOf(e);
    rt().display.show(absRow(e, occ), absCol(e, occ), shown, colorOf(e));
}

void Screen::drawItem(int e, bool highlighted) {
    const Element& el = def_.elements()[std::size_t(e)];
    rt().display.show(absRow(e, 1), absCol(e, 1), el.text, highlighted ? selectedOf(e) : colorOf(e));
}

void Screen::DISPLAY() { DISPLAY(1, def_.fieldCount()); }

// The range is clipped to the existing fields: with 4 fields, 0 to 99 handles 1 to 4. A range with
// first above last does nothing.
void Screen::DISPLAY(int first, int last) {
    for (int n = std::max(first, 1); n <= std::min(last, def_.fieldCount()); ++n)
        fields::displayShown(fields::Field(*this, n));
}

void Screen::UPDATE() { UPDATE(1, def_.fieldCount()); }

void Screen::UPDATE(int first, int last) {
    for (int n = std::max(first, 1); n <= std::min(last, def_.fieldCount()); ++n) {
        const fields::Field f(*this, n);
        // Fields whose kind has no show function are passed over.
        if (f.kind().show) fields::storeShown(f, false);
    }
}

void Screen::completeAll() {
    UPDATE();
    SELECT(CURRENT);
    SELECT();
}

// Gives the display row of the current occurrence, so within a repeat group the answer changes
// with the index variable.
int Screen::ROW(int n) const {
    const int e = def_.fieldElement(n);
    return absRow(e, occurrenceOf(e));
}

int Screen::COL(int n) const {
    const int e = def_.fieldElement(n);
    return absCol(e, occurrenceOf(e));
}

// Every field is one row high but point bars and text boxes.
int Screen::ROWS(int n) const { return def_.elements()[std::size_t(def_.fieldElement(n))].rows; }

int Screen::COLS(int n) const { return def_.elements()[std::size_t(def_.fieldElement(n))].cols; }

// ---- String variables and display fields ------------------------------------------

Screen::Slot& Screen::Slot::operator=(std::string_view s) {
    const Element& e = screen_.def_.elements()[std::size_t(element_)];
    if (e.kind == Element::Kind::String) {
        // The text is cut or padded to the full width so that a shorter value wipes out a longer
        // one: 3 characters in a slot of 8 are followed by 5 blanks. The text is only drawn, not
        // kept in the element.
        std::string v(s.substr(0, std::min(s.size(), std::size_t(e.cols))));
        v.resize(std::size_t(e.cols), ' ');
        screen_.drawSlot(element_, v);
        return *this;
    }
    switch (e.picture->kind) {
    case Picture::String: screen_.drawSlot(element_, formatString(*e.picture, s)); return *this;
    case Picture::Date:
    case Picture::Number: break;
    }
    throw std::logic_error("display field " + e.name + " shows a number, not text");
}

// The value is rounded to two decimals, half away from zero. The cast drops the fraction, so the
// half must carry the sign: -1.239 becomes -124.4 and then -124. Decimals beyond the second are
// lost even if the picture shows more.
Screen::Slot& Screen::Slot::operator=(double v) { return setScaled(std::int64_t(v * 100.0 + (v < 0 ? -0.5 : 0.5)), 2); }

Screen::Slot& Screen::Slot::setScaled(std::int64_t v, int scale) {
    const Element& e = screen_.def_.elements()[std::size_t(element_)];
    // The kind is tested first because a string variable is declared without a picture, which must
    // not be read.
    if (e.kind != Element::Kind::Display || e.picture->kind == Picture::String)
        throw std::logic_error("variable " + e.name + " shows text, not a number");
    switch (e.picture->kind) {
    // A date is held as a whole number of days, so any decimals are rounded away before
    // formatting.
    case Picture::Date: screen_.drawSlot(element_, formatDate(*e.picture, Day(rescale(v, scale, 0)))); break;
    case Picture::Number:
        // The value is brought to the decimals of the picture: 1234 with scale 2 becomes 123 for a
        // picture with one decimal.
        screen_.drawSlot(element_, formatNumber(*e.picture, rescale(v, scale, e.picture->decimals)));
        break;
    case Picture::String:  // refused above
        break;
    }
    return *this;
}

}  // namespace dk
