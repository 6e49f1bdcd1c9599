// SPDX-License-Identifier: MIT
// The master lists RPTALL, RPTALLCOND, PRTALLREG and PRTALLCOND, printed
// byte for byte.
#include <string>

#include "reports/printing.h"

namespace dk::testing_support {
namespace {

using testing_support::PrintTo;

// The page headers, today being 5 December 1990 and the range 1/01/90 to
// 12/31/90.
const std::string kRptAllHeader =
    "\x1bP       DOMUSTAK PROPERTY INVENTORY MASTER LIST     December 5, 1990     \n\r"
    "                Items purchased between   1/01/90  and  12/31/90\n\r"
    "    Item Name                   Category\n\r"
    "                Model                  Serial Number          Purchase Date\n\r"
    "                Location / Room       Owner                       Item Cost\n\r"
    "    =======================================================================\r\n\n\r";
// This heading has no line for the date range. The extra line feed after the title makes up for
// it, so the heading is seven lines long like the one of RPTALL, and both regular lists have the
// same 55 body lines above a 4-line footer: 66 - 7 - 4.
const std::string kPrtAllRegHeader =
    "\x1bP       DOMUSTAK PROPERTY INVENTORY MASTER LIST     December 5, 1990     \n\n\r"
    "    Item Name                   Category\n\r"
    "                Model                  Serial Number          Purchase Date\n\r"
    "                Location / Room       Owner                       Item Cost\n\r"
    "    =======================================================================\r\n\n\r";
// Seven lines again, but the condensed lists close the page differently. With a 3-line footer this
// heading leaves 66 - 7 - 3 = 56 body lines. The P and the g after \x1b are not hexadecimal
// digits, so the escape ends before them; a letter from a to f there would be taken into the
// escape.
const std::string kRptAllCondHeader =
    "\x1bP         DOMUSTAK PROPERTY INVENTORY MASTER LIST      December 5, 1990     \n\r"
    "               Items purchased between   1/01/90  and  12/31/90\n\r"
    "\x1bg\n\r"
    "            Item Name                   Category                   Model                  Serial Number\n\r"
    "                            Location / Room        Owner                        Purchase Date       Item Cost\n\r"
    "            "
    "=================================================================================================\r\n\n\r";
// Without the range line and with no blank line in its place, this heading is six lines long. Its
// footer is 4 lines instead of 3, so the body is 56 lines here too: 66 - 6 - 4.
const std::string kPrtAllCondHeader =
    "\x1bP         DOMUSTAK PROPERTY INVENTORY MASTER LIST      December 5, 1990     \n\r"
    "\x1bg\n\r"
    "            Item Name                   Category                   Model                  Serial Number\n\r"
    "                            Location / Room        Owner                        Purchase Date       Item Cost\n\r"
    "            "
    "=================================================================================================\r\n\n\r";

// The totals take two lines in both layouts. They are printed even when no item was listed, with a
// count of 0 and a value of 0.00 and not blanks.
const std::string kRegularTotalsNone =
    "    =======================================================================\n\r"
    "    Total items on this list...      0      Total listed value...      0.00\r\n\r";
const std::string kCondensedTotalsNone =
    "            =================================================================================================\n\r"
    "                 Total items on this list...      0           Total listed value...      0.00\r\n\r";

// The page footer after n fill lines.
std::string footer(int fill, int lines) { return "\r" + lf(fill) + "\r" + lf(lines) + "\r"; }

// The printout of a list with nothing in it.
const std::string kRptAllEmpty = "\r" + kRptAllHeader + kRegularTotalsNone + footer(53, 4);

// Common ground of the tests here: a session whose purchase range is the whole of 1990. The range
// is also set for the lists that ignore it, so a test can show that they print items outside it.
class MasterLists : public ReportSession {
protected:
    // The base class sets up first, so nothing it does can replace the range chosen here. A test
    // that needs another range calls range again in its own body.
    void SetUp() override {
        ReportSession::SetUp();
        range(day(1, 1, 90), day(12, 31, 90));
    }
};

// The name serves twice: it selects the procedure to run and it becomes the suffix of the test's
// name. GoogleTest accepts only letters, digits and underscores there.
struct EmptyCase {
    const char* name;
    std::string printout;
};

// Nothing is added to the item file in this suite, so a list goes straight from its heading to the
// totals.
class EmptyFile : public MasterLists, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyFile, PrintsOnePageOfHeaderTotalsFillAndFooter) {
    // One test body covers the four lists because the procedure is chosen by name at run time.
    run(ProcedureName{GetParam().name});
    EXPECT_TRUE(samePrintout(printer.printed, GetParam().printout));
    // The page must come out at full length, or the next printout would start part of the way down
    // the paper. For RPTALL that is 7 heading lines, 2 for the totals, 53 of fill and 4 of footer,
    // 66 in all.
    EXPECT_EQ(linesOf(printer.printed), 66);
    EXPECT_EQ(PAGENUMBER, 1);
}

// The fill is the body less the two lines of totals: 55 - 2 = 53 for the regular lists and 56 - 2
// = 54 for the condensed ones.
INSTANTIATE_TEST_SUITE_P(
    MasterLists, EmptyFile,
    ::testing::Values(EmptyCase{"RPTALL", kRptAllEmpty},
                      EmptyCase{"RPTALLCOND", "\r" + kRptAllCondHeader + kCondensedTotalsNone + footer(54, 3)},
                      EmptyCase{"PRTALLREG", "\r" + kPrtAllRegHeader + kRegularTotalsNone + footer(53, 4)},
                      EmptyCase{"PRTALLCOND", "\r" + kPrtAllCondHeader + kCondensedTotalsNone + footer(54, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// The items are added out of order and on both sides of each limit, so the printout proves the
// sorting and the selection together. The first and the last day of the range both count as
// inside: the items of 1/01/90 and 12/31/90 are listed.
TEST_F(MasterLists, RptAllListsTheItemsInTheRangeByNameThenLocation) {
    add({"TV STAND", "FURNITURE", "ANN", "DEN", day(3, 4, 90), 4525});
    add({"CHAIR", "FURNITURE", "ANN", "DEN", day(12, 31, 89), 5000});  // a day before the range
    add({"LAMP", "LIGHTING", "ANN", "DEN", day(1, 1, 90), 123450, "L-100", "SN-1"});
    add({"SOFA", "FURNITURE", "ANN", "DEN", day(1, 1, 91), 70000});  // a day after it
    // Blank owner and location, and the smallest cost: costs are given in cents, so 1 prints as
    // 0.01. The name must follow TV STAND, because a space sorts before a letter.
    add({"TVA", "ELECTRONICS", "", "", day(3, 5, 90), 1});
    add({"DESK", "FURNITURE", "ANN", "DEN", 0, 9000});  // no date
    // Differs from the earlier LAMP only in case as far as the order goes, so the location decides
    // and BEDROOM comes before DEN. The name is still printed in the case in which it was entered.
    add({"lamp", "LIGHTING", "BOB", "BEDROOM", day(12, 31, 90), 1999, "L-100", "SN-2"});
    add({"TV", "ELECTRONICS", "ANN", "DEN", day(3, 3, 90), 30000, "T-1"});
    run(proc::RPTALL);
    // Five items of four lines and two lines of totals use 22 of the 55 body lines, which leaves a
    // fill of 33. The total is 19.99 + 1,234.50 + 300.00 + 45.25 + 0.01 = 1,599.75; the three
    // items left out would show up in it at once.
    EXPECT_TRUE(samePrintout(printer.printed,
                             "\r" + kRptAllHeader +
                                 "    lamp                        LIGHTING                 \n\r"
                                 "               L-100                 SN-2                         12/31/90\n\r"
                                 "               BEDROOM                BOB                             19.99\n\r"
                                 "    -----------------------------------------------------------------------\r\n\r"
                                 "    LAMP                        LIGHTING                 \n\r"
                                 "               L-100                 SN-1                          1/01/90\n\r"
                                 "               DEN                    ANN                          1,234.50\n\r"
                                 "    -----------------------------------------------------------------------\r\n\r"
                                 "    TV                          ELECTRONICS              \n\r"
                                 "               T-1                                                 3/03/90\n\r"
                                 "               DEN                    ANN                            300.00\n\r"
                                 "    -----------------------------------------------------------------------\r\n\r"
                                 "    TV STAND                    FURNITURE                \n\r"
                                 "                                                                   3/04/90\n\r"
                                 "               DEN                    ANN                             45.25\n\r"
                                 "    -----------------------------------------------------------------------\r\n\r"
                                 "    TVA                         ELECTRONICS              \n\r"
                                 "                                                                   3/05/90\n\r"
                                 "                                                                       0.01\n\r"
                                 "    -----------------------------------------------------------------------\r\n\r"
                                 "    =======================================================================\n\r"
                                 "    Total items on this list...      5      Total listed value...  1,599.75\r\n\r" +
                                 footer(33, 4)));
}

// The limits are neither swapped nor refused. The heading shows them as they were given, and no
// date can satisfy both, so the lamp of June is left out.
TEST_F(MasterLists, ARangeThatStartsAfterItEndsListsNothing) {
    add({"LAMP", "LIGHTING", "ANN", "DEN", day(6, 1, 90), 1000});
    range(day(12, 31, 90), day(1, 1, 90));
    run(proc::RPTALL);
    // Only the dates in the heading differ from the empty list. Both texts have the same length,
    // so the columns stay where they are. Should the heading's wording change, find returns npos
    // and replace throws, which fails the test instead of comparing the wrong text.
    std::string want = kRptAllEmpty;
    const std::string shown = "Items purchased between   1/01/90  and  12/31/90";
    want.replace(want.find(shown), shown.size(), "Items purchased between  12/31/90  and   1/01/90");
    EXPECT_TRUE(samePrintout(printer.printed, want));
}

struct ItemsCase {
    const char* name;
    std::string printout;
};

// Runs the lists over the same two items, so the cases differ only in layout and in whether the
// range applies.
class TwoItems : public MasterLists, public ::testing::WithParamInterface<ItemsCase> {};

// CAMERA lies in the range; RADIO has no purchase date, so only the lists
// of every item show it.
TEST_P(TwoItems, PrintTheirItemBlocks) {
    // RADIO is added before CAMERA but expected after it, so a list printed in the order of entry
    // would fail.
    add({"RADIO", "ELECTRONICS", "BOB", "KITCHEN", 0, 505, "R-2"});
    add({"CAMERA", "PHOTO", "ANN", "DEN", day(6, 15, 90), 25000, "AE-1", "123456"});
    run(ProcedureName{GetParam().name});
    EXPECT_TRUE(samePrintout(printer.printed, GetParam().printout));
}

// An item block is three lines in the condensed layout, its closing rule included, against four in
// the regular one. The page arithmetic of the tests below rests on these two heights.
const std::string kCondensedCamera =
    "            CAMERA                      PHOTO                      AE-1                  123456              \n\r"
    "                            DEN                    ANN                             6/15/90             250.00\n\r"
    "            "
    "-------------------------------------------------------------------------------------------------\r\n\r";
// A missing date prints as blanks of the same width, so the cost stays in its column. The serial
// number was left out of the item and is blank in the same way.
const std::string kCondensedRadio =
    "            RADIO                       ELECTRONICS                R-2                                       \n\r"
    "                            KITCHEN                BOB                                                   5.05\n\r"
    "            "
    "-------------------------------------------------------------------------------------------------\r\n\r";

// The fill shrinks by the height of the blocks: one condensed item gives 56 - 3 - 2 = 51, two give
// 56 - 6 - 2 = 48, and two regular ones give 55 - 8 - 2 = 45. RPTALLCOND counts only the camera,
// so its total is 250.00 and not 255.05.
INSTANTIATE_TEST_SUITE_P(
    MasterLists, TwoItems,
    ::testing::Values(
        ItemsCase{
            "RPTALLCOND",
            "\r" + kRptAllCondHeader + kCondensedCamera +
                "            "
                "=================================================================================================\n\r"
                "                 Total items on this list...      1           Total listed value...    250.00\r\n\r" +
                footer(51, 3)},
        ItemsCase{
            "PRTALLCOND",
            "\r" + kPrtAllCondHeader + kCondensedCamera + kCondensedRadio +
                "            "
                "=================================================================================================\n\r"
                "                 Total items on this list...      2           Total listed value...    255.05\r\n\r" +
                footer(48, 4)},
        ItemsCase{"PRTALLREG", "\r" + kPrtAllRegHeader +
                                   "    CAMERA                      PHOTO                    \n\r"
                                   "               AE-1                  123456                        6/15/90\n\r"
                                   "               DEN                    ANN                            250.00\n\r"
                                   "    -----------------------------------------------------------------------\r\n\r"
                                   "    RADIO                       ELECTRONICS              \n\r"
                                   "               R-2                                                        \n\r"
                                   "               KITCHEN                BOB                              5.05\n\r"
                                   "    -----------------------------------------------------------------------\r\n\r"
                                   "    =======================================================================\n\r"
                                   "    Total items on this list...      2      Total listed value...    255.05\r\n\r" +
                                   footer(45, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// The items of the page tests: "ITEM 01", "ITEM 02" ..., a dollar each.
std::string pageItem(int i) {
    // The number always takes two digits, which keeps the columns aligned and makes the order by
    // name the same as the order by number. The block is four lines long.
    return "    ITEM " + twoDigits(i) +
           "                     GENERAL                  \n\r"
           "               M-1                   S-1                           6/15/90\n\r"
           "               DEN                    ANN                              1.00\n\r"
           "    -----------------------------------------------------------------------\r\n\r";
}
// Both ends are included, and a range with from above to gives an empty string.
std::string pageItems(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += pageItem(i);
    return s;
}

// The whole list of the first three.
std::string threeItems() {
    // Three blocks of four lines and the two lines of totals make the 14 taken from the 55 body
    // lines.
    return "\r" + kRptAllHeader + pageItems(1, 3) +
           "    =======================================================================\n\r"
           "    Total items on this list...      3      Total listed value...      3.00\r\n\r" +
           footer(55 - 14, 4);
}

class MasterPages : public MasterLists {
protected:
    // The name is left empty in the pattern because each item gets its own numbered one. The other
    // fields must match the text that pageItem and condensedItem expect.
    void addItems(int count) { addNumbered(count, {"", "GENERAL", "ANN", "DEN", day(6, 15, 90), 100, "M-1", "S-1"}); }
};

// The largest list that fits on one page: 13 x 4 + 2 = 54 of the 55 body lines, which leaves a
// single line of fill.
TEST_F(MasterPages, ThirteenItemsAndTheTotalsFitOnOnePage) {
    addItems(13);
    run(proc::RPTALL);
    EXPECT_TRUE(samePrintout(printer.printed,
                             "\r" + kRptAllHeader + pageItems(1, 13) +
                                 "    =======================================================================\n\r"
                                 "    Total items on this list...     13      Total listed value...     13.00\r\n\r" +
                                 footer(1, 4)));
    EXPECT_EQ(PAGENUMBER, 1);
}

// A fourteenth block would need 56 body lines and only 55 exist, so it moves to the next page
// whole. The first page is then filled with 55 - 52 = 3 lines and carries no totals; those come
// once, after the last item.
TEST_F(MasterPages, TheFourteenthItemStartsPageTwoWithTheTotals) {
    addItems(14);
    run(proc::RPTALL);
    EXPECT_TRUE(samePrintout(printer.printed,
                             "\r" + kRptAllHeader + pageItems(1, 13) + footer(3, 4) + kRptAllHeader + pageItem(14) +
                                 "    =======================================================================\n\r"
                                 "    Total items on this list...     14      Total listed value...     14.00\r\n\r" +
                                 footer(49, 4)));
    EXPECT_EQ(linesOf(printer.printed), 2 * 66);
    EXPECT_EQ(PAGENUMBER, 2);
    // The 8 is the line after the seven-line heading, counting from 1. The item and the totals add
    // 6, then come the fill and the footer, so the count ends at 67, one past the last line of the
    // page.
    EXPECT_EQ(LINENUMBER, 8 + 6 + 49 + 4);
}

// Condensed: 18 three-line items fill 54 of the 56 body lines; the 19th
// goes to page 2, whose header selects 10 and then 15 characters per
// inch again, and the 3-line footer closes every page at 66 lines.
std::string condensedItem(int i) {
    return "            ITEM " + twoDigits(i) +
           "                     GENERAL                    M-1                   S-1                 \n\r"
           "                            DEN                    ANN                             6/15/90               "
           "1.00\n\r"
           "            "
           "-------------------------------------------------------------------------------------------------\r\n\r";
}

// The nineteenth block would bring the body to 57 lines. Page one gets a fill of 56 - 54 = 2, and
// page two 56 - 3 - 2 = 51.
TEST_F(MasterPages, TheNineteenthCondensedItemStartsPageTwo) {
    addItems(19);
    run(proc::RPTALLCOND);
    std::string page1;
    for (int i = 1; i <= 18; ++i) page1 += condensedItem(i);
    EXPECT_TRUE(samePrintout(
        printer.printed,
        "\r" + kRptAllCondHeader + page1 + footer(2, 3) + kRptAllCondHeader + condensedItem(19) +
            "            "
            "=================================================================================================\n\r"
            "                 Total items on this list...     19           Total listed value...     19.00\r\n\r" +
            footer(51, 3)));
    EXPECT_EQ(linesOf(printer.printed), 2 * 66);
    EXPECT_EQ(PAGENUMBER, 2);
}

// 150 items costing 0.01, 0.03, 0.05 ... 2.99 come to 150 x 150 cents.
TEST_F(MasterPages, ManyOddCentsAddUpExactly) {
    // Starting at 1000 keeps every name at four digits, so ITEM 1149 is last in the order by name
    // as well as the last one added.
    for (int i = 0; i < 150; ++i) {
        const std::string name = "ITEM " + std::to_string(1000 + i);
        add({name, "GENERAL", "ANN", "DEN", day(6, 15, 90), 2 * i + 1});
    }
    run(proc::RPTALL);
    // 11 full pages of 13 items, then 7 items and the totals.
    const std::string tail =
        "    =======================================================================\n\r"
        "    Total items on this list...    150      Total listed value...    225.00\r\n\r" +
        footer(55 - 7 * 4 - 2, 4);
    // The sizes are unsigned, so a printout shorter than the tail would make the subtraction below
    // wrap round. The assertion ends the test before that.
    ASSERT_GE(printer.printed.size(), tail.size());
    EXPECT_TRUE(samePrintout(printer.printed.substr(printer.printed.size() - tail.size()), tail));
    // 11 x 13 = 143 items fill eleven pages, and the other 7 take 28 lines of the twelfth.
    EXPECT_EQ(linesOf(printer.printed), 12 * 66);
    EXPECT_EQ(PAGENUMBER, 12);
    // The end of the printout was compared only from the totals on, so this looks for the last
    // item's block separately. Its cost is 2 x 149 + 1 = 299 cents.
    EXPECT_NE(printer.printed.find("    ITEM 1149                   GENERAL                  \n\r"
                                   "                                                                   6/15/90\n\r"
                                   "               DEN                    ANN                              2.99\n\r"),
              std::string::npos);
}

// Stopping early still closes the page: the block in hand is completed and the fill and footer
// follow, but no totals, which would cover only part of the list. The fill is 55 - 12 = 43.
TEST_F(MasterPages, CtrlEscStopsAfterTheBlockBeingPrinted) {
    addItems(5);
    const std::string current = "ITEM 02";
    // The order by name is made of name and location, so both are set before the record is
    // fetched.
    HIF.ITEMNAME = current;
    HIF.ITEMLOCATION = "DEN";
    ITEMFILE.GET(HIF.NAMEORDER);
    const long pointer = ITEMFILE.POINTER();
    // Without this check a failed fetch could leave 0 here, and the comparison after the run might
    // then pass with no item to come back to.
    ASSERT_NE(pointer, 0);
    // Blocks: the set-up, the header, then items 1, 2 and 3.
    printer.pressAfter(5, key::CtrlEsc);
    run(proc::RPTALL);
    EXPECT_TRUE(samePrintout(printer.printed, "\r" + kRptAllHeader + pageItems(1, 3) + footer(55 - 12, 4)));
    // The caller was on ITEM 02 while the list stopped at ITEM 03, so a list that left the file
    // where it stopped would fail here.
    EXPECT_EQ(ITEMFILE.POINTER(), pointer);
    EXPECT_EQ(HIF.ITEMNAME.clip(), current);
    // The key that stopped the list can still be seen after the run, so a caller can tell a list
    // cut short from a finished one.
    EXPECT_EQ(KEYCODE(), key::CtrlEsc);
}

// Esc on its own does not stop a list that is printing. Two keys are pressed after the same block
// to show that waiting keys are read one after another and none is left over for the caller.
TEST_F(MasterPages, OtherKeysAreSwallowedAndPrintingGoesOn) {
    addItems(3);
    printer.pressAfter(3, key::Esc);
    printer.pressAfter(4, 'x');
    printer.pressAfter(4, key::F10);
    run(proc::RPTALL);
    EXPECT_TRUE(samePrintout(printer.printed, threeItems()));
    // An unchanged printout alone would not show that the keys were taken; this count does.
    EXPECT_EQ(printer.keysRead(), 3);
}

// The printer refuses the second item; at its prompt the user turns the
// printer on and presses Enter to try again, or gives up with Esc.
class Refused : public MasterPages {
protected:
    void SetUp() override {
        MasterPages::SetUp();
        addItems(3);
        // The caller's place is on the third item, which is neither the first one read nor the one
        // refused, so coming back to it cannot be a coincidence.
        HIF.ITEMNAME = "ITEM 03";
        HIF.ITEMLOCATION = "DEN";
        ITEMFILE.GET(HIF.NAMEORDER);
        current = ITEMFILE.POINTER();
        // The screen is filled with a pattern before it is saved, so any cell that the list or its
        // prompt fails to put back differs from the saved copy.
        rt().display.fill(1, 1, 25, 80, 'z', 0x17);
        caller = rt().display.save();
        // Block 4 is the second item, after the set-up, the heading and the first item.
        printer.refuseFrom(4, "OUT OF PAPER");
        // The prompt waits for a key: the answer is typed then.
        printer.onRead = [this](int) {
            // Keys are also read while all is well. Without an error on the printer there is no
            // prompt to answer, and typing then would feed the list a key it did not ask for.
            if (printer.printerError.empty()) return;
            prompt = rt().display.rowText(12);
            // The error is cleared before the answer goes in, so Enter tries again on a working
            // printer. It also makes the next read return early, so the answer is typed once.
            printer.printerError.clear();
            printer.key(answer);
        };
    }
    // The test sets this after SetUp has run. The handler reaches it through this and reads it
    // only when the prompt appears, so the later value is the one that counts.
    KeyCode answer = 0;
    long current = 0;
    Cells caller;
    std::string prompt;
};

// The refused block must be sent again, neither skipped nor doubled, so the printout equals that
// of a run without trouble.
TEST_F(Refused, TryingAgainPrintsTheWholeListOnce) {
    answer = key::Enter;
    run(proc::RPTALL);
    EXPECT_TRUE(samePrintout(printer.printed, threeItems()));
    EXPECT_NE(prompt.find("OUT OF PAPER"), std::string::npos);
    EXPECT_EQ(rt().display.save(), caller);
    EXPECT_EQ(ITEMFILE.POINTER(), current);
}

TEST_F(Refused, AbandoningStopsTheListAndKeepsTheCallersPlace) {
    answer = key::Esc;
    run(proc::RPTALL);
    // Nothing follows the first item, not even the fill and the footer, unlike a list stopped with
    // Ctrl-Esc, which still finishes its page.
    EXPECT_TRUE(samePrintout(printer.printed, "\r" + kRptAllHeader + pageItems(1, 1)));
    EXPECT_NE(prompt.find("OUT OF PAPER"), std::string::npos);
    EXPECT_EQ(rt().display.save(), caller);
    EXPECT_EQ(ITEMFILE.POINTER(), current);
    EXPECT_EQ(HIF.ITEMNAME.clip(), "ITEM 03");
}

// A list reads its items through the same record that the caller uses, so afterwards it fetches
// the caller's item from the file again. Changes not saved before the run are lost: the name is
// CHAIR once more.
TEST_F(MasterLists, TheCallersItemIsReadAgain) {
    const long chair = add({"CHAIR", "FURNITURE", "ANN", "DEN", day(6, 1, 90), 5000});
    add({"TABLE", "FURNITURE", "ANN", "DEN", day(6, 2, 90), 7000});
    ITEMFILE.GET(chair);
    HIF.ITEMNAME = "CHANGED ON THE FORM";  // not saved
    run(proc::PRTALLCOND);
    EXPECT_EQ(ITEMFILE.POINTER(), chair);
    EXPECT_EQ(HIF.ITEMNAME.clip(), "CHAIR");
    // Were the record left as the listing had it, the cost would be the 7000 cents of TABLE, the
    // last item by name.
    EXPECT_EQ(HIF.ITEMCOST, Money(5000));
}

}  // namespace
}  // namespace dk::testing_support
