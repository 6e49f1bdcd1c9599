// SPDX-License-Identifier: MIT
// Pastes into the item form's kinds of field, on the headless backend with
// the bytes a terminal sends: each paste fills the field it starts in, the
// rest of it is dropped with one beep, and the fields after it get only
// what is typed there.
#include <gtest/gtest.h>

#include <string>

#include "items/browse_session.h"

namespace dk::testing_support {
namespace {

class PasteIntoTheForm : public BrowseSession {
protected:
    void SetUp() override {
        BrowseSession::SetUp();
        fillLookups();
        hb.setToday(day(3, 7, 1993));
        ITEMFILE.CLEAR();
        HIF.RIN = 7;
        ITEMFILE.GET(0);
    }
    void paste(std::string_view text) { hb.bytes("\x1b[200~" + std::string(text) + "\x1b[201~"); }
    void enter(std::string_view typed) {
        type(typed);
        keys({key::Enter});
    }
};

TEST_F(PasteIntoTheForm, EachPasteFillsItsFieldAndTheRestIsDroppedWithOneBeep) {
    paste(std::string(300, 'n'));  // Item Name: a string entry
    keys({key::Enter});
    for (const char* typed : {"red", "m1", "s1", "tools", "ann", "bath"}) enter(typed);
    paste("030793999999");  // the purchase date: six digits, then more
    keys({key::Enter});
    enter("5");  // the cost, typed
    std::string notes;
    while (notes.size() < 2000) notes += "pasted notes ";
    paste(notes);  // the text box
    keys({key::F10});
    ACTIONCODE = 1;
    run(proc::ITEMFORM);

    EXPECT_EQ(hb.beeps(), 3) << "one for each paste that did not fit";
    ITEMFILE.CLEAR();
    HIF.RIN = 7;
    ITEMFILE.GET(HIF.AUTONUMBER);
    ASSERT_EQ(ERRORCODE(), 0) << "saved";
    EXPECT_EQ(std::string(HIF.ITEMNAME.view()), std::string(HIF.ITEMNAME.view().size(), 'N'));
    EXPECT_EQ(CLIP(HIF.ITEMCOLOR.view()), "RED");
    EXPECT_EQ(CLIP(HIF.ITEMMODEL.view()), "M1");
    EXPECT_EQ(HIF.PURCHASEDATE, day(3, 7, 1993));
    EXPECT_EQ(HIF.ITEMCOST.cents, 500) << "nothing of the date's paste reached the cost";
    const std::string kept = CLIP(HIF.NOTES.view());
    EXPECT_GT(kept.size(), 20u);
    EXPECT_EQ(kept.substr(0, 20), "PASTED NOTES PASTED ");
}

// A paste that fits is typed in as it stands, without a beep; the field
// stays for Enter to end it.
TEST_F(PasteIntoTheForm, APasteThatFitsIsTakenWithoutABeep) {
    paste("lamp");
    keys({key::Enter});
    for (const char* typed : {"red", "m1", "s1", "tools", "ann", "bath"}) enter(typed);
    paste("030793");
    keys({key::Enter});
    enter("5");
    keys({key::F10});
    ACTIONCODE = 1;
    run(proc::ITEMFORM);
    EXPECT_EQ(hb.beeps(), 0);
    ITEMFILE.CLEAR();
    HIF.RIN = 7;
    ITEMFILE.GET(HIF.AUTONUMBER);
    ASSERT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(CLIP(HIF.ITEMNAME.view()), "LAMP");
    EXPECT_EQ(HIF.PURCHASEDATE, day(3, 7, 1993));
    EXPECT_EQ(HIF.ITEMCOST.cents, 500);
}

}  // namespace
}  // namespace dk::testing_support
