// SPDX-License-Identifier: MIT
// Screens: the static definition of a text-mode screen (its size, place,
// colours and ordered elements), the opened screen that draws it over the
// display and puts the display back when it closes, and the field cycle
// of ACCEPT with every kind of field.
//
// A screen's source reads like its picture: text rows and attribute rows
// with a letter legend compile to paint areas and texts, and the fields
// follow in number order:
//
//     ScreenDef(25, 80, 1, 1, 0x71)
//         .picture(1, 1, {"░░╔═══╗░░", ...}, {"aabbbbbaa", ...},
//                  {{'a', 0x78}, {'b', 0x17}, {'e', 0x08, Paint::Recolor}})
//         .display(4, 5, "@D1", "TODAY")
//         .placeholder(4, 13)
//         .menu(4, 13, choice)
//         .item(9, 22, " Property File ", 0x71, 0x1F);
//
// Procedures then loop as the program's screens always do:
//
//     Screen scr(def);
//     for (;;) {
//         ALERT(); ALERT(key::CtrlEsc); ALERT(key::F10);
//         scr.ACCEPT();
//         if (KEYCODE() == key::CtrlEsc) return;
//         switch (scr.FIELD()) { ... }
//     }
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"
#include "base/types.h"
#include "base/values.h"
#include "ui/runtime.h"

namespace dk {

// ---- Colours ---------------------------------------------------------------
// An attribute byte (background high, foreground low: 0x1F is white on
// blue), or one of the two stand-ins below.
struct Color {
    int value;
    constexpr Color(int v) : value(v) {}  // NOLINT: attributes are written as numbers
    constexpr bool operator==(const Color&) const = default;
};
// The attribute found at the element's first cell once the paint areas
// are applied (an element's colour).
inline constexpr Color BENEATH{-1};
// The element's colour reversed (a selected colour).
inline constexpr Color REVERSE{-2};

// Swaps the foreground's low three bits with the background, keeping
// blink: reverse(0x0F) = 0x70, reverse(0x71) = 0x17.
constexpr std::uint8_t reverseAttr(std::uint8_t a) {
    return std::uint8_t(((a << 4) & 0x70) | ((a >> 4) & 0x07) | (a & 0x80));
}

// ---- Entry options -----------------------------------------------------------
namespace opt {
inline constexpr unsigned required = 1;       // blank or zero cannot complete forward
inline constexpr unsigned upper = 2;          // letters typed and shown in capitals
inline constexpr unsigned leftJustify = 4;    // leading blanks dropped on completion
inline constexpr unsigned numberLock = 8;     // Num Lock on while selected (a terminal cannot: no effect)
inline constexpr unsigned autoComplete = 16;  // typing the last position (or Tab past it) completes
inline constexpr unsigned insert = 32;        // typing inserts while selected
inline constexpr unsigned overwrite = 64;     // typing overwrites while selected
inline constexpr unsigned wordWrap = 128;     // text box: words that reach a row's end move down
inline constexpr unsigned cursorAtEnd = 256;  // string entry: the cursor starts after the last non-blank
}  // namespace opt

// ---- Variables -------------------------------------------------------------
// A reference to the program storage a field shows and edits: a Str<N>, a
// std::string kept at a fixed width, Money, or a whole number (a Day is a
// number; the field's picture says it is a date).
class Var {
public:
    Var() = default;
    template <std::size_t N>
    Var(Str<N>& s) : kind_(Kind::Chars), p_(s.data()), width_(int(N)) {}  // NOLINT
    Var(std::string& s, int width);
    Var(Money& m) : kind_(Kind::Number), p_(&m), scale_(2), get_(&getMoney), set_(&setMoney) {}  // NOLINT
    template <std::integral T>
    requires(!std::same_as<T, bool>) Var(T& v)
        : kind_(Kind::Number), p_(&v), scale_(0), get_(&getInt<T>), set_(&setInt<T>) {}  // NOLINT

    bool bound() const { return kind_ != Kind::None; }
    bool isText() const { return kind_ == Kind::Chars || kind_ == Kind::String; }
    int width() const { return width_; }

    // Text variables: the full width, trailing blanks included.
    std::string text() const;
    void setText(std::string_view cp437) const;
    // Number variables, as value x 10^decimals (rounded when the variable
    // holds fewer decimals than asked for).
    std::int64_t number(int decimals = 0) const;
    void setNumber(std::int64_t scaled, int decimals = 0) const;
    // Blank text or a zero number.
    bool empty() const;
    bool sameStorage(const Var& o) const { return p_ == o.p_; }

private:
    enum class Kind : std::uint8_t { None, Chars, String, Number };
    using Get = std::int64_t (*)(const void*);
    using Set = void (*)(void*, std::int64_t);
    template <typename T>
    static std::int64_t getInt(const void* p) {
        return std::int64_t(*static_cast<const T*>(p));
    }
    template <typename T>
    static void setInt(void* p, std::int64_t v) {
        *static_cast<T*>(p) = T(v);
    }
    static std::int64_t getMoney(const void* p) { return static_cast<const Money*>(p)->cents; }
    static void setMoney(void* p, std::int64_t v) { static_cast<Money*>(p)->cents = v; }

    Kind kind_ = Kind::None;
    void* p_ = nullptr;
    int width_ = 0;
    int scale_ = 0;
    Get get_ = nullptr;
    Set set_ = nullptr;
};

// ---- Field references --------------------------------------------------------
// ? in a SELECT or an escape target: the current field, plus or minus a
// number (CURRENT - 1 is the field before it).
struct Relative {
    int offset = 0;
};
inline constexpr Relative CURRENT{};
constexpr Relative operator+(Relative r, int n) { return Relative{r.offset + n}; }
constexpr Relative operator-(Relative r, int n) { return Relative{r.offset - n}; }

// ---- The definition ------------------------------------------------------------
enum class Paint : std::uint8_t {
    Blank,       // spaces in the colour
    Recolor,     // the characters beneath kept, the attribute set
    SeeThrough,  // the cells show what the display held when the screen opened
};

// One letter of an attribute picture: its attribute and how its cells are
// painted. '.' always means see-through.
struct Ink {
    char letter;
    std::uint8_t attr;
    Paint mode = Paint::Blank;
};
using Legend = std::vector<Ink>;
using Rows = std::vector<std::string_view>;

struct Element {
    enum class Kind : std::uint8_t { Paint, Text, String, Display, Entry, Menu, Item, Pause, Bar, TextBox };
    Kind kind = Kind::Text;
    int row = 1, col = 1;    // relative to the screen's top-left cell
    int rows = 1, cols = 0;  // paint area, point bar and text box size; a string variable's width
    Color color = BENEATH;
    Color selected = REVERSE;
    Paint mode = Paint::Blank;
    std::string text;                // code page 437: a text, a menu item, a pause prompt
    std::vector<bool> transparent;   // texts: cells left as they are (empty: none)
    std::optional<Picture> picture;  // display and entry fields (none: a placeholder)
    Var var;                         // entry, menu and text box variable
    unsigned options = 0;
    int escape = 0;    // field that backing out goes to; 0 none
    int group = -1;    // repeat group, or -1
    int field = 0;     // field number, 0 for elements that are not fields
    int menu = -1;     // items: element index of their menu
    std::string name;  // string variables and display fields

    bool isPlaceholder() const { return kind == Kind::Entry && !picture; }
};

struct RepeatGroup {
    int down = 1, across = 1, rowStep = 1, colStep = 0;
    Var index;  // the current occurrence, 1-based
};

class ScreenDef {
public:
    ScreenDef(int height, int width, int top, int left, std::uint8_t screenColor);

    // A pop-up window: its rectangle is blanked in the screen colour when
    // it opens. A window always restores.
    ScreenDef& window();
    // The display is not put back when the screen closes.
    ScreenDef& noRestore();

    // Paint areas, texts, string variables and display fields.
    ScreenDef& paint(int row, int col, int rows, int cols, Color c, Paint mode = Paint::Blank);
    // A literal text (UTF-8 in the source). Cells holding the transparent
    // character, when one is given, are left as they are.
    ScreenDef& text(int row, int col, std::string_view utf8, Color c = BENEATH, char transparent = 0);
    // A picture: text rows over attribute rows, one legend letter per
    // cell. Each run of one letter becomes a paint area in the letter's
    // mode ('.' see-through); the characters over blank-painted runs
    // become texts in the colour beneath. Characters in holes (marks of
    // fields, such as '#') are not written.
    ScreenDef& picture(int row, int col, const Rows& text, const Rows& attrs, const Legend& legend,
                       std::string_view holes = "");
    // A screen-owned string of width characters, shown when assigned.
    ScreenDef& string(int row, int col, int width, std::string_view name, Color c = BENEATH);
    // A screen-owned value shown formatted by its picture when assigned.
    ScreenDef& display(int row, int col, std::string_view picture, std::string_view name, Color c = BENEATH);

    // Fields, numbered 1, 2, 3 ... in the order they are declared.
    // An entry without a picture: invisible, completes as soon as reached.
    ScreenDef& placeholder(int row, int col);
    ScreenDef& entry(int row, int col, std::string_view picture, Var v, unsigned options = 0, Color c = BENEATH,
                     Color selected = REVERSE);
    // A menu; its items are the item() calls that follow. Every menu wraps.
    ScreenDef& menu(int row, int col, Var v);
    ScreenDef& item(int row, int col, std::string_view utf8, Color c = BENEATH, Color selected = REVERSE);
    // Shows its prompt only while it waits for one key.
    ScreenDef& pause(int row, int col, std::string_view utf8Prompt = "", Color c = BENEATH);
    // A highlight bar over one occurrence of the repeat group it stands in.
    ScreenDef& pointBar(int row, int col, int height, int width, Color c = BENEATH, Color selected = REVERSE);
    ScreenDef& textBox(int row, int col, int rows, int cols, Var v, unsigned options = 0, Color c = BENEATH,
                       Color selected = REVERSE);
    // The field just declared backs out to this field (absolute, or
    // CURRENT - 1 for the one before it).
    ScreenDef& escape(int field);
    ScreenDef& escape(Relative r);

    // Elements declared between repeat() and endRepeat() are drawn once
    // per occurrence: occurrence i at row + rowStep * ((i-1) mod down) and
    // col + colStep * ((i-1) div down).
    ScreenDef& repeat(int down, int across, int rowStep, int colStep, Var index);
    ScreenDef& endRepeat();

    int height() const { return height_; }
    int width() const { return width_; }
    int top() const { return top_; }
    int left() const { return left_; }
    std::uint8_t screenColor() const { return color_; }
    bool isWindow() const { return window_; }
    bool restores() const { return restore_ || window_; }
    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<RepeatGroup>& groups() const { return groups_; }
    int fieldCount() const { return int(fields_.size()); }
    // The element index of field n (1-based).
    int fieldElement(int n) const { return fields_.at(std::size_t(n - 1)); }
    // The element index of a string variable or display field; throws
    // std::logic_error for a name the screen does not have.
    int named(std::string_view name) const;

private:
    Element& add(Element e);
    Element& addField(Element e);
    Element& lastField();

    int height_, width_, top_, left_;
    std::uint8_t color_;
    bool window_ = false, restore_ = true;
    std::vector<Element> elements_;
    std::vector<RepeatGroup> groups_;
    std::vector<int> fields_;
    int openGroup_ = -1;
    int openMenu_ = -1;
};

// ---- Armed keys and the last key --------------------------------------------
// KEYCODE(): the key that ended the last ACCEPT (0 right after a screen
// opened and during a complete-all pass). Global: it survives the return
// of a called procedure.
inline KeyCode KEYCODE() { return rt().lastKey; }
// ALERT(): disarms every key; ALERT(k) arms one key; ALERT(lo, hi) a
// range. At most 16 are armed; further ones are ignored.
void ALERT();
void ALERT(KeyCode k);
void ALERT(KeyCode low, KeyCode high);
bool alerted(KeyCode k);

// ---- The opened screen ---------------------------------------------------------
namespace fields {
class Field;
}

class Screen {
public:
    // Opens the screen: saves the display (restore flag), draws it, makes
    // it the current screen, and resets the field cycle and KEYCODE().
    explicit Screen(ScreenDef def);
    // Closes it: puts the display back (restore flag) and makes the
    // previous screen current again.
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The innermost open screen, or null.
    static Screen* current();

    // Runs the field cycle until one field completes forward or an armed
    // key ends a field.
    void ACCEPT();
    // The next ACCEPT starts at field n (clamped to the fields there are).
    void SELECT(int n);
    void SELECT(Relative r);
    // Starts a complete-all pass at the field the next ACCEPT starts at;
    // KEYCODE() becomes 0.
    void SELECT();

    int FIELD() const { return lastField_; }
    int CHOICE() const { return choice_; }
    int FIELDINDEX() const { return next_; }

    // Entry fields and text boxes: DISPLAY draws them from their
    // variables, UPDATE stores what they show into their variables.
    void DISPLAY();
    void DISPLAY(int first, int last);
    void DISPLAY(int n) { DISPLAY(n, n); }
    void UPDATE();
    void UPDATE(int first, int last);
    void UPDATE(int n) { UPDATE(n, n); }
    // F10 on a form: UPDATE every field, SELECT the current field and
    // start a complete-all pass from it.
    void completeAll();
    // The next time the field that an armed key ended last (an entry or
    // the text box) is accepted, its cursor starts where it stood when the
    // key came, instead of at the field's start: a form goes on as it was
    // before a window opened over it.
    void resumeAfterAlert() { resumeField_ = alertField_; }

    // Display row and column of field n (a point bar: of the occurrence
    // named by its group's index), and its height and width.
    int ROW(int n) const;
    int COL(int n) const;
    int ROWS(int n) const;
    int COLS(int n) const;

    // Assigning a string variable or display field shows it at once, at
    // the occurrence its repeat group's index names.
    class Slot {
    public:
        Slot& operator=(std::string_view cp437);
        template <std::size_t N>
        Slot& operator=(const Str<N>& s) {
            return *this = s.view();
        }
        template <std::integral T>
        Slot& operator=(T v) {
            return setScaled(std::int64_t(v), 0);
        }
        Slot& operator=(Money m) { return setScaled(m.cents, 2); }
        Slot& operator=(double v);

    private:
        friend class Screen;
        Slot(Screen& s, int e) : screen_(s), element_(e) {}
        Slot& setScaled(std::int64_t v, int scale);
        Screen& screen_;
        int element_;
    };
    Slot operator[](std::string_view name) { return Slot(*this, def_.named(name)); }

    const ScreenDef& def() const { return def_; }
    // Whether a complete-all pass is under way.
    bool passing() const { return pass_; }

private:
    // A field's view of its screen: each kind of field has its editor in
    // a file of its own, behind it (platform/ui/fields.h).
    friend class fields::Field;
    struct FieldState {
        bool entered = false;
        std::string shown;  // entries and text boxes: the text they show
    };

    // Drawing (screen.cpp).
    void draw();
    void settleColors();
    std::uint8_t colorOf(int e) const { return colors_.at(std::size_t(e)); }
    std::uint8_t selectedOf(int e) const { return selected_.at(std::size_t(e)); }
    int absRow(int e, int occurrence) const;
    int absCol(int e, int occurrence) const;
    int occurrenceOf(int e) const;
    void drawText(int e, int occurrence);
    void drawSlot(int e, std::string_view shown);
    void drawItem(int e, bool highlighted);

    ScreenDef def_;
    Cells opened_;  // the display as it was when the screen opened
    int openedCursorRow_ = 0, openedCursorCol_ = 0;
    std::vector<std::uint8_t> attrMap_;  // the attribute map after the paint areas
    std::vector<std::uint8_t> colors_, selected_;
    std::vector<FieldState> state_;  // per field, index n - 1
    int next_ = 1;
    int lastField_ = 0;
    int choice_ = 0;
    bool selectedJump_ = false;
    bool pass_ = false;
    int alertField_ = 0, alertRow_ = 0, alertCol_ = 0;  // where an armed key found the cursor
    int resumeField_ = 0;
    Screen* below_ = nullptr;
};

// Typing mode of string entry, toggled by Ins (overwrite at start).
bool insertMode();
void setInsertMode(bool on);

// Closes nothing, but forgets every open screen, the armed keys and the
// typing mode (for tests that start the run time afresh).
void resetScreens();

}  // namespace dk
