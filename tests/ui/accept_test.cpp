// SPDX-License-Identifier: MIT
// The field cycle of ACCEPT and the field editors, on small screens.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "base/values.h"
#include "golden.h"
#include "term/headless.h"
#include "ui/screen.h"

namespace dk {
namespace {

using Keys = std::vector<KeyCode>;

using golden::PrintTo;

// Tests share this fixture. They queue keys in the fake backend, open a Screen, call ACCEPT() as a
// program would, then compare FIELD(), KEYCODE(), the bound variables and the cells of the
// display.
class AcceptTest : public golden::Fixture {
protected:
    // The characters of a display row from col, count cells.
    std::string cellsAt(int row, int col, int count) const {
        // Columns count from 1 and substr() from 0, so cellsAt(2, 2, 10) takes offsets 1 to 10. A
        // count running past the end of the row gives a shorter string rather than an error; a col
        // beyond the row makes substr() throw.
        return rt().display.rowText(row).substr(std::size_t(col - 1), std::size_t(count));
    }
};

// Pass only dates that exist, since the result of dayNumber() is dereferenced without a check.
// Impossible dates such as 13/31 are typed as keys by the tests and never built here.
Day day(int m, int d, int y) { return *dayNumber(m, d, y); }

// ---- The field cycle ---------------------------------------------------------------

// Field 1 a placeholder, field 2 an entry, field 3 a placeholder, field 4 a
// pause: the two ways of backing out of the pause.
struct Step {
    int select;  // SELECT(select) before the ACCEPT; 0 for none
    // What FIELD() must give after this ACCEPT. On a back-out this is the field gone back to, not
    // the one that read the key.
    int field;
    // What KEYCODE() must give. A placeholder reads no key, so its step repeats the key of the
    // step before, or 0 when nothing has been read since the screen opened.
    KeyCode key;
    int next;  // FIELDINDEX() afterwards
};
// Keys and steps need not be equal in number: a key is used only by a step that waits, and
// placeholders do not wait.
struct CycleCase {
    const char* name;
    Keys keys;
    std::vector<Step> steps;
};

class FourFields : public AcceptTest, public ::testing::WithParamInterface<CycleCase> {};

// Each step is one ACCEPT, checked before the next, because where a back-out lands depends on the
// fields entered by the earlier steps.
TEST_P(FourFields, BacksOutToTheNearestEnteredField) {
    const CycleCase& c = GetParam();
    // The screen works on this variable itself, so it is declared before the screen and is
    // destroyed after it. The other tests keep the same order.
    Str<10> name("ABC");
    Screen scr(ScreenDef(5, 20, 1, 1, 0x1F).placeholder(1, 1).entry(2, 2, "@S10", name).placeholder(3, 1).pause(4, 1));
    queue(c.keys);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        // Zero can stand for no call because SELECT(0) is not neutral: it would move to field 1,
        // as SelectClampsAndCountsFromTheCurrentField shows.
        if (s.select) scr.SELECT(s.select);
        scr.ACCEPT();
        EXPECT_EQ(scr.FIELD(), s.field) << "step " << i + 1;
        EXPECT_EQ(KEYCODE(), s.key) << "step " << i + 1;
        EXPECT_EQ(scr.FIELDINDEX(), s.next) << "step " << i + 1;
    }
    // A key left over would mean that some field ended without waiting for it, even if the field
    // numbers happened to agree.
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// In the last case six ACCEPTs use four keys. Steps 1 and 4 return placeholders 1 and 3 without
// reading, and step 4 still reports the Enter that completed field 2. FIELDINDEX() is 0 after x
// completes field 4, and y is then read by field 4 again.
INSTANTIATE_TEST_SUITE_P(
    Cycle, FourFields,
    ::testing::Values(
        // Backing out of field 2 returns field 1; the jump to field 4 drops
        // the mark of field 2, so backing out of 4 returns field 1 again.
        CycleCase{
            "JumpForgetsEnteredFields", {key::Esc, key::Esc}, {{0, 1, 0, 2}, {0, 1, key::Esc, 2}, {4, 1, key::Esc, 2}}},
        // Field 2 completed, field 3 returned, 4 selected: backing out of 4
        // goes on to field 2, which waits for keys again.
        CycleCase{"BackOutReachesCompletedEntry",
                  {key::Enter, key::Esc, key::Enter},
                  {{0, 1, 0, 2}, {0, 2, key::Enter, 3}, {0, 3, key::Enter, 4}, {4, 2, key::Enter, 3}}},
        // Up backs out like Esc; the last field completes and the next
        // ACCEPT starts at it again (FIELDINDEX 0 in between).
        CycleCase{"UpBacksOutAndLastFieldRepeats",
                  {key::Up, key::Enter, 'x', 'y'},
                  {{0, 1, 0, 2},
                   {0, 1, key::Up, 2},
                   {0, 2, key::Enter, 3},
                   {0, 3, key::Enter, 4},
                   {0, 4, 'x', 0},
                   {0, 4, 'y', 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc, Up, Enter, Down, required fields and armed keys on one entry.
struct EntryCase {
    const char* name;
    const char* start;
    // A combination of opt flags, 0 for none, handed unchanged to the entry.
    unsigned options;
    Keys keys;
    // 2 when the entry completed, 1 when it was backed out of to the placeholder before it.
    int field;
    KeyCode key;
    const char* value;
    // A required blank that refuses Enter or Down does so silently, so those cases expect 0. Beeps
    // come from keys the field has no use for.
    int beeps;
};

class EntryEnds : public AcceptTest, public ::testing::WithParamInterface<EntryCase> {};

// The first ACCEPT returns the placeholder, which gives Esc and Up a field to back out to. The
// second runs the entry on the case's keys until one of them ends it.
TEST_P(EntryEnds, AsItsKeysSay) {
    const EntryCase& c = GetParam();
    Str<10> v(c.start);
    Screen scr(
        ScreenDef(5, 20, 1, 1, 0x1F).placeholder(1, 1).entry(2, 2, "@S10", v, c.options, 0x70, 0x0F).placeholder(3, 1));
    // Armed keys end a field whatever its state. With F10 and CtrlEsc armed, the required cases
    // can show that a blank field refuses Enter and Down but still ends on these two.
    ALERT(key::F10);
    ALERT(key::CtrlEsc);
    queue(c.keys);
    scr.ACCEPT();
    ASSERT_EQ(scr.FIELD(), 1);
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_EQ(KEYCODE(), c.key);
    // clip() leaves out the trailing blanks of the ten-character value, so a case can say "XBC".
    // The screen check further down uses str(), which keeps the full width.
    EXPECT_EQ(v.clip(), c.value);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // The field shows its value, no longer selected.
    EXPECT_EQ(cellsAt(2, 2, 10), v.str());
    // The entry was given 0x70 for its normal look and 0x0F for when it is selected. Reading 0x70
    // here proves that ending the field also redrew it, on a back-out as well as on completion.
    EXPECT_EQ(rt().display.at(2, 2).attr, 0x70);
}

// Esc has two meanings, chosen by whether the value has changed. In EscChangedRestoresAndStays X
// makes XBC, Esc brings back ABC and the field goes on waiting, so Enter completes it with ABC. In
// SecondEscBacksOut the value is unchanged again by the second Esc, which therefore leaves for
// field 1. Up drops the edit and leaves in one go, while Down completes like Enter.
INSTANTIATE_TEST_SUITE_P(
    Cycle, EntryEnds,
    ::testing::Values(
        EntryCase{"EscUnchangedBacksOut", "ABC", 0, {key::Esc}, 1, key::Esc, "ABC", 0},
        EntryCase{"EscChangedRestoresAndStays", "ABC", 0, {'X', key::Esc, key::Enter}, 2, key::Enter, "ABC", 0},
        EntryCase{"SecondEscBacksOut", "ABC", 0, {'X', key::Esc, key::Esc}, 1, key::Esc, "ABC", 0},
        EntryCase{"UpDropsEdits", "ABC", 0, {'X', key::Up}, 1, key::Up, "ABC", 0},
        EntryCase{"EnterCompletes", "ABC", 0, {'X', key::Enter}, 2, key::Enter, "XBC", 0},
        EntryCase{"DownCompletes", "ABC", 0, {'X', key::Down}, 2, key::Down, "XBC", 0},
        EntryCase{"RequiredBlankRefusesEnter", "", opt::required, {key::Enter, 'A', key::Enter}, 2, key::Enter, "A", 0},
        EntryCase{"RequiredBlankRefusesDown",
                  "",
                  opt::required,
                  {key::Down, key::Enter, 'A', key::Down},
                  2,
                  key::Down,
                  "A",
                  0},
        EntryCase{"RequiredBlankStillEndsOnF10", "", opt::required, {key::F10}, 2, key::F10, "", 0},
        EntryCase{"RequiredBlankStillEndsOnCtrlEsc", "", opt::required, {'Q', key::CtrlEsc}, 2, key::CtrlEsc, "Q", 0},
        EntryCase{"RequiredLeftJustifiedBlankRefused",
                  " ",
                  opt::required | opt::leftJustify,
                  {key::Enter, 'B', key::Enter},
                  2,
                  key::Enter,
                  "B",
                  0},
        EntryCase{"UnhandledKeyBeeps", "ABC", 0, {key::F(2), key::PgDn, key::Enter}, 2, key::Enter, "ABC", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a target, Esc on field 4 would go to the nearest entered field, which is 2, since the
// placeholder in 3 is passed over. The target CURRENT - 1 counts from the field it is attached to,
// so 4 - 1 names field 3, even though that is a placeholder.
TEST_F(AcceptTest, EscapeTargetTakesTheBackOut) {
    Str<5> a, b;
    Screen scr(ScreenDef(5, 20, 1, 1, 0x1F)
                   .placeholder(1, 1)
                   .entry(2, 1, "@S5", a)
                   .placeholder(3, 1)
                   .entry(4, 1, "@S5", b)
                   .escape(CURRENT - 1));
    // Two keys serve four ACCEPTs: Enter completes field 2 and Esc is read by field 4, while
    // fields 1 and 3 return without reading.
    backend.keys({key::Enter, key::Esc});
    scr.ACCEPT();
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 3);
    scr.ACCEPT();  // Esc on field 4 goes to its target, field 3, not to field 2
    EXPECT_EQ(scr.FIELD(), 3);
    EXPECT_EQ(KEYCODE(), key::Esc);
}

TEST_F(AcceptTest, SelectClampsAndCountsFromTheCurrentField) {
    Str<5> a;
    Screen scr(
        ScreenDef(5, 20, 1, 1, 0x1F).placeholder(1, 1).placeholder(2, 1).entry(3, 1, "@S5", a).placeholder(4, 1));
    // SELECT() is overloaded for a plain number and for a position relative to CURRENT. The flag
    // says which overload a row of the table calls; the other value in the row is ignored.
    struct {
        int select;
        Relative relative;
        bool useRelative;
        int index;
    } cases[] = {{0, {}, false, 1},         {99, {}, false, 4},        {-3, {}, false, 1},
                 {0, CURRENT + 1, true, 3}, {0, CURRENT - 1, true, 1}, {0, CURRENT, true, 2}};
    // Both fields are placeholders, so two ACCEPTs without any key make field 2 the current one.
    scr.ACCEPT();
    scr.ACCEPT();
    ASSERT_EQ(scr.FIELD(), 2);
    // The cases run on one screen without an ACCEPT between them. CURRENT is therefore the field
    // last returned, 2, and not the one last selected: after CURRENT + 1 gave 3, CURRENT - 1 gives
    // 1. Plain numbers are held to the range 1 to 4, so -3 gives 1 and 99 gives 4.
    for (const auto& c : cases) {
        if (c.useRelative)
            scr.SELECT(c.relative);
        else
            scr.SELECT(c.select);
        EXPECT_EQ(scr.FIELDINDEX(), c.index);
    }
}

TEST_F(AcceptTest, AlertArmsSixteenKeysOrRangesAtMost) {
    // ALERT() without arguments disarms all keys, so the count below starts from an empty table.
    ALERT();
    // Twelve F keys and four Ctrl-F keys make the sixteen entries that fit. A range takes one
    // entry, however many keys it covers.
    for (int i = 1; i <= 12; ++i) ALERT(key::F(i));
    for (int i = 1; i <= 4; ++i) ALERT(key::CtrlF(i));
    ALERT('a', 'z');  // the 17th: ignored
    EXPECT_TRUE(alerted(key::F(7)));
    EXPECT_TRUE(alerted(key::CtrlF(4)));
    EXPECT_FALSE(alerted(key::CtrlF(5)));
    EXPECT_FALSE(alerted('m'));
    // Clearing also makes room again, without which the range below would be dropped like the one
    // before it.
    ALERT();
    EXPECT_FALSE(alerted(key::F(7)));
    ALERT('z', 'a');  // a range given high first
    EXPECT_TRUE(alerted('m'));
    // The ends of the range are put in order, but case still counts: 'A' lies outside 'a' to 'z'.
    EXPECT_FALSE(alerted('A'));
}

// KEYCODE() belongs to the program and not to a screen. A caller can therefore see which key ended
// the screen it called, as long as it reads no key of its own first.
TEST_F(AcceptTest, KeycodeStaysAfterACalledScreenCloses) {
    Screen caller(ScreenDef(5, 20, 1, 1, 0x1F).placeholder(1, 1).pause(2, 1));
    rt().display.show(1, 1, "caller");
    // Enter completes the caller's pause; Esc is meant for the pause of the called screen.
    backend.keys({key::Enter, key::Esc});
    caller.ACCEPT();
    caller.ACCEPT();
    ASSERT_EQ(caller.FIELD(), 2);
    // Taken before the second screen opens, so that the comparison after the block covers whatever
    // that screen drew over.
    const Cells before = rt().display.save();
    {  // a called procedure's screen, left with Esc
        // The block sets the screen's lifetime: its destructor at the closing brace puts the cells
        // back and makes the caller current again. Moving the checks that follow the block inside
        // it would make them fail.
        Screen called(ScreenDef(3, 10, 2, 2, 0x4F).window().placeholder(1, 1).pause(2, 2, "bye"));
        EXPECT_EQ(KEYCODE(), 0);  // opening resets it
        called.ACCEPT();
        called.ACCEPT();
        EXPECT_EQ(KEYCODE(), key::Esc);
        EXPECT_EQ(Screen::current(), &called);
    }
    EXPECT_EQ(Screen::current(), &caller);
    EXPECT_TRUE(rt().display.save() == before);
    // The caller's last field had completed, so the next ACCEPT would have waited in the pause and
    // replaced KEYCODE(). Selecting the placeholder avoids reading a key.
    caller.SELECT(1);
    caller.ACCEPT();  // a placeholder reads no key: the called screen's Esc shows
    EXPECT_EQ(caller.FIELD(), 1);
    EXPECT_EQ(KEYCODE(), key::Esc);
}

// ---- Point bars ------------------------------------------------------------------------

struct BarCase {
    const char* name;
    // Must hold twelve letters, one for each row of the bar, because the test indexes it with rows
    // 1 to 12.
    const char* rows;  // one letter per row: 'x' shows an entry, '.' is blank
    // The value of the repeat's variable when the bar is accepted. It may be 0 or name a blank
    // row; the bar then starts on the first row that has an entry.
    long start;
    Keys keys;
    int field;
    KeyCode key;
    // The row variable after completion. It is compared only when field is 2, so the 0 in the
    // back-out cases is just a filler.
    long index;
    int beeps;
};

class PointBar : public AcceptTest, public ::testing::WithParamInterface<BarCase> {};

// Besides the result, the test watches the display at every key read, to prove that the bar is one
// row high, stands only on rows with an entry and disappears when the field ends.
TEST_P(PointBar, MovesOverItsRowsAndCompletes) {
    const BarCase& c = GetParam();
    // The repeat is tied to this variable: it decides which of the twelve rows a name such as
    // scr["NAME"] refers to, and the point bar moves by changing it.
    long row = 1;
    Screen scr(ScreenDef(14, 20, 1, 1, 0x70)
                   .window()
                   .placeholder(1, 1)
                   .repeat(12, 1, 1, 0, row)
                   .string(2, 2, 10, "NAME")
                   .pointBar(2, 1, 1, 12)
                   .escape(CURRENT - 1)
                   .endRepeat());
    // Assigning through scr["NAME"] fills the row that the variable names at that moment. The loop
    // leaves it at 13, so the start row can only be set afterwards.
    for (row = 1; row <= 12; ++row)
        if (c.rows[row - 1] == 'x') scr["NAME"] = "entry " + std::to_string(row);
    row = c.start;
    // Opening a screen resets KEYCODE() to 0. Planting F3 after that lets the case with only blank
    // rows show that an accept which reads nothing leaves the key alone.
    rt().lastKey = key::F(3);
    queue(c.keys);
    std::vector<int> barRows;
    // The hook runs as each key is asked for, before the key takes effect, so it sees the bar
    // where the previous key left it. Bar row 1 is on screen row 2, hence r - 1.
    backend.onRead = [&](int) {
        for (int r = 2; r <= 13; ++r)
            if (rt().display.at(r, 1).attr == 0x07) barRows.push_back(r - 1);
    };
    scr.ACCEPT();
    ASSERT_EQ(scr.FIELD(), 1);
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_EQ(KEYCODE(), c.key);
    // After a back-out the variable is left out of the check; only completion promises a row.
    if (c.field == 2) {
        EXPECT_EQ(row, c.index);
    }
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
    for (int r : barRows) EXPECT_EQ(c.rows[r - 1], 'x') << "the bar stood on blank row " << r;
    // With one highlighted row per read, both counts agree. A bar left behind on an old row would
    // add to the count, and a missing bar would take from it. With all rows blank both are 0.
    EXPECT_EQ(barRows.size(), c.keys.size());  // one bar, in reverse of 70, at each key
    for (int r = 2; r <= 13; ++r) EXPECT_EQ(rt().display.at(r, 1).attr, 0x70) << "the bar is gone afterwards";
}

// Up, Down and Tab search on past blank rows. From row 2 of "xx.xx......." Down passes 3 and stops
// on 4. From row 5 of "xxxxx......." nothing follows, so Down completes at once with row 12, blank
// as it is. ShiftTab differs at the top: from row 5 of "...xxxxxxxxx" it goes to 4, and the next
// one backs out instead of completing.
INSTANTIATE_TEST_SUITE_P(
    Bar, PointBar,
    ::testing::Values(
        BarCase{"UpOnRow1Completes", "xxxxxxxxxxxx", 1, {key::Up}, 2, key::Up, 1, 0},
        BarCase{"DownOnRow12Completes", "xxxxxxxxxxxx", 12, {key::Down}, 2, key::Down, 12, 0},
        BarCase{"UpOnLowerRowsMoves", "xxxxxxxxxxxx", 5, {key::Up, key::Up, key::Enter}, 2, key::Enter, 3, 0},
        BarCase{"DownMoves", "xxxxxxxxxxxx", 1, {key::Down, key::Down, key::Enter}, 2, key::Enter, 3, 0},
        BarCase{"StartsOnRow1WhenIndexIsZero", "xxxxxxxxxxxx", 0, {key::Enter}, 2, key::Enter, 1, 0},
        BarCase{"HomeAndEnd", "xxxxxxxxxxxx", 5, {key::End, key::Enter}, 2, key::Enter, 12, 0},
        BarCase{"HomeGoesToRow1", "xxxxxxxxxxxx", 5, {key::Home, key::Enter}, 2, key::Enter, 1, 0},
        BarCase{"TabStepsAndCompletesOnLast", "xxxxxxxxxxxx", 11, {key::Tab, key::Tab}, 2, key::Tab, 12, 0},
        BarCase{"ShiftTabOnFirstBacksOut", "xxxxxxxxxxxx", 2, {key::ShiftTab, key::ShiftTab}, 1, key::ShiftTab, 0, 0},
        BarCase{"EscBacksOutToTarget", "xxxxxxxxxxxx", 4, {key::Esc}, 1, key::Esc, 0, 0},
        // A move onto blank rows carries on; one that carries on off the
        // group completes on its last (first) row, where the next accept
        // finds a blank row and starts on the first entry instead.
        BarCase{"DownCarriesOverABlankRow", "xx.xx.......", 2, {key::Down, key::Enter}, 2, key::Enter, 4, 0},
        BarCase{"UpCarriesOverABlankRow", "xx.xx.......", 4, {key::Up, key::Enter}, 2, key::Enter, 2, 0},
        BarCase{"DownCarriesOverBlankRows", "xxxxx.......", 5, {key::Down}, 2, key::Down, 12, 0},
        BarCase{"TabCarriesOverBlankRows", "xxxxx.......", 4, {key::Tab, key::Tab}, 2, key::Tab, 12, 0},
        BarCase{"UpCarriesOverBlankRowsAbove", "...xxxxxxxxx", 4, {key::Up}, 2, key::Up, 1, 0},
        BarCase{
            "ShiftTabOnFirstEntryBacksOut", "...xxxxxxxxx", 5, {key::ShiftTab, key::ShiftTab}, 1, key::ShiftTab, 0, 0},
        BarCase{"HomeStopsOnFirstEntry", "...xxxxxxxxx", 9, {key::Home, key::Enter}, 2, key::Enter, 4, 0},
        BarCase{"BlankStartGoesToFirstEntry", "xxxxx.......", 9, {key::Enter}, 2, key::Enter, 1, 0},
        BarCase{"EndStopsOnLastEntry", "xxxxx.......", 1, {key::End, key::Enter}, 2, key::Enter, 5, 0},
        BarCase{"PgUpCompletes", "xxxxxxxxxxxx", 6, {key::PgUp}, 2, key::PgUp, 6, 0},
        BarCase{"PgDnCompletes", "xxxxxxxxxxxx", 6, {key::PgDn}, 2, key::PgDn, 6, 0},
        BarCase{"CtrlPgDnCompletes", "xxxxxxxxxxxx", 6, {key::CtrlPgDn}, 2, key::CtrlPgDn, 6, 0},
        BarCase{"InsCompletes", "xxxxxxxxxxxx", 6, {key::Ins}, 2, key::Ins, 6, 0},
        BarCase{"DelCompletes", "xxxxxxxxxxxx", 6, {key::Del}, 2, key::Del, 6, 0},
        BarCase{"CtrlPgUpCompletes", "xxxxxxxxxxxx", 6, {key::CtrlPgUp}, 2, key::CtrlPgUp, 6, 0},
        BarCase{"CharacterCompletes", "xxxxxxxxxxxx", 6, {'t'}, 2, 't', 6, 0},
        BarCase{"BackspaceCompletes", "xxxxxxxxxxxx", 6, {key::Backspace}, 2, key::Backspace, 6, 0},
        BarCase{"OtherKeysBeep", "xxxxxxxxxxxx", 6, {key::F(2), key::Left, key::Enter}, 2, key::Enter, 6, 2},
        // No key is read: KEYCODE() keeps what it was.
        BarCase{"AllBlankCompletesAtOnce", "............", 3, {}, 2, key::F(3), 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ROW() and COL() read the repeat's variable when they are called, so changing it is enough to
// move the answer; no ACCEPT or redraw is needed.
TEST_F(AcceptTest, PointBarRowAndColFollowTheIndex) {
    int row = 4;
    Screen scr(
        ScreenDef(14, 30, 3, 5, 0x70).placeholder(1, 1).repeat(6, 2, 2, 15, row).pointBar(2, 1, 1, 12).endRepeat());
    // The screen starts on row 3 and the bar is on its row 2, so index 1 is on display row 4.
    // Index 4 is three steps of two rows further down, on row 10.
    EXPECT_EQ(scr.ROW(2), 3 + 1 + 2 * 3);
    EXPECT_EQ(scr.COL(2), 5);
    // The group fills downwards, six to a column. Index 8 is thus the second entry of the second
    // column: row 4 + 2 = 6, and 15 columns to the right of the first, at column 20.
    row = 8;  // second column of the group
    EXPECT_EQ(scr.ROW(2), 3 + 1 + 2 * 1);
    EXPECT_EQ(scr.COL(2), 5 + 15);
    EXPECT_EQ(scr.ROWS(2), 1);
    EXPECT_EQ(scr.COLS(2), 12);
}

// ---- Menus ------------------------------------------------------------------------------

struct MenuCase {
    const char* name;
    // True puts the four items side by side, false one below the other. Up and Down wrap within a
    // column of items but end the menu when all of them share one row.
    bool oneRow;
    Keys keys;
    int field;
    // The chosen item, counted from 1 in the order of declaration, or 0 when the menu was left
    // without a choice.
    int choice;
    KeyCode key;
    int beeps;
};

class Menu : public AcceptTest, public ::testing::WithParamInterface<MenuCase> {};

// The same four items are laid out either way, so that a pair of cases can differ in nothing but
// the arrangement. The menu's variable starts blank and matches no item, which puts the highlight
// on the first.
TEST_P(Menu, MovesChoosesAndBacksOut) {
    const MenuCase& c = GetParam();
    Str<12> choice;
    ScreenDef def(8, 40, 1, 1, 0x1F);
    def.placeholder(1, 1).menu(1, 1, choice);
    const char* texts[] = {" Apple ", " Banana ", " Cherry ", " Avocado "};
    // Items on one row start in columns 2, 12, 22 and 32 of row 3. In a column they take rows 2 to
    // 5, starting in column 3. The last two arguments are the looks of an unselected and a
    // selected item.
    for (int i = 0; i < 4; ++i) def.item(c.oneRow ? 3 : 2 + i, c.oneRow ? 2 + 10 * i : 3, texts[i], 0x1F, 0x71);
    Screen scr(std::move(def));
    queue(c.keys);
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_EQ(scr.CHOICE(), c.choice);
    EXPECT_EQ(KEYCODE(), c.key);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // The guard also protects the index: a choice of 0 would read before the start of texts.
    if (c.choice > 0) {
        EXPECT_EQ(choice, Str<12>(texts[c.choice - 1]));  // the menu's variable takes the text
    }
}

// A letter is compared with the first character after the item's leading blank, and the search
// starts behind the highlighted item. From Apple, 'a' therefore finds Avocado, item 4, and a
// second 'a' comes round to Apple. On one row Right goes to Banana and Down then completes with
// choice 2, reporting Down as the key.
INSTANTIATE_TEST_SUITE_P(
    Items, Menu,
    ::testing::Values(
        MenuCase{"EnterChoosesFirst", false, {key::Enter}, 2, 1, key::Enter, 0},
        MenuCase{"DownMoves", false, {key::Down, key::Down, key::Enter}, 2, 3, key::Enter, 0},
        MenuCase{"UpOnTopWraps", false, {key::Up, key::Enter}, 2, 4, key::Enter, 0},
        MenuCase{"DownOnBottomWraps", false, {key::End, key::Down, key::Enter}, 2, 1, key::Enter, 0},
        MenuCase{"LetterFindsNextItem", false, {'a', key::Enter}, 2, 4, key::Enter, 0},
        MenuCase{"LetterCycles", false, {'a', 'a', key::Enter}, 2, 1, key::Enter, 0},
        MenuCase{"LetterIgnoresCase", false, {'C', key::Enter}, 2, 3, key::Enter, 0},
        MenuCase{"UnknownLetterBeeps", false, {'z', key::Enter}, 2, 1, key::Enter, 1},
        MenuCase{"TabAndShiftTab", false, {key::Tab, key::Tab, key::ShiftTab, key::Enter}, 2, 2, key::Enter, 0},
        MenuCase{"ShiftTabWraps", false, {key::ShiftTab, key::Enter}, 2, 4, key::Enter, 0},
        MenuCase{"HomeAndEnd", false, {key::End, key::Home, key::End, key::Enter}, 2, 4, key::Enter, 0},
        MenuCase{"RightGoesToNearestItem", false, {key::Right, key::Enter}, 2, 2, key::Enter, 0},
        MenuCase{"EscBacksOut", false, {key::Down, key::Esc}, 1, 0, key::Esc, 0},
        MenuCase{"OtherKeyBeeps", false, {key::F(4), key::Enter}, 2, 1, key::Enter, 1},
        MenuCase{"OneRowUpBacksOut", true, {key::Up}, 1, 0, key::Up, 0},
        MenuCase{"OneRowDownChooses", true, {key::Right, key::Down}, 2, 2, key::Down, 0},
        MenuCase{"OneRowLeftWraps", true, {key::Left, key::Enter}, 2, 4, key::Enter, 0},
        MenuCase{"OneRowRightWraps", true, {key::End, key::Right, key::Enter}, 2, 1, key::Enter, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Menu neighbours ---------------------------------------------------------------
// Menus scattered over the screen; the highlight starts on one item, one
// key moves it (or ends the menu), and Enter tells where it went.

struct Placed {
    // Position of the first character, counted from 1 as in ScreenDef::item().
    int row, col;
    const char* text;
};
// T is wide; below it V (15 columns off) is declared before U (2 off); W
// shares its columns with nothing and stands alone on its row.
const std::vector<Placed> kTies{{2, 10, " TTTTTTTTTTTTTTTTTT "}, {4, 25, " VV "}, {4, 8, " UU "}, {6, 40, " WW "}};
// Z, P and Q share no columns. Seen from Z, P is 5 rows up and 2 columns
// left, Q 1 row up and 15 columns right. A row counts 80 / 25 columns in
// whole numbers: P is 16*16 + 2*2 = 260 away and Q 3*3 + 15*15 = 234, so Q
// is the nearer (a row counted as 1 or as 3 columns would make it P).
const std::vector<Placed> kDistances{{10, 40, "Z1"}, {5, 38, "P1"}, {9, 55, "Q1"}};

struct LinkCase {
    const char* name;
    // Only the address is kept, so a layout has to live until the tests have run, as the two
    // constants above do.
    const std::vector<Placed>* layout;
    // Counted from 1 in the layout's order; the test subtracts 1 to find the item.
    int from;  // the highlighted item
    KeyCode key;
    int field;   // 2 the menu completed, 1 it backed out
    int choice;  // after Enter, or at once when the key ends the menu
    // The key that ended the menu: Enter when c.key only moved the highlight, otherwise c.key
    // itself.
    KeyCode ends;
};

class MenuLinks : public AcceptTest, public ::testing::WithParamInterface<LinkCase> {};

// A highlight cannot be seen from the outside as a number, so each case turns it into one: the
// Enter behind the tested key chooses whatever item the key moved to.
TEST_P(MenuLinks, FollowTheNearestItem) {
    const LinkCase& c = GetParam();
    const std::vector<Placed>& items = *c.layout;
    // A menu opens on the item whose text its variable holds. This puts the highlight on any item
    // without keys that would themselves depend on the links under test.
    Str<32> choice(items[std::size_t(c.from - 1)].text);
    ScreenDef def(25, 80, 1, 1, 0x1F);
    def.placeholder(1, 1).menu(1, 1, choice);
    for (const Placed& p : items) def.item(p.row, p.col, p.text, 0x1F, 0x71);
    Screen scr(std::move(def));
    // When the first key ends the menu, Enter is never read. That is why this test, unlike most
    // others here, does not check for leftover keys.
    backend.keys({c.key, key::Enter});
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_EQ(scr.CHOICE(), c.choice);
    EXPECT_EQ(KEYCODE(), c.ends);
    EXPECT_EQ(backend.beeps(), 0);
}

// Wrapping within the shared columns or row goes before the distance measure. Down from U returns
// to T although W lies below, and Right from V wraps to U although W lies to the right. Distance
// decides only where nothing is shared: Left from Q finds Z at 234 before P, which is 12*12 +
// 17*17 = 433 away. With nothing on the wanted side, Left and Right take the nearest item
// anywhere, Up backs out and Down chooses.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuLinks,
    ::testing::Values(
        LinkCase{"DownTieGoesToTheSmallerOffset", &kTies, 1, key::Down, 2, 3, key::Enter},
        LinkCase{"UpWrapsToTheBottomOfTheColumnByOffset", &kTies, 1, key::Up, 2, 3, key::Enter},
        LinkCase{"DownWrapsToTheTopOfTheColumn", &kTies, 3, key::Down, 2, 1, key::Enter},
        LinkCase{"RightOnTheSameRow", &kTies, 3, key::Right, 2, 2, key::Enter},
        LinkCase{"RightWrapsAroundTheRow", &kTies, 2, key::Right, 2, 3, key::Enter},
        LinkCase{"LeftWrapsAroundTheRow", &kTies, 3, key::Left, 2, 2, key::Enter},
        LinkCase{"LeftAloneOnItsRowTakesTheNearestToTheLeft", &kTies, 1, key::Left, 2, 3, key::Enter},
        LinkCase{"RightAloneOnItsRowTakesTheNearestToTheRight", &kTies, 1, key::Right, 2, 2, key::Enter},
        LinkCase{"UpWithoutAColumnTakesTheNearestAbove", &kTies, 4, key::Up, 2, 2, key::Enter},
        LinkCase{"DownWithNothingBelowChooses", &kTies, 4, key::Down, 2, 4, key::Down},
        LinkCase{"RightWithNothingToTheRightTakesTheNearestAnywhere", &kTies, 4, key::Right, 2, 2, key::Enter},
        LinkCase{"UpByTheDistanceMeasure", &kDistances, 1, key::Up, 2, 3, key::Enter},
        LinkCase{"DownByTheDistanceMeasure", &kDistances, 2, key::Down, 2, 1, key::Enter},
        LinkCase{"UpWithNothingAboveBacksOut", &kDistances, 2, key::Up, 1, 0, key::Up},
        LinkCase{"DownWithNothingBelowChoosesAlone", &kDistances, 1, key::Down, 2, 1, key::Down},
        LinkCase{"LeftTakesTheNearestToTheLeft", &kDistances, 3, key::Left, 2, 1, key::Enter},
        LinkCase{"LeftWithNothingToTheLeftTakesTheNearestAnywhere", &kDistances, 2, key::Left, 2, 1, key::Enter}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcceptTest, MenuComesBackOnTheChosenItem) {
    Str<12> choice;
    Screen scr(ScreenDef(8, 40, 1, 1, 0x1F)
                   .placeholder(1, 1)
                   .menu(1, 1, choice)
                   .item(2, 3, " One ", 0x1F, 0x71)
                   .item(3, 3, " Two ", 0x1F, 0x71)
                   .item(4, 3, " Three ", 0x1F, 0x71));
    backend.keys({key::Down, key::Down, key::Enter, key::Enter});
    std::vector<std::uint8_t> threeAttr;
    // Four keys are read, so four values are noted. The third item is plain while One and Two are
    // highlighted, selected when the first Enter is read, and selected again as soon as the next
    // accept asks for a key.
    backend.onRead = [&](int) { threeAttr.push_back(rt().display.at(4, 3).attr); };
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.CHOICE(), 3);
    // The menu is the last field, so completing it leaves no next field. That is what makes the
    // third ACCEPT below return to the menu.
    EXPECT_EQ(scr.FIELDINDEX(), 0);
    EXPECT_EQ(choice.clip(), " Three");
    EXPECT_EQ(rt().display.at(4, 3).attr, 0x1F);  // not selected between accepts
    scr.ACCEPT();                                 // the last field again, highlighted on the chosen item
    EXPECT_EQ(scr.FIELD(), 2);
    EXPECT_EQ(scr.CHOICE(), 3);
    EXPECT_EQ(threeAttr, (std::vector<std::uint8_t>{0x1F, 0x1F, 0x71, 0x71}));
}

// An armed key ends the menu without a choice, so CHOICE() is 0. The variable still takes the text
// under the highlight, here " Two" after one Down, and a later accept can open on the same item.
TEST_F(AcceptTest, ArmedKeyOnAMenuKeepsTheHighlightInItsVariable) {
    Str<12> choice;
    Screen scr(
        ScreenDef(8, 40, 1, 1, 0x1F).placeholder(1, 1).menu(1, 1, choice).item(2, 3, " One ").item(3, 3, " Two "));
    ALERT(key::F10);
    backend.keys({key::Down, key::F10});
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(KEYCODE(), key::F10);
    EXPECT_EQ(scr.CHOICE(), 0);
    EXPECT_EQ(choice.clip(), " Two");
}

// ---- The complete-all pass ---------------------------------------------------------------

// A screen with every kind of field: 1 placeholder, 2 string, 3 date,
// 4 number, 5 text box, 6 menu, 7 point bar, 8 pause, 9 pause.
struct AllKinds {
    // These start values are picked so that completing a field can be told from skipping it: the
    // blanks and lower case in name must turn into "ABC". The variables live in the struct, which
    // has to be declared before the screen that uses them.
    Str<10> name{"  abc"};
    Day date = 0;
    Money cost = Money::fromCents(12345);
    Str<20> notes{"note"};
    // The text of the second item, so the pass must report CHOICE() 2 without any key.
    Str<10> choice{" B"};
    long row = 3;
    // Each argument is an extra option for the field of that number, either opt::required or 0.
    // The call also sets date, so a test that wants it blank has to clear it after calling def().
    ScreenDef def(unsigned required2, unsigned required3, unsigned required4, unsigned required5) {
        date = day(3, 7, 1993);
        ScreenDef d(12, 40, 1, 1, 0x1F);
        d.placeholder(1, 1)
            .entry(2, 1, "@S10", name, opt::upper | opt::leftJustify | required2)
            .entry(3, 1, "@D1", date, required3)
            .entry(4, 1, "@N10.2", cost, required4)
            .textBox(5, 1, 2, 10, notes, required5)
            .menu(7, 1, choice)
            .item(7, 1, " A")
            .item(7, 5, " B")
            .item(7, 9, " C")
            .repeat(3, 1, 1, 0, row)
            .pointBar(8, 1, 1, 5)
            .endRepeat()
            .pause(11, 1, "press")
            .pause(12, 1);
        return d;
    }
};

TEST_F(AcceptTest, PassCompletesEveryKindWithoutAKey) {
    AllKinds k;
    Screen scr(k.def(0, 0, 0, 0));
    // A key is ready from the start. If some field of the pass did wait, it would take the z and
    // both KEYCODE() and keysRead() would give it away.
    backend.keys({'z'});
    // SELECT(2) says where to begin, and SELECT() without an argument then starts the pass, which
    // completes one field for each ACCEPT.
    scr.SELECT(2);
    scr.SELECT();
    for (int n = 2; n <= 9; ++n) {
        scr.ACCEPT();
        EXPECT_EQ(scr.FIELD(), n);
        EXPECT_EQ(KEYCODE(), 0) << "field " << n;
        // The pass is over as soon as the last field has been returned, not at the ACCEPT after
        // it.
        EXPECT_EQ(scr.passing(), n < 9) << "field " << n;
        if (n == 6) {
            EXPECT_EQ(scr.CHOICE(), 2);
        }
    }
    EXPECT_EQ(backend.keysRead(), 0);
    EXPECT_EQ(k.name.clip(), "ABC");  // completed: upper case, left-justified
    EXPECT_EQ(k.date, day(3, 7, 1993));
    EXPECT_EQ(k.cost.cents, 12345);
    EXPECT_EQ(k.notes.clip(), "note");
    EXPECT_EQ(k.choice.clip(), " B");
    EXPECT_EQ(k.row, 3);
    scr.ACCEPT();  // the pass ended with the last field: it waits for a key
    EXPECT_EQ(scr.FIELD(), 9);
    EXPECT_EQ(KEYCODE(), 'z');
}

// A required field that is blank or zero stops the pass and waits.
struct StopCase {
    const char* name;
    // Fields 2 to 5 of AllKinds, the ones that take an option. Only this one is made required.
    int field;
    Keys keys;  // what the user then types into it
    // The number field is followed by the two-row text box, which needs one Enter to reach its
    // last row and another to complete; that case therefore has two keys here.
    Keys then;  // and into the field after it, which waits as well
};

class PassStops : public AcceptTest, public ::testing::WithParamInterface<StopCase> {};

// All four fields are blank or zero, but only one is required. The earlier ones must pass without
// a key, which shows that a blank alone does not stop the pass.
TEST_P(PassStops, AtABlankRequiredField) {
    const StopCase& c = GetParam();
    AllKinds k;
    Screen scr(k.def(c.field == 2 ? opt::required : 0, c.field == 3 ? opt::required : 0,
                     c.field == 4 ? opt::required : 0, c.field == 5 ? opt::required : 0));
    // This has to come after k.def(), which sets the date. The screen looks at the variables when
    // a field is accepted, so clearing them after it was built still counts.
    k.name.clear();
    k.date = 0;
    k.cost = Money();
    k.notes.clear();
    queue(c.keys);
    queue(c.then);
    scr.SELECT(2);
    scr.SELECT();
    for (int n = 2; n < c.field; ++n) {
        scr.ACCEPT();
        EXPECT_EQ(scr.FIELD(), n);
        EXPECT_EQ(KEYCODE(), 0);
    }
    EXPECT_EQ(backend.keysRead(), 0);
    scr.ACCEPT();  // stops, and the field is accepted with keys
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_FALSE(scr.passing());
    // Exact equality shows that the field took its own keys and left those meant for the next one
    // in the queue.
    EXPECT_EQ(backend.keysRead(), int(c.keys.size()));
    scr.ACCEPT();  // the pass is over: the next field waits too
    EXPECT_EQ(scr.FIELD(), c.field + 1);
    EXPECT_EQ(KEYCODE(), key::Enter);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pass, PassStops,
                         ::testing::Values(StopCase{"String", 2, {'x', key::Enter}, {key::Enter}},
                                           StopCase{
                                               "Date", 3, {'0', '1', '0', '2', '0', '3', key::Enter}, {key::Enter}},
                                           StopCase{"Number", 4, {'5', key::Enter}, {key::Enter, key::Enter}},
                                           StopCase{"TextBox", 5, {'x', key::Enter, key::Enter}, {key::Enter}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pass checks SELECT() against the field last returned. With field 2 returned, SELECT(3) just
// continues from 3; once 3 has been returned, selecting 3 again means the program wants the user
// there, and the next ACCEPT waits for the Enter.
TEST_F(AcceptTest, SelectingTheFieldJustReturnedEndsThePass) {
    AllKinds k;
    Screen scr(k.def(0, 0, 0, 0));
    backend.keys({key::Enter});
    scr.SELECT(2);
    scr.SELECT();
    scr.ACCEPT();
    ASSERT_EQ(scr.FIELD(), 2);
    scr.SELECT(3);  // another field: the pass goes on from there
    EXPECT_TRUE(scr.passing());
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 3);
    EXPECT_EQ(backend.keysRead(), 0);
    scr.SELECT(CURRENT);
    EXPECT_FALSE(scr.passing());
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 3);
    EXPECT_EQ(KEYCODE(), key::Enter);
}

TEST_F(AcceptTest, F10StoresTheFieldAndThePassCompletesTheForm) {
    // The forms' F10: the entry ends on the armed key with its value
    // stored; UPDATE, SELECT(?) and SELECT() walk the rest forward.
    Str<10> name;
    Money cost = Money::fromCents(500);
    Screen scr(ScreenDef(6, 20, 1, 1, 0x1F)
                   .placeholder(1, 1)
                   .entry(2, 1, "@S10", name, opt::required | opt::upper)
                   .entry(3, 1, "@N10.2", cost, opt::required)
                   .placeholder(4, 1)
                   .pause(5, 1));
    ALERT(key::F10);
    backend.keys({'l', 'a', 'm', 'p', key::F10});
    scr.ACCEPT();
    scr.ACCEPT();
    ASSERT_EQ(KEYCODE(), key::F10);
    EXPECT_EQ(name.clip(), "LAMP");
    scr.UPDATE();
    // F10 completed field 2, so the next field would be 3. Going back to the current one makes the
    // pass check it as well. The order matters: SELECT(CURRENT) after SELECT() would end the pass
    // again, as the test above shows.
    scr.SELECT(CURRENT);
    scr.SELECT();
    // Starting the pass clears the F10 from KEYCODE(). Code that tests for F10 after each ACCEPT
    // would otherwise see it again on every field of the pass.
    EXPECT_EQ(KEYCODE(), 0);
    std::vector<int> fields;
    for (int i = 0; i < 3; ++i) {
        scr.ACCEPT();
        fields.push_back(scr.FIELD());
        EXPECT_EQ(KEYCODE(), 0);
    }
    EXPECT_EQ(fields, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// A date or number that does not read as a value, ended with the armed
// F10: the variable keeps its value, the field keeps what was typed, and
// the pass stops there with a beep until it is corrected.
struct UnreadCase {
    const char* name;
    const char* picture;
    // Also what the variable must still hold after F10.
    std::int64_t start;  // a day number, or cents
    Keys typed;          // then F10
    // Compared with only as many cells as it has characters, so trailing blanks need not be
    // written out.
    const char* shown;   // what the field shows while the pass waits in it
    Keys corrected;      // then Enter
    std::int64_t value;
};

class Unread : public AcceptTest, public ::testing::WithParamInterface<UnreadCase> {};

// The test has two halves. First F10 ends the field on text that has no value, which must be
// silent and store nothing. Then the pass must stop in that field with the typing intact and let
// the corrected keys finish it.
TEST_P(Unread, StaysThroughF10AndStopsThePass) {
    const UnreadCase& c = GetParam();
    Day date = Day(c.start);
    Money cost = Money::fromCents(c.start);
    // The picture decides which of the two variables the entry is tied to; value() below reads
    // that same one.
    const bool isDate = std::string(c.picture) == "@D1";
    ScreenDef def(5, 20, 1, 1, 0x1F);
    def.placeholder(1, 1);
    if (isDate)
        def.entry(2, 5, c.picture, date, opt::required);
    else
        def.entry(2, 5, c.picture, cost, opt::required);
    Screen scr(std::move(def.placeholder(3, 1).pause(4, 1)));
    const auto value = [&] { return isDate ? std::int64_t(date) : cost.cents; };
    ALERT(key::F10);
    queue(c.typed);
    backend.key(key::F10);
    scr.ACCEPT();
    scr.ACCEPT();
    ASSERT_EQ(KEYCODE(), key::F10);
    EXPECT_EQ(value(), c.start) << "nothing stored";
    EXPECT_EQ(cellsAt(2, 5, 10).substr(0, std::strlen(c.shown)), c.shown) << "the typing stays on the screen";
    EXPECT_EQ(backend.beeps(), 0);

    std::string waiting;
    std::uint8_t attr = 0;
    // Only the first read is recorded, since waiting is no longer empty after it. That is the
    // moment the pass has stopped and none of the corrections has been applied yet.
    backend.onRead = [&](int) {
        if (!waiting.empty()) return;
        waiting = cellsAt(2, 5, 10);
        attr = rt().display.at(2, 5).attr;
    };
    queue(c.corrected);
    backend.key(key::Enter);
    // UPDATE() must not redraw the field from its variable, which still holds the old value; the
    // check on waiting would then find that value instead of the typing.
    scr.UPDATE();
    scr.SELECT(CURRENT);
    scr.SELECT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 2) << "the pass stopped in the field";
    EXPECT_EQ(waiting.substr(0, std::strlen(c.shown)), c.shown);
    // The entry was given no colours of its own, so its selected look is the screen's 0x1F
    // reversed.
    EXPECT_EQ(attr, reverseAttr(0x1F)) << "the field is being edited";
    // The count was 0 after F10, so the single beep belongs to the pass stopping here.
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(value(), c.value);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// The corrections build on the text that stayed. Over a date, 1331 turns " 3/07/93" into 13/31/93,
// and typing just 12 over the month gives 12/31/93. For 1.2.3, End and two Backspaces remove the 3
// and the second point, leaving 1.2, stored as 120 cents.
INSTANTIATE_TEST_SUITE_P(Cases, Unread,
                         ::testing::Values(UnreadCase{"ImpossibleDateInABlankField",
                                                      "@D1",
                                                      0,
                                                      {'1', '3', '3', '1', '9', '3'},
                                                      "13/31/93",
                                                      {key::CtrlHome, '1', '2', '3', '1', '9', '3'},
                                                      day(12, 31, 1993)},
                                           // The date it had is not kept in silence either.
                                           UnreadCase{"ImpossibleDateOverADate",
                                                      "@D1",
                                                      day(3, 7, 1993),
                                                      {'1', '3', '3', '1'},
                                                      "13/31/93",
                                                      {'1', '2'},
                                                      day(12, 31, 1993)},
                                           UnreadCase{"TwoDecimalPoints",
                                                      "@N10.2",
                                                      500,
                                                      {key::CtrlHome, '1', '.', '2', '.', '3'},
                                                      "1.2.3",
                                                      {key::End, key::Backspace, key::Backspace},
                                                      120},
                                           UnreadCase{"TwoDecimalPointsInAZeroField",
                                                      "@N10.2",
                                                      0,
                                                      {'1', '.', '2', '.', '3'},
                                                      "1.2.3",
                                                      {key::End, key::Backspace, key::Backspace},
                                                      120}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- String editing ----------------------------------------------------------------------

struct EditCase {
    const char* name;
    const char* start;
    unsigned options;
    // The insert mode in force before the field is entered; opt::insert or opt::overwrite in
    // options overrides it while the field is edited.
    bool insert;
    Keys keys;  // Enter follows unless the keys complete the field
    // True when the last key completes the field by itself; an added Enter would then be left in
    // the queue.
    bool completes;
    const char* value;
    int beeps;
};

class StringEditing : public AcceptTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(StringEditing, KeysEditTheValue) {
    const EditCase& c = GetParam();
    Str<10> v(c.start);
    Screen scr(ScreenDef(3, 20, 1, 1, 0x1F).placeholder(1, 1).entry(2, 1, "@S10", v, c.options));
    // The mode is kept outside the screen and lasts from field to field, so each case sets it
    // explicitly.
    setInsertMode(c.insert);
    queue(c.keys);
    if (!c.completes) backend.key(key::Enter);
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 2);
    EXPECT_EQ(v.clip(), c.value);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // A forced mode is put back; otherwise Ins toggled the mode for good.
    const bool forced = (c.options & (opt::insert | opt::overwrite)) != 0;
    // An odd number of Ins keys leaves the mode reversed. For InsToggles, one Ins from overwrite
    // gives true, and c.insert != toggled is false != true, so insert mode must be on afterwards.
    const bool toggled = std::count(c.keys.begin(), c.keys.end(), key::Ins) % 2 == 1;
    EXPECT_EQ(insertMode(), forced ? c.insert : c.insert != toggled);
}

// Tab stops are at offsets 0 and 8 of the ten characters. From A, Tab goes to offset 8, so X
// becomes the ninth character; a second Tab finds no further stop and goes to the last character,
// offset 9. With autoComplete that second Tab completes the field instead. Typing twelve letters
// over a blank field stores ten and beeps for K and L.
INSTANTIATE_TEST_SUITE_P(
    Keys, StringEditing,
    ::testing::Values(
        EditCase{"OverwriteAtStart", "HELLO", 0, false, {'J'}, false, "JELLO", 0},
        EditCase{"EndGoesAfterLastCharacter", "HELLO", 0, false, {key::End, 'X'}, false, "HELLOX", 0},
        EditCase{"HomeGoesToStart", "HELLO", 0, false, {key::End, key::Home, 'Y'}, false, "YELLO", 0},
        EditCase{"RightAndLeft", "HELLO", 0, false, {key::Right, key::Right, key::Left, 'A'}, false, "HALLO", 0},
        EditCase{"LeftStopsAtStart", "HELLO", 0, false, {key::Left, 'C'}, false, "CELLO", 0},
        EditCase{"DelDeletesAtCursor", "HELLO", 0, false, {key::Del}, false, "ELLO", 0},
        EditCase{"BackspaceDeletesLeft", "HELLO", 0, false, {key::Right, key::Backspace}, false, "ELLO", 0},
        EditCase{"BackspaceAtStartDoesNothing", "HELLO", 0, false, {key::Backspace}, false, "HELLO", 0},
        EditCase{"InsertShiftsRight", "HELLO", 0, true, {'X'}, false, "XHELLO", 0},
        EditCase{"InsertRefusedWhenFull", "ABCDEFGHIJ", 0, true, {'X'}, false, "ABCDEFGHIJ", 1},
        EditCase{"OverwriteRefusedOnceTypedFull",
                 "",
                 0,
                 false,
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
                 false,
                 "ABCDEFGHIJ",
                 2},
        EditCase{"InsToggles", "HELLO", 0, false, {key::Ins, 'X'}, false, "XHELLO", 0},
        EditCase{"InsertOptionForcesInsert", "HELLO", opt::insert, false, {'X'}, false, "XHELLO", 0},
        EditCase{"OverwriteOptionForcesOverwrite", "HELLO", opt::overwrite, true, {'X'}, false, "XELLO", 0},
        EditCase{"CtrlEndBlanksToTheEnd", "HELLO", 0, false, {key::Right, key::Right, key::CtrlEnd}, false, "HE", 0},
        EditCase{"CtrlHomeBlanksAll", "HELLO", 0, false, {key::End, key::CtrlHome, 'Z'}, false, "Z", 0},
        EditCase{"TabToNextMultipleOf8", "A", 0, false, {key::Tab, 'X'}, false, "A       X", 0},
        EditCase{"TabPastEndStopsOnLast", "A", 0, false, {key::Tab, key::Tab, 'X'}, false, "A        X", 0},
        EditCase{"ShiftTabToPreviousMultipleOf8",
                 "ABCDEFGHIJ",
                 0,
                 false,
                 {key::Tab, key::Right, key::ShiftTab, 'X'},
                 false,
                 "ABCDEFGHXJ",
                 0},
        EditCase{"CtrlRightToNextWord", "ONE TWO", 0, false, {key::CtrlRight, 'X'}, false, "ONE XWO", 0},
        EditCase{"CtrlLeftToPreviousWord",
                 "ONE TWO",
                 0,
                 false,
                 {key::End, key::CtrlLeft, key::CtrlLeft, 'X'},
                 false,
                 "XNE TWO",
                 0},
        EditCase{"CtrlBackslashSwapsCase", "abc", 0, false, {key::Right, KeyCode(0x1C)}, false, "aBc", 0},
        EditCase{"CtrlBackslashBeepsInUpperCase", "abc", opt::upper, false, {KeyCode(0x1C)}, false, "ABC", 1},
        EditCase{"UpperCaseConvertsOnEntryAndTyping", "abc", opt::upper, false, {key::End, 'd'}, false, "ABCD", 0},
        EditCase{"LeftJustifyOnCompletion", "  AB", opt::leftJustify, false, {}, false, "AB", 0},
        EditCase{"AutoCompleteOnLastPosition",
                 "",
                 opt::autoComplete,
                 false,
                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'},
                 true,
                 "ABCDEFGHIJ",
                 0},
        EditCase{"AutoCompleteOnTabPastEnd", "A", opt::autoComplete, false, {key::Tab, key::Tab}, true, "A", 0},
        EditCase{"NumberLockChangesNothing", "A", opt::numberLock, false, {key::End, '1'}, false, "A1", 0},
        EditCase{"CodePage437CharactersType", "", 0, false, {KeyCode(0x82)}, false, "\x82", 0},
        EditCase{"UnhandledKeyBeeps", "A", 0, false, {key::F(2), key::CtrlPgUp}, false, "A", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The value holds 30 characters but the field shows 10, so the visible part must follow the cursor
// while the whole text is stored.
TEST_F(AcceptTest, WideStringScrollsInItsField) {
    Str<30> v;
    Screen scr(ScreenDef(3, 20, 1, 1, 0x1F).placeholder(1, 1).entry(2, 3, "@S10", v));
    backend.type("ABCDEFGHIJKLMNO");
    backend.keys({key::Home, key::Enter});
    std::vector<std::string> shown;
    std::vector<int> cursor;
    // Entry i of the two lists is the picture after i keys, because the hook runs before the next
    // key is handed over. Fifteen letters, Home and Enter make 17 entries.
    backend.onRead = [&](int) {
        shown.push_back(cellsAt(2, 3, 10));
        cursor.push_back(backend.cursorCol());
    };
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(v.clip(), "ABCDEFGHIJKLMNO");
    ASSERT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[10], "BCDEFGHIJ ");  // ten typed: the cursor went past the field's end
    // The text has moved left by one, which leaves the cursor in the last of the ten cells, column
    // 12, on a blank ready for the eleventh letter.
    EXPECT_EQ(cursor[10], 3 + 9);
    EXPECT_EQ(shown[15], "GHIJKLMNO ");
    EXPECT_EQ(shown[16], "ABCDEFGHIJ");  // Home scrolls back
    EXPECT_EQ(cursor[16], 3);
    // Two cells more than the field are read, to show that the five hidden letters were not
    // written past its end.
    EXPECT_EQ(cellsAt(2, 3, 12), "ABCDEFGHIJ  ");
    EXPECT_EQ(rt().display.cursorRow(), 0);  // the cursor is hidden again
}

// ---- Date and number entry ------------------------------------------------------------------

// Dates as month, day, year; 0, 0, 0 for no date.
Day day(const Mdy& d) { return d.month == 0 ? 0 : day(d.month, d.day, d.year); }

struct DateCase {
    const char* name;
    Mdy start;
    unsigned options;
    Keys keys;  // Enter follows unless completes
    bool completes;
    Mdy value;
    // All eight cells of the field as shown after completion, including the blank in front of a
    // month below 10.
    const char* shown;
    int beeps;
};

class DateEntry : public AcceptTest, public ::testing::WithParamInterface<DateCase> {};

// The value and the cells are checked separately, because the field takes digits loosely and shows
// them in the picture's shape once it completes.
TEST_P(DateEntry, TypedInItsShape) {
    const DateCase& c = GetParam();
    Day v = day(c.start);
    Screen scr(ScreenDef(3, 20, 1, 1, 0x1F).placeholder(1, 1).entry(2, 5, "@D1", v, c.options));
    queue(c.keys);
    if (!c.completes) backend.key(key::Enter);
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), 2);
    EXPECT_EQ(v, day(c.value));
    EXPECT_EQ(cellsAt(2, 5, 8), c.shown);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// kNone has month 0, which day() turns into the number 0, the value of a blank date field.
constexpr Mdy kNone{}, kMar7{3, 7, 1993};

// A key typed over a separator moves on to the next digit: from the start of " 3/07/93" two Rights
// reach the 0 of the day, and 15 gives 3/15/93. The date 13/31/93 refuses Enter with one beep;
// CtrlHome then blanks it, and the added Enter stores no date. The two-digit year 93 is read as
// 1993 and 01 as 2001.
INSTANTIATE_TEST_SUITE_P(
    Keys, DateEntry,
    ::testing::Values(
        DateCase{"SixDigits", kNone, 0, {'0', '3', '0', '7', '9', '3'}, false, kMar7, " 3/07/93", 0},
        DateCase{"SlashFillsLeadingZero", kNone, 0, {'3', '/', '7', '/', '9', '3'}, false, kMar7, " 3/07/93", 0},
        DateCase{"AutoCompleteOnLastDigit",
                 kNone,
                 opt::autoComplete,
                 {'0', '3', '0', '7', '9', '3'},
                 true,
                 kMar7,
                 " 3/07/93",
                 0},
        DateCase{"OverwriteTheMonth", kMar7, 0, {'1', '2'}, false, Mdy{12, 7, 1993}, "12/07/93", 0},
        DateCase{
            "RightSkipsTheSlash", kMar7, 0, {key::Right, key::Right, '1', '5'}, false, Mdy{3, 15, 1993}, " 3/15/93", 0},
        DateCase{"InsertRefusedWhenFull", kMar7, opt::insert, {'1'}, false, kMar7, " 3/07/93", 1},
        DateCase{"InsertIntoBlank",
                 kNone,
                 opt::insert,
                 {'1', '2', '2', '5', '9', '0'},
                 false,
                 Mdy{12, 25, 1990},
                 "12/25/90",
                 0},
        DateCase{"InvalidDateStays",
                 kNone,
                 0,
                 {'1', '3', '3', '1', '9', '3', key::Enter, key::CtrlHome},
                 false,
                 kNone,
                 "        ",
                 1},
        DateCase{"CtrlHomeBlanksToZero", kMar7, 0, {key::CtrlHome}, false, kNone, "        ", 0},
        DateCase{"EscRestoresAChange", kMar7, 0, {'1', key::Esc}, false, kMar7, " 3/07/93", 0},
        DateCase{"LettersBeep", kNone, 0, {'x', '0', '1', '0', '1', '0', '1'}, false, Mdy{1, 1, 2001}, " 1/01/01", 1},
        DateCase{"RequiredZeroRefused",
                 kNone,
                 opt::required,
                 {key::Enter, '0', '1', '0', '1', '9', '9'},
                 false,
                 Mdy{1, 1, 1999},
                 " 1/01/99",
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    const char* picture;
    std::int64_t start;  // in the picture's decimals
    unsigned options;
    Keys keys;
    bool completes;
    // In the same unit as start: cents for @N10.2, whole numbers for @N7.
    std::int64_t value;
    const char* shown;
    int beeps;
};

class NumberEntry : public AcceptTest, public ::testing::WithParamInterface<NumberCase> {};

// One body serves both kinds of variable. Both are filled from start, but only the one that suits
// the picture is tied to the entry and compared.
TEST_P(NumberEntry, TypedAsDigitsAndShownFormatted) {
    const NumberCase& c = GetParam();
    Money money = Money::fromCents(c.start);
    long whole = long(c.start);
    const bool cents = std::string(c.picture) == "@N10.2";
    ScreenDef def(3, 20, 1, 1, 0x1F);
    def.placeholder(1, 1);
    if (cents)
        def.entry(2, 2, c.picture, money, c.options);
    else
        def.entry(2, 2, c.picture, whole, c.options);
    Screen scr(std::move(def));
    queue(c.keys);
    if (!c.completes) backend.key(key::Enter);
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(cents ? money.cents : std::int64_t(whole), c.value);
    // The expected text also sets how many cells are read, so it has to be written with its
    // leading blanks, at the full width of the picture.
    EXPECT_EQ(cellsAt(2, 2, int(std::string(c.shown).size())), c.shown);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// In EditedFromTheLeft the cursor starts on the 1 of 150.00, so typing 2 gives 250.00. A stored
// -25.00 is refused with a beep, and Del then removes the sign. The text 0000100.50 fills all ten
// positions and completes by itself, while 999999.99 has nine characters and still needs Enter.
// Seven nines would be shown as 9,999,999, too wide for @N7, so one has to go.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberEntry,
    ::testing::Values(
        NumberCase{"Money", "@N10.2", 0, 0, {'1', '2', '3', '4', '.', '5'}, false, 123450, "  1,234.50", 0},
        NumberCase{"WholeDollars", "@N10.2", 0, 0, {'1', '5', '0'}, false, 15000, "    150.00", 0},
        NumberCase{
            "ReplaceAfterCtrlHome", "@N10.2", 15000, 0, {key::CtrlHome, '2', '0', '0'}, false, 20000, "    200.00", 0},
        NumberCase{"EditedFromTheLeft", "@N10.2", 15000, 0, {'2'}, false, 25000, "    250.00", 0},
        NumberCase{"LettersBeep", "@N10.2", 0, 0, {'A', '5'}, false, 500, "      5.00", 1},
        // Unsigned: a minus sign beeps and is not typed, before or after the digits.
        NumberCase{"MinusBeeps", "@N10.2", 0, 0, {'-', '2', '5'}, false, 2500, "     25.00", 1},
        NumberCase{"TrailingMinusBeeps", "@N10.2", 0, 0, {'5', '-'}, false, 500, "      5.00", 1},
        NumberCase{"MinusBeepsBeforeTheLargestCost",
                   "@N10.2",
                   0,
                   opt::autoComplete,
                   {'-', '9', '9', '9', '9', '9', '9', '.', '9', '9'},
                   false,
                   99999999,
                   "999,999.99",
                   1},
        // A negative value kept from before cannot be completed as it is.
        NumberCase{
            "KeptNegativeMustBeCorrected", "@N10.2", -2500, 0, {key::Enter, key::Del}, false, 2500, "     25.00", 1},
        NumberCase{"RequiredZeroRefused", "@N10.2", 0, opt::required, {key::Enter, '1'}, false, 100, "      1.00", 0},
        NumberCase{"AutoComplete",
                   "@N10.2",
                   0,
                   opt::autoComplete,
                   {'0', '0', '0', '0', '1', '0', '0', '.', '5', '0'},
                   true,
                   10050,
                   "    100.50",
                   0},
        NumberCase{"WholeNumber", "@N7", 0, 0, {'1', '2', '3', '4'}, false, 1234, "  1,234", 0},
        NumberCase{"NoDecimalPointInWholeNumbers", "@N7", 0, 0, {'1', '.', '2'}, false, 12, "     12", 1},
        NumberCase{"TooLargeStays",
                   "@N7",
                   0,
                   0,
                   {'9', '9', '9', '9', '9', '9', '9', key::Enter, key::Backspace},
                   false,
                   999999,
                   "999,999",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The text box --------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    const char* start;
    unsigned options;
    // The full sequence, including the keys that complete the box; nothing is added to it.
    Keys keys;
    int field;
    // The rows laid end to end, ten characters each, so the second row starts at the eleventh
    // character.
    const char* value;
    int beeps;
};

class TextBox : public AcceptTest, public ::testing::WithParamInterface<BoxCase> {};

// The box shows a Str<20> as two rows of ten. The last check joins the rows from the screen and
// compares them with the whole variable, so text on the wrong row would be noticed.
TEST_P(TextBox, EditsRowByRow) {
    const BoxCase& c = GetParam();
    Str<20> v(c.start);
    Screen scr(ScreenDef(4, 20, 1, 1, 0x1F).placeholder(1, 1).textBox(2, 3, 2, 10, v, c.options, 0x70, 0x0F));
    queue(c.keys);
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(scr.FIELD(), c.field);
    EXPECT_EQ(v.clip(), c.value);
    EXPECT_EQ(backend.beeps(), c.beeps);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(cellsAt(2, 3, 10) + cellsAt(3, 3, 10), v.str());
}

// Enter completes only from column 1 of the last row; elsewhere on that row it first returns to
// column 1, so after B it takes two. Down does the same but beeps for that first move. This is
// also the one beep in RequiredBlankStays: the refused Enter is silent, and the Down after A
// beeps. For wrapping, WORLDWIDE with 9 letters moves to the next row, while WORLDWIDEX with 10
// stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextBox,
    ::testing::Values(
        BoxCase{
            "EnterTwiceOnLastRowCompletes", "", 0, {'A', key::Enter, 'B', key::Enter, key::Enter}, 2, "A         B", 0},
        BoxCase{"EnterOnLastRowFirstColumnCompletes", "", 0, {key::Enter, key::Enter}, 2, "", 0},
        BoxCase{"DownBeepsWhenItOnlyMovesToColumn1",
                "",
                0,
                {'A', key::Down, 'B', key::Down, key::Down},
                2,
                "A         B",
                1},
        BoxCase{"UpOnFirstRowBeeps", "", 0, {key::Up, 'A', key::Down, key::Up, 'B', key::Enter, key::Enter}, 2, "B", 1},
        BoxCase{"WordWrapMovesTheWord",
                "",
                opt::wordWrap,
                {'H', 'E', 'L', 'L', 'O', ' ', 'W', 'O', 'R', 'L', 'D', 'S', key::Enter, key::Enter},
                2,
                "HELLO     WORLDS",
                0},
        // A word measured whole, with the part of it on the next row: one
        // shorter than a row moves, one as long as a row stays.
        BoxCase{"WordWrapMovesAWordGoingOnInTheNextRow",
                "HELLO WORLDWIDE",
                opt::wordWrap,
                {key::Right, key::Enter, key::Enter},
                2,
                "HELLO     WORLDWIDE",
                0},
        BoxCase{"WordWrapKeepsAWordAsLongAsARow",
                "HELLO WORLDWIDEX",
                opt::wordWrap,
                {key::Right, key::Enter, key::Enter},
                2,
                "HELLO WORLDWIDEX",
                0},
        BoxCase{"NoWrapWithoutTheOption",
                "",
                0,
                {'H', 'E', 'L', 'L', 'O', ' ', 'W', 'O', 'R', 'L', 'D', 'S', key::Enter, key::Enter},
                2,
                "HELLO WORLDS",
                0},
        BoxCase{"UpperCase", "ab", opt::upper, {key::End, 'c', key::Enter, key::Enter}, 2, "ABC", 0},
        BoxCase{"EscRestoresAChangeAndStays", "ABC", 0, {'X', key::Esc, key::Enter, key::Enter}, 2, "ABC", 0},
        BoxCase{"EscUnchangedBacksOut", "ABC", 0, {key::Esc}, 1, "ABC", 0},
        BoxCase{"RequiredBlankStays",
                "",
                opt::required,
                {key::Enter, key::Enter, 'A', key::Down, key::Enter},
                2,
                "          A",
                1},
        // Typed full, the box takes no more: the last cell keeps its character.
        BoxCase{"FullBoxRefusesMore",
                "ABCDEFGHIJKLMNOPQRS",
                opt::upper | opt::wordWrap,
                {key::End, key::Down, key::End, 't', 'u', 'v', key::Enter, key::Enter},
                2,
                "ABCDEFGHIJKLMNOPQRST",
                2},
        BoxCase{"FullBoxTypesOnceTheCursorMoves",
                "ABCDEFGHIJKLMNOPQRS",
                0,
                {key::Down, key::End, 'T', key::Left, 'X', key::Enter, key::Enter},
                2,
                "ABCDEFGHIJKLMNOPQRXT",
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt covers columns 3 to 6 of text that is already on the screen. The row is read before,
// during and after the wait to show that the letters underneath come back.
TEST_F(AcceptTest, PauseShowsItsPromptOnlyWhileWaiting) {
    Screen scr(ScreenDef(3, 20, 1, 1, 0x1F).text(2, 1, "underneath").placeholder(1, 1).pause(2, 3, "WAIT", 0x4E));
    backend.keys({'q'});
    std::string during;
    std::uint8_t attr = 0;
    // The prompt exists only while the pause waits, so it has to be looked at from inside the key
    // read; once ACCEPT() returns it is gone.
    backend.onRead = [&](int) {
        during = cellsAt(2, 1, 10);
        attr = rt().display.at(2, 3).attr;
    };
    EXPECT_EQ(cellsAt(2, 1, 10), "underneath");  // not drawn when the screen opens
    scr.ACCEPT();
    scr.ACCEPT();
    EXPECT_EQ(during, "unWAITeath");
    EXPECT_EQ(attr, 0x4E);
    EXPECT_EQ(cellsAt(2, 1, 10), "underneath");
    EXPECT_EQ(scr.FIELD(), 2);
    EXPECT_EQ(KEYCODE(), 'q');
}

}  // namespace
}  // namespace dk
