// SPDX-License-Identifier: MIT
// The selection lists (RPTCATEGORY ... RPTCOMBINED) and the grouped lists
// (PRTCATEGORY, PRTLOCATION, PRTOWNER), printed byte for byte.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <string>
#include <vector>

#include "reports/printing.h"

namespace dk::testing_support {
namespace {

using testing_support::PrintTo;

// Runs the list reports on small sets of items and checks what reaches the printer, mostly against
// whole printouts written out by hand. Lists fills the lookup lists and the date range; the
// fixtures built on it add a selection, numbered items or a table of cases. A test adds its items,
// sets the record buffers the report selects by, runs the report and then reads printer.printed.
// An expected page is a header, a body and this footer, 66 lines together: fill is what the body
// leaves unused, and 4 more lines end the page. A block that gains a line therefore needs a fill
// one smaller.
std::string footer(int fill) { return "\r" + lf(fill) + "\r" + lf(4) + "\r"; }

// The totals of a list without items. The block takes 2 lines of the body, which is why the tests
// that use it fill with body - 2, or with 55 of the 57 lines of a grouped list.
const std::string kTotalsNone =
    "   ============================================================================\n\r"
    "   Total items on this list...      0           Total listed value...      0.00\r\n\r";

// The lookup lists spell the names otherwise than the items do.
class Lists : public ReportSession {
protected:
    // Runs before each test of Lists and of the fixtures derived from it, so all of them start
    // with the same lookup names and the same range.
    void SetUp() override {
        // The session's own set-up goes first, because the lines below already work on its files
        // and its range.
        ReportSession::SetUp();
        // Mixed case here against capitals in the items: a printout thus shows whether a name came
        // from the lookup list ("Tools") or from the item or its buffer ("TOOLS").
        addTo(ITEMCATS, HIC.CATEGORY, {"Kitchen Goods", "Tools"});
        addTo(LOCATION, HLF.LOCATION, {"Garage", "Kitchen"});
        addTo(OWNERS, HOF.OWNERNAME, {"Ann Lee", "Bob Ray"});
        // The whole of 1990, both ends included: HAMMER on 1/01/90 and SAW on 12/31/90 are listed
        // by the selection reports, while MIXER and WRENCH, one day outside at either end, are
        // not.
        range(day(1, 1, 90), day(12, 31, 90));
    }
    // Seven items; KETTLE's category is written as the lookup list has it.
    void addItems() {
        // The fields are name, category, owner, location, date, cost in cents, model and serial
        // number: 8999 prints as 89.99. Model and serial number can be left off and then print as
        // spaces. The items are added out of name order on purpose of the check: the expected
        // lists are sorted by name within their selection or group.
        add({"DRILL", "TOOLS", "BOB RAY", "GARAGE", day(3, 10, 90), 8999, "D-5", "X1"});
        add({"KETTLE", "Kitchen Goods", "BOB RAY", "KITCHEN", day(7, 4, 90), 2525});
        // Bought on the first day of the range, so it shows that the lower bound is included.
        add({"HAMMER", "TOOLS", "ANN LEE", "GARAGE", day(1, 1, 90), 1250, "H-2"});
        add({"MIXER", "KITCHEN GOODS", "ANN LEE", "GARAGE", day(1, 1, 91), 6000});  // after the range
        // Bought on the last day of the range, the same check for the upper bound; RPTCATOWNER
        // lists it for TOOLS and BOB RAY.
        add({"SAW", "TOOLS", "BOB RAY", "KITCHEN", day(12, 31, 90), 3000});
        add({"BLENDER", "KITCHEN GOODS", "ANN LEE", "KITCHEN", day(6, 1, 90), 4500});
        add({"WRENCH", "TOOLS", "BOB RAY", "GARAGE", day(12, 31, 89), 800});  // before it
    }
};

// ---- The selection lists ---------------------------------------------------------

struct SelectionCase {
    // Serves twice: as the procedure to run and as the suffix of the test's name. GoogleTest wants
    // such suffixes unique and made of letters, digits and underscores, so a report can stand in
    // the table only once.
    const char* name;
    // What the browse and its dialog leave: the item record buffer's
    // category, location and owner; the chosen location, owner and category.
    std::string_view category, location, owner, chosenLocation, chosenOwner, chosenCategory;
    // The lines a page has for items and totals, which is 66 less the header and the 4 lines at
    // the foot. An 8-line header gives 54; the 12-line header of RPTCOMBINED gives 50. A change to
    // a header's line count has to be matched here.
    int body;
    // The header for this selection. It is the same whether or not an item matches, so both tests
    // below use it; the carriage return in front of it is added by the tests.
    std::string header;
    // The item blocks and totals of the seven items of addItems().
    std::string items;
};

// Each test of this fixture runs once for every SelectionCase in the table below. The case
// supplies the selection as well as the expected text, so another selection report needs only
// another row.
class Selection : public Lists, public ::testing::WithParamInterface<SelectionCase> {
protected:
    // Puts the case into the buffers the reports select by. The tests call it after adding their
    // items and directly before run(), so that the report starts from exactly these values.
    void select() {
        const SelectionCase& c = GetParam();
        // The order changes here: a case holds category, location, owner, while an item takes
        // name, category, owner, location. The name stays empty because no report here selects by
        // it.
        load({"", c.category, c.owner, c.location});
        // The lookup buffers are assigned in every case, also where the case leaves them empty.
        // Which buffer counts depends on the report: RPTCATOWNER takes its category from the item
        // record but its owner from HOF.OWNERNAME.
        HLF.LOCATION = c.chosenLocation;
        HOF.OWNERNAME = c.chosenOwner;
        HIC.CATEGORY = c.chosenCategory;
    }
};

// Even a selection that matches nothing gives a complete page, not an empty printout: header, zero
// totals and footer.
TEST_P(Selection, WithNothingSelectedPrintsTheHeaderAndZeroTotals) {
    // The date lies inside the range, so it is the category, location and owner, found in no case
    // of the table, that keep this item off the list.
    add({"LAMP", "LIGHTING", "CAROL", "DEN", day(6, 1, 90), 1000});
    select();
    run(ProcedureName{GetParam().name});
    // The 2 lines taken off the body are those of kTotalsNone. For RPTCATEGORY that is 8 lines of
    // header, 2 of totals, 52 of fill and 4 at the foot.
    EXPECT_TRUE(samePrintout(printer.printed, "\r" + GetParam().header + kTotalsNone + footer(GetParam().body - 2)));
    // Checks the page length on its own, so a wrong body value in the table shows up here as a
    // count and not only as a difference in text.
    EXPECT_EQ(linesOf(printer.printed), 66);
}

// Runs each report over the seven items, of which the selection and the range leave one or two.
TEST_P(Selection, ListsTheItemsOfTheSelectionInTheRange) {
    addItems();
    select();
    run(ProcedureName{GetParam().name});
    const std::string& items = GetParam().items;
    // The fill follows from the expected items. Two items of 3 lines each and 2 lines of totals
    // make 8, so a body of 54 leaves a fill of 46; the single item of RPTOWNLOCALE makes 5 and
    // leaves 49.
    EXPECT_TRUE(
        samePrintout(printer.printed, "\r" + GetParam().header + items + footer(GetParam().body - linesOf(items))));
}

// One row for each selection report. KETTLE in the first row shows that the category is matched
// without regard to case: "Kitchen Goods" is found by "KITCHEN GOODS". Headers differ in wording,
// spacing and spelling from report to report, and in whether a name appears as the lookup list or
// the buffer has it ("Kitchen Goods" but "[TOOLS"). They are compared byte for byte, so they must
// not be made alike here.
INSTANTIATE_TEST_SUITE_P(
    Lists, Selection,
    ::testing::Values(
        SelectionCase{"RPTCATEGORY", "KITCHEN GOODS", "", "", "", "", "", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased between   1/01/90  and  12/31/90\n\r"
                      "            For the CATEGORY......[ Kitchen Goods             ]\n\r"
                      "            ---------------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "             Location / Room       Owner                              Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   BLENDER                                                              6/01/90\n\r"
                      "             KITCHEN               ANN LEE                                45.00\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   KETTLE                                                               7/04/90\n\r"
                      "             KITCHEN               BOB RAY                                25.25\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      2           Total listed value...     70.25\r\n\r"},
        SelectionCase{"RPTLOCATION", "", "GARAGE", "", "", "", "", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "            Items purchased between   1/01/90 and 12/31/90\n\r"
                      "            For the LOCATION......[ Garage               ]\n\r"
                      "            ----------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "             Category                   Owner                         Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   DRILL                     D-5                  X1                    3/10/90\n\r"
                      "             TOOLS                      BOB RAY                           89.99\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   HAMMER                    H-2                                        1/01/90\n\r"
                      "             TOOLS                      ANN LEE                           12.50\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      2           Total listed value...    102.49\r\n\r"},
        SelectionCase{"RPTOWNER", "", "", "ANN LEE", "", "", "", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased beteen   1/01/90 and  12/31/90\n\r"
                      "            For the OWNER......[ Ann Lee                   ]\n\r"
                      "            ------------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "             Location / Room       Category                     Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   BLENDER                                                              6/01/90\n\r"
                      "             KITCHEN               KITCHEN GOODS                          45.00\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   HAMMER                    H-2                                        1/01/90\n\r"
                      "             GARAGE                TOOLS                                  12.50\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      2           Total listed value...     57.50\r\n\r"},
        SelectionCase{"RPTCATOWNER", "TOOLS", "", "", "", "BOB RAY", "", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased between   1/01/90  and  12/31/90\n\r"
                      "   CATEGORY...[TOOLS                    ]   OWNER...[BOB RAY                  ]\n\r"
                      "   ----------------------------------------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "             Location / Room                                          Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   DRILL                     D-5                  X1                    3/10/90\n\r"
                      "             GARAGE                                                       89.99\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   SAW                                                                 12/31/90\n\r"
                      "             KITCHEN                                                      30.00\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      2           Total listed value...    119.99\r\n\r"},
        SelectionCase{"RPTCATLOCALE", "TOOLS", "GARAGE", "", "GARAGE", "", "TOOLS", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased between   1/01/90  and  12/31/90\n\r"
                      "   CATEGORY...[ Tools                     ] LOCATION... [ GARAGE              ]\n\r"
                      "            ---------------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "                                   Owner                              Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   DRILL                     D-5                  X1                    3/10/90\n\r"
                      "                                   BOB RAY                                89.99\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   HAMMER                    H-2                                        1/01/90\n\r"
                      "                                   ANN LEE                                12.50\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      2           Total listed value...    102.49\r\n\r"},
        SelectionCase{"RPTOWNLOCALE", "", "KITCHEN", "", "", "ANN LEE", "", 54,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased between   1/01/90  and  12/31/90\n\r"
                      "   LOCATION...[KITCHEN             ]        OWNER...[ANN LEE                  ]\n\r"
                      "            ---------------------------------------------------\n\r"
                      "   Item Name                 Model                Serial Number   Purchase Date\n\r"
                      "                                    Category                          Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   BLENDER                                                              6/01/90\n\r"
                      "                                    KITCHEN GOODS                         45.00\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      1           Total listed value...     45.00\r\n\r"},
        SelectionCase{"RPTCOMBINED", "TOOLS", "", "", "GARAGE", "BOB RAY", "", 50,
                      "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
                      "             Items purchased between   1/01/90  and  12/31/90\n\n\r"
                      "              For the CATEGORY....[TOOLS                    ]\n\r"
                      "               For the LOCATION.......[GARAGE              ]\n\r"
                      "              For the OWNER.......[BOB RAY                  ]\n\r"
                      "            ---------------------------------------------------\n\n\r"
                      "   Item Name                 Model                Serial Number\n\r"
                      "                                         Purchase Date                Item Cost\n\r"
                      "   ============================================================================\r\n\n\r",
                      "   DRILL                     D-5                  X1                  \n\r"
                      "                                          3/10/90                         89.99\n\r"
                      "   ----------------------------------------------------------------------------\r\n\r"
                      "   ============================================================================\n\r"
                      "   Total items on this list...      1           Total listed value...     89.99\r\n\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// The header of RPTCATEGORY is cut in two around its CATEGORY line, the one line that differs
// between the tests that use it. This part has 2 lines.
const std::string kCategoryHeaderTop =
    "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\r"
    "             Items purchased between   1/01/90  and  12/31/90\n\r";
// The part below the CATEGORY line, 5 lines with the blank one at its end. With the 2 lines above
// and the CATEGORY line itself the header has 8, which leaves a body of 54.
const std::string kCategoryHeaderBottom =
    "            ---------------------------------------------------\n\r"
    "   Item Name                 Model                Serial Number   Purchase Date\n\r"
    "             Location / Room       Owner                              Item Cost\n\r"
    "   ============================================================================\r\n\n\r";

// The owner and location tests after the selection compare byte for byte,
// as the filtered browses do: "Bob Ray" is not "BOB RAY" there.
TEST_F(Lists, TheFurtherTestsCompareByteForByte) {
    // The two items agree in category and location and both lie in the range, so only the spelling
    // of the owner can separate them.
    add({"DRILL", "TOOLS", "Bob Ray", "GARAGE", day(3, 10, 90), 8999});
    add({"SAW", "TOOLS", "BOB RAY", "GARAGE", day(3, 11, 90), 3000});
    // Only the category goes into the item record; the owner to compare with is set in the lookup
    // buffer on the next line.
    load({"", "TOOLS", "", ""});
    HOF.OWNERNAME = "BOB RAY";
    run(proc::RPTCATOWNER);
    // Looking for the two names is enough here, since neither word occurs in the header or the
    // totals.
    EXPECT_EQ(printer.printed.find("DRILL"), std::string::npos);
    EXPECT_NE(printer.printed.find("SAW"), std::string::npos);
}

// Three spellings meet in this test: "tools" in the buffer, "TOOLS" in the items and "Tools" in
// the lookup list. The header has to show the last of them.
TEST_F(Lists, TheHeaderShowsTheCategoryAsTheLookupListSpellsIt) {
    addItems();
    // Empties the item record after the items were added, so that nothing but the category set on
    // the next line is left in it.
    CLEAR(ITEMFILE);
    HIF.ITEMCATEGORY = "tools";
    run(proc::RPTCATEGORY);
    // The search takes in the whole line with its brackets and line end, so the padding of the
    // name is checked along with its spelling.
    EXPECT_NE(printer.printed.find("            For the CATEGORY......[ Tools                     ]\n\r"),
              std::string::npos);
    // The lookup leaves its result in the buffer: after the run it holds the list's spelling, not
    // the "tools" that was looked for.
    EXPECT_EQ(HIC.CATEGORY.clip(), "Tools");
}

// A failed lookup affects only the header. The items are still selected by the category in the
// item record, so SHEETS is listed and counted.
TEST_F(Lists, ACategoryMissingFromItsListShowsEmptyBracketsAndItsItems) {
    add({"SHEETS", "LINENS", "ANN LEE", "GARAGE", day(2, 2, 90), 1500});
    CLEAR(ITEMFILE);
    HIF.ITEMCATEGORY = "LINENS";
    // A value left from earlier, put there so that the test can tell a cleared buffer from an
    // untouched one: without the clearing, "Tools" would stand in the brackets.
    HIC.CATEGORY = "Tools";
    run(proc::RPTCATEGORY);
    // The fill is 54 - 5: 3 lines for the one item and 2 for the totals.
    EXPECT_TRUE(samePrintout(
        printer.printed, "\r" + kCategoryHeaderTop +
                             "            For the CATEGORY......[                           ]\n\r" +
                             kCategoryHeaderBottom +
                             "   SHEETS                                                               2/02/90\n\r"
                             "             GARAGE                ANN LEE                                15.00\n\r"
                             "   ----------------------------------------------------------------------------\r\n\r"
                             "   ============================================================================\n\r"
                             "   Total items on this list...      1           Total listed value...     15.00\r\n\r" +
                             footer(54 - 5)));
    // The buffer is blank after the run as well, so the old "Tools" does not outlast the failed
    // lookup.
    EXPECT_TRUE(HIC.CATEGORY.blank());
}

// The items of the page tests: "ITEM 01", "ITEM 02" ..., TOOLS, a dollar each.
std::string pageItems(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i)
        s += "   ITEM " + twoDigits(i) +
             "                   M-1                  S-1                   6/15/90\n\r"
             "             GARAGE                ANN LEE                                 1.00\n\r"
             "   ----------------------------------------------------------------------------\r\n\r";
    // The text holds items only. Headings, totals and footers are put around it by the tests,
    // which can therefore cut a run of items at any page end.
    return s;
}

// For the tests of page ends, where the number of items matters and not what is in them: all are
// alike but for the number in the name.
class GroupPages : public Lists {
protected:
    // Hides Lists::addItems() without arguments: in a test of this fixture, addItems always needs
    // a count, and the seven mixed items are not reachable by the plain name.
    void addItems(int count) {
        // 100 cents an item, so the expected total in dollars equals the count: 18 items give
        // 18.00. The name is left empty here, and the printouts expect ITEM 01, ITEM 02 and so on.
        addNumbered(count, {"", "TOOLS", "ANN LEE", "GARAGE", day(6, 15, 90), 100, "M-1", "S-1"});
    }
};

// The 2 lines of totals are kept together and the page is ended first if they do not fit.
TEST_F(GroupPages, TotalsThatDoNotFitGoToANewPage) {
    // 18 items of 3 lines are 54, exactly the body of RPTCATEGORY. With 17 items, 3 lines would be
    // left and the totals would still fit on page one.
    addItems(18);
    CLEAR(ITEMFILE);
    HIF.ITEMCATEGORY = "TOOLS";
    run(proc::RPTCATEGORY);
    const std::string header = kCategoryHeaderTop +
                               "            For the CATEGORY......[ Tools                     ]\n\r" +
                               kCategoryHeaderBottom;
    // Page one is full, so its fill is 0. Page two repeats the whole header and holds nothing but
    // the totals, which leaves 54 - 2 = 52 lines to fill.
    EXPECT_TRUE(samePrintout(
        printer.printed, "\r" + header + pageItems(1, 18) + footer(0) + header +
                             "   ============================================================================\n\r"
                             "   Total items on this list...     18           Total listed value...     18.00\r\n\r" +
                             footer(52)));
    EXPECT_EQ(linesOf(printer.printed), 2 * 66);
}

// ---- The grouped lists -------------------------------------------------------------

const std::string kGroupedTop =
    "\x1bP           DOMUSTAK PROPERTY INVENTORY LIST      December 5, 1990     \n\n\r"
    "   Item Name                 Model                Serial Number   Purchase Date\n\r";
// Ends the header of a grouped list with one line feed, where the selection lists have two. With
// the 3 lines of kGroupedTop and the line of column headings the header comes to 5 lines, so the
// body of a grouped list is 57.
const std::string kRule = "   ============================================================================\r\n\r";

// A group's heading takes 2 lines and 18 items take 54, which is 56 of the 57 lines. The line left
// over is too little for another item, so it is filled and item 19 starts page two.
TEST_F(GroupPages, AGroupHeadingAndEighteenItemsFillPageOne) {
    // Two items more than page one holds, so that the group runs on to a second page.
    addItems(20);
    run(proc::PRTCATEGORY);
    const std::string header =
        kGroupedTop + "             Location / Room       Owner                              Item Cost\n\r" + kRule;
    // The group's heading is not repeated on page two; only the page header is. There the 2 items
    // take 6 lines, the group's totals 2 and the grand totals 2, leaving 57 - 10 = 47. The group's
    // totals count all 20 items, not only those of the second page.
    EXPECT_TRUE(samePrintout(
        printer.printed, "\r" + header + "                      Category...TOOLS                    \r\n\n\r" +
                             pageItems(1, 18) + footer(1) + header + pageItems(19, 20) +
                             "   Total items on this Category...     20       Total listed value...     20.00\n\r"
                             "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                             "   ============================================================================\n\r"
                             "   Total items on this list...     20           Total listed value...     20.00\r\n\r" +
                             footer(47)));
}

// 17 TOOLS items and their totals leave 2 lines of the body: room for
// the next group's heading, whose first item goes to page 2.
TEST_F(GroupPages, AGroupHeadingCanEndAPage) {
    // 2 lines of heading, 51 of items and 2 of group totals make 55 of 57.
    addItems(17);
    // Another category, to start a second group; otherwise it has the same values as the numbered
    // items, so pageItems(18, 18) can stand for it.
    add({"ITEM 18", "WOOD", "ANN LEE", "GARAGE", day(6, 15, 90), 100, "M-1", "S-1"});
    run(proc::PRTCATEGORY);
    const std::string header =
        kGroupedTop + "             Location / Room       Owner                              Item Cost\n\r" + kRule;
    // The second heading uses up the last 2 lines, hence footer(0). Page two opens with the item
    // itself, without a second WOOD heading, and has 3 + 2 + 2 = 7 lines in its body. The group's
    // totals start again with the new group (1 item, 1.00), while the grand total covers both
    // (18).
    EXPECT_TRUE(samePrintout(
        printer.printed, "\r" + header + "                      Category...TOOLS                    \r\n\n\r" +
                             pageItems(1, 17) +
                             "   Total items on this Category...     17       Total listed value...     17.00\n\r"
                             "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                             "                      Category...WOOD                     \r\n\n\r" +
                             footer(0) + header + pageItems(18, 18) +
                             "   Total items on this Category...      1       Total listed value...      1.00\n\r"
                             "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                             "   ============================================================================\n\r"
                             "   Total items on this list...     18           Total listed value...     18.00\r\n\r" +
                             footer(57 - 7)));
}

// One grouped report with the two parts of its printout that differ from the others; the rest of
// the header is shared through kGroupedTop and kRule.
struct GroupedCase {
    // The procedure to run, and also the suffix of the test's name, so it has to be unique in the
    // table.
    const char* name;
    std::string headings;  // the second heading line
    std::string groups;    // the groups and grand totals of addItems()
};

// Needs nothing of its own: a grouped list takes no selection, so the inherited files and the case
// are enough.
class Grouped : public Lists, public ::testing::WithParamInterface<GroupedCase> {};

// Every item, whatever its date; KETTLE's "Kitchen Goods" joins the
// KITCHEN GOODS group.
TEST_P(Grouped, ListEveryItemByGroupWithGroupAndGrandTotals) {
    // MIXER and WRENCH, outside the range that SetUp sets, are expected as well: the grouped lists
    // do not look at the range.
    addItems();
    run(ProcedureName{GetParam().name});
    const std::string& groups = GetParam().groups;
    // For each of the three reports the groups come to 31 lines: two groups with 2 lines of
    // heading and 2 of totals, seven items of 3 lines, and 2 lines of grand totals. That leaves a
    // fill of 26, all on one page.
    EXPECT_TRUE(samePrintout(printer.printed,
                             "\r" + kGroupedTop + GetParam().headings + kRule + groups + footer(57 - linesOf(groups))));
}

// An empty file prints no group: the header and the grand totals.
TEST_P(Grouped, WithAnEmptyFilePrintTheHeaderAndZeroTotals) {
    // No item is added before the run. SetUp has filled the lookup lists, but a name there does
    // not make a group: groups come only from the items.
    run(ProcedureName{GetParam().name});
    EXPECT_TRUE(
        samePrintout(printer.printed, "\r" + kGroupedTop + GetParam().headings + kRule + kTotalsNone + footer(55)));
}

// The same seven items grouped three ways, so each row has to end with the same grand total:
// 130.25 + 140.49, 170.49 + 100.25 and 117.50 + 153.24 are all 270.74. The heading KITCHEN GOODS
// has the spelling of BLENDER, the first item in that group, while KETTLE keeps its own "Kitchen
// Goods" wherever the category is printed on the item's line.
INSTANTIATE_TEST_SUITE_P(
    Lists, Grouped,
    ::testing::Values(
        GroupedCase{"PRTCATEGORY",
                    "             Location / Room       Owner                              Item Cost\n\r",
                    "                      Category...KITCHEN GOODS            \r\n\n\r"
                    "   BLENDER                                                              6/01/90\n\r"
                    "             KITCHEN               ANN LEE                                45.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   KETTLE                                                               7/04/90\n\r"
                    "             KITCHEN               BOB RAY                                25.25\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   MIXER                                                                1/01/91\n\r"
                    "             GARAGE                ANN LEE                                60.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Category...      3       Total listed value...    130.25\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "                      Category...TOOLS                    \r\n\n\r"
                    "   DRILL                     D-5                  X1                    3/10/90\n\r"
                    "             GARAGE                BOB RAY                                89.99\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   HAMMER                    H-2                                        1/01/90\n\r"
                    "             GARAGE                ANN LEE                                12.50\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   SAW                                                                 12/31/90\n\r"
                    "             KITCHEN               BOB RAY                                30.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   WRENCH                                                              12/31/89\n\r"
                    "             GARAGE                BOB RAY                                 8.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Category...      4       Total listed value...    140.49\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "   ============================================================================\n\r"
                    "   Total items on this list...      7           Total listed value...    270.74\r\n\r"},
        GroupedCase{"PRTLOCATION",
                    "             Category                 Owner                           Item Cost\n\r",
                    "                      Location...GARAGE              \r\n\n\r"
                    "   DRILL                     D-5                  X1                    3/10/90\n\r"
                    "            TOOLS                     BOB RAY                             89.99\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   HAMMER                    H-2                                        1/01/90\n\r"
                    "            TOOLS                     ANN LEE                             12.50\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   MIXER                                                                1/01/91\n\r"
                    "            KITCHEN GOODS             ANN LEE                             60.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   WRENCH                                                              12/31/89\n\r"
                    "            TOOLS                     BOB RAY                              8.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Location...      4       Total listed value...    170.49\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "                      Location...KITCHEN             \r\n\n\r"
                    "   BLENDER                                                              6/01/90\n\r"
                    "            KITCHEN GOODS             ANN LEE                             45.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   KETTLE                                                               7/04/90\n\r"
                    "            Kitchen Goods             BOB RAY                             25.25\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   SAW                                                                 12/31/90\n\r"
                    "            TOOLS                     BOB RAY                             30.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Location...      3       Total listed value...    100.25\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "   ============================================================================\n\r"
                    "   Total items on this list...      7           Total listed value...    270.74\r\n\r"},
        GroupedCase{"PRTOWNER", "             Location / Room       Category                           Item Cost\n\r",
                    "                        Owner...ANN LEE                  \r\n\n\r"
                    "   BLENDER                                                              6/01/90\n\r"
                    "             KITCHEN               KITCHEN GOODS                          45.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   HAMMER                    H-2                                        1/01/90\n\r"
                    "             GARAGE                TOOLS                                  12.50\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   MIXER                                                                1/01/91\n\r"
                    "             GARAGE                KITCHEN GOODS                          60.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Owner...      3          Total listed value...    117.50\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "                        Owner...BOB RAY                  \r\n\n\r"
                    "   DRILL                     D-5                  X1                    3/10/90\n\r"
                    "             GARAGE                TOOLS                                  89.99\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   KETTLE                                                               7/04/90\n\r"
                    "             KITCHEN               Kitchen Goods                          25.25\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   SAW                                                                 12/31/90\n\r"
                    "             KITCHEN               TOOLS                                  30.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   WRENCH                                                              12/31/89\n\r"
                    "             GARAGE                TOOLS                                   8.00\n\r"
                    "   ----------------------------------------------------------------------------\r\n\r"
                    "   Total items on this Owner...      4          Total listed value...    153.24\n\r"
                    "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r"
                    "   ============================================================================\n\r"
                    "   Total items on this list...      7           Total listed value...    270.74\r\n\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list that is broken off still completes its page, so the next printout starts on a new one.
TEST_F(Lists, CtrlEscAfterAGroupHeadingEndsTheList) {
    addItems();
    // Blocks: the set-up, the header, the first group heading.
    printer.pressAfter(3, key::CtrlEsc);
    run(proc::PRTOWNER);
    // Neither items nor totals follow the heading, not even the totals of the group begun. The
    // heading's 2 lines leave 57 - 2 = 55 to fill.
    EXPECT_TRUE(samePrintout(
        printer.printed, "\r" + kGroupedTop +
                             "             Location / Room       Category                           Item Cost\n\r" +
                             kRule + "                        Owner...ANN LEE                  \r\n\n\r" + footer(55)));
}

// ---- Totals of a million and more -------------------------------------------------------

// A household of $6.99 M, every item under a million: group totals and the
// grand total that fit only without their commas are printed without them,
// and those that fit with them as ever.
TEST_F(Lists, TotalsOfAMillionAndMorePrintWithoutTheirCommas) {
    // The largest amount that keeps its comma: 999,999.99 is 10 characters, the whole width of the
    // total. One cent more would need 12 with commas.
    add({"PAINTING", "ART", "ANN LEE", "GARAGE", day(1, 1, 90), 99999999});
    // With RING this makes exactly 1,000,000.00, the smallest total that has to drop its commas;
    // as 1000000.00 it is again 10 characters. Each item alone stays below a million and keeps its
    // comma.
    add({"NECKLACE", "JEWELRY", "ANN LEE", "GARAGE", day(1, 1, 90), 60000000});
    add({"RING", "JEWELRY", "ANN LEE", "GARAGE", day(1, 1, 90), 40000000});
    // Five times 998,024.69 is 4,990,123.45, a total whose digits differ enough to show a wrong or
    // missing one. The names are in alphabetical order, as the list prints them.
    for (std::string_view name : {"BENCH", "DRILL", "LATHE", "PRESS", "SAW"})
        add({name, "TOOLS", "ANN LEE", "GARAGE", day(1, 1, 90), 99802469});
    run(proc::PRTCATEGORY);
    // Builds the 3 lines of one item from its name and cost, since these items have no model or
    // serial number and share date, location and owner. The cost must come as exactly 10
    // characters, because it is put in place without padding.
    auto item = [](std::string_view name, std::string_view cost) {
        std::string line = "   " + std::string(name);
        // Pads the name to column 71, where the 8 characters of the date field follow; the line
        // ends at column 79.
        line.resize(71, ' ');
        std::string second = "             GARAGE                ANN LEE";
        // 69 columns and the 10 of the cost also make 79, so costs and dates end in the same
        // column.
        second.resize(69, ' ');
        return line + " 1/01/90\n\r" + second + std::string(cost) +
               "\n\r   ----------------------------------------------------------------------------\r\n\r";
    };
    // Starts with a line end because it is joined directly to an amount: it closes the line of the
    // group's totals and adds the line that divides the groups.
    const std::string groupEnd =
        "\n\r   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n\r";
    // Three group totals, one with its comma and two without, then the grand total: 999,999.99 +
    // 1,000,000.00 + 4,990,123.45 = 6,990,123.44. The block is 38 lines: 6 of headings, 24 of
    // items, 6 of group totals and 2 of grand totals.
    const std::string groups =
        "                      Category...ART                      \r\n\n\r" + item("PAINTING", "999,999.99") +
        "   Total items on this Category...      1       Total listed value...999,999.99" + groupEnd +
        "                      Category...JEWELRY                  \r\n\n\r" + item("NECKLACE", "600,000.00") +
        item("RING", "400,000.00") +
        "   Total items on this Category...      2       Total listed value...1000000.00" + groupEnd +
        "                      Category...TOOLS                    \r\n\n\r" + item("BENCH", "998,024.69") +
        item("DRILL", "998,024.69") + item("LATHE", "998,024.69") + item("PRESS", "998,024.69") +
        item("SAW", "998,024.69") +
        "   Total items on this Category...      5       Total listed value...4990123.45" + groupEnd +
        "   ============================================================================\n\r"
        "   Total items on this list...      8           Total listed value...6990123.44\r\n\r";
    // 38 lines leave a fill of 19, so everything stays on one page and no page end falls between
    // the totals.
    EXPECT_TRUE(samePrintout(printer.printed,
                             "\r" + kGroupedTop +
                                 "             Location / Room       Owner                              Item Cost\n\r" +
                                 kRule + groups + footer(57 - linesOf(groups))));
}

// Every list report over the same household, all of it one selection:
// each prints its total (and its one group's total) in full, and nothing
// as #s.
struct MillionCase {
    // The report to run and the suffix of the test's name, as in the other tables.
    const char* name;
    int totals;  // the grand total, and a grouped list's one group total
};

// Takes all kinds of list reports together, with and without a selection, because this test looks
// only at the totals and not at the layout around them.
class MillionTotals : public Lists, public ::testing::WithParamInterface<MillionCase> {};

// Checks the totals alone, picked out of the printout by their label, so one test body serves
// reports whose headers and item lines differ.
TEST_P(MillionTotals, PrintInFull) {
    // Six items at 983,353.91 and one at 999,999.99: each is under a million, but the sum is not.
    // All lie in the range and share category, owner and location, so every report lists all
    // seven, and a grouped list has just one group.
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "ITEM " + twoDigits(i);
        add({name, "TOOLS", "ANN LEE", "GARAGE", day(6, 1, 90), i == 7 ? 99999999 : 98335391});
    }
    // The selection is set in both places, the item record here and the lookup buffers below,
    // because the reports differ in which of them they read. With all of them filled, one set-up
    // does for every row.
    load({"", "TOOLS", "ANN LEE", "GARAGE"});
    HLF.LOCATION = "GARAGE";
    HOF.OWNERNAME = "ANN LEE";
    HIC.CATEGORY = "TOOLS";
    run(ProcedureName{GetParam().name});
    const std::string& out = printer.printed;
    // A # anywhere means that an amount did not fit its field. The whole printout is searched, so
    // item costs are covered as well as totals.
    EXPECT_EQ(out.find('#'), std::string::npos) << out;
    // This wording is common to the group totals and the grand total, so the search below finds
    // both.
    const std::string_view label = "Total listed value...";
    std::vector<std::string> totals;
    // Collects the 10 characters after each label, the width of the amount. The next search starts
    // one past the last find, so every label is taken once and the loop ends when none is left.
    for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
        totals.push_back(out.substr(at + label.size(), 10));
    // 6 x 983,353.91 + 999,999.99
    EXPECT_EQ(totals, std::vector<std::string>(std::size_t(GetParam().totals), "6900123.45")) << out;
}

// The 2 belongs to PRTCATEGORY, PRTLOCATION and PRTOWNER, which print group totals before the
// grand total; the other reports print one total. A report added here needs the count that fits a
// single group.
INSTANTIATE_TEST_SUITE_P(
    Reports, MillionTotals,
    ::testing::Values(MillionCase{"RPTALL", 1}, MillionCase{"RPTALLCOND", 1}, MillionCase{"PRTALLREG", 1},
                      MillionCase{"PRTALLCOND", 1}, MillionCase{"PRTCATEGORY", 2}, MillionCase{"PRTLOCATION", 2},
                      MillionCase{"PRTOWNER", 2}, MillionCase{"RPTCATEGORY", 1}, MillionCase{"RPTLOCATION", 1},
                      MillionCase{"RPTOWNER", 1}, MillionCase{"RPTCATOWNER", 1}, MillionCase{"RPTCATLOCALE", 1},
                      MillionCase{"RPTOWNLOCALE", 1}, MillionCase{"RPTCOMBINED", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk::testing_support
