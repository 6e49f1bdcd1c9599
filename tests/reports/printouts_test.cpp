// SPDX-License-Identifier: MIT
// The item printouts PRINTFORM and WORKSHEET, printed byte for byte.
#include <string>

#include "reports/printing.h"

namespace dk::testing_support {
namespace {

using testing_support::PrintTo;

const std::string kNotes1 = "BOUGHT AT THE CAMERA SHOP ON MAIN STREET";
const std::string kNotes2 = "WARRANTY CARD IN THE DESK DRAWER";

// The item block of CAMERA with the first notes line shown.
std::string cameraBlock(const std::string& notesLine) {
    return "                       DOMUSTAK PROPERTY INVENTORY RECORD\n\r"
           "                                    12/05/90\n\n\r"
           "    Item Name: CAMERA                           Color: BLACK               \n\n\r"
           "    Model: AE-1                         Serial Number: 123456              \n\n\r"
           "    Category: PHOTO                          Location: DEN                 \n\n\r"
           "    Purchase Date:  6/15/90                        Item Cost:  $   1,234.50\n\n\r"
           "    Notes:  " +
           notesLine + "\r\n\r";
}
// The twelve blanks are as wide as "    Notes:  ", so a second notes line starts right under the
// first.
std::string continuation(const std::string& line) { return "            " + line + "\r\n\r"; }
// Fills a notes line with blanks to the 60 characters it takes on paper. The same 60 split the
// stored notes: padded(kNotes1) + kNotes2 puts the second text at offset 60, where the second
// printed line begins. A longer text would be cut to 60.
std::string padded(std::string s) {
    s.resize(60, ' ');
    return s;
}
// The set-up carriage return and the header's.
const std::string kStart = "\r\r";
// The filler after the item, the filler before closing, the footer.
const std::string kEnd = "\r\r\r\r\n\n\n\r";

class Printouts : public ReportSession {
protected:
    // The arguments follow the order of Item's fields. The 123450 cents come out as 1,234.50 and
    // the date as 6/15/90; the owner, ANN, has no place in cameraBlock.
    long addCamera(const std::string& notes) {
        return add({"CAMERA", "PHOTO", "ANN", "DEN", day(6, 15, 90), 123450, "AE-1", "123456", "BLACK", notes});
    }
};

// One set of notes and the whole printout it must give. The name labels the case in the test's
// name and in failure messages.
struct NotesCase {
    const char* name;
    std::string notes;
    std::string printout;
    // Line feeds expected: the item block has 12 (one after the title, two after each of the next
    // five lines, one after the notes) and the footer 3, which makes 15. A continuation line adds
    // one more.
    int lines;
};

// The fixture already derives from the test base class through ReportSession, so the parameter
// comes in through WithParamInterface; TestWithParam would bring in a second base.
class Notes : public Printouts, public ::testing::WithParamInterface<NotesCase> {};

TEST_P(Notes, PrintTheStoredItemWithItsNotes) {
    const long camera = addCamera(GetParam().notes);
    add({"RADIO", "ELECTRONICS", "BOB", "KITCHEN", day(1, 2, 90), 505});
    // Adding RADIO left its details in the shared record buffer, so the camera has to be fetched
    // again before it is printed.
    ITEMFILE.GET(camera);
    run(proc::PRINTFORM);
    EXPECT_TRUE(samePrintout(printer.printed, GetParam().printout));
    EXPECT_EQ(linesOf(printer.printed), GetParam().lines);
    // Printing must leave the file and the buffer on the camera, though another item was stored
    // after it.
    EXPECT_EQ(ITEMFILE.POINTER(), camera);
    EXPECT_EQ(HIF.ITEMNAME.clip(), "CAMERA");
}

// The third case has 60 blanks before its text: the empty first notes line must still be printed,
// with the text on the continuation line and not moved up.
INSTANTIATE_TEST_SUITE_P(
    Printouts, Notes,
    ::testing::Values(NotesCase{"OneLine", kNotes1, kStart + cameraBlock(padded(kNotes1)) + kEnd, 15},
                      NotesCase{"TwoLines", padded(kNotes1) + kNotes2,
                                kStart + cameraBlock(padded(kNotes1)) + continuation(padded(kNotes2)) + kEnd, 16},
                      NotesCase{"OnlyTheSecondLine", padded("") + kNotes2,
                                kStart + cameraBlock(padded("")) + continuation(padded(kNotes2)) + kEnd, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// The edits exist in the buffer alone. The printout must show the stored item, and afterwards the
// buffer holds the stored values again, so the edits are gone.
TEST_F(Printouts, AChangeNotYetSavedPrintsTheItemAsStored) {
    const long camera = addCamera(kNotes1);
    ITEMFILE.GET(camera);
    HIF.ITEMNAME = "EDITED ON THE FORM";
    HIF.NOTES = "EDITED NOTES";
    run(proc::PRINTFORM);
    EXPECT_TRUE(samePrintout(printer.printed, kStart + cameraBlock(padded(kNotes1)) + kEnd));
    EXPECT_EQ(HIF.ITEMNAME.clip(), "CAMERA");
    EXPECT_EQ(HIF.NOTES.clip(), kNotes1);
}

// A new item has a number no stored item has, and the file no current
// record: only the carriage returns and the footer print, and the buffer
// stays cleared but for the number.
TEST_F(Printouts, AnItemNotYetSavedPrintsNoItemBlock) {
    addCamera(kNotes1);
    ITEMFILE.GET(0);
    CLEAR(ITEMFILE);
    // add() numbers from 1, so the camera has number 1 and number 2 belongs to no stored item.
    HIF.RIN = 2;
    HIF.ITEMNAME = "NEW ITEM";
    run(proc::PRINTFORM);
    EXPECT_TRUE(samePrintout(printer.printed, kStart + "\r\r\r\n\n\n\r"));
    EXPECT_EQ(linesOf(printer.printed), 3);
    EXPECT_EQ(HIF.RIN, 2);
    EXPECT_TRUE(HIF.ITEMNAME.blank());
}

// Item 1 is gone and item 2 follows it in number order: the buffer must
// not be left holding item 2's details under number 1.
TEST_F(Printouts, AMissingNumberNeverTakesTheNextItemsDetails) {
    const long camera = addCamera(kNotes1);
    add({"RADIO", "ELECTRONICS", "BOB", "KITCHEN", day(1, 2, 90), 505});
    // RADIO was added last, so the camera is made the current record first; otherwise the delete
    // would not be aimed at item 1.
    ITEMFILE.GET(camera);
    ITEMFILE.DELETE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    ITEMFILE.GET(0);
    CLEAR(ITEMFILE);
    // The number of the deleted camera. RADIO has number 2, and its name or its cost of 505 cents
    // in the buffer would show that the search had slipped on to it.
    HIF.RIN = 1;
    run(proc::PRINTFORM);
    EXPECT_TRUE(samePrintout(printer.printed, kStart + "\r\r\r\n\n\n\r"));
    EXPECT_EQ(HIF.RIN, 1);
    EXPECT_TRUE(HIF.ITEMNAME.blank());
    EXPECT_EQ(HIF.ITEMCOST, Money());
}

TEST_F(Printouts, CtrlEscAfterTheItemBlockClosesAtOnce) {
    const long camera = addCamera(padded(kNotes1) + kNotes2);
    ITEMFILE.GET(camera);
    // Blocks: the set-up, the header, the item.
    printer.pressAfter(3, key::CtrlEsc);
    run(proc::PRINTFORM);
    // The second notes line is stored but must not print, as the key arrives right after the block
    // that ends with the first. Two carriage returns come before the footer's line feeds here,
    // against four in kEnd. run() also checks that the key was taken.
    EXPECT_TRUE(samePrintout(printer.printed, kStart + cameraBlock(padded(kNotes1)) + "\r\r\n\n\n\r"));
    EXPECT_EQ(ITEMFILE.POINTER(), camera);
}

// Two copies of the form on one sheet, parted by the line of equal signs. The first copy with that
// line moves the paper 31 lines, the second 29, and the closing line feeds 5, together 65. The
// escape sequence stands before the first copy alone.
const std::string kSheet =
    "\r"
    "\x1bP    DOMUSTAK INVENTORY WORKSHEET                Date____________________________\n\n\n\r"
    "Item NAME_______________________________________________________________________\n\n\n\r"
    "Item COLOR______________________________________________________________________\n\n\r"
    "MODEL Name                                     SERIAL\n\r"
    " or Number__________________________________   Number___________________________\n\n\n\r"
    "LOCATION/ROOM___________________________________________________________________\n\n\n\r"
    "CATEGORY________________________________________________________________________\n\n\n\r"
    "OWNER___________________________________________________________________________\n\n\n\r"
    "Purchase DATE_________________________ Individual COST $________________________\n\n\n\r"
    "NOTES___________________________________________________________________________\n\n\n\r"
    "     ___________________________________________________________________________\n\n\r"
    "================================================================================\n\n\r"
    "    DOMUSTAK INVENTORY WORKSHEET                Date____________________________\n\n\n\r"
    "Item NAME_______________________________________________________________________\n\n\n\r"
    "Item COLOR______________________________________________________________________\n\n\r"
    "MODEL Name                                     SERIAL\n\r"
    " or Number__________________________________   Number___________________________\n\n\n\r"
    "LOCATION/ROOM___________________________________________________________________\n\n\n\r"
    "CATEGORY________________________________________________________________________\n\n\n\r"
    "OWNER___________________________________________________________________________\n\n\n\r"
    "Purchase DATE_________________________ Individual COST $________________________\n\n\n\r"
    "NOTES___________________________________________________________________________\n\n\n\r"
    "     ___________________________________________________________________________\r\n\n\r"
    "\r"
    "\r\r\n\n\n\n\n\r";

TEST_F(Printouts, AWorksheetIsOneSheetOf65LinesAndLeavesTheItemAlone) {
    const long camera = addCamera(kNotes1);
    ITEMFILE.GET(camera);
    // An edit that is not saved. Unlike PRINTFORM, which puts the stored item back into the
    // buffer, WORKSHEET must leave this name standing.
    HIF.ITEMNAME = "EDITED ON THE FORM";
    run(proc::WORKSHEET);
    EXPECT_TRUE(samePrintout(printer.printed, kSheet));
    EXPECT_EQ(linesOf(printer.printed), 65);
    EXPECT_EQ(HIF.ITEMNAME.clip(), "EDITED ON THE FORM");
    EXPECT_EQ(ITEMFILE.POINTER(), camera);
}

// The printer's text gathers over both runs, so the second sheet must follow the first with
// nothing between them, and with its own leading carriage return and escape sequence.
TEST_F(Printouts, TwoWorksheetsRunOnDownThePaper) {
    run(proc::WORKSHEET);
    run(proc::WORKSHEET);
    EXPECT_TRUE(samePrintout(printer.printed, kSheet + kSheet));
}

}  // namespace
}  // namespace dk::testing_support
