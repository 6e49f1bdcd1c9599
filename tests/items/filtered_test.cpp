// SPDX-License-Identifier: MIT
// The filtered item browses, reached from the property file menu with
// their own selection dialogs (the choices taken as the item buffer
// preselects them, the dates as they stand): each screen cell by cell, the
// selection by key range, date range and further tests, the total, paging,
// the empty list, the keys that call ITEMVIEW, TABLEHELP and the reports,
// and Ins, which does nothing.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/values.h"
#include "case_name.h"
#include "golden.h"
#include "items/filtered_procedures.h"
#include "items/session.h"
#include "menus/menus.h"
#include "reports/procedures.h"

namespace dk::testing_support {
namespace {

using golden::PrintTo;  // a case prints as its name

// ---- Recording stand-ins for ITEMVIEW and the reports -------------------------------

Day on(int month, int dayOfMonth, int year) { return dayNumber(month, dayOfMonth, year).value(); }

// Strips trailing blanks only. For a text of blanks alone find_last_not_of returns npos, npos + 1
// wraps to 0, and the erase then empties the string, so a blank item name leaves nothing after the
// space in the log entry.
std::string trimmed(std::string_view s) {
    std::string t(s);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

struct Calls {
    std::vector<std::string> log;
    std::function<void()> view;  // what ITEMVIEW does after it is logged
};
// One object for the whole test program, built on first use. It therefore outlives a test, and
// Filtered::SetUp must reset it, or a view that one test sets would act in the next.
Calls& calls() {
    static Calls c;
    return c;
}

const ProcedureName kReports[] = {proc::RPTCATEGORY,  proc::RPTLOCATION,  proc::RPTOWNER,   proc::RPTCATOWNER,
                                  proc::RPTCATLOCALE, proc::RPTOWNLOCALE, proc::RPTCOMBINED};

// The entry is logged before view runs, so it shows the ACTIONCODE and the item as the browse
// handed them over, not as view leaves them. "ITEMVIEW 2 HAMMER" thus proves both the action and
// that the highlighted item was in the buffer.
void registerStandIns() {
    registerProcedure(proc::ITEMVIEW, [] {
        calls().log.push_back("ITEMVIEW " + std::to_string(ACTIONCODE) + " " + trimmed(HIF.ITEMNAME.view()));
        if (calls().view) calls().view();
    });
    // The name is captured by value, as the registered procedure runs long after the loop variable
    // is gone.
    for (ProcedureName r : kReports)
        registerProcedure(r,
                          [r] { calls().log.push_back(std::string(r.view()) + " " + trimmed(HIF.ITEMNAME.view())); });
}

// ---- The members as the screens show them ------------------------------------------

struct Header {
    // Screen positions counted from 1. The window's left border stands in column 2, so character 3
    // of a head string (counted from 0) is column 5.
    int row, col;
    std::string_view value;
};

// Everything in which one browse differs from another. The expected screen, the number of keys to
// send and the places where the tests read values back are all worked out from this one record, so
// a wrong column here fails in several tests.
struct Member {
    const char* name;
    int menuItem;  // 2-8 on the property file menu
    // Enters needed for the list choices in the selection dialog. Two more take the dates, so a
    // member with 3 choices needs 5 Enters before its list appears.
    int choices;
    const char* report;
    // Both vectors must have the same length, since frame() walks them with one index. Their
    // length also moves the list: see listTop().
    std::vector<std::string> head, headInks;  // rows 4 to the headings
    std::vector<Header> header;
    int startCol, endCol;
    int nameCol, modelCol, thirdCol;  // thirdCol 0: none
    // The bar covers barWidth cells from barCol. With 4 and 73 it ends in column 76, just short of
    // the arrow in column 77.
    int barCol, barWidth;
    int arrowLeft, arrowRight;
    std::string_view label;
    int labelCol;
    // The sample items the member lists (name, model, third column) and
    // their total.
    std::vector<std::vector<std::string_view>> rows;
    std::string_view total;
};

const std::string kFrameLine = "╞═══════════════════════════════════════════════════════════════════════════╡";
const std::string kPlain = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws";
// A run of # marks a field. frame() turns it into blanks, and sampleScreen() writes the values
// over them: here the range value at column 5 and the dates at columns 56 and 69.
const std::string kCatRow = "│  #########################  items purchased between ######## and ######## │";
const std::string kCatInks = "wwwlllllllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwwwllllllllwws";
const std::string kOwnedBy = "│                     owned by  #########################                   │";
const std::string kOwnedByInks = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwlllllllllllllllllllllllllwwwwwwwwwwwwwwwwwwwws";

// Rows and totals follow from sampleItems() under the defaults of choose(). For ITEMLOCALE the
// items in GARAGE are DRILL 120.35, LAMP 30.00 and SAW 45.10, together 195.45. They stand in order
// of name, though SAW is added before LAMP. A change to the sample items means working these out
// again.
const Member kMembers[] = {
    {"ITEMCATS",
     2,
     1,
     "RPTCATEGORY",
     {kCatRow, kFrameLine, "│  Item NAME                    Model                 Location / Room       │"},
     {kCatInks, kPlain, kPlain},
     {{4, 5, "TOOLS"}},
     56,
     69,
     5,
     34,
     56,
     4,
     73,
     3,
     77,
     "Total Value this CATEGORY = $",
     38,
     {{"DRILL", "DW-100", "GARAGE"}, {"HAMMER", "H1", "ATTIC"}, {"SAW", "S-2", "GARAGE"}},
     "    178.44"},
    {"ITEMLOCALE",
     3,
     1,
     "RPTLOCATION",
     {"│      #################### items purchased between ######## & ########     │", kFrameLine,
      "│ Item Name                 Model                 Owner                     │"},
     {"wwwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwllllllllwwwwwws", kPlain, kPlain},
     {{4, 9, "GARAGE"}},
     54,
     65,
     4,
     30,
     52,
     4,
     73,
     3,
     77,
     "Total Item Value at this location = $",
     30,
     {{"DRILL", "DW-100", "ANN"}, {"LAMP", "L-7", "ANN"}, {"SAW", "S-2", "BEN"}},
     "    195.45"},
    {"ITEMOWNER",
     4,
     1,
     "RPTOWNER",
     {kCatRow, kFrameLine, "│  Item Name                   Model                  Location / Room       │"},
     {kCatInks, kPlain, kPlain},
     {{4, 5, "ANN"}},
     56,
     69,
     5,
     33,
     56,
     4,
     73,
     3,
     77,
     "Total Item Value for this owner = $",
     32,
     {{"DRILL", "DW-100", "GARAGE"}, {"HAMMER", "H1", "ATTIC"}, {"LAMP", "L-7", "GARAGE"}},
     "    163.34"},
    {"ITEMCATOWN",
     5,
     2,
     "RPTCATOWNER",
     {kCatRow, kOwnedBy, kFrameLine, "│  Item NAME                    Model                 Location / Room       │"},
     {kCatInks, kOwnedByInks, kPlain, kPlain},
     {{4, 5, "TOOLS"}, {5, 34, "ANN"}},
     56,
     69,
     5,
     34,
     56,
     4,
     73,
     3,
     77,
     "Total Value this list = $",
     42,
     {{"DRILL", "DW-100", "GARAGE"}, {"HAMMER", "H1", "ATTIC"}},
     "    133.34"},
    {"ITEMCATLOC",
     6,
     2,
     "RPTCATLOCALE",
     {kCatRow, "│                        in the  ####################                       │", kFrameLine,
      "│  Item NAME                 Model                Owner                     │"},
     {kCatInks, "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwws", kPlain, kPlain},
     {{4, 5, "TOOLS"}, {5, 35, "GARAGE"}},
     56,
     69,
     5,
     31,
     52,
     5,
     72,
     3,
     77,
     "Total Value this list = $",
     42,
     {{"DRILL", "DW-100", "ANN"}, {"SAW", "S-2", "BEN"}},
     "    165.45"},
    {"ITEMOWNLOC",
     7,
     2,
     "RPTOWNLOCALE",
     {"│     #################### items purchased between ######## and ########    │", kOwnedBy, kFrameLine,
      "│  Item NAME                 Model                Category                  │"},
     {"wwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwwwllllllllwwwwws", kOwnedByInks, kPlain, kPlain},
     {{4, 8, "GARAGE"}, {5, 34, "ANN"}},
     53,
     66,
     5,
     31,
     52,
     5,
     72,
     3,
     77,
     "Total Value this list = $",
     42,
     {{"DRILL", "DW-100", "TOOLS"}, {"LAMP", "L-7", "FURNITURE"}},
     "    150.35"},
    {"ITEMCOMBINED",
     8,
     3,
     "RPTCOMBINED",
     {kCatRow, "│  owned by  ######################### in the  ####################         │", kFrameLine,
      "│             Item NAME                    Model                            │"},
     {kCatInks, "wwwwwwwwwwwwwlllllllllllllllllllllllllwwwwwwwwwllllllllllllllllllllwwwwwwwwwws", kPlain, kPlain},
     {{4, 5, "TOOLS"}, {5, 15, "ANN"}, {5, 49, "GARAGE"}},
     56,
     69,
     16,
     45,
     0,
     15,
     51,
     13,
     67,
     "Total Value this list = $",
     42,
     {{"DRILL", "DW-100"}},
     "    120.35"},
};

const Member& member(std::string_view name) {
    for (const Member& m : kMembers)
        if (name == m.name) return m;
    // A mistyped member name in a case table ends the test with an exception instead of testing
    // some other browse.
    throw std::logic_error("no such member");
}

// The head starts on row 4 and the list ends on row 18 whatever the head's height. Three head
// lines give a list from row 7 with 12 rows, four give one from row 8 with 11 rows.
int listTop(const Member& m) { return 4 + int(m.head.size()); }

// w window, y yellow on red, k yellow on black, l list and values, s
// shadow, z shadow corners, b the highlight bar.
const std::vector<golden::Ink> kLegend = {{'w', 0x4F}, {'y', 0x4E}, {'k', 0x0E}, {'l', 0x70},
                                          {'s', 0x08}, {'z', 0x00}, {'b', 0x07}};

// The screen with no list rows filled, the header values left out.
golden::Screen frame(const Member& m) {
    // The window's corner is at row 2, column 2, so the border is row 2, the key line row 3 and
    // the head starts on row 4. Lines are added strictly from the top down, as a line's row is
    // simply its place in the vector.
    golden::Screen g{2, 2, {}, {}, kLegend};
    // Text and inks go in together so that the two vectors stay in step line by line.
    auto add = [&g](std::string text, std::string inks) {
        g.text.push_back(std::move(text));
        g.attrs.push_back(std::move(inks));
    };
    add("╒═══════════════════════════════════════════════════════════════════════════╕",
        "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwz");
    add("│ F-1 = HELP                                                     ESC = EXIT │",
        "wyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyws");
    for (std::size_t i = 0; i < m.head.size(); ++i) add(m.head[i], m.headInks[i]);
    // As many blank list lines as reach row 18, which keeps the rule below on row 19 and the total
    // on row 22 for both head heights.
    for (int r = listTop(m); r <= 18; ++r)
        add("│                                                                           │",
            "wlllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllls");
    add(kFrameLine, kPlain);
    add("│                 HIGHLIGHT and press ENTER to VIEW/EDIT record             │",
        "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws");
    add("│                  HIGHLIGHT and press DELETE to DELETE record              │",
        "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws");
    add("│ F-5 = PRINT list                                               ########## │",
        "wkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkllllllllllkws");
    add("╘═══════════════════════════════════════════════════════════════════════════╛", kPlain);
    // Row 24 has inks but no text: it is the shadow below the window.
    add("", "zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss");
    // The fields show blanks until they are given values.
    for (std::string& t : g.text)
        for (std::size_t p; (p = t.find('#')) != std::string::npos;) t[p] = ' ';
    // The arrows mark the first and last list rows, in columns outside the bar, so sampleScreen()
    // can colour the bar later without touching them.
    g = golden::withText(g, listTop(m), m.arrowLeft, "↑");
    g = golden::withText(g, listTop(m), m.arrowRight, "↑");
    g = golden::withText(g, 18, m.arrowLeft, "↓");
    g = golden::withText(g, 18, m.arrowRight, "↓");
    return golden::withText(g, 22, m.labelCol, m.label);
}

// The screen listing the sample items, the bar on the first row.
golden::Screen sampleScreen(const Member& m) {
    golden::Screen g = frame(m);
    for (const Header& h : m.header) g = golden::withText(g, h.row, h.col, h.value);
    g = golden::withText(g, 4, m.startCol, " 1/01/90");
    g = golden::withText(g, 4, m.endCol, "12/31/95");
    g = golden::withText(g, 22, 67, m.total);
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        const int row = listTop(m) + int(i);
        const std::vector<int> cols{m.nameCol, m.modelCol, m.thirdCol};
        // The loop runs over the values the row has, not over the columns. ITEMCOMBINED gives only
        // name and model, so its thirdCol of 0 is never used as a position.
        for (std::size_t c = 0; c < m.rows[i].size(); ++c) g = golden::withText(g, row, cols[c], m.rows[i][c]);
    }
    return golden::withInk(g, listTop(m), m.barCol, m.barWidth, {'b', 0x07});
}

// ---- The fixture -------------------------------------------------------------------------

struct Item {
    // These are views, not copies: the strings they point to must live and stay in place until
    // addItems() has run. Literals do; built names need care, as in the paging test.
    std::string_view name, model, category, owner, location;
    Day bought;
    std::int64_t cents;
};

// Tests choose the buffers, queue keys, run a procedure and then look at the recorded screens.
// at(n) is the screen on which key n, counted from 0, was read, and last() the final one, so the
// screen indexes in the tests are counts of the keys sent before.
class Filtered : public ItemSession {
protected:
    void SetUp() override {
        ItemSession::SetUp();
        ITEMFILE.CREATE();
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs on
        // an item file that could not be created.
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        registerMenus();
        registerFilteredBrowses();
        // Comes after the browses are registered. PrintedFromBrowse relies on the same rule, that
        // a later registration takes the place of an earlier one, to bring the real reports back.
        registerStandIns();
        // Clears the log and the view left by the test before.
        calls() = {};
        fillLookups();
        add(kCategories, "FURNITURE");
        // The key scripts count on a dialog coming first. If none were registered, its Enters
        // would reach the browse itself and the failures would be hard to read, so two dialogs are
        // checked here.
        ASSERT_TRUE(procedureExists(proc::ASKCATEGORY) && procedureExists(proc::ASKCOMBINED))
            << "the selection dialogs";
    }

    static void addItems(const std::vector<Item>& items) {
        for (const Item& i : items) {
            // Without this, fields that Item does not carry would keep what the item before left
            // in the buffer.
            ITEMFILE.CLEAR();
            HIF.ITEMNAME = i.name;
            HIF.ITEMMODEL = i.model;
            HIF.ITEMCATEGORY = i.category;
            HIF.OWNERNAME = i.owner;
            HIF.ITEMLOCATION = i.location;
            HIF.PURCHASEDATE = i.bought;
            HIF.ITEMCOST = Money(i.cents);
            // Numbers run on from the records already stored, so a second call in one test does
            // not repeat a number: after the five sample items the next one gets 6.
            HIF.RIN = std::int32_t(ITEMFILE.RECORDS() + 1);
            ITEMFILE.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
    }
    // Chosen so that the selections differ: BEN owns one of the tools, HAMMER is the only tool
    // outside GARAGE, LAMP is no tool, and VASE matches none of the default choices and must not
    // show up in a list.
    static std::vector<Item> sampleItems() {
        return {
            {"DRILL", "DW-100", "TOOLS", "ANN", "GARAGE", on(3, 7, 93), 12035},
            {"SAW", "S-2", "TOOLS", "BEN", "GARAGE", on(1, 15, 92), 4510},
            {"HAMMER", "H1", "TOOLS", "ANN", "ATTIC", on(6, 1, 91), 1299},
            {"LAMP", "L-7", "FURNITURE", "ANN", "GARAGE", on(2, 2, 94), 3000},
            {"VASE", "V", "APPLIANCES", "CAROL", "BATH", on(2, 2, 94), 999},
        };
    }

    // What the dialogs preselect (the item buffer) and the date range.
    static void choose(std::string_view category = "TOOLS", std::string_view owner = "ANN",
                       std::string_view location = "GARAGE", Day from = on(1, 1, 90), Day to = on(12, 31, 95)) {
        // Clearing first leaves only the three chosen values in the item buffer, so nothing from
        // the item added last can be preselected.
        ITEMFILE.CLEAR();
        HIF.ITEMCATEGORY = category;
        HIF.OWNERNAME = owner;
        HIF.ITEMLOCATION = location;
        HTF.STARTDATE = from;
        HTF.ENDDATE = to;
    }

    // The keys that take the dialog's choices and dates as they stand.
    static Keys dialogKeys(const Member& m) { return Keys(std::size_t(m.choices + 2), key::Enter); }

    // From the property file menu: the member's item, its dialog, the
    // browse keys, then Esc out of the menu. Returns the index of the
    // first screen of the browse; the menu's screen is at index - 1 - choices - 2.
    std::size_t fromMenu(const Member& m, const Keys& browse) {
        // The menu starts on its first item, so item n takes n - 1 Downs and an Enter. For
        // ITEMCATS that is 2 keys, then 3 for the dialog: the browse first shows on screen 5, and
        // screen 1 is the menu with the item highlighted.
        Keys ks(std::size_t(m.menuItem - 1), key::Down);
        ks.push_back(key::Enter);
        const Keys d = dialogKeys(m);
        ks.insert(ks.end(), d.begin(), d.end());
        ks.insert(ks.end(), browse.begin(), browse.end());
        ks.push_back(key::Esc);
        keys(ks);
        run(proc::INVENTORY);
        return std::size_t(m.menuItem) + d.size();
    }
    // The browse called directly.
    void direct(const Member& m, const Keys& browse) {
        // The second call adds to the keys queued by the first. With no menu keys in front, the
        // first screen of the browse has the index choices + 2.
        keys(dialogKeys(m));
        keys(browse);
        run(ProcedureName{m.name});
    }

    // The names on the list rows of a screen.
    static std::vector<std::string> names(const Cells& c, const Member& m) {
        // Blank rows are dropped at the end only. A blank row between two items stays in the
        // result as an empty name, so a gap in the list fails the comparison.
        std::vector<std::string> out;
        for (int r = listTop(m); r <= 18; ++r) out.push_back(textAt(c, r, m.nameCol, 25));
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    // Offset 66 is screen column 67, where sampleScreen() puts the total.
    static std::string total(const Cells& c) { return rowOf(c, 22).substr(66, 10); }
    // Counts from 1 at the top of the list, and gives 0 when no row has the bar's attribute in the
    // bar's first column.
    static int barRow(const Cells& c, const Member& m) {
        for (int r = listTop(m); r <= 18; ++r)
            if (attrAt(c, r, m.barCol) == 0x07) return r - listTop(m) + 1;
        return 0;
    }
};

// ---- Each screen, F5, and back to the menu ------------------------------------------

class FilteredScreen : public Filtered, public ::testing::WithParamInterface<Member> {};

TEST_P(FilteredScreen, ListsTheSelectionOverTheMenuAndPrintsIt) {
    const Member& m = GetParam();
    addItems(sampleItems());
    choose();
    // F5 and the first Esc go to the browse, and fromMenu() adds the Esc that leaves the menu. The
    // three screens from first on are the list, the list after the report, and the menu again.
    const std::size_t first = fromMenu(m, {key::F5, key::Esc});
    const std::size_t menu = first - std::size_t(m.choices) - 3;
    EXPECT_TRUE(golden::matches(at(first), sampleScreen(m), &at(menu)));
    EXPECT_EQ(calls().log, std::vector<std::string>{std::string(m.report) + " DRILL"}) << "F5 on the first row";
    EXPECT_EQ(names(at(first + 1), m), names(at(first), m)) << "the list after the report";
    EXPECT_EQ(at(first + 2), at(menu)) << "back on the menu as it was";
    EXPECT_EQ(ACTIONCODE, 0);
}

INSTANTIATE_TEST_SUITE_P(Members, FilteredScreen, ::testing::ValuesIn(kMembers), CaseName());

// ---- What is selected, and the total ---------------------------------------------------

struct Selection {
    const char* name;
    const char* member;
    std::vector<Item> items;
    // Both ends belong to the range: an item bought on either day is listed.
    Day from, to;
    std::vector<std::string> listed;
    std::string_view total;
};

const Day kFrom = on(1, 1, 90), kTo = on(12, 31, 95);

// Most amounts are distinct powers of two times a unit, so a wrong total tells which item slipped
// in or was missed. In the date range case B and C give 2 + 4 = 6 cents; letting D in as well
// would give 14. "ANN " with a trailing blank matches ANN in the owner case, as the fields are
// padded with blanks.
const Selection kSelections[] = {
    {"NextCategoryNeverShows",
     "ITEMCATS",
     {{"DRILL", "", "TOOLS", "ANN", "GARAGE", on(3, 7, 93), 100},
      {"ZEBRA", "", "TOOLS", "ANN", "GARAGE", on(3, 7, 99), 200},
      {"ANVIL", "", "TOYS", "ANN", "GARAGE", on(3, 7, 93), 400},
      {"AXE", "", "TOOL", "ANN", "GARAGE", on(3, 7, 93), 800}},
     kFrom,
     kTo,
     {"DRILL"},
     "      1.00"},
    {"DateRangeIncludesBothEnds",
     "ITEMCATS",
     {{"A", "", "TOOLS", "ANN", "GARAGE", on(12, 31, 89), 1},
      {"B", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 90), 2},
      {"C", "", "TOOLS", "ANN", "GARAGE", on(12, 31, 95), 4},
      {"D", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 96), 8},
      {"E", "", "TOOLS", "ANN", "GARAGE", 0, 16}},
     kFrom,
     kTo,
     {"B", "C"},
     "      0.06"},
    {"OddCentsAddUpExactly",
     "ITEMOWNER",
     {{"A", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 10},
      {"B", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 20},
      {"C", "", "FURNITURE", "ANN", "ATTIC", on(1, 1, 91), 7},
      {"D", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 123455},
      {"E", "", "TOOLS", "BEN", "GARAGE", on(1, 1, 91), 3}},
     kFrom,
     kTo,
     {"A", "B", "C", "D"},
     "  1,234.92"},
    {"OtherOwnersAreSkipped",
     "ITEMCATOWN",
     {{"A", "", "TOOLS", "BEN", "GARAGE", on(1, 1, 91), 100},
      {"B", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "CAROL", "GARAGE", on(1, 1, 91), 400},
      {"D", "", "FURNITURE", "ANN", "GARAGE", on(1, 1, 91), 800}},
     kFrom,
     kTo,
     {"B"},
     "      2.00"},
    {"OtherCategoriesInTheLocationAreSkipped",
     "ITEMCATLOC",
     {{"A", "", "TOOLS", "BEN", "GARAGE", on(1, 1, 91), 100},
      {"B", "", "FURNITURE", "ANN", "GARAGE", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "CAROL", "ATTIC", on(1, 1, 91), 400},
      {"D", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 96), 800}},
     kFrom,
     kTo,
     {"A"},
     "      1.00"},
    {"OwnerAndLocationMustBothMatch",
     "ITEMCOMBINED",
     {{"A", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 100},
      {"B", "", "TOOLS", "ANN", "ATTIC", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "BEN", "GARAGE", on(1, 1, 91), 400},
      {"D", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 92), 801}},
     kFrom,
     kTo,
     {"A", "D"},
     "      9.01"},
    // The key orders letters without regard to case, so the list does.
    {"CaseOfTheRangeValueDoesNotMatter",
     "ITEMCATS",
     {{"A", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 100},
      {"B", "", "tools", "ANN", "GARAGE", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 400}},
     kFrom,
     kTo,
     {"A", "B", "C"},
     "      7.00"},
    // The further selections compare byte for byte: case counts there.
    {"TheOwnerTestMindsCase",
     "ITEMCATOWN",
     {{"A", "", "TOOLS", "ann", "GARAGE", on(1, 1, 91), 100},
      {"B", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "ANN ", "GARAGE", on(1, 1, 91), 400}},
     kFrom,
     kTo,
     {"B", "C"},
     "      6.00"},
    {"TheLocationTestMindsCase",
     "ITEMCOMBINED",
     {{"A", "", "TOOLS", "ANN", "garage", on(1, 1, 91), 100},
      {"B", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 200},
      {"C", "", "TOOLS", "Ann", "GARAGE", on(1, 1, 91), 400}},
     kFrom,
     kTo,
     {"B"},
     "      2.00"},
};

class FilteredSelection : public Filtered, public ::testing::WithParamInterface<Selection> {};

TEST_P(FilteredSelection, ListsAndTotalsExactlyTheSelectedItems) {
    const Selection& s = GetParam();
    const Member& m = member(s.member);
    addItems(s.items);
    choose("TOOLS", "ANN", "GARAGE", s.from, s.to);
    // Each selection fits on one page, so none of these keys may change the list or the total.
    // They are here to make the browse read past both ends of the selection, where an item just
    // outside it could slip in.
    const Keys paging{key::PgDn, key::CtrlPgDn, key::CtrlPgUp, key::PgUp, key::Up};
    Keys ks = paging;
    ks.push_back(key::Esc);
    direct(m, ks);
    // Whichever way the list pages, it holds the selection and nothing more.
    for (std::size_t i = 0; i <= paging.size(); ++i) {
        // One screen stands before the first paging key and one after each key, hence i up to and
        // including paging.size().
        const Cells& shown = at(std::size_t(m.choices + 2) + i);
        EXPECT_EQ(names(shown, m), s.listed) << "after " << i << " keys";
        EXPECT_EQ(total(shown), s.total);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilteredSelection, ::testing::ValuesIn(kSelections), CaseName());

// ---- Paging ---------------------------------------------------------------------------------

struct Paging {
    const char* name;
    const char* member;
    // Item numbers from 1, both ends included. The second PgDn does not show the remaining 25 to
    // 30 alone but a full last page: 30 - 12 + 1 = 19 to 30 with twelve rows, 20 to 30 with
    // eleven.
    std::vector<std::pair<int, int>> pages;  // first and last item after each key
    int barAtEnd;                            // the bar's row after End and Down
};

const Paging kPagings[] = {
    {"TwelveRows", "ITEMCATS", {{1, 12}, {13, 24}, {19, 30}, {19, 30}, {1, 12}}, 12},
    {"ElevenRows", "ITEMCATOWN", {{1, 11}, {12, 22}, {20, 30}, {20, 30}, {1, 11}}, 11},
};

class FilteredPaging : public Filtered, public ::testing::WithParamInterface<Paging> {};

TEST_P(FilteredPaging, ThirtyItemsPageByTheList) {
    const Paging& p = GetParam();
    const Member& m = member(p.member);
    std::vector<Item> items;
    std::vector<std::string> itemNames;
    // Two digits, so that the order of the texts is that of the numbers: "ITEM 02" comes before
    // "ITEM 10".
    for (int i = 1; i <= 30; ++i) itemNames.push_back(std::string("ITEM ") + char('0' + i / 10) + char('0' + i % 10));
    // A separate loop on purpose. The items hold views of these strings, and adding to itemNames
    // while they exist could move the strings and leave the views dangling.
    for (const std::string& n : itemNames) items.push_back({n, "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 1});
    // Sorts before the other names but lies in another category. If the key range let it through,
    // it would show in the list and make the total 0.31.
    items.push_back({"AAA", "", "TOYS", "ANN", "GARAGE", on(1, 1, 91), 1});  // the next category
    addItems(items);
    choose();
    direct(m, {key::PgDn, key::PgDn, key::End, key::Down, key::CtrlPgUp, key::Esc});
    const std::size_t first = std::size_t(m.choices + 2);
    // The screen after End alone, first + 3, is left out. The fourth page is looked at after End
    // and Down together, which proves that Down at the very end does not scroll either.
    const std::size_t shotOf[] = {first, first + 1, first + 2, first + 4, first + 5};
    for (std::size_t i = 0; i < p.pages.size(); ++i) {
        const auto [from, to] = p.pages[i];
        EXPECT_EQ(names(at(shotOf[i]), m),
                  std::vector<std::string>(itemNames.begin() + from - 1, itemNames.begin() + to))
            << "after key " << i;
    }
    EXPECT_EQ(barRow(at(first + 4), m), p.barAtEnd) << "Down on the last row of the last page does nothing";
    EXPECT_EQ(barRow(at(first + 5), m), 1);
    // Thirty items of one cent: the total covers the whole selection, not just the 11 or 12 items
    // on the first page.
    EXPECT_EQ(total(at(first)), "      0.30");
}

INSTANTIATE_TEST_SUITE_P(Cases, FilteredPaging, ::testing::ValuesIn(kPagings), CaseName());

// ---- The empty list ---------------------------------------------------------------------

struct Empty {
    const char* name;
    const char* member;
    std::vector<Item> items;
    KeyCode close;  // the key that closes the notice
    // The notice's answer as the caller finds it: Enter leaves 0, Esc leaves 5.
    int actionCode;
};

const Empty kEmpties[] = {
    {"NoItemOfTheCategoryEnter", "ITEMCATS", {{"A", "", "TOYS", "ANN", "GARAGE", on(1, 1, 91), 1}}, key::Enter, 0},
    {"NoItemOfTheCategoryEsc", "ITEMCATS", {{"A", "", "TOYS", "ANN", "GARAGE", on(1, 1, 91), 1}}, key::Esc, 5},
    {"AllOutsideTheDates", "ITEMLOCALE", {{"A", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 98), 1}}, key::Enter, 0},
    {"AllOwnedByOthers",
     "ITEMCATOWN",
     {{"A", "", "TOOLS", "BEN", "GARAGE", on(1, 1, 91), 1}, {"B", "", "TOOLS", "CAROL", "GARAGE", on(1, 1, 91), 1}},
     key::Esc,
     5},
};

class FilteredEmpty : public Filtered, public ::testing::WithParamInterface<Empty> {};

TEST_P(FilteredEmpty, ShowsTheNoticeAndReturnsItsAnswer) {
    const Empty& e = GetParam();
    const Member& m = member(e.member);
    addItems(e.items);
    choose();
    // Set beforehand so that a 5 found afterwards can only come from the run itself.
    ACTIONCODE = 0;
    // One key after the dialog is enough: the browse ends by itself once the notice is closed,
    // without a further Esc.
    direct(m, {e.close});
    EXPECT_TRUE(shows(last(), "NO  RECORD FOUND"));
    EXPECT_EQ(ACTIONCODE, e.actionCode);
    EXPECT_TRUE(calls().log.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FilteredEmpty, ::testing::ValuesIn(kEmpties), CaseName());

// ---- ITEMVIEW ---------------------------------------------------------------------------

struct Viewing {
    const char* name;
    Keys keys;  // up to the key that calls ITEMVIEW
    std::function<void()> view;
    // The number in an entry is the ACTIONCODE the browse passes: 2 to change the item, 3 to
    // delete it.
    std::vector<std::string> log;
    std::vector<std::string> listed;  // afterwards
    std::string_view total;
    int bar;
};

// Setting ACTIONCODE to 0 is how the form reports that it was completed. A view that leaves it as
// the browse set it stands for a form the user abandoned.
void done() { ACTIONCODE = 0; }
// PUT and DELETE in these helpers act on the current record, so they also depend on the browse
// having fetched the highlighted item before the call.
void changeCost() {
    HIF.ITEMCOST = Money(2000);
    ITEMFILE.PUT();
    done();
}
// The item stays in the file but leaves the selection, so the browse must take it off the list and
// its cost off the total, just as after a delete.
void moveOutOfRange() {
    HIF.PURCHASEDATE = on(1, 1, 99);
    ITEMFILE.PUT();
    done();
}
void deleteIt() {
    ITEMFILE.DELETE();
    done();
}

// The totals start from 178.44. Changing HAMMER from 12.99 to 20.00 gives 185.45, changing DRILL
// from 120.35 gives 78.09, and losing HAMMER gives 165.45 with the bar still on row 2, now SAW.
// The abandoned change puts one cent in the buffer without storing it, and the total must not
// follow.
const Viewing kViewings[] = {
    {"EnterChangesTheCost",
     {key::Down, key::Enter},
     changeCost,
     {"ITEMVIEW 2 HAMMER"},
     {"DRILL", "HAMMER", "SAW"},
     "    185.45",
     2},
    {"F10ChangesLikeEnter", {key::F10}, changeCost, {"ITEMVIEW 2 DRILL"}, {"DRILL", "HAMMER", "SAW"}, "     78.09", 1},
    {"AbandonedChangeKeepsAll",
     {key::Down, key::Enter},
     [] { HIF.ITEMCOST = Money(1); },
     {"ITEMVIEW 2 HAMMER"},
     {"DRILL", "HAMMER", "SAW"},
     "    178.44",
     2},
    {"ChangedOutOfTheDates",
     {key::Down, key::Enter},
     moveOutOfRange,
     {"ITEMVIEW 2 HAMMER"},
     {"DRILL", "SAW"},
     "    165.45",
     2},
    {"DelDeletes", {key::Down, key::Del}, deleteIt, {"ITEMVIEW 3 HAMMER"}, {"DRILL", "SAW"}, "    165.45", 2},
    {"AbandonedDeleteKeepsAll",
     {key::Down, key::Del},
     nullptr,
     {"ITEMVIEW 3 HAMMER"},
     {"DRILL", "HAMMER", "SAW"},
     "    178.44",
     2},
    {"InsDoesNothing", {key::Down, key::Ins}, nullptr, {}, {"DRILL", "HAMMER", "SAW"}, "    178.44", 2},
};

class FilteredView : public Filtered, public ::testing::WithParamInterface<Viewing> {};

TEST_P(FilteredView, KeepsListAndTotalInStep) {
    const Viewing& v = GetParam();
    const Member& m = member("ITEMCATS");
    addItems(sampleItems());
    choose();
    // Has to come after SetUp, which clears it.
    calls().view = v.view;
    Keys ks = v.keys;
    ks.push_back(key::Esc);
    direct(m, ks);
    EXPECT_EQ(calls().log, v.log);
    // The last screen is the one on which the closing Esc was read, so it shows the list after
    // ITEMVIEW has returned.
    EXPECT_EQ(names(last(), m), v.listed);
    EXPECT_EQ(total(last()), v.total);
    EXPECT_EQ(barRow(last(), m), v.bar);
    EXPECT_EQ(ACTIONCODE, 0) << "left as it was found";
}

INSTANTIATE_TEST_SUITE_P(Cases, FilteredView, ::testing::ValuesIn(kViewings), CaseName());

// A cost of a million or more (a file written by hand may hold one) stays
// in the running total through ITEMVIEW, and a total that fits only
// without its commas is shown without them.
TEST_F(Filtered, AHugeCostStaysInTheRunningTotal) {
    std::vector<Item> items = sampleItems();
    items[0].cents = 150000000;  // DRILL at 1,500,000.00
    addItems(items);
    choose();
    calls().view = [] {
        HIF.ITEMCOST = Money(200000000);
        ITEMFILE.PUT();
        done();
    };
    const Member& m = member("ITEMCATS");
    direct(m, {key::Enter, key::Esc});
    EXPECT_EQ(total(at(dialogKeys(m).size())), "1500058.09");
    EXPECT_EQ(total(last()), "2000058.09") << "2,000,000.00 + 12.99 + 45.10";
}

TEST_F(Filtered, DeletingTheOnlyItemShowsTheNoticeAndLeaves) {
    addItems({{"DRILL", "", "TOOLS", "ANN", "GARAGE", on(1, 1, 91), 100}});
    choose();
    calls().view = deleteIt;
    // Del runs the view that deletes the item, and Enter then closes the notice, which leaves
    // ACTIONCODE at 0. No key is needed to leave the browse.
    direct(member("ITEMCATS"), {key::Del, key::Enter});
    EXPECT_EQ(calls().log, std::vector<std::string>{"ITEMVIEW 3 DRILL"});
    EXPECT_TRUE(shows(last(), "NO  RECORD FOUND"));
    EXPECT_EQ(ACTIONCODE, 0);
}

// ITEMVIEW sets the owner buffer to the owner on its form: from then on
// the list of a category and owner selects by the new owner, and its
// header shows it.
TEST_F(Filtered, TheOwnerBufferThatItemViewLeavesSelectsFromThenOn) {
    addItems(sampleItems());
    choose();
    calls().view = [] {
        HIF.OWNERNAME = "BEN";
        ITEMFILE.PUT();
        HOF.OWNERNAME = "BEN";
        done();
    };
    const Member& m = member("ITEMCATOWN");
    direct(m, {key::Enter, key::Esc});
    EXPECT_EQ(names(last(), m), (std::vector<std::string>{"DRILL", "SAW"}));
    EXPECT_EQ(textAt(last(), 5, 34, 25), "BEN");
    // DRILL costs the same before and after, and the total stays that of the first listing, DRILL
    // and HAMMER. It is not added up from the rows now shown, which come to 165.45.
    EXPECT_EQ(total(last()), "    133.34");
}

// The list of a category looks its category up again on every pass: once
// it is gone from the category list the header is blank, whatever the
// category buffer holds; the list itself goes on with the chosen value.
TEST_F(Filtered, TheCategoryHeaderIsBlankOnceTheCategoryIsGone) {
    addItems(sampleItems());
    choose();
    calls().view = [] {
        // The key field is filled and the record fetched first, as DELETE needs a current record.
        // FURNITURE is put in the buffer afterwards so that a header taken from the buffer instead
        // of the lookup would show.
        HIC.CATEGORY = "TOOLS";
        ITEMCATS.GET(HIC.CATEGORIZE);
        ITEMCATS.DELETE();
        HIC.CATEGORY = "FURNITURE";
    };
    const Member& m = member("ITEMCATS");
    direct(m, {key::Enter, key::Esc});
    // The first screen of the browse still finds the category; only the pass after ITEMVIEW misses
    // it.
    EXPECT_EQ(textAt(at(std::size_t(m.choices + 2)), 4, 5, 25), "TOOLS");
    EXPECT_EQ(textAt(last(), 4, 5, 25), "");
    EXPECT_EQ(names(last(), m), (std::vector<std::string>{"DRILL", "HAMMER", "SAW"}));
}

// ---- TABLEHELP ----------------------------------------------------------------------------

TEST_F(Filtered, AfterTableHelpOnlyTheListRowsAreDrawnAgain) {
    addItems(sampleItems());
    choose();
    const Member& m = member("ITEMCATS");
    direct(m, {key::Down, key::F1, key::Esc, key::Esc});
    // The dialog takes choices + 2 keys, then Down and F1 follow, so the help stands on screen
    // choices + 4. The first Esc closes it and the second leaves the browse.
    const Cells& help = at(std::size_t(m.choices + 4));
    const Cells& after = last();
    ASSERT_TRUE(shows(help, "You cannot add a new record from this table."));
    EXPECT_EQ(names(after, m), (std::vector<std::string>{"DRILL", "HAMMER", "SAW"}));
    // The list starts on row 7 here, so row 8 is HAMMER and row 9 is SAW. Checking model and
    // location shows that whole rows are drawn again, not just the names.
    EXPECT_EQ(textAt(after, 8, 34, 20), "H1");
    EXPECT_EQ(textAt(after, 9, 56, 20), "GARAGE");
    EXPECT_EQ(barRow(after, m), 2) << "the bar where F1 was pressed";
    for (int r = 10; r <= 18; ++r) EXPECT_EQ(textAt(after, r, 4, 73), "") << "row " << r << " blanked";
    // Rows outside the list must still hold the text they had while the help was up, which shows
    // that nothing there was redrawn.
    for (int r : {1, 2, 3, 4, 5, 6, 19, 20, 21, 22, 23, 25}) EXPECT_EQ(rowOf(after, r), rowOf(help, r)) << "row " << r;
    EXPECT_TRUE(calls().log.empty());
}

// ---- Leaving the dialog -------------------------------------------------------------------

TEST_F(Filtered, EscInTheDialogLeavesTheBrowseAtOnce) {
    addItems(sampleItems());
    choose();
    // Screen 1 is the menu with the item highlighted, screen 2 the dialog, and screen 3 the menu
    // again after the first Esc. The second Esc leaves the menu.
    keys({key::Down, key::Enter, key::Esc, key::Esc});
    run(proc::INVENTORY);
    EXPECT_EQ(at(3), at(1)) << "the menu again, nothing listed";
    EXPECT_FALSE(shows(at(3), "NO  RECORD FOUND"));
}

// Ctrl+Esc abandons the dialog only; the browse lists what the buffers
// hold, here a category that is not (or no longer) in the category list,
// whose name the header therefore leaves blank.
TEST_F(Filtered, CtrlEscInTheDialogListsWhatTheBuffersHold) {
    addItems(sampleItems());
    addItems({{"CLOCK", "", "OLD", "ANN", "GARAGE", on(1, 1, 91), 500}});
    choose("OLD");
    const Member& m = member("ITEMCATS");
    // Ctrl+Esc ends the dialog with a single key, so the browse is already on screen 1 and
    // dialogKeys() cannot be used.
    keys({key::CtrlEsc, key::Esc});
    run(ProcedureName{m.name});
    EXPECT_EQ(names(at(1), m), std::vector<std::string>{"CLOCK"});
    EXPECT_EQ(textAt(at(1), 4, 5, 25), "");
    EXPECT_EQ(total(at(1)), "      5.00");
}

// ---- The printed list holds what the browse shows -----------------------------------------

// Items whose names differ only in case from the chosen TOOLS, GARAGE and
// ANN, and items just outside the selection: the range field compares
// without regard to case, the further tests byte for byte, in the browse
// and in the list it prints.
std::vector<Item> mixedCaseItems() {
    // By category alone, DRILL, SAW, HAMMER, PLANE, RASP, VISE and FILE are in; CHISEL is a day
    // too early and AWL is in TOOLSET. Asking for owner ANN as well leaves DRILL, HAMMER, PLANE
    // and VISE, and adding GARAGE leaves DRILL and HAMMER.
    return {
        {"DRILL", "", "TOOLS", "ANN", "GARAGE", on(3, 7, 93), 12035},
        {"SAW", "", "TOOLS", "BEN", "Garage", on(1, 15, 92), 4510},
        {"HAMMER", "", "Tools", "ANN", "GARAGE", on(6, 1, 91), 1299},
        {"LAMP", "", "FURNITURE", "Ann", "GARAGE", on(2, 2, 94), 3000},
        {"PLANE", "", "TOOLS", "ANN", "garage", on(5, 5, 95), 777},
        {"RASP", "", "tools", "Ann", "Garage", on(8, 8, 90), 1},
        {"CHISEL", "", "TOOLS", "ANN", "GARAGE", on(12, 31, 89), 500},
        {"VISE", "", "TOOLS", "ANN", "GARAGES", on(4, 4, 94), 250},
        {"AWL", "", "TOOLSET", "ANN", "GARAGE", on(4, 4, 94), 125},
        {"FILE", "", "TOOLS", "ANNE", "GARAGE", on(4, 4, 94), 64},
    };
}

// The items, count and total of a printed selection list: the item blocks
// stand between the rule that ends the page header and the one that
// starts the totals, each ending in a rule of dashes.
struct PrintedList {
    std::vector<std::string> names;
    std::string count, total;
};

// Works on whole lines, with carriage returns dropped and a last line without a newline kept. If
// no totals line is found, count and total stay empty and the comparisons in the test fail.
PrintedList printedList(const std::string& printed) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : printed) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    const std::string doubleRule = "   " + std::string(76, '='), dashRule = "   " + std::string(76, '-');
    PrintedList p;
    int rules = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == doubleRule) ++rules;
        // The name stands two lines above the rule that closes its block, from offset 3 and 25
        // wide. The test on i keeps the unsigned i - 2 from wrapping. Dashes before the first
        // double rule or after the second are not item blocks.
        if (rules == 1 && lines[i] == dashRule && i >= 2) p.names.push_back(trimmed(lines[i - 2].substr(3, 25)));
        // rfind from position 0 matches only at the start of the line. The widths cut out, 7 and
        // 10, are those of the formatted count and of the total on the screen, so the texts can be
        // compared as they are.
        if (lines[i].rfind("   Total items on this list...", 0) == 0) {
            p.count = lines[i].substr(30, 7);
            p.total = lines[i].substr(69, 10);
        }
    }
    return p;
}

class PrintedFromBrowse : public Filtered, public ::testing::WithParamInterface<Member> {
protected:
    void SetUp() override {
        Filtered::SetUp();
        registerReportProcedures();  // the lists themselves, not the stand-ins
    }
};

TEST_P(PrintedFromBrowse, HoldsTheItemsAndTheTotalThatTheBrowseShows) {
    const Member& m = GetParam();
    addItems(mixedCaseItems());
    choose("TOOLS", "ANN", "GARAGE", on(1, 1, 90), on(12, 31, 95));
    // F5 on the first row prints the list; the browse, back, is left with Esc.
    const int keysBeforeBack = m.choices + 3;
    // The hook in place is copied before it is replaced and is still called first at each read, so
    // its own work goes on.
    const auto shoot = hb.onRead;
    hb.onRead = [this, shoot, keysBeforeBack](int read) {
        shoot(read);
        if (read == keysBeforeBack) hb.key(key::Esc);
    };
    direct(m, {key::F5});
    const Cells& shown = at(std::size_t(m.choices + 2));
    const std::vector<std::string> listed = names(shown, m);
    // Two empty lists would be equal, so without this a browse and a report that both select
    // nothing would pass.
    ASSERT_FALSE(listed.empty());
    const PrintedList printed = printedList(hb.printed);
    EXPECT_EQ(printed.names, listed);
    EXPECT_EQ(printed.total, total(shown));
    EXPECT_EQ(printed.count, formatNumber(Picture::parse("@N7"), std::int64_t(listed.size())));
}

// No name generator is given, so the framework numbers these cases from 0 in the order of
// kMembers.
INSTANTIATE_TEST_SUITE_P(Members, PrintedFromBrowse, ::testing::ValuesIn(kMembers));

}  // namespace
}  // namespace dk::testing_support
