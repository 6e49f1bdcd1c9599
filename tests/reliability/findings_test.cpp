// SPDX-License-Identifier: MIT
// What the random keys found, each kept as a case of its own.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "data/testdir.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/procedure_names.h"
#include "menus/procedures.h"
#include "program_test.h"
#include "ui/runtime.h"

namespace dk {
namespace {

// A printer that stops a program printing without end: the fourth
// printout throws.
class FewPrintouts : public HeadlessBackend {
public:
    bool printDone(std::string& error) override {
        if (printouts >= 3) throw std::runtime_error("printing without end");
        return HeadlessBackend::printDone(error);
    }
};

class Findings : public ProgramTest<FewPrintouts> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        registerProcedures();
        G_OPENFILES();
    }
    testing_support::TestDir dir_;
};

bool shows(const Cells& cells, std::string_view text) {
    std::string all;
    for (const Cell& c : cells) all += char(c.ch);
    return all.find(text) != std::string::npos;
}

// A browse whose list is empty after a side call (F5 print, F1 help) must
// not call it again: the empty list completes without a key, and the
// last key was the side call's. The list of one owner in one location
// compares its items with the owner buffer, which the item form's owner
// lookup sets to whatever the form shows, even when the form is left with
// Esc: a different owner typed into an item's form, the form left, and F5
// printed the list again and again, for ever, without reading a key.
TEST_F(Findings, AListEmptiedByItsPrintoutIsLeftNotPrintedAgain) {
    auto add = [](KeyedFile& f, auto& field, std::string_view name) {
        f.CLEAR();
        field = name;
        f.ADD();
        ASSERT_EQ(ERRORCODE(), 0);
    };
    add(LOCATION, HLF.LOCATION, "GARAGE");
    add(LOCATION, HLF.LOCATION, "ATTIC");
    add(OWNERS, HOF.OWNERNAME, "ANN");
    add(OWNERS, HOF.OWNERNAME, "BEN");
    add(ITEMCATS, HIC.CATEGORY, "TOOLS");
    const struct {
        const char* name;
        const char* owner;
        const char* location;
    } items[] = {{"DRILL", "ANN", "GARAGE"}, {"SAW", "BEN", "ATTIC"}};
    for (const auto& it : items) {
        ITEMFILE.CLEAR();
        HIF.RIN = std::int32_t(ITEMFILE.RECORDS() + 1);
        HIF.ITEMNAME = it.name;
        HIF.ITEMCATEGORY = "TOOLS";
        HIF.OWNERNAME = it.owner;
        HIF.ITEMLOCATION = it.location;
        HIF.PURCHASEDATE = *dayNumber(3, 15, 1995);
        HIF.ITEMCOST = Money(1000);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0);
    }
    // The dialog's choices as the buffers preselect them.
    ITEMFILE.CLEAR();
    HIF.OWNERNAME = "ANN";
    HIF.ITEMLOCATION = "GARAGE";
    HTF.STARTDATE = *dayNumber(1, 1, 1990);
    HTF.ENDDATE = *dayNumber(12, 31, 2030);
    // The notice of an empty list is left with Esc; keys queued before
    // it would be taken by the printout, which a key cancels.
    bool notice = false;
    hb.onRead = [&](int) {
        if (hb.keysLeft() == 0 && shows(hb.screen(), "NO  RECORD FOUND")) {
            notice = true;
            hb.key(key::Esc);
        }
    };
    hb.keys({key::Enter, key::Enter, key::Enter, key::Enter});  // the dialog
    hb.keys({key::Enter});                                      // DRILL's form
    hb.keys({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter});
    hb.type("ZED");
    // An owner not in the list, its list left, the form left; F5.
    hb.keys({key::Enter, key::CtrlEsc, key::CtrlEsc, key::F5});
    call(proc::ITEMOWNLOC);
    EXPECT_EQ(hb.printouts, 1);
    EXPECT_TRUE(notice) << "the empty list shows the notice";
    EXPECT_EQ(hb.keysLeft(), 0u);
}

}  // namespace
}  // namespace dk
