// SPDX-License-Identifier: MIT
// ITEMFORM and ITEMVIEW: the form over its caller, typing an item in, the
// required fields, the lookup checks that open a list to pick from, F10,
// F1 and F5 in the middle of an edit, the delete confirmation, and what
// a failed write does; and the form under VIEWALL.
#include <functional>
#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "case_name.h"
#include "golden.h"
#include "items/browse_session.h"

namespace dk::testing_support {
namespace {

// Drives the item form with scripted keystrokes and checks the screens it showed, the stored
// records, the beeps and the ACTIONCODE it left behind. A test first puts a record in the shared
// HIF buffer, either stored and current or new with just its number, then queues keys, then starts
// the form. The form runs through the whole script in one call, so what happened on the way is
// read afterwards from the screens kept per key: at(n) for key n counted from 0, last() for the
// final key. Reading a record back with stored() overwrites HIF, so checks on the form's own
// buffer contents must not come after it.
class ItemFormTest : public BrowseSession {
protected:
    // The override hides the base set-up, which therefore has to be called by hand. The fixed date
    // is what the form prints after "Today is", so the expected screen holds on whatever day the
    // tests run.
    void SetUp() override {
        BrowseSession::SetUp();
        fillLookups();
        hb.setToday(day(3, 7, 1993));
    }

    // A stored item, left in the buffer and current, as a browse leaves it.
    static void storeTv(std::int32_t rin = 42) {
        ITEMFILE.CLEAR();
        HIF.ITEMNAME = "TV";
        HIF.ITEMCOLOR = "BLACK";
        HIF.ITEMMODEL = "SONY 21";
        HIF.ITEMSERIALNO = "X1";
        HIF.ITEMCATEGORY = "APPLIANCES";
        HIF.OWNERNAME = "ANN";
        HIF.ITEMLOCATION = "ATTIC";
        HIF.PURCHASEDATE = day(3, 7, 1993);
        HIF.ITEMCOST = Money(34999);
        HIF.RIN = rin;
        HIF.NOTES = "FIRST LINE";
        ITEMFILE.ADD();
        // An ASSERT in a helper returns from the helper alone. The calling test still goes on
        // after a failed add, so later failures in the same test may just follow from this one.
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    // A new item, as VIEWALL hands it over.
    static void newItem(std::int32_t rin) {
        // GET(0) leaves no record current while the number stays in the buffer. The form then has
        // to add a record, as there is none to write back.
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        ITEMFILE.GET(0);
    }
    // The stored item of that number, read into the buffer.
    static bool stored(std::int32_t rin) {
        // Clearing first keeps values left by the form out of the comparison: whatever HIF holds
        // after a successful GET came from the file. The buffer's earlier contents are lost.
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        ITEMFILE.GET(HIF.AUTONUMBER);
        return ERRORCODE() == 0;
    }

    // Types each value and presses Enter after it.
    void enter(std::initializer_list<std::string_view> values) {
        // An empty string types nothing, so "" amounts to a bare Enter that leaves the field as it
        // is and moves on.
        for (std::string_view v : values) {
            type(v);
            keys({key::Enter});
        }
    }

    // The tests pass 1 for a new item, 2 for a change and 3 for a delete. On return, 0 means the
    // form finished, while the code that was passed in means it was abandoned. A finished form
    // need not have written anything: continuing after a failed write also gives 0.
    void runForm(ProcedureName procedure, int action) {
        ACTIONCODE = std::int16_t(action);
        run(procedure);
    }
};

// ---- The screen -------------------------------------------------------------------

golden::Screen blankForm(const Variant& v) {
    // Both variants start at row 3, but ITEMFORM has one extra row above its box. Its item name is
    // thus at 3 + 1 + 4 = row 8, and ITEMVIEW's at row 7. Coordinates in the tests are written for
    // ITEMFORM, and v.shift is subtracted to get the other form's row.
    const int top = 3;
    golden::Screen g{top,
                     3,
                     {},
                     {},
                     {{'y', 0x1E},
                      {'r', 0x74},
                      {'w', 0x1F},
                      {'g', 0x71},
                      {'s', 0x08},
                      {'z', 0x00},
                      {'t', 0x4E},
                      {'e', 0x70},
                      {'f', 0x0F}}};
    // The dots in the attribute row mark cells that do not belong to the form and still show the
    // caller's screen. This row goes in before the box, since each text row is paired by position
    // with an attribute row.
    if (v.shift == 0) {
        g.text.push_back("");
        g.attrs.push_back("ttttttttttttt.................................................tttttttttttt..");
    }
    const std::vector<std::string> box{"┌─────────────────────────────────────────────────────────────────────────┐",
                                       "│ F-1 = HELP                                                   ESC = EXIT │",
                                       "│ Today is                                                                │",
                                       "│                                                                         │",
                                       "│  Item Name                              Color                           │",
                                       "│                                                                         │",
                                       "│     Model                        Serial Number                          │",
                                       "│                                                                         │",
                                       "│ Category                              Owner                             │",
                                       "│                                                                         │",
                                       "│     Location/Room               Purchase Date               Item Cost   │",
                                       "│                                                           $             │",
                                       "│                                                                         │",
                                       "│  Notes:                                                                 │",
                                       "│                                                                         │",
                                       "│                                                                         │",
                                       "├─────────────────────┬───────── RIN         ───────┬─────────────────────┤",
                                       "│  F-5 = PRINT record │  CRTL & ESC = ABORT action  │  F-10 = SAVE record │",
                                       "└─────────────────────┴─────────────────────────────┴─────────────────────┘"};
    for (const std::string& r : box) g.text.push_back(r);
    // The empty text row belongs to the shadow under the box. Without it there would be one text
    // row fewer than attribute rows.
    g.text.push_back("");
    // The box is 75 columns wide, and a 76th column carries the shadow. The shadow lies one column
    // right and one row down, which is why the top row ends in z and the row below the box begins
    // with it.
    const std::string bars(75, 'y'), panel = "y" + std::string(73, 'g') + "y";
    g.attrs.push_back(bars + "z");
    g.attrs.push_back(std::string(22, 'y') + std::string(32, 'r') + std::string(21, 'y') + "s");
    // The message strip starts at column 3 + 23 = 26 and is 30 wide. Messages such as "Record will
    // be Changed" are centred in it: 22 letters with 4 blanks on either side.
    g.attrs.push_back(std::string(23, 'y') + std::string(30, 'w') + std::string(22, 'y') + "s");
    // The bounds are ITEMFORM's screen rows. For ITEMVIEW they merely give the right number of
    // rows: 3 above, 13 of panel, 3 of footer and 1 of shadow make the 19 box rows and the shadow
    // row.
    for (int r = 7; r <= 19; ++r) g.attrs.push_back(panel + "s");
    for (int r = 20; r <= 22; ++r) g.attrs.push_back(bars + "s");
    g.attrs.push_back("z" + std::string(75, 's'));
    if (v.shift == 0) return golden::withText(g, 5, 31, "INVENTORY REPORT FORM");
    return golden::withText(g, 4, 26, "DOMUSTAK INVENTORY REPORT FORM");
}

// The row is ITEMFORM's. The text is padded to the full width of the field, because its length
// also sets how many cells get the field's colour.
struct Shown {
    int row, col;
    std::string text;
};

class FormScreen : public ItemFormTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(FormScreen, ChangeModeOverItsCaller) {
    const Variant& v = GetParam();
    storeTv();
    const Cells caller = paintCaller();
    // The single Esc gives the form one key to read, so last() is the untouched form just as it
    // opened.
    keys({key::Esc});
    runForm(v.procedure, 2);
    golden::Screen want = blankForm(v);
    const golden::Ink entry{'e', 0x70}, selected{'f', 0x0F};
    const std::vector<Shown> fields{
        {8, 17, "TV                       "},
        {8, 52, "BLACK               "},
        {10, 16, "SONY 21             "},
        {10, 53, "X1                  "},
        {12, 15, "APPLIANCES               "},
        {12, 50, "ANN                      "},
        {15, 9, "ATTIC               "},
        {15, 39, " 3/07/93"},
        {15, 64, "    349.99"},
        {17, 14, "FIRST LINE" + std::string(50, ' ')},
        {18, 14, std::string(60, ' ')},
    };
    // On opening, the first field is the one in edit and has the selected colour; the others have
    // the plain entry colour.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Shown& f = fields[i];
        want = golden::withText(want, f.row - v.shift, f.col, f.text);
        want = golden::withInk(want, f.row - v.shift, f.col, int(f.text.size()), i == 0 ? selected : entry);
    }
    want = golden::withText(want, 6 - v.shift, 14, " 3/07/93");
    want = golden::withText(want, 6 - v.shift, 26, "    Record will be Changed    ");
    want = golden::withText(want, 20 - v.shift, 40, "     42");
    // last() was taken while the form was still up; the display checked next is what remains after
    // it closed. The golden screen there has no rows of its own and fills with dots, so the whole
    // display is compared with the caller's.
    EXPECT_TRUE(golden::matches(last(), want, &caller));
    EXPECT_TRUE(golden::matches(rt().display.cells(), golden::Screen{1, 1, {}, {}, {}, '.'}, &caller))
        << "the caller's screen comes back";
    EXPECT_EQ(ACTIONCODE, 2) << "left with Esc";
}

INSTANTIATE_TEST_SUITE_P(Variants, FormScreen, ::testing::Values(kItemForm, kItemView), CaseName());

// ---- Typing an item in ----------------------------------------------------------------

TEST_F(ItemFormTest, TypedThroughAndSavedByTheNotesBox) {
    newItem(7);
    enter({"  lamp", "red", "m1", "s1", "tools", "ann", "bath"});
    // No Enter follows the date, because the sixth digit already leaves the field. An extra Enter
    // would land on the cost, which is still zero.
    type("030793");  // fills the date: on to the cost
    // The last two values go to the two note lines. The bare Enter on the second line is what
    // saves the item. The cost 1234.56 is stored as 123456 cents.
    enter({"1234.56", "two words", ""});
    runForm(proc::ITEMFORM, 1);
    EXPECT_EQ(ACTIONCODE, 0);
    ASSERT_TRUE(stored(7));
    EXPECT_EQ(CLIP(HIF.ITEMNAME.view()), "LAMP") << "capitals, leading blanks dropped";
    EXPECT_EQ(CLIP(HIF.ITEMCOLOR.view()), "RED");
    EXPECT_EQ(CLIP(HIF.ITEMMODEL.view()), "M1");
    EXPECT_EQ(CLIP(HIF.ITEMSERIALNO.view()), "S1");
    EXPECT_EQ(CLIP(HIF.ITEMCATEGORY.view()), "TOOLS");
    EXPECT_EQ(CLIP(HIF.OWNERNAME.view()), "ANN");
    EXPECT_EQ(CLIP(HIF.ITEMLOCATION.view()), "BATH");
    EXPECT_EQ(HIF.PURCHASEDATE, day(3, 7, 1993));
    EXPECT_EQ(HIF.ITEMCOST.cents, 123456);
    EXPECT_EQ(CLIP(HIF.NOTES.view()), "TWO WORDS");
    EXPECT_EQ(ITEMFILE.RECORDS(), 1);
}

TEST_F(ItemFormTest, F10SavesAChangeFromTheFirstField) {
    storeTv();
    // The name is the field in edit when the form opens, so no key is needed to reach it. F10 then
    // saves from there, without passing through the other fields.
    type("RADIO");
    keys({key::F10});
    runForm(proc::ITEMFORM, 2);
    EXPECT_EQ(ACTIONCODE, 0);
    ASSERT_TRUE(stored(42));
    EXPECT_EQ(CLIP(HIF.ITEMNAME.view()), "RADIO") << "typed over the old name";
    EXPECT_EQ(CLIP(HIF.NOTES.view()), "FIRST LINE");
    EXPECT_EQ(ITEMFILE.RECORDS(), 1);
}

// The required fields hold the cursor; Ctrl+Esc then abandons the form.
struct RequiredCase {
    const char* name;
    std::vector<std::string> before;  // entered, one field each, from the item name on
    std::string date;                 // typed into the date, when it is reached
    // Pressing it twice shows that the field holds on a repeated attempt too, and not just the
    // first time.
    KeyCode key;                      // then pressed twice
    int row, col;                     // where the cursor stays
};

class Required : public ItemFormTest, public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(Required, CannotBeLeftEmpty) {
    const RequiredCase& c = GetParam();
    newItem(1);
    // One value per call, each followed by Enter. The empty strings in the cases pass over color,
    // model and serial number, which may stay blank.
    for (const std::string& v : c.before) enter({v});
    type(c.date);
    // Ctrl+Esc gets out although the required field is still empty. Without it the form would go
    // on waiting for a key after the script had run out.
    keys({c.key, c.key, key::CtrlEsc});
    runForm(proc::ITEMFORM, 1);
    EXPECT_EQ(ACTIONCODE, 1) << "abandoned";
    EXPECT_EQ(ITEMFILE.RECORDS(), 0);
    // The attribute 0x0F marks the field in edit, so this finds out where the cursor was held when
    // the last key was read.
    EXPECT_EQ(attrAt(last(), c.row, c.col), 0x0F) << "still being edited";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Required,
    ::testing::Values(
        RequiredCase{"BlankNameWithEnter", {}, "", key::Enter, 8, 17},
        RequiredCase{"BlankNameWithF10", {}, "", key::F10, 8, 17},
        RequiredCase{"BlankDateWithEnter", {"X", "", "", "", "TOOLS", "ANN", "BATH"}, "", key::Enter, 15, 39},
        RequiredCase{"ZeroCostWithEnter", {"X", "", "", "", "TOOLS", "ANN", "BATH"}, "010195", key::Enter, 15, 64},
        RequiredCase{"ZeroCostWithF10", {"X", "", "", "", "TOOLS", "ANN", "BATH"}, "010195", key::F10, 15, 64}),
    CaseName());

// An impossible purchase date and F10: the form stops at the date with a
// beep, the date keeps what was typed and stays in edit, and nothing is
// saved (a changed item keeps its old date only because it was not saved).
class ImpossibleDate : public ItemFormTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(ImpossibleDate, StaysTypedAndHoldsTheFormAtTheDate) {
    const Variant& v = GetParam();
    // Each variant takes one of the two ways in: ITEMFORM adds a new item, ITEMVIEW changes a
    // stored one.
    const int action = v.shift == 0 ? 1 : 2;
    if (action == 1) {
        newItem(1);
        enter({"X", "", "", "", "TOOLS", "ANN", "BATH"});
    } else {
        storeTv();
        // Seven Enters pass the name, color, model, serial number, category, owner and location,
        // and stop at the date. The stored category and owner are in the lookup tables, so no list
        // opens on the way.
        keys(Keys(7, key::Enter));
        keys({key::CtrlHome});  // the date is typed in insert mode: blank it first
    }
    // Month 13 makes the date impossible. The digits are still shown in the picture, as 13/31/93.
    type("133193");  // the sixth digit tries to complete it: a beep
    keys({key::F10, key::CtrlEsc});
    runForm(v.procedure, action);
    EXPECT_EQ(ACTIONCODE, action) << "abandoned with Ctrl+Esc";
    EXPECT_EQ(textAt(last(), 15 - v.shift, 39, 8), "13/31/93");
    EXPECT_EQ(attrAt(last(), 15 - v.shift, 39), 0x0F) << "the date is being edited";
    // One beep is for the sixth digit and one for F10; Ctrl+Esc adds none.
    EXPECT_EQ(hb.beeps(), 2);
    if (action == 1) {
        EXPECT_EQ(ITEMFILE.RECORDS(), 0);
    } else {
        ASSERT_TRUE(stored(42));
        EXPECT_EQ(HIF.PURCHASEDATE, day(3, 7, 1993));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ImpossibleDate, ::testing::Values(kItemForm, kItemView),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The lookup checks ----------------------------------------------------------------

TEST_F(ItemFormTest, UnknownCategoryOpensTheTableInSelectModeAndTakesThePick) {
    newItem(1);
    enter({"X", "", "", "", "fu"});  // FURNITURE is the first category not below FU
    keys({key::Enter});              // picks it
    keys({key::CtrlEsc});
    runForm(proc::ITEMFORM, 1);
    // The last key is the Ctrl+Esc and the one before it is the Enter that picks. The screen at
    // that Enter is therefore the list, with its bar where the typed letters put it.
    const Cells& list = at(std::size_t(hb.keysRead() - 2));
    EXPECT_TRUE(shows(list, "ITEM CATEGORY TABLE"));
    // The bar counts from 1. "FU" is not a category itself, so the list opens at the next one in
    // order, the second.
    EXPECT_EQ(listingOf(list, kCategories).bar, 2) << "APPLIANCES, FURNITURE, TOOLS";
    EXPECT_EQ(CLIP(HIF.ITEMCATEGORY.view()), "FURNITURE");
    // textAt is compared without trailing blanks: 25 cells are read and 9 letters expected.
    EXPECT_EQ(textAt(last(), 12, 15, 25), "FURNITURE");
    EXPECT_EQ(ACTIONCODE, 1) << "put back after the list";
}

struct LookupCase {
    const char* name;
    Variant form;
    std::string list;  // what the list shows of itself
};

class BlankOwner : public ItemFormTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(BlankOwner, OpensTheOwnerListUntilOneIsChosen) {
    const LookupCase& c = GetParam();
    storeTv();
    // Only the buffer is blanked; the stored record still has its owner. The form works from the
    // buffer, so it finds an empty field.
    HIF.OWNERNAME = "";
    for (int i = 0; i < 6; ++i) keys({key::Enter});  // to the owner, which is blank
    keys({key::Esc});                                // leaves the list without a choice: back in the owner field
    keys({key::Enter, key::Enter});                  // blank again: the list again, and the pick
    keys({key::CtrlEsc});
    runForm(c.form.procedure, 2);
    // Keys 0 to 5 are the six Enters, so key 6, the Esc, is read by the list. Key 7 leaves the
    // blank owner field again and key 8 is read by the reopened list. Adding a key to the script
    // shifts these numbers.
    EXPECT_TRUE(shows(at(6), c.list));
    EXPECT_TRUE(shows(at(8), c.list));
    EXPECT_EQ(CLIP(HIF.OWNERNAME.view()), "ANN") << "the first owner";
    EXPECT_EQ(ACTIONCODE, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlankOwner,
                         ::testing::Values(LookupCase{"ItemForm", kItemForm, "ITEM OWNER TABLE"},
                                           LookupCase{"ItemView", kItemView, "OWNER"}),
                         CaseName());

TEST_F(ItemFormTest, ItemViewTakesTheBlankOfAnEmptyPickList) {
    storeTv();
    OWNERS.SET();
    // NEXT sets an error when no owner is left, which ends the loop. The record count is checked
    // afterwards, since an error of another kind would end it as well.
    for (OWNERS.NEXT(); ERRORCODE() == 0; OWNERS.NEXT()) OWNERS.DELETE();
    ASSERT_EQ(OWNERS.RECORDS(), 0);
    for (int i = 0; i < 6; ++i) keys({key::Enter});  // ANN is no owner any more
    keys({key::Enter});                              // acknowledges the no-record notice
    keys({key::CtrlEsc});
    runForm(proc::ITEMVIEW, 2);
    EXPECT_EQ(CLIP(HIF.OWNERNAME.view()), "");
    EXPECT_EQ(textAt(last(), 11, 50, 25), "");
    // The form has gone past the owner although it is blank. An empty pick list counts as answered
    // here, whereas leaving a filled list with Esc returns to the owner field. Row 14 is the
    // location's row 15 less ITEMVIEW's shift of 1.
    EXPECT_EQ(attrAt(last(), 14, 9), 0x0F) << "on to the location";
    EXPECT_EQ(ACTIONCODE, 2);
}

// ---- Deleting ------------------------------------------------------------------------------

struct DeleteCase {
    // The name labels the case in the test output. The keys are the whole script, so each case has
    // to end with a key that closes the form.
    const char* name;
    Keys keys;
    bool deleted;
    int beeps;
};

class Delete : public ItemFormTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, WaitsAtTheConfirmation) {
    storeTv();
    keys(GetParam().keys);
    runForm(proc::ITEMFORM, 3);
    EXPECT_EQ(ITEMFILE.RECORDS(), GetParam().deleted ? 0 : 1);
    // The two results move together: a deleted record gives 0, and an abandoned delete keeps both
    // the record and the code 3.
    EXPECT_EQ(ACTIONCODE, GetParam().deleted ? 0 : 3);
    EXPECT_EQ(hb.beeps(), GetParam().beeps);
    // at(0) is the screen before any key took effect, so the prompt is there from the start. The
    // item name has the plain entry colour 0x70, where a form in edit would show 0x0F.
    EXPECT_TRUE(shows(at(0), "Press Enter to Delete"));
    EXPECT_EQ(attrAt(at(0), 8, 17), 0x70) << "no field is being edited";
}

INSTANTIATE_TEST_SUITE_P(Cases, Delete,
                         ::testing::Values(DeleteCase{"Enter", {key::Enter}, true, 0},
                                           DeleteCase{"F10", {key::F10}, true, 0},
                                           DeleteCase{"LetterBeepsThenEnter", {'x', key::Enter}, true, 1},
                                           DeleteCase{"UpWaitsAgain", {key::Up, key::Enter}, true, 0},
                                           DeleteCase{"Esc", {key::Esc}, false, 0},
                                           DeleteCase{"CtrlEsc", {key::CtrlEsc}, false, 0}),
                         CaseName());

// ---- Failed writes ---------------------------------------------------------------------------

TEST_F(ItemFormTest, ADuplicateNumberIsShownOnTheMessageLineAndTheFormStays) {
    storeTv(5);
    newItem(5);
    // These fields are filled directly in the buffer so that F10 passes the required-field and
    // lookup checks. The write is then the one thing that can fail, on number 5, which is already
    // taken.
    HIF.ITEMCATEGORY = "TOOLS";
    HIF.OWNERNAME = "ANN";
    HIF.ITEMLOCATION = "BATH";
    HIF.PURCHASEDATE = day(1, 1, 1995);
    HIF.ITEMCOST = Money(100);
    type("LAMP");
    keys({key::F10, key::CtrlEsc});
    runForm(proc::ITEMFORM, 1);
    // The text is centred in the 30-column message strip: 21 letters leave 9 blanks, 4 of them in
    // front.
    EXPECT_EQ(textAt(last(), 6, 26, 30), "    CREATES DUPLICATE KEY");
    EXPECT_EQ(attrAt(last(), 8, 17), 0x0F) << "back in the item name";
    EXPECT_EQ(ITEMFILE.RECORDS(), 1);
    EXPECT_EQ(ACTIONCODE, 1);
}

TEST_F(ItemFormTest, AnyOtherFailureStopsThenTheFormIsDone) {
    storeTv();
    ITEMFILE.GET(0);  // no current record to write back
    // F10 tries the write and the Enter answers the stop box, so last() is the screen with the box
    // on it.
    keys({key::F10, key::Enter});
    runForm(proc::ITEMFORM, 2);
    EXPECT_TRUE(shows(last(), "\"Error: ")) << "the stop box";
    EXPECT_TRUE(shows(last(), "Press Esc to quit program, Enter to continue"));
    EXPECT_EQ(ACTIONCODE, 0);
}

// A refused write of a change or a delete (no current record to write):
// the stop box names the run time's error and the operation, cut as the
// stop box cuts every message.
struct FailedWriteCase {
    const char* name;
    int action;
    Keys keys;
    std::string operation;
};

class FailedWrite : public ItemFormTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, NamesTheErrorAndTheOperation) {
    const FailedWriteCase& c = GetParam();
    storeTv();
    // The same write is first refused here, outside the form, to learn the error text. This keeps
    // the run time's wording out of the test.
    ITEMFILE.GET(0);
    if (c.action == 2)
        ITEMFILE.PUT();
    else
        ITEMFILE.DELETE();
    ASSERT_NE(ERRORCODE(), 0);
    // The text has to be taken before the next file call, which sets the error anew.
    const std::string message = "Error: " + ERROR() + " " + c.operation;
    // Puts the file back to having no current record, so the form meets the same refusal as the
    // trial write above.
    ITEMFILE.GET(0);
    keys(c.keys);
    runForm(proc::ITEMFORM, c.action);
    // The box shows the first 46 characters of the message between quotes. A shorter message is
    // left whole by substr, and the closing quote then follows its last letter.
    EXPECT_TRUE(shows(last(), "\"" + message.substr(0, 46) + "\""));
    EXPECT_EQ(ACTIONCODE, 0) << "continued: done";
    EXPECT_EQ(ITEMFILE.RECORDS(), 1) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Values(FailedWriteCase{"Change", 2, {key::F10, key::Enter}, "Changing ITEMFILE"},
                                           FailedWriteCase{
                                               "Delete", 3, {key::Enter, key::Enter}, "Deleting from ITEMFILE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- F1 and F5 -------------------------------------------------------------------------------

TEST_F(ItemFormTest, HelpAndPrintKeepTheEditsAndTheActionCode) {
    storeTv();
    std::vector<std::string> printedNames;
    std::vector<int> codes;
    registerProcedure(proc::FORMHELP, [&] {
        codes.push_back(ACTIONCODE);
        ACTIONCODE = 0;
    });
    registerProcedure(proc::PRINTFORM, [&] {
        codes.push_back(ACTIONCODE);
        ACTIONCODE = 0;
        // This replaces the buffer with the stored record, TV in place of the typed RADIO. The
        // form has to bring its edits back afterwards, or the save would lose them.
        ITEMFILE.GET(HIF.AUTONUMBER);  // prints the item as stored
        printedNames.push_back(CLIP(HIF.ITEMNAME.view()));
    });
    type("RADIO");
    keys({key::F5, key::F1});
    // The X replaces just the first letter, RADIO to XADIO. Had the field been opened afresh, as
    // at the start, the X would have been expected to replace the whole name.
    type("X");
    keys({key::F10});
    runForm(proc::ITEMFORM, 2);
    EXPECT_EQ(printedNames, std::vector<std::string>{"TV"}) << "as last saved";
    EXPECT_EQ(codes, (std::vector<int>{2, 2}));
    ASSERT_TRUE(stored(42));
    EXPECT_EQ(CLIP(HIF.ITEMNAME.view()), "XADIO") << "the edits were kept, the same field taken up again";
    EXPECT_EQ(ACTIONCODE, 0);
}

// ---- Under VIEWALL ----------------------------------------------------------------------------

TEST_F(ItemFormTest, AddedAndDeletedFromTheBrowse) {
    // Answers the date question without a screen, as if the range had been accepted with Enter.
    // The item's date of 3/07/93 lies within 1990 to 1999, so the browse lists it once it is
    // saved.
    registerProcedure(proc::ASKDATES, [] {
        HTF.STARTDATE = day(1, 1, 1990);
        HTF.ENDDATE = day(12, 31, 1999);
        rt().lastKey = key::Enter;
    });
    // The empty list opens the form at once.
    enter({"lamp", "", "", "", "tools", "ann", "bath"});
    type("030793");
    // The two bare Enters pass the note lines, and the second one saves and returns to the browse.
    // Del is therefore read by the list and not by the form.
    enter({"1.05", "", ""});
    keys({key::Del, key::Enter});  // and deletes it again: the list is empty, the form opens
    keys({key::Esc});              // abandoned: the browse ends
    run(proc::VIEWALL);
    EXPECT_EQ(ITEMFILE.RECORDS(), 0);
    EXPECT_EQ(ACTIONCODE, 0);
}

}  // namespace
}  // namespace dk::testing_support
