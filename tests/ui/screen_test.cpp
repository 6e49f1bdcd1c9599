// SPDX-License-Identifier: MIT
// Drawing a screen when it opens, the colours, the stack of screens, and
// the values shown by display fields and string variables.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/values.h"
#include "golden.h"
#include "term/headless.h"
#include "ui/screen.h"

namespace dk {
namespace {

// Checks what opening, filling and closing a Screen does to the shared run-time display, and what
// a ScreenDef refuses. A definition is built by chained calls and handed to a Screen, whose
// constructor draws at once; the tests then read characters and attribute bytes back through
// rt().display. The fixture fills the display with 'x' in 0x4E beforehand, so a cell the screen
// left alone can be told from one it blanked or recoloured. Screens close at the end of their
// scope, which is how the tests look at the display after a close.
class ScreenTest : public golden::Fixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it does to the display can overwrite the
        // background filled in below.
        golden::Fixture::SetUp();
        // Something to draw over: "xxxx..." in yellow on red.
        rt().display.fill(1, 1, kRows, kCols, 'x', 0x4E);
    }
    const Cell& at(int r, int c) const { return rt().display.at(r, c); }
    // Rows and columns count from 1, as on the display, while substr counts from 0: column 3
    // starts at offset 2.
    std::string cellsAt(int row, int col, int count) const {
        return rt().display.rowText(row).substr(std::size_t(col - 1), std::size_t(count));
    }
};

TEST(ScreenColors, ReverseSwapsForegroundAndBackgroundKeepingBlink) {
    // The three colour bits of each half change places, bit 0x80 stays, and the intensity bit is
    // dropped because a background has no room for it. So 0x1E (14 on 1) gives 0x61, and 0x9E, the
    // same colours blinking, gives 0xE1.
    struct {
        std::uint8_t attr, reversed;
    } cases[] = {{0x0F, 0x70}, {0x71, 0x17}, {0x70, 0x07}, {0x1E, 0x61}, {0x9E, 0xE1}, {0xCF, 0xF4}};
    // The attribute is cast to int because a std::uint8_t would be streamed as a character, not a
    // number.
    for (const auto& c : cases) EXPECT_EQ(reverseAttr(c.attr), c.reversed) << std::hex << int(c.attr);
}

TEST_F(ScreenTest, PaintModes) {
    // One area of each mode over the "x" cells; the see-through area also
    // undoes the blank area painted before it.
    Screen scr(ScreenDef(5, 20, 2, 3, 0x1F)
                   .paint(1, 1, 1, 4, 0x31)
                   .paint(2, 1, 1, 4, 0x08, Paint::Recolor)
                   .paint(3, 1, 1, 4, 0x71)
                   .paint(3, 3, 1, 2, BENEATH, Paint::SeeThrough));
    // Display positions, while the paint areas count from the screen's own corner at row 2, column
    // 3: area row 3, column 3 is display row 4, column 5. The last two cells, one inside the
    // screen but unpainted and one just right of an area, must keep the background, since a screen
    // that is not a window blanks nothing by itself.
    struct {
        int row, col;
        char ch;
        std::uint8_t attr;
    } cells[] = {{2, 3, ' ', 0x31}, {2, 6, ' ', 0x31}, {3, 3, 'x', 0x08}, {4, 4, ' ', 0x71},
                 {4, 5, 'x', 0x4E}, {4, 6, 'x', 0x4E}, {5, 3, 'x', 0x4E}, {2, 7, 'x', 0x4E}};
    for (const auto& c : cells) {
        EXPECT_EQ(at(c.row, c.col).ch, c.ch) << c.row << "," << c.col;
        EXPECT_EQ(at(c.row, c.col).attr, c.attr) << c.row << "," << c.col;
    }
}

TEST_F(ScreenTest, TransparentCellsLeaveTheFrameInterior) {
    // Columns 2 to 7 hold "inside" and columns 8 and 9 keep the background's 'x', so the eight '~'
    // cells of the frame must let "insidexx" through.
    rt().display.show(3, 2, "inside", 0x20);
    Screen scr(
        ScreenDef(5, 20, 1, 1, 0x1F).paint(2, 1, 3, 10, 0x1E, Paint::Recolor).text(3, 1, "|~~~~~~~~|", BENEATH, '~'));
    EXPECT_EQ(cellsAt(3, 1, 10), "|insidexx|");
    EXPECT_EQ(at(3, 1).attr, 0x1E);
    EXPECT_EQ(at(3, 10).attr, 0x1E);
    EXPECT_EQ(at(3, 2).attr, 0x1E);  // recoloured by the paint, the characters kept
}

TEST_F(ScreenTest, ColourBeneathIsReadAfterAllPaintAreas) {
    Str<5> v("abc");
    Screen scr(ScreenDef(5, 20, 1, 1, 0x17)
                   .text(1, 1, "early")      // its paint comes later, yet applies
                   .text(2, 1, "unpainted")  // the screen colour
                   .entry(3, 1, "@S5", v)    // colour beneath, selected reversed
                   .paint(1, 1, 1, 10, 0x31)
                   .paint(3, 1, 1, 10, 0x0F)
                   .text(4, 1, "fixed", 0x4F));
    EXPECT_EQ(cellsAt(1, 1, 5), "early");
    EXPECT_EQ(at(1, 1).attr, 0x31);
    // Text without a colour over no paint takes the screen's 0x17, not the 0x4E that was on the
    // display before.
    EXPECT_EQ(at(2, 1).attr, 0x17);
    EXPECT_EQ(cellsAt(3, 1, 5), "abc  ");
    EXPECT_EQ(at(3, 1).attr, 0x0F);
    EXPECT_EQ(at(4, 1).attr, 0x4F);
    std::uint8_t whileEdited = 0;
    // The selected colour exists only while ACCEPT waits for a key, so it is sampled from inside
    // the backend's read. Enter then ends the edit, and 0x70, the reverse of 0x0F, must be gone
    // again afterwards.
    backend.onRead = [&](int) { whileEdited = at(3, 1).attr; };
    backend.keys({key::Enter});
    scr.ACCEPT();
    EXPECT_EQ(whileEdited, 0x70);
    EXPECT_EQ(at(3, 1).attr, 0x0F);
}

TEST_F(ScreenTest, ElementsAreDrawnInDefinitionOrderWhateverTheirKind) {
    // Each element writes over those declared before it; point bars and
    // pause prompts are not drawn when the screen opens.
    Str<6> name("ENTRY");
    Str<12> notes("BOXBOXBOXBOX");
    Str<8> choice;
    int index = 1;
    Screen scr(ScreenDef(6, 20, 1, 1, 0x1F)
                   .text(1, 1, "text under the entry")
                   .entry(1, 1, "@S6", name, 0, 0x70)
                   .text(2, 1, "ITEM")
                   .menu(2, 1, choice)
                   .item(2, 1, "it", 0x71)
                   .textBox(3, 1, 2, 6, notes, 0, 0x30)
                   .text(3, 3, "over", 0x4E)
                   .pause(5, 1, "PROMPT", 0x70)
                   .repeat(1, 1, 1, 0, index)
                   .pointBar(6, 1, 1, 10, 0x70, 0x07)
                   .endRepeat()
                   .text(6, 1, "bar row"));
    // Each row shows the later element winning only where it writes. In row 1 the six-wide entry
    // covers "text u" with "ENTRY " and leaves "nder" in 0x1F; in row 2 the two-letter item leaves
    // "EM" of the text. Row 5 stays background because its only element is a pause.
    struct {
        int row;
        const char* shown;
        std::vector<std::uint8_t> attrs;
    } rows[] = {
        {1, "ENTRY nder", {0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x1F, 0x1F, 0x1F, 0x1F}},
        {2, "itEMxx", {0x71, 0x71, 0x1F, 0x1F, 0x4E, 0x4E}},
        {3, "BOoverxx", {0x30, 0x30, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E}},
        {4, "BOXBOXxx", {0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x4E, 0x4E}},
        {5, "xxxxxxxx", {0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E}},
        {6, "bar rowxxxx", {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x4E, 0x4E, 0x4E, 0x4E}},
    };
    for (const auto& r : rows) {
        // The number of attributes sets how many cells are compared, so shown must have exactly as
        // many characters as attrs has entries.
        EXPECT_EQ(cellsAt(r.row, 1, int(r.attrs.size())), r.shown) << "row " << r.row;
        for (std::size_t c = 0; c < r.attrs.size(); ++c)
            EXPECT_EQ(at(r.row, int(c) + 1).attr, r.attrs[c]) << "row " << r.row << " col " << c + 1;
    }
}

TEST_F(ScreenTest, WindowBlanksItsRectangleAndEveryScreenRestoresOnClose) {
    const Cells before = rt().display.save();
    {
        // Three rows by four columns from row 5, column 6 end at row 7, column 9; the checks take
        // the first and last cell inside and the neighbours just below and to the right.
        Screen scr(ScreenDef(3, 4, 5, 6, 0x08).window());
        EXPECT_EQ(at(5, 6).ch, ' ');
        EXPECT_EQ(at(7, 9).attr, 0x08);
        EXPECT_EQ(at(8, 9).ch, 'x');
        EXPECT_EQ(at(7, 10).ch, 'x');
    }
    EXPECT_TRUE(rt().display.save() == before);
    {
        Screen scr(ScreenDef(3, 4, 5, 6, 0x08).text(1, 1, "left"));  // not a window: restores too
    }
    EXPECT_TRUE(rt().display.save() == before);
    { Screen scr(ScreenDef(25, 80, 1, 1, 0x20).noRestore().text(1, 1, "stays")); }
    // The sixth cell is still 'x': a full-size screen without window() writes only its elements,
    // and noRestore() leaves them there after the close.
    EXPECT_EQ(cellsAt(1, 1, 6), "staysx");
}

TEST_F(ScreenTest, ScreensStackWithTheCalls) {
    EXPECT_EQ(Screen::current(), nullptr);
    Screen outer(ScreenDef(25, 80, 1, 1, 0x1F).text(1, 1, "outer"));
    rt().display.setCursor(4, 4);
    const Cells outerShown = rt().display.save();
    {
        Screen inner(ScreenDef(3, 10, 10, 10, 0x4F).window().text(1, 1, "inner"));
        EXPECT_EQ(Screen::current(), &inner);
        // Hides the cursor while inner is current, so that closing innermost must bring back a
        // hidden cursor (row 0), and closing inner the one at row 4 that outer had.
        rt().display.hideCursor();
        {
            Screen innermost(ScreenDef(1, 5, 11, 11, 0x70).window());
            EXPECT_EQ(Screen::current(), &innermost);
        }
        EXPECT_EQ(Screen::current(), &inner);
        EXPECT_EQ(cellsAt(10, 10, 5), "inner");
        EXPECT_EQ(rt().display.cursorRow(), 0);
    }
    EXPECT_EQ(Screen::current(), &outer);
    EXPECT_TRUE(rt().display.save() == outerShown);
    EXPECT_EQ(rt().display.cursorRow(), 4);
}

TEST_F(ScreenTest, DisplayFieldsShowTheirPictures) {
    Screen scr(ScreenDef(5, 40, 1, 1, 0x1F)
                   .window()
                   .display(1, 1, "@N10.2", "TOTAL")
                   .display(2, 1, "@D1", "DATE", 0x31)
                   .display(3, 1, "@N7", "RIN")
                   .display(4, 1, "@S20", "NAME")
                   .string(5, 1, 8, "LINE", 0x4E));
    EXPECT_EQ(cellsAt(1, 1, 10), "      0.00");  // drawn when the screen opens
    EXPECT_EQ(cellsAt(2, 1, 8), "        ");
    // The assignments are wrapped in functions so each runs just before its own check, as several
    // write to the same field. A whole number counts as units, not cents: 7 shows as 7.00, while
    // fromCents(123450) shows as 1,234.50. Date 0 shows as blanks, and text longer than its field
    // is cut on the right.
    struct {
        int row, width;
        std::function<void()> assign;
        const char* shown;
    } cases[] = {
        {1, 10, [&] { scr["TOTAL"] = Money::fromCents(123450); }, "  1,234.50"},
        {1, 10, [&] { scr["TOTAL"] = 99.5; }, "     99.50"},
        {1, 10, [&] { scr["TOTAL"] = 7; }, "      7.00"},
        {2, 8, [&] { scr["DATE"] = *dayNumber(3, 7, 1993); }, " 3/07/93"},
        {2, 8, [&] { scr["DATE"] = 0; }, "        "},
        {3, 7, [&] { scr["RIN"] = 4242; }, "  4,242"},
        {4, 20, [&] { scr["NAME"] = "TELEVISION"; }, "TELEVISION          "},
        {5, 8, [&] { scr["LINE"] = "a long line"; }, "a long l"},
    };
    for (const auto& c : cases) {
        c.assign();
        EXPECT_EQ(cellsAt(c.row, 1, int(std::string(c.shown).size())), c.shown);
    }
    EXPECT_EQ(at(2, 1).attr, 0x31);
    EXPECT_EQ(at(5, 1).attr, 0x4E);
    // A value of the wrong kind for the picture, or a name the screen does not define, is refused
    // rather than converted or ignored.
    EXPECT_THROW(scr["NAME"] = 5, std::logic_error);
    EXPECT_THROW(scr["RIN"] = "text", std::logic_error);
    EXPECT_THROW(scr["NOSUCH"] = 1, std::logic_error);
}

TEST_F(ScreenTest, RepeatGroupsDrawEachOccurrence) {
    int index = 0;
    Screen scr(ScreenDef(10, 60, 2, 3, 0x70)
                   .repeat(3, 2, 2, 20, index)
                   .text(1, 1, "#")
                   .string(1, 3, 6, "CELL")
                   .endRepeat()
                   .text(9, 1, "after"));
    for (int occ = 1; occ <= 6; ++occ) {
        // Occurrences run down first and then across: three to a column, 2 rows apart, with the
        // next column 20 further right. Occurrence 5 is at row 2 + 2 * 1 = 4, column 3 + 20 * 1 =
        // 23, and its CELL, two columns on, at 25.
        const int row = 2 + 2 * ((occ - 1) % 3), col = 3 + 20 * ((occ - 1) / 3);
        EXPECT_EQ(at(row, col).ch, '#') << occ;
        EXPECT_EQ(cellsAt(row, col + 2, 6), "      ") << occ;
    }
    index = 5;  // assignment shows at the index's occurrence
    scr["CELL"] = "five";
    EXPECT_EQ(cellsAt(4, 25, 6), "five  ");
    index = 0;  // out of range: the first
    scr["CELL"] = "one";
    EXPECT_EQ(cellsAt(2, 5, 6), "one   ");
    EXPECT_EQ(cellsAt(10, 3, 5), "after");
}

TEST_F(ScreenTest, PictureCompilesToPaintAndText) {
    const golden::Screen expected{3,
                                  5,
                                  {"┌─#─┐", "│ab │", "└───┘"},
                                  {"bbbb.", "bccbe", "..eee"},
                                  {{'b', 0x1E}, {'c', 0x20}, {'e', 0x08, golden::kKept}}};
    // Saved before the screen opens, because the 'e' cells are recoloured only and must be
    // compared with the characters that were there.
    const Cells before = rt().display.save();
    Screen scr(ScreenDef(5, 8, 2, 4, 0x1F)
                   .picture(2, 2, {"┌─#─┐", "│ab │", "└───┘"}, {"bbbb.", "bccbe", "..eee"},
                            {{'b', 0x1E}, {'c', 0x20}, {'e', 0x08, Paint::Recolor}}));
    EXPECT_TRUE(golden::matches(rt().display.cells(), expected, &before));
    // The '#' of a hole is not written.
    Screen holes(ScreenDef(1, 5, 20, 1, 0x1F).picture(1, 1, {"a##b"}, {"cccc"}, {{'c', 0x31}}, "#"));
    // The holes come out as spaces because their cells are still painted with 'c'; the fifth
    // column lies outside the picture and keeps its 'x'.
    EXPECT_EQ(cellsAt(20, 1, 5), "a  bx");
}

TEST_F(ScreenTest, DisplayAndUpdateWorkOnFieldRanges) {
    Str<6> a("one"), b("two");
    long n = 5;
    Screen scr(ScreenDef(5, 20, 1, 1, 0x1F).window().entry(1, 1, "@S6", a).entry(2, 1, "@S6", b).entry(3, 1, "@N7", n));
    a = "ONE";
    b = "TWO";
    n = 1234;
    EXPECT_EQ(cellsAt(1, 1, 6), "one   ");  // a variable change shows only on DISPLAY
    scr.DISPLAY(2, 3);
    EXPECT_EQ(cellsAt(1, 1, 6), "one   ");
    EXPECT_EQ(cellsAt(2, 1, 6), "TWO   ");
    EXPECT_EQ(cellsAt(3, 1, 7), "  1,234");
    // The variable holds "ONE" but the field was left out of DISPLAY(2, 3) and still shows "one",
    // so the update overwrites the newer value with the older one.
    scr.UPDATE(1);  // what field 1 shows goes back into its variable
    EXPECT_EQ(a.clip(), "one");
    EXPECT_EQ(b.clip(), "TWO");
    scr.DISPLAY();
    EXPECT_EQ(cellsAt(1, 1, 6), "one   ");
    EXPECT_EQ(scr.ROW(2), 2);
    EXPECT_EQ(scr.COL(3), 1);
    EXPECT_EQ(scr.COLS(3), 7);
}

TEST_F(ScreenTest, DefinitionsRefuseWhatTheyCannotShow) {
    Str<5> s;
    long n = 0;
    // Each definition throws while it is being built, before any Screen opens: too many rows, a
    // picture that does not fit the variable's type, an item without a menu, a bar outside a
    // repeat, a box of 2 x 5 cells over a string of 5, a colour letter with no entry in the
    // legend, and an escape before any field.
    EXPECT_THROW(ScreenDef(26, 80, 1, 1, 0x07), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).entry(1, 1, "@N7", s), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).entry(1, 1, "@S5", n), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).item(1, 1, "orphan"), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).pointBar(1, 1, 1, 5), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).textBox(1, 1, 2, 5, s), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).picture(1, 1, {"a"}, {"z"}, {}), std::logic_error);
    EXPECT_THROW(ScreenDef(5, 5, 1, 1, 0x07).escape(1), std::logic_error);
}

TEST_F(ScreenTest, FieldsAreNumberedInDefinitionOrder) {
    Str<5> s;
    Str<10> m;
    int i = 1;
    ScreenDef def(10, 40, 1, 1, 0x1F);
    def.text(1, 1, "not a field")
        .placeholder(1, 1)
        .entry(2, 1, "@S5", s)
        .menu(3, 1, m)
        .item(3, 1, "item")
        .item(3, 10, "item")
        .pause(4, 1)
        .repeat(2, 1, 1, 0, i)
        .pointBar(5, 1, 1, 5)
        .endRepeat()
        .textBox(8, 1, 1, 5, s);
    // Placeholders, entries, menus, pauses, bars and text boxes take a number; plain text and menu
    // items do not, so the pause after two items is field 4.
    ASSERT_EQ(def.fieldCount(), 6);
    const Element::Kind kinds[] = {Element::Kind::Entry, Element::Kind::Entry, Element::Kind::Menu,
                                   Element::Kind::Pause, Element::Kind::Bar,   Element::Kind::TextBox};
    for (int n = 1; n <= 6; ++n) {
        // fieldElement turns a field number, from 1, into an index into elements(), from 0; the
        // two drift apart as unnumbered elements come between.
        const Element& e = def.elements()[std::size_t(def.fieldElement(n))];
        EXPECT_EQ(e.kind, kinds[n - 1]) << n;
        EXPECT_EQ(e.field, n);
    }
    EXPECT_TRUE(def.elements()[std::size_t(def.fieldElement(1))].isPlaceholder());
}

}  // namespace
}  // namespace dk
