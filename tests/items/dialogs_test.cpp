// SPDX-License-Identifier: MIT
// The selection dialogs: the date range and its entry, the choices made
// through the pick lists, backing out from list to list, the empty-list
// notice, and what the dialogs leave for their browse (the buffers, the
// action code and the last key).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "items/session.h"

namespace dk::testing_support {
namespace {

using golden::PrintTo;  // a case prints as its name

Keys typed(std::string_view text) {
    Keys ks;
    for (char c : text) ks.push_back(KeyCode(static_cast<unsigned char>(c)));
    return ks;
}

Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class Dialogs : public ItemSession {
protected:
    // Which date of ASKDATES waited for the key: 1 start, 2 end, 0 none.
    static int waitingDate(const Cells& cells) {
        if (attrAt(cells, 14, 54) == 0x0F) return 1;
        if (attrAt(cells, 17, 54) == 0x0F) return 2;
        return 0;
    }
    // The title of the pick list on the display, or "".
    static std::string listTitle(const Cells& cells) {
        for (const char* t : {"ITEM CATEGORY TABLE", "ITEM OWNER TABLE", "ITEM LOCATION TABLE"})
            if (rowOf(cells, 4).find(t) != std::string::npos) return t;
        return "";
    }
};

// ---- ASKDATES: typing a date ---------------------------------------------------------

struct DateCase {
    const char* name;
    const char* typed;
    bool accepted;
    Day stored;  // the start date afterwards
};

class DateEntry : public Dialogs, public ::testing::WithParamInterface<DateCase> {};

// Enter takes a real date on to the end date; anything else beeps and
// keeps the start date waiting, and Ctrl+Esc then leaves the old value.
TEST_P(DateEntry, EnterTakesOnlyARealDate) {
    const DateCase& c = GetParam();
    keys(typed(c.typed) + Keys{key::Enter, key::CtrlEsc});
    run(proc::ASKDATES);
    EXPECT_EQ(HTF.STARTDATE, c.stored);
    EXPECT_EQ(hb.beeps(), c.accepted ? 0 : 1);
    EXPECT_EQ(waitingDate(last()), c.accepted ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    AskDates, DateEntry,
    ::testing::Values(DateCase{"ARealDate", "030793", true, dayNumber(3, 7, 93).value()},
                      DateCase{"February29OfALeapYear", "022992", true, dayNumber(2, 29, 92).value()},
                      DateCase{"ATwoDigitYearBelow50IsOfThe2000s", "010100", true, dayNumber(1, 1, 2000).value()},
                      DateCase{"ATwoDigitYearFrom50IsOfThe1900s", "010150", true, dayNumber(1, 1, 1950).value()},
                      DateCase{"NothingTypedIsNoDate", "", true, 0}, DateCase{"Month13", "130193", false, 0},
                      DateCase{"Month0", "001093", false, 0}, DateCase{"Day32", "013293", false, 0},
                      DateCase{"February29OfACommonYear", "022993", false, 0}, DateCase{"NoYear", "0307", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, AskDatesLeavesTheTypedRangeWhateverItsOrder) {
    keys(typed("123193") + Keys{key::Enter} + typed("010193") + Keys{key::Enter});
    run(proc::ASKDATES);
    EXPECT_EQ(HTF.STARTDATE, day(12, 31, 93));
    EXPECT_EQ(HTF.ENDDATE, day(1, 1, 93));
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(KEYCODE(), key::Enter) << "the browse sees the key that ended the dialog";
}

TEST_F(Dialogs, ASecondDialogStartsFromTheRangeOfTheFirst) {
    keys(typed("030793") + Keys{key::Enter} + typed("123193") + Keys{key::Enter});
    run(proc::ASKDATES);
    const std::size_t second = shots.size();
    keys({key::Enter, key::Enter});
    run(proc::ASKDATES);
    EXPECT_EQ(textAt(at(second), 14, 54, 8), " 3/07/93");
    EXPECT_EQ(textAt(at(second), 17, 54, 8), "12/31/93");
    EXPECT_EQ(HTF.STARTDATE, day(3, 7, 93));
    EXPECT_EQ(HTF.ENDDATE, day(12, 31, 93));
}

// ---- ASKDATES: the ways out ---------------------------------------------------------------

struct EndCase {
    const char* name;
    Keys keys;
    int action;              // ACTIONCODE afterwards (entered with 2)
    KeyCode last;            // KEYCODE() afterwards
    Day start;               // the range afterwards (it was 3/07/93 to 12/31/93)
    std::vector<int> waits;  // the date that waited at each key: 1 start, 2 end
};

class Ending : public Dialogs, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, LeavesTheRangeTheActionCodeAndTheKey) {
    const EndCase& c = GetParam();
    HTF.STARTDATE = day(3, 7, 93);
    HTF.ENDDATE = day(12, 31, 93);
    ACTIONCODE = 2;
    keys(c.keys);
    run(proc::ASKDATES);
    EXPECT_EQ(ACTIONCODE, c.action);
    EXPECT_EQ(KEYCODE(), c.last);
    EXPECT_EQ(HTF.STARTDATE, c.start);
    EXPECT_EQ(HTF.ENDDATE, day(12, 31, 93));
    std::vector<int> waits;
    for (const Cells& s : shots) waits.push_back(waitingDate(s));
    EXPECT_EQ(waits, c.waits);
}

const Keys kRetype = Keys{key::CtrlHome} + typed("010194");
const Day kRetyped = dayNumber(1, 1, 94).value();
const Day kKept = dayNumber(3, 7, 93).value();

INSTANTIATE_TEST_SUITE_P(
    AskDates, Ending,
    ::testing::Values(
        EndCase{"EnterOnBothDates", {key::Enter, key::Enter}, 0, key::Enter, kKept, {1, 2}},
        EndCase{"F10OnTheStartDate", {key::F10}, 0, key::None, kKept, {1}},
        EndCase{"F10OnTheEndDate", {key::Enter, key::F10}, 0, key::None, kKept, {1, 2}},
        EndCase{"F10StoresWhatIsTyped", kRetype + Keys{key::F10}, 0, key::None, kRetyped, {1, 1, 1, 1, 1, 1, 1, 1}},
        EndCase{"EscOnTheStartDateLeaves", {key::Esc}, 2, key::Esc, kKept, {1}},
        EndCase{"UpOnTheStartDateWaitsThereAgain", {key::Up, key::Esc}, 2, key::Esc, kKept, {1, 1}},
        EndCase{"EscOnTheEndDateGoesBackToTheStart", {key::Enter, key::Esc, key::Esc}, 2, key::Esc, kKept, {1, 2, 1}},
        EndCase{
            "EscOnAChangedDateTakesTheChangeBack", {key::CtrlHome, key::Esc, key::Esc}, 2, key::Esc, kKept, {1, 1, 1}},
        EndCase{"CtrlEscLeaves", {key::CtrlEsc}, 2, key::CtrlEsc, kKept, {1}},
        EndCase{"CtrlEscKeepsACompletedStartDate",
                kRetype + Keys{key::Enter, key::CtrlEsc},
                2,
                key::CtrlEsc,
                kRetyped,
                {1, 1, 1, 1, 1, 1, 1, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The choices: where the pick list opens ----------------------------------------------------

struct OpenCase {
    const char* name;
    const char* itemValue;  // HIF.ITEMCATEGORY when the dialog opens
    int first, last;        // the entries LOC first to LOC last on the list
    int bar;
};

class ListOpens : public Dialogs, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ListOpens, OnTheEntryTheItemBufferNames) {
    const OpenCase& c = GetParam();
    fillNumbered(kCategories, 30);
    HIF.ITEMCATEGORY = c.itemValue;
    keys({key::Esc});
    run(proc::ASKCATEGORY);
    const Listing l = listingOf(at(0), kCategoryView);
    EXPECT_EQ(l.rows, page(c.first, c.last));
    EXPECT_EQ(l.bar, c.bar);
    EXPECT_EQ(textAt(at(0), 7, 45, 25), clipped(c.itemValue)) << "the dialog shows the item buffer's value";
}

INSTANTIATE_TEST_SUITE_P(AskCategory, ListOpens,
                         ::testing::Values(OpenCase{"AnEntryOfTheList", "LOC 05", 5, 16, 1},
                                           OpenCase{"ItsLettersInAnyCase", "loc 07", 7, 18, 1},
                                           OpenCase{"AnEntryNearTheEndOpensTheLastPage", "LOC 25", 19, 30, 7},
                                           OpenCase{"ANameNotInTheListOpensOnTheNextEntry", "LOC 05A", 6, 17, 1},
                                           OpenCase{"ANameBelowEveryEntry", "A", 1, 12, 1},
                                           OpenCase{"ABlankName", "", 1, 12, 1},
                                           OpenCase{"ANameAfterEveryEntryOpensTheLastPage", "ZZZ", 19, 30, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The choices: picking ---------------------------------------------------------------------

// A choice of a dialog: the list it is made from and where the dialog
// shows it.
struct Asked {
    const ListPlace* list;
    int row, col;
};

struct ChoiceCase {
    const char* name;
    std::vector<Asked> asked;
    int dateRow;  // the start date's row
};

class Choosing : public Dialogs, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    // The item buffer's field and the lookup buffer a list's choice goes to.
    static std::string itemValue(const ListPlace& p) {
        if (p.file == &ITEMCATS) return clipped(HIF.ITEMCATEGORY.str());
        if (p.file == &OWNERS) return clipped(HIF.OWNERNAME.str());
        return clipped(HIF.ITEMLOCATION.str());
    }
    static std::string lookupValue(const ListPlace& p) { return clipped(nameOf(p).text()); }
    // The second entry of each list (fillLookups).
    static std::string second(const ListPlace& p) {
        if (p.file == &ITEMCATS) return "FURNITURE";
        if (p.file == &OWNERS) return "BEN";
        return "BATH";
    }
};

// Each list opens on its first entry (the item buffer is blank); Down and
// Enter pick the second, then both dates are typed.
TEST_P(Choosing, EachPickGoesToTheBuffersAndTheDialogThenAsksTheDates) {
    const ChoiceCase& c = GetParam();
    fillLookups();
    for (std::size_t i = 0; i < c.asked.size(); ++i) keys({key::Down, key::Enter});
    keys(typed("030793") + Keys{key::Enter} + typed("123193") + Keys{key::Enter});
    run(ProcedureName{c.name});
    const std::size_t picked = 2 * c.asked.size();  // the shot at the start date
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
        const Asked& a = c.asked[i];
        const std::string want = second(*a.list);
        EXPECT_EQ(listingOf(at(2 * i), *a.list).bar, 1) << a.list->procedure;
        EXPECT_EQ(itemValue(*a.list), want) << a.list->procedure;
        EXPECT_EQ(lookupValue(*a.list), want) << a.list->procedure;
        EXPECT_EQ(textAt(at(picked), a.row, a.col, a.list->width), want) << a.list->procedure;
    }
    EXPECT_EQ(attrAt(at(picked), c.dateRow, 69), 0x1F) << "the start date waits";
    EXPECT_EQ(HTF.STARTDATE, day(3, 7, 93));
    EXPECT_EQ(HTF.ENDDATE, day(12, 31, 93));
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(KEYCODE(), key::Enter);
}

const Asked kCategoryAt7{&kCategoryView, 7, 45}, kLocationAt7{&kLocationView, 7, 47}, kOwnerAt7{&kOwnerView, 7, 45};
const Asked kOwnerAt12{&kOwnerView, 12, 45}, kLocationAt12{&kLocationView, 12, 47};

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, Choosing,
    ::testing::Values(
        ChoiceCase{"ASKCATEGORY", {kCategoryAt7}, 9}, ChoiceCase{"ASKLOCATION", {kLocationAt7}, 9},
        ChoiceCase{"ASKOWNER", {kOwnerAt7}, 9}, ChoiceCase{"ASKCATOWNER", {kCategoryAt7, kOwnerAt12}, 14},
        ChoiceCase{"ASKCATLOC", {kCategoryAt7, kLocationAt12}, 14},
        ChoiceCase{"ASKOWNERLOC", {kOwnerAt7, kLocationAt12}, 14},
        ChoiceCase{"ASKCOMBINED", {{&kCategoryView, 6, 45}, {&kOwnerView, 11, 45}, {&kLocationView, 16, 47}}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Backing out from list to list ---------------------------------------------------------------

struct ChainCase {
    const char* name;
    std::vector<std::string> titles;  // the lists in the order they are asked
};

class BackingOut : public Dialogs, public ::testing::WithParamInterface<ChainCase> {};

// Esc in a list opens the list before it again; Esc in the first leaves
// the dialog with Esc for the browse, which then ends too.
TEST_P(BackingOut, EscInAListReopensThePreviousOne) {
    const ChainCase& c = GetParam();
    fillLookups();
    HIF.ITEMCATEGORY = "OLD";
    const std::size_t n = c.titles.size();
    keys(Keys(n - 1, key::Enter));
    keys(Keys(n, key::Esc));
    run(ProcedureName{c.name});
    std::vector<std::string> seen, want = c.titles;
    for (const Cells& s : shots) seen.push_back(listTitle(s));
    for (std::size_t i = n - 1; i-- > 0;) want.push_back(c.titles[i]);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(KEYCODE(), key::Esc);
    EXPECT_EQ(ACTIONCODE, 0) << "each list's select mode is taken back";
}

INSTANTIATE_TEST_SUITE_P(
    MoreThanOneChoice, BackingOut,
    ::testing::Values(ChainCase{"ASKCATOWNER", {"ITEM CATEGORY TABLE", "ITEM OWNER TABLE"}},
                      ChainCase{"ASKCATLOC", {"ITEM CATEGORY TABLE", "ITEM LOCATION TABLE"}},
                      ChainCase{"ASKOWNERLOC", {"ITEM OWNER TABLE", "ITEM LOCATION TABLE"}},
                      ChainCase{"ASKCOMBINED", {"ITEM CATEGORY TABLE", "ITEM OWNER TABLE", "ITEM LOCATION TABLE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, EscInTheOnlyListLeavesTheDialogWithTheBuffersAsTheyWere) {
    fillLookups();
    HIF.ITEMCATEGORY = "OLD";
    keys({key::Down, key::Esc});
    run(proc::ASKCATEGORY);
    EXPECT_EQ(KEYCODE(), key::Esc);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(HIF.ITEMCATEGORY.clip(), "OLD");
}

// Backing out of the start date (Esc or Up) opens the last list again, on
// the entry chosen before; a new pick then goes on to the dates.
class StartDateBackOut : public Dialogs, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(StartDateBackOut, ReopensTheLastList) {
    fillLookups();
    keys({key::Enter, key::Down, key::Enter, GetParam(), key::Down, key::Enter, key::CtrlEsc});
    run(proc::ASKCATOWNER);
    EXPECT_EQ(attrAt(at(3), 14, 69), 0x1F) << "the start date waited";
    EXPECT_EQ(listTitle(at(4)), "ITEM OWNER TABLE");
    EXPECT_EQ(listingOf(at(4), kOwnerView).bar, 2) << "on BEN, chosen before";
    EXPECT_EQ(attrAt(at(6), 14, 69), 0x1F) << "the start date waits again";
    EXPECT_EQ(HIF.ITEMCATEGORY.clip(), "APPLIANCES");
    EXPECT_EQ(HIF.OWNERNAME.clip(), "CAROL");
}

INSTANTIATE_TEST_SUITE_P(AskCatOwner, StartDateBackOut, ::testing::Values(key::Esc, key::Up),
                         [](const auto& info) { return std::string(info.param == key::Esc ? "Esc" : "Up"); });

TEST_F(Dialogs, PickingTheSameEntryAgainGoesOnToTheDates) {
    fillLookups();
    HIF.ITEMLOCATION = "GARAGE";
    keys({key::Enter, key::Esc, key::Enter});
    keys(typed("010194") + Keys{key::Enter, key::Enter});
    run(proc::ASKLOCATION);
    EXPECT_EQ(HIF.ITEMLOCATION.clip(), "GARAGE");
    EXPECT_EQ(HLF.LOCATION.clip(), "GARAGE");
    EXPECT_EQ(HTF.STARTDATE, day(1, 1, 94));
    EXPECT_EQ(ACTIONCODE, 0);
}

// ---- Ctrl+Esc and the action code ---------------------------------------------------------------

TEST_F(Dialogs, CtrlEscInAnyListLeavesTheDialogWithTheChoicesMadeSoFar) {
    fillLookups();
    keys({key::Down, key::Enter, key::CtrlEsc});
    run(proc::ASKCOMBINED);
    EXPECT_EQ(KEYCODE(), key::CtrlEsc) << "the browse goes on";
    EXPECT_EQ(HIF.ITEMCATEGORY.clip(), "FURNITURE");
    EXPECT_EQ(HIF.OWNERNAME.clip(), "");
    EXPECT_EQ(ACTIONCODE, 0);
}

// Each list is called in select mode and the caller's code is put back
// after it, however it was left; only the normal end sets 0.
TEST_F(Dialogs, TheCallersActionCodeComesBackAfterEveryList) {
    fillLookups();
    ACTIONCODE = 2;
    keys({key::Esc});
    run(proc::ASKOWNER);
    EXPECT_EQ(ACTIONCODE, 2) << "Esc in the list";
    keys({key::Enter, key::CtrlEsc});
    run(proc::ASKOWNER);
    EXPECT_EQ(ACTIONCODE, 2) << "a pick, then Ctrl+Esc on the start date";
    keys({key::Enter, key::Enter, key::Enter});
    run(proc::ASKOWNER);
    EXPECT_EQ(ACTIONCODE, 0) << "Enter on the end date";
}

// ---- An empty list --------------------------------------------------------------------------------

struct EmptyCase {
    const char* name;
    Keys keys;    // the first closes the notice
    bool goesOn;  // the dialog went on to the dates with a blank category
    KeyCode last;
};

class EmptyList : public Dialogs, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyList, TheNoticeDecidesWhetherTheDialogGoesOn) {
    const EmptyCase& c = GetParam();
    HIF.ITEMCATEGORY = "OLD";
    keys(c.keys);
    run(proc::ASKCATEGORY);
    EXPECT_TRUE(shows(at(0), "NO  RECORD FOUND"));
    EXPECT_EQ(listTitle(at(0)), "ITEM CATEGORY TABLE") << "over the empty list";
    EXPECT_EQ(HIF.ITEMCATEGORY.clip(), c.goesOn ? "" : "OLD");
    EXPECT_EQ(HIC.CATEGORY.clip(), "");
    if (c.goesOn) {
        EXPECT_EQ(attrAt(at(1), 9, 69), 0x1F) << "the start date waits";
    }
    EXPECT_EQ(KEYCODE(), c.last);
    EXPECT_EQ(ACTIONCODE, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AskCategory, EmptyList,
    ::testing::Values(EmptyCase{"EnterGoesOnWithABlankChoice", {key::Enter, key::Enter, key::Enter}, true, key::Enter},
                      EmptyCase{"F10GoesOnWithABlankChoice", {key::F10, key::Enter, key::Enter}, true, key::Enter},
                      EmptyCase{"EscLeavesTheDialog", {key::Esc}, false, key::Esc},
                      EmptyCase{"CtrlEscLeavesTheDialog", {key::CtrlEsc}, false, key::CtrlEsc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, EscOnTheNoticeOfALaterListReopensTheListBefore) {
    fill(kCategories, {"TOOLS"});
    keys({key::Enter, key::Esc, key::Esc});
    run(proc::ASKCATOWNER);
    EXPECT_EQ(listTitle(at(0)), "ITEM CATEGORY TABLE");
    EXPECT_TRUE(shows(at(1), "NO  RECORD FOUND"));
    EXPECT_EQ(listTitle(at(2)), "ITEM CATEGORY TABLE");
    EXPECT_EQ(KEYCODE(), key::Esc);
    EXPECT_EQ(HIF.ITEMCATEGORY.clip(), "TOOLS");
}

}  // namespace
}  // namespace dk::testing_support
