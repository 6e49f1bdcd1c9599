// SPDX-License-Identifier: MIT
// The kinds of field a screen accepts, each in a file of its own, and what
// they share. The screen (its field cycle, DISPLAY and UPDATE) knows a
// field only by its kind's row below; the editors know their screen only
// through Field, their view of it.
//
//   fields.cpp          Field, the placeholder, and which kind a field is
//   field_text.cpp      what entries and text boxes share: the text they
//                       show, drawn, stored and completed in a pass
//   field_typing.cpp    typing keys string entry and the text box share
//   field_entry.cpp     the editing loop of every entry: the keys that end
//                       it or take back its edits
//   field_string.cpp    string entry, typed from the left
//   field_number.cpp    number entry: digits typed as a string's are
//   field_date.cpp      date entry in the shape mm/dd/yy
//   field_menu.cpp      menus, and which item is next to which
//   field_bar.cpp       point bars over a repeat group
//   field_pause.cpp     pause fields
//   field_textbox.cpp   the text box
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/keys.h"
#include "ui/screen.h"

namespace dk::fields {

// How a field's editor ended: completed forward, backed out (Esc, Up),
// or on an armed key, which stores what the field shows.
enum class FieldEnd : std::uint8_t { Forward, Backward, Alert };

class Field;

// What a kind of field does. One row per kind, each in the kind's file;
// fieldKind() says which row an element is.
struct FieldKind {
    // ACCEPT on the field: its editor, run until the field ends. None for
    // a placeholder, which completes as soon as it is reached, reads no
    // key and is never marked entered.
    FieldEnd (*accept)(Field&) = nullptr;
    // The complete-all pass: completes the field forward without a key;
    // false when it may not (a required field left blank), and the pass
    // stops there for the field to be accepted as usual.
    bool (*complete)(Field&) = nullptr;
    // Fields that show their variable as text (entries and text boxes),
    // which DISPLAY and UPDATE reach: that text. None for the others.
    std::string (*show)(const Field&) = nullptr;
    // Dates and numbers: the value their text reads as (x 10^decimals of
    // the picture), if any. None: the text is stored as it stands.
    std::optional<std::int64_t> (*read)(const Field&) = nullptr;
    // Draws the text the field shows, unselected (the editors draw it
    // selected as they edit it).
    void (*draw)(const Field&) = nullptr;
};

extern const FieldKind placeholderField, stringEntry, numberEntry, dateEntry, menuField, pointBar, pauseField,
    textBoxField;

// The kind of a field's element; throws std::logic_error for an element
// that is not a field.
const FieldKind& fieldKind(const Element& e);

// Field n of an opened screen, as its kind sees it.
class Field {
public:
    Field(Screen& screen, int n);

    // The field's element and its index among the screen's elements.
    const Element& element() const { return element_; }
    int index() const { return index_; }
    const FieldKind& kind() const { return kind_; }
    const ScreenDef& def() const { return screen_.def_; }

    // The text an entry or a text box shows, edited in place.
    std::string& shown() const { return screen_.state_[std::size_t(n_ - 1)].shown; }

    // Display row and column of element e at an occurrence of its repeat
    // group; the occurrence the field's group index names (1 outside a
    // group); the field's own row and column there.
    int row(int e, int occurrence) const { return screen_.absRow(e, occurrence); }
    int col(int e, int occurrence) const { return screen_.absCol(e, occurrence); }
    int occurrence() const { return screen_.occurrenceOf(index_); }
    int row() const { return row(index_, occurrence()); }
    int col() const { return col(index_, occurrence()); }

    // Element e's colour and selected colour; the field's own.
    std::uint8_t color(int e) const { return screen_.colorOf(e); }
    std::uint8_t selected(int e) const { return screen_.selectedOf(e); }
    std::uint8_t color() const { return color(index_); }
    std::uint8_t selected() const { return selected(index_); }

    // Menus: draws an item, and sets CHOICE().
    void drawItem(int item, bool highlighted) const { screen_.drawItem(item, highlighted); }
    void choose(int choice) const { screen_.choice_ = choice; }

    // Waits for a key; it is KEYCODE() from then on.
    KeyCode readKey() const;

    // Where the cursor starts, when the screen was asked to resume this
    // field there (Screen::resumeAt): the display row and column, asked
    // once.
    std::optional<std::pair<int, int>> resumeCursor() const {
        if (screen_.resumeField_ != n_) return std::nullopt;
        screen_.resumeField_ = 0;
        return std::make_pair(screen_.alertRow_, screen_.alertCol_);
    }
    // An armed key ends the field: where the cursor stood, for resumeCursor.
    void noteAlert() const {
        screen_.alertField_ = n_;
        screen_.alertRow_ = rt().display.cursorRow();
        screen_.alertCol_ = rt().display.cursorCol();
    }

private:
    Screen& screen_;
    int n_, index_;
    const Element& element_;
    const FieldKind& kind_;
};

// ---- Fields that show text (field_text.cpp) ----------------------------------
// Shows the variable afresh and draws it unselected; nothing for a field
// that shows no text (DISPLAY, and a screen as it opens).
void displayShown(const Field& f);
// Stores what the field shows into its variable and shows the variable
// afresh: text as it stands (left-justified on completion when asked), a
// date or number as it reads. False, storing nothing, when the text does
// not read (a beep when completing) or when completing a required field
// left blank or zero.
bool storeShown(const Field& f, bool forward);
// Ends an entry or text box: hides the cursor and draws the field
// unselected, showing its variable again when it backed out.
FieldEnd leaveShown(const Field& f, FieldEnd end);
// The complete-all pass of entries and text boxes: the variable afresh,
// stored as on Enter. A date or number left unread by an armed key keeps
// what was typed: the pass stops there with a beep, for it to be corrected.
bool completeShown(Field& f);
// Entries draw in one row, formatted by their picture.
void drawEntry(const Field& f);

// ---- Typing (field_typing.cpp) ------------------------------------------------

inline bool printable(KeyCode k) { return k >= 0x20 && k <= 0xFF; }
void toUpper(std::string& s);

// The typing mode a field forces while it is selected (opt::insert,
// opt::overwrite); the mode before is put back when the field ends. A
// field that forces nothing leaves what Ins made of the mode.
class TypingMode {
public:
    explicit TypingMode(unsigned options);
    ~TypingMode();
    TypingMode(const TypingMode&) = delete;
    TypingMode& operator=(const TypingMode&) = delete;

private:
    bool forced_, saved_;
};

// The editing keys that strings and text boxes share, over the span
// [from, to) of the buffer, p the cursor. False for a key they do not
// handle.
bool editSpan(std::string& b, int& p, int from, int to, KeyCode k, bool upperCase);
// Types c at p, before the end `to`. Insert mode refuses a character that
// would push a non-blank off the end. False when refused.
bool typeAt(std::string& b, int& p, int to, char c);
// A key the field does not take beeps. A paste fills the field it starts
// in: from a paste, the rest of the paste is dropped with this one beep.
void refuseKey();

// ---- The entry loop (field_entry.cpp) -------------------------------------------

// What an entry's own editing does inside the loop every entry shares,
// over the text the field shows.
class EntryEditing {
public:
    // A key handled: Passed when it typed the last place or tabbed past
    // it, which completes an entry that auto-completes.
    enum class Step : std::uint8_t { Stay, Passed };
    // Draws the text as it is edited, selected, and places the cursor.
    virtual void show() = 0;
    // A key the loop leaves to the entry.
    virtual Step key(KeyCode k) = 0;
    // The loop took a key and the field goes on; `restored`: Esc put back
    // the text the field had when it was entered.
    virtual void kept(bool restored) = 0;

protected:
    ~EntryEditing() = default;
};

// Runs an entry: an armed key stores what the field shows and ends it,
// Enter and Down complete it when what it shows may be stored, Up backs
// out, Esc takes back the edits or backs out of an unchanged field; the
// other keys go to the entry's editing.
FieldEnd editEntry(Field& f, EntryEditing& editing);

// String entry's editing, which number entry shares: `takes` says which
// printable characters the field takes.
FieldEnd typeFromTheLeft(Field& f, bool (*takes)(const Field&, KeyCode));

}  // namespace dk::fields
