// SPDX-License-Identifier: MIT
// VIEWALL: its screen over the menu that calls it, the date range, the
// running total, record numbering, the name locator and the ways in and
// out. The date dialog and the item form are stand-ins here, so that each
// test says exactly what they leave behind; the item form's own tests
// run the real one under the browse.
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "golden.h"
#include "items/browse_session.h"

namespace dk::testing_support {
namespace {

// One item to be written to the file, in the member order the brace lists below rely on. The price
// is in whole cents, so 34999 stands for 349.99, and a purchase day of 0 serves as no date.
struct Item {
    std::string name, model, location;
    Day bought;
    std::int64_t cents;
};

class ViewAllTest : public BrowseSession {
protected:
    void SetUp() override {
        BrowseSession::SetUp();
        // Stands in for the date dialog: it leaves the range in HTF and the closing key in
        // lastKey. That key matters as much as the dates, since Esc there ends the browse before
        // it lists anything.
        registerProcedure(proc::ASKDATES, [this] {
            HTF.STARTDATE = from;
            HTF.ENDDATE = to;
            rt().lastKey = datesClosedBy;
        });
        registerProcedure(proc::ITEMFORM, [this] {
            // The call is noted before the form's action runs, so forms holds the action, number
            // and name exactly as the browse handed them over, untouched by any edit or by the
            // reset of ACTIONCODE.
            forms.push_back({ACTIONCODE, HIF.RIN, std::string(HIF.ITEMNAME.view())});
            // With no action set the form returns at once and leaves ACTIONCODE and the record as
            // they came.
            if (form) form();
        });
        registerProcedure(proc::RPTALLMENU, [this] { printed.push_back(CLIP(HIF.ITEMNAME.view())); });
    }

    // Adds an item; its number is the next one.
    static void add(const Item& it, std::int32_t rin = 0) {
        // Clearing first keeps values of the item added before out of this record.
        ITEMFILE.CLEAR();
        HIF.ITEMNAME = it.name;
        HIF.ITEMMODEL = it.model;
        HIF.ITEMLOCATION = it.location;
        HIF.PURCHASEDATE = it.bought;
        HIF.ITEMCOST = Money(it.cents);
        // A number of 0 means the record count plus one, which is the next free number only while
        // the file has no gaps. Tests that need gaps pass the number themselves.
        HIF.RIN = rin != 0 ? rin : std::int32_t(ITEMFILE.RECORDS() + 1);
        ITEMFILE.ADD();
        // A failed ASSERT returns from this helper only. The test is marked as failed but goes on.
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    static void addAll(const std::vector<Item>& items) {
        for (const Item& it : items) add(it);
    }
    // Item n of a numbered set: "ITEM 01" ..., all bought in 1995.
    static Item numbered(int n, std::int64_t cents = 100) {
        // Good for n from 0 to 99: 12 gives '0' + 1 and '0' + 2, hence "ITEM 12". The leading zero
        // makes name order the same as number order. The first piece has to be a std::string, as
        // adding a char to a literal would move a pointer instead of appending.
        return {std::string("ITEM ") + char('0' + n / 10) + char('0' + n % 10), "M", "ROOM", day(6, 1, 1995), cents};
    }

    // The ten list rows as shown (item names), and the bar's row (1-10).
    static std::vector<std::string> names(const Cells& c) {
        std::vector<std::string> out;
        // Column 5 is where the name starts, and 25 is its width. Rows without an item come out as
        // empty strings, so the result has ten entries however short the list is.
        for (int r = 9; r <= 18; ++r) out.push_back(textAt(c, r, 5, 25));
        return out;
    }
    static int bar(const Cells& c) {
        // The bar is recognised by its attribute 0x07 in column 4, just left of the name. Display
        // row 9 counts as 1 and row 18 as 10; 0 means that no row carries the bar.
        for (int r = 9; r <= 18; ++r)
            if (attrAt(c, r, 4) == 0x07) return r - 8;
        return 0;
    }
    // Offset 66 counts from zero, so this is columns 67 to 76 of row 22. The leading blanks are
    // kept, and expected values must be padded to ten characters, as in "    123.46".
    static std::string total(const Cells& c) { return rowOf(c, 22).substr(66, 10); }
    // Columns 43 to 67 of row 6, the 25 places between the brackets. Trailing blanks are kept, so
    // an empty locator reads as 25 blanks.
    static std::string locator(const Cells& c) { return rowOf(c, 6).substr(42, 25); }
    static std::vector<std::string> rows(std::initializer_list<std::string> shown) {
        std::vector<std::string> r(shown);
        // Padded with empty strings to the ten entries names() returns, so that a comparison also
        // proves the remaining rows blank.
        r.resize(10);
        return r;
    }

    // A form that carries out its request, after changing the record.
    void formDoes(std::function<void()> edit) {
        // The edit is copied into the action, which runs long after formDoes has returned. It may
        // be empty, for a request carried out with the record as it stands.
        form = [edit] {
            if (edit) edit();
            // The request code selects the file operation: 1 adds, 2 changes, 3 deletes. The edit
            // has already run by then, so what is written includes its changes.
            if (ACTIONCODE == 1) ITEMFILE.ADD();
            if (ACTIONCODE == 2) ITEMFILE.PUT();
            if (ACTIONCODE == 3) ITEMFILE.DELETE();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
            // Setting the code to 0 marks the request as done. A form that gives up leaves the
            // code as it received it, which is how the abandoned cases below differ.
            ACTIONCODE = 0;
        };
    }

    // What the browse had set at the moment it called the form: the request code, the item number
    // and the name, still padded to its full width.
    struct FormCall {
        int action;
        std::int32_t rin;
        std::string name;
    };

    // Wide enough for the numbered items of 1995, while an undated item, day 0, falls outside.
    // Both end days are themselves used by items in the screen test.
    Day from = day(1, 1, 1990), to = day(12, 31, 1999);
    KeyCode datesClosedBy = key::Enter;
    std::function<void()> form;
    std::vector<FormCall> forms;
    std::vector<std::string> printed;
};

// ---- The screen -------------------------------------------------------------

TEST_F(ViewAllTest, ScreenOverItsCaller) {
    fillLookups();
    // Added out of name order, so the list has to sort them: CLOCK, LAMP, TV. CLOCK and LAMP were
    // bought on the two end days of the range. The total expected below is 349.99 + 12.34 + 0.05 =
    // 362.38.
    addAll({{"TV", "SONY 21", "DEN", day(3, 7, 1993), 34999},
            {"CLOCK", "MX-2", "HALL", day(1, 1, 1990), 1234},
            {"LAMP", "", "ATTIC", day(12, 31, 1999), 5}});
    // Kept to compare against twice: for what shows around the browse while it is open, and for
    // the whole display once it has ended.
    const Cells caller = paintCaller();
    keys({key::Esc});
    run(proc::VIEWALL);
    golden::Screen want{2,
                        2,
                        {"╒═══════════════════════════════════════════════════════════════════════════╕",
                         "│ F-1 = HELP                                                     ESC = EXIT │",
                         "│             All items purchased between  1/01/90 and 12/31/99             │",
                         "│                   Press INSert key to ADD a new item or                   │",
                         "│         ENTER the item NAME to find...[                         ]         │",
                         "╞═══════════════════════════════════════════════════════════════════════════╡",
                         "│  Item Name                   Model                  Location / Room       │"},
                        {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwz",
                         "wyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyws",
                         "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwwwllllllllwwwwwwwwwwwwwws",
                         "wwyyyyyyyykkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkyyyyyyyyyws",
                         "wwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyylllllllllllllllllllllllllyyyyyyyyyyws",
                         "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
                         "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws"},
                        {{'w', 0x4F}, {'y', 0x4E}, {'k', 0x0E}, {'l', 0x70}, {'b', 0x07}, {'s', 0x08}, {'z', 0x00}}};
    // Rows 9 to 18: the list panel, arrows at both ends of its first and
    // last rows.
    for (int r = 9; r <= 18; ++r) {
        // Lines are placed by their position in the vector, so these ten must go in after the
        // seven heading lines (rows 2 to 8) and before the footer, which then starts at row 19.
        want.text.push_back("│                                                                           │");
        want.attrs.push_back("w" + std::string(76, 'l') + "s");
    }
    // The empty sixth text pairs with the sixth ink line below: row 24 has colours to check but no
    // text of its own, and both vectors keep 23 entries.
    for (const std::string_view row :
         {"╞═══════════════════════════════════════════════════════════════════════════╡",
          "│                 HIGHLIGHT and press ENTER to VIEW/EDIT record             │",
          "│                  HIGHLIGHT and press DELETE to DELETE record              │",
          "│ F-5 = PRINT list                           Total Item Value = $    362.38 │",
          "╘═══════════════════════════════════════════════════════════════════════════╛", ""})
        want.text.emplace_back(row);
    for (const std::string_view inks :
         {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
          "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
          "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
          "wkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkllllllllllkws",
          "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
          "zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss"})
        want.attrs.emplace_back(inks);
    want = golden::withText(want, 9, 3, "↑ CLOCK                       MX-2                   HALL                 ↑");
    want = golden::withText(want, 10, 5, "LAMP                                               ATTIC");
    want = golden::withText(want, 11, 5, "TV                          SONY 21                DEN");
    want = golden::withText(want, 18, 3, "↓");
    want = golden::withText(want, 18, 77, "↓");
    // The bar covers 73 cells, columns 4 to 76, and so leaves the arrows in columns 3 and 77 in
    // their own colour.
    want = golden::withInk(want, 9, 4, 73, {'b', 0x07});
    EXPECT_TRUE(golden::matches(last(), want, &caller));
    // The expected screen is empty here, so the caller's picture must match everywhere. This looks
    // at the live display after run(), whereas last() is the picture from the last key read.
    EXPECT_TRUE(golden::matches(rt().display.cells(), golden::Screen{1, 1, {}, {}, {}, '.'}, &caller))
        << "the menu beneath comes back";
}

// ---- The range and the total ----------------------------------------------------

TEST_F(ViewAllTest, ListsAndTotalsOnlyTheRangeBothEndsIncluded) {
    from = day(1, 1, 1995);
    to = day(12, 31, 1995);
    // A and E lie one day outside either end, B and D exactly on the ends. The prices are chosen
    // so that a wrongly counted item would show: the right sum is 0.01 + 12.33 + 999.99 =
    // 1,012.33.
    addAll({{"A BEFORE", "", "", day(12, 31, 1994), 100000},
            {"B FIRST DAY", "", "", day(1, 1, 1995), 1},
            {"C INSIDE", "", "", day(6, 15, 1995), 1233},
            {"D LAST DAY", "", "", day(12, 31, 1995), 99999},
            {"E AFTER", "", "", day(1, 1, 1996), 700000},
            {"F UNDATED", "", "", 0, 500}});
    // Moving to the end and paging back makes the browse read past both edges of the range, where
    // A, E and F must stay hidden and the total must not move.
    keys({key::CtrlPgDn, key::PgUp, key::Esc});
    run(proc::VIEWALL);
    for (const Cells& shot : {at(0), at(1), at(2)}) {
        EXPECT_EQ(names(shot), rows({"B FIRST DAY", "C INSIDE", "D LAST DAY"}));
        EXPECT_EQ(total(shot), "  1,012.33");
    }
}

// Every cost counts, as the file holds it, whatever the picture can show:
// a total that fits only without its commas is shown without them, and
// costs a file written by hand may hold (a million, or below the
// picture's least) count in full.
TEST_F(ViewAllTest, EveryCostCountsAndATotalShowsWithoutItsCommasWhereOnlyThatFits) {
    addAll({{"A WIDEST", "", "", day(6, 1, 1995), 99999999},
            {"B A MILLION", "", "", day(6, 1, 1995), 100000000},
            {"C LOWEST", "", "", day(6, 1, 1995), -9999999},
            {"D LOWER", "", "", day(6, 1, 1995), -10000000}});
    keys({key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(total(last()), "1800000.00");  // 999,999.99 + 1,000,000.00 - 99,999.99 - 100,000.00
}

// The running total follows the forms exactly through a huge cost: an
// item added at 999,999.99 to a range holding 6,000,000.00 shows
// 6999999.99, and changing it to 1.00 takes its cost out again.
TEST_F(ViewAllTest, TheRunningTotalKeepsAHugeCostItAdds) {
    for (int n = 1; n <= 6; ++n) add(numbered(n, 100000000));
    Money cost(99999999);
    formDoes([&] {
        HIF.ITEMNAME = "A HUGE";
        HIF.PURCHASEDATE = day(6, 1, 1995);
        HIF.ITEMCOST = cost;
    });
    keys({key::Ins, key::Enter, key::Esc});
    hb.onRead = [&](int n) {
        shots.push_back(hb.screen());
        if (n == 1) cost = Money(100);
    };
    run(proc::VIEWALL);
    EXPECT_EQ(total(at(0)), "6000000.00");
    EXPECT_EQ(total(at(1)), "6999999.99");
    EXPECT_EQ(total(at(2)), "6000001.00");
    EXPECT_EQ(names(at(2))[0], "A HUGE");
}

// Beyond what even the plain form fits (ten million), the total shows #s
// and keeps counting: deleting the item that took it there shows it again.
TEST_F(ViewAllTest, ATotalTooWideEvenWithoutCommasShowsHashesAndKeepsCounting) {
    for (int n = 1; n <= 11; ++n) add(numbered(n, 99999999));
    formDoes(nullptr);
    keys({key::Del, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(total(at(0)), "##########");  // 10,999,999.89
    EXPECT_EQ(total(at(1)), "9999999.90");
}

// Twelve odd items are in range and alternate with twelve that are not, so each step of the list
// has to skip one. The first page is 01 to 19; the last full page is 05 to 23.
TEST_F(ViewAllTest, ScrollingAndPagingStayInTheRange) {
    from = day(1, 1, 1995);
    to = day(12, 31, 1995);
    for (int n = 1; n <= 24; ++n) {
        Item it = numbered(n);
        if (n % 2 == 0) it.bought = day(1, 1, 1980);  // the even ones outside
        add(it);
    }
    keys({key::PgDn, key::Up, key::CtrlPgUp, key::End, key::Down, key::Esc});
    run(proc::VIEWALL);
    // Builds the expected page from the odd numbers, starting at first: odd(5, 10) gives ITEM 05,
    // 07 and so on up to ITEM 23.
    auto odd = [](int first, int count) {
        std::vector<std::string> r;
        for (int n = first; r.size() < std::size_t(count); n += 2) r.push_back(numbered(n).name);
        r.resize(10);
        return r;
    };
    EXPECT_EQ(names(at(0)), odd(1, 10));
    EXPECT_EQ(names(at(1)), odd(5, 10)) << "PgDn: the last full page of the twelve in range";
    EXPECT_EQ(names(at(2)), odd(3, 10)) << "Up on the first row scrolls back one";
    EXPECT_EQ(names(at(3)), odd(1, 10));
    EXPECT_EQ(names(at(5)), odd(3, 10)) << "Down on the last row scrolls on one";
    // Twelve items at 1.00, although only ten fit on the page: the total covers the range and not
    // the rows shown.
    EXPECT_EQ(total(last()), "     12.00");
}

TEST_F(ViewAllTest, EscFromTheDateDialogLeavesAtOnce) {
    // With an item in range the list would not be empty, so leaving without a form can only come
    // from the Esc.
    add(numbered(1));
    datesClosedBy = key::Esc;
    run(proc::VIEWALL);
    EXPECT_TRUE(forms.empty());
    // No keys are queued; the browse must end without asking for one.
    EXPECT_EQ(hb.keysRead(), 0);
}

TEST_F(ViewAllTest, StartAfterEndListsNothingOffersTheAddFormThenEnds) {
    add(numbered(1));
    from = day(1, 1, 1999);
    to = day(1, 1, 1990);
    run(proc::VIEWALL);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].action, 1);
    // The existing item is outside the range, yet its number 1 is taken into account: numbering
    // looks at the whole file.
    EXPECT_EQ(forms[0].rin, 2);
    EXPECT_EQ(ACTIONCODE, 0);
}

// The form changes the total as it changes the file. Starting from three
// items of 100.00, 0.01 and 23.45 in 1995 (total 123.46), the bar on the
// first (ITEM 01, 100.00).
struct TotalCase {
    // One row of the table: the key pressed on the list, whether the form carries the request out,
    // the edit it makes first, and the total and names expected afterwards. The edit is ignored
    // when carriedOut is false.
    const char* name;
    KeyCode key;
    bool carriedOut;
    std::function<void()> edit;
    const char* total;
    std::vector<std::string> listed;
};

class RunningTotal : public ViewAllTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(RunningTotal, FollowsTheForm) {
    const TotalCase& c = GetParam();
    addAll({numbered(1, 10000), numbered(2, 1), numbered(3, 2345)});
    if (c.carriedOut)
        formDoes(c.edit);
    else
        form = [] {};
    // The first picture is taken before the key under test and shows the starting total. The last
    // one, before Esc, shows the list after the form has returned.
    keys({c.key, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(total(at(0)), "    123.46");
    EXPECT_EQ(total(last()), std::string(c.total));
    std::vector<std::string> want = c.listed;
    want.resize(10);
    EXPECT_EQ(names(last()), want);
}

// The totals follow from 100.00 + 0.01 + 23.45. Raising ITEM 01 to 150.33 gives 173.79, lowering
// it to 0.01 gives 23.47, and losing it by deletion or by a date outside the range gives 23.46. An
// added 0.99 gives 124.45.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningTotal,
    ::testing::Values(
        TotalCase{"CostRaised",
                  key::Enter,
                  true,
                  [] { HIF.ITEMCOST = Money(15033); },
                  "    173.79",
                  {"ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{"ChangedWithF10",
                  key::F10,
                  true,
                  [] { HIF.ITEMCOST = Money(1); },
                  "     23.47",
                  {"ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{
            "MovedOutOfTheRange", key::Enter, true, [] { HIF.PURCHASEDATE = 5; }, "     23.46", {"ITEM 02", "ITEM 03"}},
        TotalCase{"ChangeAbandoned", key::Enter, false, nullptr, "    123.46", {"ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{"Deleted", key::Del, true, nullptr, "     23.46", {"ITEM 02", "ITEM 03"}},
        TotalCase{"DeleteAbandoned", key::Del, false, nullptr, "    123.46", {"ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{"Added",
                  key::Ins,
                  true,
                  [] {
                      HIF.ITEMNAME = "ITEM 00";
                      // dayNumber is called directly because day() is a protected member of the
                      // fixture and cannot be reached from this table at namespace scope.
                      HIF.PURCHASEDATE = dayNumber(2, 2, 1995).value();
                      HIF.ITEMCOST = Money(99);
                  },
                  "    124.45",
                  {"ITEM 00", "ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{"AddedOutsideTheRange",
                  key::Ins,
                  true,
                  [] {
                      // No purchase date is set, so the new record keeps the one from the cleared
                      // record, outside the range. It is added to the file but must neither be
                      // listed nor counted.
                      HIF.ITEMNAME = "ITEM 00";
                      HIF.ITEMCOST = Money(99);
                  },
                  "    123.46",
                  {"ITEM 01", "ITEM 02", "ITEM 03"}},
        TotalCase{"AddAbandoned", key::Ins, false, nullptr, "    123.46", {"ITEM 01", "ITEM 02", "ITEM 03"}}),
    CaseName());

// ---- Numbering ---------------------------------------------------------------

struct NumberCase {
    // The numbers already in the file and the one the next new item must get.
    const char* name;
    std::vector<int> numbers;  // the items there are
    std::int32_t next;
};

class Numbering : public ViewAllTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(Numbering, OneAboveTheHighest) {
    // Each number is passed explicitly, so the file can have gaps that counting records would
    // hide.
    for (int n : GetParam().numbers) add(numbered(n), n);
    // The date puts the new item in range. In the empty case the list is therefore no longer empty
    // after the first form, and Ins then opens a second one.
    formDoes([] {
        HIF.ITEMNAME = "NEW";
        HIF.PURCHASEDATE = day(1, 1, 1995);
    });
    keys({key::Ins, key::Esc});  // an empty list opens the form by itself first
    run(proc::VIEWALL);
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms[0].action, 1);
    EXPECT_EQ(forms[0].rin, GetParam().next);
    // The browse clears the record before it calls the form. The name was noted before the edit
    // wrote "NEW" into it.
    EXPECT_EQ(forms[0].name, std::string(25, ' ')) << "a cleared record";
    if (GetParam().numbers.empty()) {
        ASSERT_EQ(forms.size(), 2u);
        // The first new item was stored as number 1, so the second must be 2.
        EXPECT_EQ(forms[1].rin, 2);
    }
}

// The cases tell the highest number from the record count. With 1, 2, 4 and 5 there are four
// records, and count plus one would give 5, which is in use; the answer is 6. With 7 and 41 it is
// 42 and not 3.
INSTANTIATE_TEST_SUITE_P(Cases, Numbering,
                         ::testing::Values(NumberCase{"FirstItemEver", {}, 1},
                                           NumberCase{"AfterFive", {1, 2, 3, 4, 5}, 6},
                                           NumberCase{"HighestDeleted", {1, 2, 3, 4}, 5},
                                           NumberCase{"GapBelowKept", {1, 2, 4, 5}, 6},
                                           NumberCase{"AfterFortyOne", {7, 41}, 42}),
                         CaseName());

TEST_F(ViewAllTest, AfterTheHighestIsDeletedItsNumberComesAgain) {
    for (int n = 1; n <= 5; ++n) add(numbered(n));
    formDoes([] {
        // The same action serves the deletion too, and the record to be deleted must stay as it
        // was read. The code can still be tested here because it is reset only after the edit.
        if (ACTIONCODE == 1) {
            HIF.ITEMNAME = "NEW";
            HIF.PURCHASEDATE = day(1, 1, 1995);
        }
    });
    keys({key::End, key::Del, key::Ins, key::Ins, key::Esc});  // deletes ITEM 05, adds two
    run(proc::VIEWALL);
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].rin, 5) << "ITEM 05 to delete";
    EXPECT_EQ(forms[1].rin, 5);
    EXPECT_EQ(forms[2].rin, 6);
}

// ---- Deleting: where the bar lands ------------------------------------------------

TEST_F(ViewAllTest, DeletingKeepsTheRowOrFallsBackToTheFirst) {
    addAll({numbered(1), numbered(2), numbered(3)});
    formDoes(nullptr);
    // Picture 2 is taken before the second Del, when ITEM 02 is gone and the bar is on ITEM 03.
    // That Del then removes ITEM 03, leaving no item on row 2, and the bar goes to row 1.
    keys({key::Down, key::Del, key::Del, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(names(at(2)), rows({"ITEM 01", "ITEM 03"}));
    EXPECT_EQ(bar(at(2)), 2) << "on the same row, now the item that followed";
    EXPECT_EQ(names(last()), rows({"ITEM 01"}));
    EXPECT_EQ(bar(last()), 1) << "the last row went blank";
    EXPECT_EQ(total(last()), "      1.00");
}

// ---- F5 and F1 -----------------------------------------------------------------------

TEST_F(ViewAllTest, PrintListGetsTheHighlightedItemAndTheListComesBack) {
    addAll({numbered(1), numbered(2)});
    // The first Esc closes the help page that F1 opened, the second leaves the browse.
    keys({key::Down, key::F5, key::F1, key::Esc, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(printed, std::vector<std::string>{"ITEM 02"});
    EXPECT_EQ(names(last()), rows({"ITEM 01", "ITEM 02"})) << "redrawn over the help page";
    EXPECT_EQ(bar(last()), 2);
    EXPECT_TRUE(forms.empty());
}

TEST_F(ViewAllTest, CtrlEscFromTheDateDialogKeepsTheRangeHeld) {
    addAll({numbered(1)});
    datesClosedBy = key::CtrlEsc;
    HTF.STARTDATE = day(1, 1, 1995);
    HTF.ENDDATE = day(12, 31, 1995);
    from = to = 0;  // what the dialog would have set
    registerProcedure(proc::ASKDATES, [] { rt().lastKey = key::CtrlEsc; });
    keys({key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(names(last()), rows({"ITEM 01"}));
}

// ---- The name locator ----------------------------------------------------------------

class Locator : public ViewAllTest {
protected:
    void SetUp() override {
        ViewAllTest::SetUp();
        // Seventeen items in all with the ten ZOO ones. The two TVs differ only in location and
        // are added in reverse, so the list must put DEN before KITCHEN. TV STAND comes before TVA
        // because a blank sorts below a letter.
        addAll({{"APPLE", "", "", day(1, 1, 1995), 1},
                {"TABLE", "", "GARAGE", day(1, 1, 1995), 1},
                {"TV", "", "KITCHEN", day(1, 1, 1995), 1},
                {"TV", "", "DEN", day(1, 1, 1995), 1},
                {"TV STAND", "", "", day(1, 1, 1995), 1},
                {"TVA", "", "", day(1, 1, 1995), 1},
                {"ZEBRA", "", "", day(1, 1, 1995), 1}});
        for (int n = 1; n <= 10; ++n)
            add({std::string("ZOO ") + char('0' + n / 10) + char('0' + n % 10), "", "", day(1, 1, 1995), 1});
    }
    // Fills a page up to ten rows with ZOO 01, ZOO 02 and so on, the names that follow ZEBRA. With
    // an empty start it gives ZOO 01 to ZOO 10, the last page of the file.
    static std::vector<std::string> startingWith(std::vector<std::string> first) {
        for (int n = 1; first.size() < 10; ++n)
            first.push_back(std::string("ZOO ") + char('0' + n / 10) + char('0' + n % 10));
        return first;
    }
    // Queues keys when the program has asked for a key `calls` times (a
    // pause in the typing: the locator's wait runs out first).
    void later(int calls, Keys ks) {
        hb.onRead = [this, calls, ks, n = 0](int) mutable {
            // The hook takes the picture itself, and does so before queueing anything. It counts
            // reads from 1, while at() counts pictures from 0, so the read that brings the keys in
            // is picture calls - 1.
            shots.push_back(hb.screen());
            if (++n == calls) keys(ks);
        };
    }
};

TEST_F(Locator, TypedQuicklySearchesOnceForTheWholeName) {
    keys({'t', 'v', key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(names(at(1))[0], "APPLE") << "no search while typing goes on";
    EXPECT_EQ(names(last()), startingWith({"TV", "TV", "TV STAND", "TVA", "ZEBRA"}));
    // Of the two TVs the search must stop at the first in list order, the one in the DEN.
    EXPECT_EQ(textAt(last(), 9, 56, 20), "DEN");
    EXPECT_EQ(bar(last()), 1);
    // The locator keeps the letters as typed; only the search ignores their case.
    EXPECT_EQ(locator(last()), "tv                       ");
}

TEST_F(Locator, APauseSearchesWhatWasTypedSoFar) {
    keys({'T'});
    later(3, {'V', key::Esc});  // 1: T, 2: the wait runs out, 3: the next key
    run(proc::VIEWALL);
    // Picture 2 belongs to the third read, after the wait has run out: the page starts at TABLE,
    // the first name not below T.
    EXPECT_EQ(names(at(2)), startingWith({"TABLE", "TV", "TV", "TV STAND", "TVA", "ZEBRA"}));
    EXPECT_EQ(names(last()), startingWith({"TV", "TV", "TV STAND", "TVA", "ZEBRA"}));
}

TEST_F(Locator, BeyondEveryNameFindsTheLastItem) {
    keys({'z', 'z', 'z', key::Esc});
    run(proc::VIEWALL);
    // No name is at or above ZZZ, so the last page is shown with the bar on its tenth row, ZOO 10.
    EXPECT_EQ(names(last()), startingWith({}));
    EXPECT_EQ(bar(last()), 10);
}

TEST_F(Locator, TheTwentySixthCharacterIsIgnored) {
    // T and V followed by A to X, 26 characters, one more than the locator holds. The X is
    // dropped.
    const std::string typed = "TVABCDEFGHIJKLMNOPQRSTUVWX";
    type(typed);
    keys({key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(locator(last()), typed.substr(0, 25));
    EXPECT_EQ(names(last())[0], "ZEBRA") << "TVA sorts below TVAB...";
}

TEST_F(Locator, BackspaceShortensAndOtherKeysBlank) {
    keys({'t', 'v', 'x', key::Backspace});
    // Keys that arrive during the wait after the Backspace; Right only
    // beeps on the list, which then shows the search for TV.
    later(5, {key::Right, key::PgDn, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(locator(at(5)), "tv                       ");
    EXPECT_EQ(names(at(5))[0], "TV");
    EXPECT_EQ(bar(at(5)), 1);
    EXPECT_EQ(locator(last()), std::string(25, ' ')) << "PgDn blanked it";
    // The page for TV ends at ZOO 05 with five items left, so PgDn shows the last full page, which
    // begins at ZOO 01.
    EXPECT_EQ(names(last())[0], "ZOO 01") << "and paged";
}

// A navigation key is not lost to a character typed right after it: it
// has been acted on before that key is read.
TEST_F(Locator, AKeyTypedRightAfterANavigationKeyComesAfterIt) {
    for (int n = 1; n <= 15; ++n) add(numbered(n));
    keys({key::PgDn, key::Backspace, key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(names(last())[0], "ITEM 10") << "PgDn paged";
    keys({key::PgDn, 'z', key::Esc});
    run(proc::VIEWALL);
    EXPECT_EQ(names(at(1))[0], "ITEM 10") << "PgDn paged before z was read";
    EXPECT_EQ(names(last()), startingWith({"ZEBRA"})) << "and z was searched after it";
}

// The keys that move the bar past the page act at once: no part of the
// half-second pause is spent on them (the clock stands still from the key
// to the next read), while a typed name still waits once and is searched
// once.
struct NavigationCase {
    const char* name;
    Keys before;  // to the place the key starts from
    KeyCode key;
    const char* first;  // the first row afterwards, and the bar's row
    int bar;
};

class Navigation : public Locator, public ::testing::WithParamInterface<NavigationCase> {
protected:
    // Gives the program each key only when it asks for one, as a user
    // who presses keys slowly would, and notes the clock at each ask.
    void slowly(const Keys& ks) {
        hb.onRead = [this, ks, next = std::size_t(0)](int) mutable {
            shots.push_back(hb.screen());
            clocks.push_back(rt().clock());
            if (hb.keysLeft() == 0 && next < ks.size()) hb.key(ks[next++]);
        };
    }
    std::vector<long> clocks;
};

TEST_P(Navigation, ActsWithoutThePause) {
    const NavigationCase& c = GetParam();
    Keys ks = c.before;
    ks.push_back(c.key);
    ks.push_back(key::Esc);
    slowly(ks);
    run(proc::VIEWALL);
    // One ask per key: no wait ran out in between.
    ASSERT_EQ(clocks.size(), ks.size()) << "a wait ran between the keys";
    EXPECT_EQ(clocks.back(), clocks.front()) << "the clock moved";
    const Cells& after = last();  // shown when Esc was asked for
    EXPECT_EQ(names(after)[0], c.first);
    EXPECT_EQ(bar(after), c.bar);
    EXPECT_EQ(locator(after), std::string(25, ' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, Navigation,
                         ::testing::Values(NavigationCase{"DownAtThePageEnd", {key::End}, key::Down, "TABLE", 10},
                                           NavigationCase{"PgDn", {}, key::PgDn, "ZOO 01", 1},
                                           NavigationCase{"CtrlPgDn", {}, key::CtrlPgDn, "ZOO 01", 10},
                                           NavigationCase{"CtrlPgUp", {key::CtrlPgDn}, key::CtrlPgUp, "APPLE", 1}),
                         CaseName());

TEST_F(Locator, ATypedNameStillWaitsOnceAndIsSearchedOnce) {
    std::vector<long> at;
    std::vector<std::string> firstRows;
    hb.onRead = [&](int) {
        shots.push_back(hb.screen());
        at.push_back(rt().clock());
        firstRows.push_back(textAt(hb.screen(), 9, 5, 25));
        if (at.size() == 3) keys({key::Esc});  // once typing has paused
    };
    keys({'t', 'v'});
    run(proc::VIEWALL);
    // Asks: t, v, the pause after v (nothing waiting: it runs out), Esc.
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[3] - at[0], 51) << "one pause, after the last character";
    EXPECT_EQ(firstRows, (std::vector<std::string>{"APPLE", "APPLE", "APPLE", "TV"}));
}

TEST_F(Locator, AfterAScrollTheLocationOfTheReadRecordCounts) {
    for (int n = 1; n <= 9; ++n) add({std::string("B") + char('0' + n), "", "", day(1, 1, 1995), 1});
    // APPLE, B1 to B9 on the first page; Down reads TABLE in the GARAGE.
    keys({key::End, key::Down});
    later(3, {'t', 'v', key::Esc});  // after a pause: 3 is the next ask after Down
    run(proc::VIEWALL);
    EXPECT_EQ(textAt(last(), 9, 5, 25), "TV");
    EXPECT_EQ(textAt(last(), 9, 56, 20), "KITCHEN") << "TV in the DEN sorts below the GARAGE that TABLE left";
}

TEST_F(Locator, TheCursorStandsAfterTheTypedName) {
    std::vector<std::pair<int, int>> cursor;  // where it stood at each key read
    // Replaces the hook that takes the pictures, so it has to take them as well as note the
    // cursor.
    hb.onRead = [&](int) {
        shots.push_back(hb.screen());
        cursor.push_back({rt().display.cursorRow(), rt().display.cursorCol()});
    };
    // Each key arrives during the wait after the one before it.
    keys({'t', 'v', key::Backspace, key::PgDn, key::CtrlEsc});
    run(proc::VIEWALL);
    // The column is 43 plus the number of characters typed: 43 when empty, 44 after t, 45 after v,
    // 44 after the Backspace, and 43 again once PgDn has blanked the locator.
    EXPECT_EQ(cursor, (std::vector<std::pair<int, int>>{{6, 43}, {6, 44}, {6, 45}, {6, 44}, {6, 43}}));
    EXPECT_EQ(ACTIONCODE, 0) << "Ctrl+Esc on the list left the browse";
    EXPECT_TRUE(forms.empty());
}

}  // namespace
}  // namespace dk::testing_support
