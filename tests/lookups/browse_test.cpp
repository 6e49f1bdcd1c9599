// SPDX-License-Identifier: MIT
// The lookup tables: the page-table browse with the numbers it is built
// for, in maintenance and in select mode.
#include <gtest/gtest.h>

#include "case_name.h"
#include "lookups/session.h"

namespace dk::testing_support {
namespace {

// Plays queued keystrokes through the lookup lists and checks the screens, file contents and
// ACTIONCODE that result. A test prepares the file and queues its keys first, because run then
// plays the whole session before returning. Afterwards at(i) is the screen after i keys, with
// at(0) before the first, and last() is the screen that was waiting for the final key. A closing
// Esc therefore leaves last() showing what was open just before it. SelectMode adds a failed
// lookup that puts 4 in ACTIONCODE, and the parameterised classes run one scenario over a table of
// cases.
class LookupBrowse : public Session {
protected:
    // Reads the screen with the layout of kLocations, so it suits that list alone; Families calls
    // listingOf with its own place instead.
    Listing list(const Cells& cells) const { return listingOf(cells, kLocations); }
    // The names LOC first to LOC last, then blank rows up to twelve.
    static std::vector<std::string> page(int first, int last) {
        std::vector<std::string> rows;
        for (int i = first; i <= last; ++i) rows.push_back(name(i));
        // A listing is compared as twelve rows, so the padding with empty strings also checks that
        // nothing is left on the rows below a short list.
        rows.resize(12);
        return rows;
    }
};

// ---- An empty file -------------------------------------------------------------

TEST_F(LookupBrowse, EmptyFileOpensTheAddFormAtOnceAndLeavesWithIt) {
    // A single Esc is enough: leaving the add form of an empty file also leaves the list, since
    // there is no entry to put the bar on.
    keys({key::Esc});
    run(proc::LOCATIONS);
    EXPECT_TRUE(shows(at(0), "LOCATION INFORMATION FORM"));
    EXPECT_TRUE(shows(at(0), "     Record will be Added     "));
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_TRUE(names(kLocations).empty());
}

TEST_F(LookupBrowse, AddingToAnEmptyFileShowsTheEntryUnderTheBar) {
    // No Ins is queued, because the empty file has already opened the add form. Enter saves the
    // entry and Esc then leaves the list.
    type("attic");
    keys({key::Enter, key::Esc});
    run(proc::LOCATIONS);
    const Listing l = list(last());
    // Typed in lower case, the name comes back in capitals. Names put in by fill keep their case,
    // as the short list below shows.
    EXPECT_EQ(l.rows.front(), "ATTIC");
    EXPECT_EQ(l.bar, 1);
    EXPECT_EQ(names(kLocations), std::vector<std::string>{"ATTIC"});
}

// ---- A short list ----------------------------------------------------------------

// Down, and Tab likewise, step the bar down the list; on the fifth entry
// they carry it over the blank rows and complete the bar.
class ShortList : public LookupBrowse, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(ShortList, FiveEntriesStandOnRows7To11InKeyOrderAndTheBarCrossesTheBlanks) {
    const KeyCode step = GetParam();
    // Mixed case and shuffled order are deliberate input: the expected rows are sorted without
    // regard to case, so BATH stands between Attic and garage.
    fill(kLocations, {"pantry", "Attic", "garage", "BATH", "kitchen"});
    keys({step, step, step, step, step, key::Esc});
    run(proc::LOCATIONS);
    std::vector<std::string> rows{"Attic", "BATH", "garage", "kitchen", "pantry"};
    rows.resize(12);
    EXPECT_EQ(list(at(0)).rows, rows);
    // Screen k follows k steps, so the bar is on row k + 1: row 1 before any key and row 5,
    // pantry, after four.
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(list(at(std::size_t(k))).bar, k + 1) << "after " << k << " steps";
    // The fifth step ran over the blank rows: nothing more to read, and the
    // bar starts again on the first row.
    EXPECT_EQ(list(last()).rows, rows);
    EXPECT_EQ(list(last()).bar, 1);
    EXPECT_EQ(hb.beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortList, ::testing::Values(key::Down, key::Tab),
                         [](const auto& info) { return std::string(info.param == key::Down ? "Down" : "Tab"); });

// ---- Thirty entries ----------------------------------------------------------------

struct PagingCase {
    const char* name;
    Keys keys;
    int first, last;  // the entries shown
    int bar;
};

class Paging : public LookupBrowse, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsThePageWithTheBar) {
    const PagingCase& c = GetParam();
    fillNumbered(kLocations, 30);
    keys(c.keys);
    // Queued keys add up over calls, so this Esc follows the keys of the case, and last() is the
    // list after they have all taken effect.
    keys({key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(list(last()).rows, page(c.first, c.last));
    EXPECT_EQ(list(last()).bar, c.bar);
}

// Eleven steps take the bar from row 1 to row 12, the last before scrolling. The parentheses
// matter: braces would make a list of two keys, 11 and Down.
const Keys kDown11(11, key::Down);
// Takes the first list by value, so appending to it leaves the shared kDown11 unchanged for the
// other cases.
Keys then(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// PgDn moves on by twelve entries but stops at the last full page. From 13 to 24 a second one
// would start at 25 with six entries left, so the page starts at 30 - 12 + 1 = 19. The bar keeps
// its row when paging, while the Ctrl keys put it on the first or last row.
INSTANTIATE_TEST_SUITE_P(
    ThirtyEntries, Paging,
    ::testing::Values(
        PagingCase{"first page", {}, 1, 12, 1}, PagingCase{"PgDn shows 13 to 24", {key::PgDn}, 13, 24, 1},
        PagingCase{"a second PgDn shows the last full page", {key::PgDn, key::PgDn}, 19, 30, 1},
        PagingCase{"PgDn keeps the bar's row", {key::Down, key::Down, key::PgDn}, 13, 24, 3},
        PagingCase{"and keeps it on the last page", {key::Down, key::Down, key::PgDn, key::PgDn}, 19, 30, 3},
        PagingCase{"PgDn on the last page stays", {key::CtrlPgDn, key::PgDn}, 19, 30, 12},
        PagingCase{"Ctrl+PgDn: the last page, the bar on its last row", {key::CtrlPgDn}, 19, 30, 12},
        PagingCase{
            "Ctrl+PgUp: the first page, the bar on its first row", {key::Down, key::CtrlPgDn, key::CtrlPgUp}, 1, 12, 1},
        PagingCase{"PgUp from the second page", {key::PgDn, key::Down, key::PgUp}, 1, 12, 2},
        PagingCase{"PgUp on the first page stays", {key::PgUp}, 1, 12, 1},
        PagingCase{"Down on row 12 scrolls up by one", then(kDown11, {key::Down}), 2, 13, 12},
        PagingCase{"and again", then(kDown11, {key::Down, key::Down}), 3, 14, 12},
        PagingCase{"Down on the last entry of the file stays", {key::CtrlPgDn, key::Down}, 19, 30, 12},
        PagingCase{"Up on row 1 scrolls down by one", {key::PgDn, key::Up}, 12, 23, 1},
        PagingCase{"Up on the first entry of the file stays", {key::Up}, 1, 12, 1}),
    CaseName());

TEST_F(LookupBrowse, ScrollingMovesTheRowsAndShowsTheNewEntryOnTheBarsRow) {
    fillNumbered(kLocations, 30);
    // Twelve Downs give entries 2 to 13 with the bar on row 12, and two Ups bring it to row 10.
    keys(then(kDown11, {key::Down, key::Up, key::Up}));
    // Nine of these Ups reach row 1, the tenth scrolls back to entries 1 to 12, and the eleventh,
    // already on the first entry, changes nothing. The Up queued next also stays there.
    keys(Keys(11, key::Up));
    keys({key::Up, key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(list(at(12)).rows, page(2, 13));
    EXPECT_EQ(list(at(13)).bar, 11);  // Up inside the page only moves the bar
    EXPECT_EQ(list(last()).rows, page(1, 12));
    EXPECT_EQ(list(last()).bar, 1);
}

// ---- The forms from the list -------------------------------------------------------

struct MoveCase {
    const char* name;
    const char* newName;
    std::vector<std::string> rows;
    int bar;
};

class Moving : public LookupBrowse, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, AChangedEntryTakesTheBarToItsNewPlace) {
    const MoveCase& c = GetParam();
    fillNumbered(kLocations, 30);
    // Down puts the bar on LOC 02 and Enter opens its change form. Ctrl+Home must come before the
    // typing so that the old name is gone; typed over LOC 02, ANNEX would otherwise leave a
    // trailing 2.
    keys({key::Down, key::Enter, key::CtrlHome});
    type(c.newName);
    keys({key::Enter, key::Esc});
    run(proc::LOCATIONS);
    std::vector<std::string> rows = c.rows;
    rows.resize(12);
    EXPECT_EQ(list(last()).rows, rows);
    EXPECT_EQ(list(last()).bar, c.bar);
}

// The page starts at the changed entry if at least twelve entries remain from there on. LOC 155
// sorts between LOC 15 and LOC 16 and has enough after it. From LOC 255 only six remain, so the
// last page is shown: LOC 20 to LOC 25 fill six rows and the bar goes to row 7.
INSTANTIATE_TEST_SUITE_P(ThirtyEntries, Moving,
                         ::testing::Values(MoveCase{"into the middle: the page starts at it",
                                                    "LOC 155",
                                                    {"LOC 155", "LOC 16", "LOC 17", "LOC 18", "LOC 19", "LOC 20",
                                                     "LOC 21", "LOC 22", "LOC 23", "LOC 24", "LOC 25", "LOC 26"},
                                                    1},
                                           MoveCase{"to the end: the last page",
                                                    "zz top",
                                                    {"LOC 20", "LOC 21", "LOC 22", "LOC 23", "LOC 24", "LOC 25",
                                                     "LOC 26", "LOC 27", "LOC 28", "LOC 29", "LOC 30", "ZZ TOP"},
                                                    12},
                                           MoveCase{"near the end: the last page with the bar on it",
                                                    "LOC 255",
                                                    {"LOC 20", "LOC 21", "LOC 22", "LOC 23", "LOC 24", "LOC 25",
                                                     "LOC 255", "LOC 26", "LOC 27", "LOC 28", "LOC 29", "LOC 30"},
                                                    7},
                                           MoveCase{"to the front",
                                                    "ANNEX",
                                                    {"ANNEX", "LOC 01", "LOC 03", "LOC 04", "LOC 05", "LOC 06",
                                                     "LOC 07", "LOC 08", "LOC 09", "LOC 10", "LOC 11", "LOC 12"},
                                                    1}),
                         CaseName());

TEST_F(LookupBrowse, InsertShowsTheNewEntryUnderTheBar) {
    fillNumbered(kLocations, 30);
    keys({key::Ins});
    type("loc 175");
    keys({key::Enter, key::Esc});
    run(proc::LOCATIONS);
    // LOC 175 sorts before LOC 18, and with LOC 18 to LOC 30 behind it there are fourteen entries,
    // enough for a page that starts at the new one.
    EXPECT_EQ(list(last()).rows.front(), "LOC 175");
    EXPECT_EQ(list(last()).bar, 1);
    EXPECT_EQ(names(kLocations).size(), 31u);
}

TEST_F(LookupBrowse, DeletingOnRow3KeepsThePageAndTheBarsRow) {
    fill(kLocations, {"ATTIC", "BATH", "CELLAR", "DEN", "GARAGE"});
    // Two Downs reach CELLAR on row 3; Del opens the delete form and Enter confirms it. DEN then
    // moves up to row 3, where the bar stays.
    keys({key::Down, key::Down, key::Del, key::Enter, key::Esc});
    run(proc::LOCATIONS);
    std::vector<std::string> rows{"ATTIC", "BATH", "DEN", "GARAGE"};
    EXPECT_EQ(names(kLocations), rows);
    rows.resize(12);
    EXPECT_EQ(list(last()).rows, rows);
    EXPECT_EQ(list(last()).bar, 3);
}

TEST_F(LookupBrowse, DeletingTheOnlyEntryOpensTheAddFormByItself) {
    fill(kLocations, {"ATTIC"});
    // After the confirmed delete the file is empty, so the add form opens without a key, and the
    // one Esc left in the queue ends both form and list.
    keys({key::Del, key::Enter, key::Esc});
    run(proc::LOCATIONS);
    EXPECT_TRUE(shows(last(), "     Record will be Added     "));
    EXPECT_TRUE(names(kLocations).empty());
    EXPECT_EQ(ACTIONCODE, 0);
}

// The keys open a form from the list and leave it without saving. An x typed before Ctrl+Esc makes
// sure that started input is dropped too.
struct AbandonCase {
    const char* name;
    Keys keys;
};

class Abandoning : public LookupBrowse, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(Abandoning, LeavesTheListAsItWas) {
    fillNumbered(kLocations, 30);
    // Moves to entries 13 to 24 with the bar on row 3, away from the starting position, so a list
    // that went back to its start after the form would fail.
    keys({key::PgDn, key::Down, key::Down});
    keys(GetParam().keys);
    keys({key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(list(last()).rows, page(13, 24));
    EXPECT_EQ(list(last()).bar, 3);
    EXPECT_EQ(names(kLocations).size(), 30u);
    EXPECT_EQ(ACTIONCODE, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, Abandoning,
                         ::testing::Values(AbandonCase{"add, Esc", {key::Ins, key::Esc}},
                                           AbandonCase{"add, Ctrl+Esc", {key::Ins, 'x', key::CtrlEsc}},
                                           AbandonCase{"change, Esc", {key::Enter, key::Esc}},
                                           AbandonCase{"change, Ctrl+Esc", {key::F10, 'x', key::CtrlEsc}},
                                           AbandonCase{"delete, Esc", {key::Del, key::Esc}},
                                           AbandonCase{"delete, Ctrl+Esc", {key::Del, key::CtrlEsc}}),
                         CaseName());

TEST_F(LookupBrowse, TheOtherKeysOfTheBarDoNothing) {
    fillNumbered(kLocations, 30);
    // The Down comes first so that the bar is on row 2, and a key that reset the list would show.
    keys({key::Down, key::Backspace, 'q', key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(list(last()).rows, page(1, 12));
    EXPECT_EQ(list(last()).bar, 2);
}

TEST_F(LookupBrowse, F1ShowsTheHelpAndComesBackToTheSameRow) {
    fillNumbered(kLocations, 30);
    // The help is closed once with Esc and once with Enter. Counting keys, screen 3 is the help,
    // and screens 4 and 6 are the list after each way of closing it.
    keys({key::PgDn, key::Down, key::F1, key::Esc, key::F1, key::Enter, key::Esc});
    run(proc::LOCATIONS);
    EXPECT_TRUE(shows(at(3), "To ADD a new entry, press the"));
    EXPECT_FALSE(shows(at(4), "To ADD a new entry, press the"));
    for (std::size_t i : {4u, 6u}) {
        EXPECT_EQ(list(at(i)).rows, page(13, 24));
        EXPECT_EQ(list(at(i)).bar, 2);
    }
    EXPECT_EQ(at(4), at(2));  // the help put the display back
    EXPECT_EQ(ACTIONCODE, 0);
}

// ---- Select mode -------------------------------------------------------------------

class SelectMode : public LookupBrowse {
protected:
    // A form looked the name up and found nothing.
    void lookUp(std::string_view name) {
        HLF.LOCATION = name;
        LOCATION.GET(HLF.LOCATOR);
        // A failed assertion returns from this helper only, before ACTIONCODE is set; the calling
        // test goes on.
        ASSERT_NE(ERRORCODE(), 0);
        ACTIONCODE = 4;
    }
};

// The name looked up decides the starting page, and case does not count: loc 155 is placed as LOC
// 155.
struct StartCase {
    const char* name;
    const char* lookedUp;
    int first, last, bar;
};

class SelectStart : public SelectMode, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SelectStart, StartsOnTheFirstEntryNotBelowTheName) {
    const StartCase& c = GetParam();
    fillNumbered(kLocations, 30);
    lookUp(c.lookedUp);
    keys({key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(list(last()).rows, page(c.first, c.last));
    EXPECT_EQ(list(last()).bar, c.bar);
    EXPECT_EQ(ACTIONCODE, 4);
}

// For loc 245 the first entry not below it is LOC 25. Only six entries remain from there, so the
// last page, 19 to 30, is shown with the bar on row 25 - 19 + 1 = 7. For zzz no entry qualifies,
// so the bar takes row 1 of that page.
INSTANTIATE_TEST_SUITE_P(
    ThirtyEntries, SelectStart,
    ::testing::Values(StartCase{"in the middle", "loc 155", 16, 27, 1}, StartCase{"before every entry", "a", 1, 12, 1},
                      StartCase{"near the end: the last page", "loc 245", 19, 30, 7},
                      StartCase{"after every entry: the last page, bar on row 1", "zzz", 19, 30, 1}),
    CaseName());

TEST_F(SelectMode, EnterPicksTheHighlightedEntry) {
    fillNumbered(kLocations, 30);
    lookUp("loc 155");
    // The list opens on LOC 16 and Down moves to LOC 17. Enter picks it and closes the list, so no
    // Esc follows.
    keys({key::Down, key::Enter});
    run(proc::LOCATIONS);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(HLF.LOCATION.clip(), "LOC 17");
    EXPECT_NE(LOCATION.POINTER(), 0);
}

TEST_F(SelectMode, EscLeavesWithTheActionCodeStill4) {
    fillNumbered(kLocations, 30);
    lookUp("loc 155");
    keys({key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(ACTIONCODE, 4);
}

TEST_F(SelectMode, F10OpensTheChangeFormAndTheListStaysInSelectMode) {
    fillNumbered(kLocations, 30);
    lookUp("loc 155");
    // In select mode Enter picks, so the change form is reached with F10.
    keys({key::F10});
    type("x");
    // Once x is typed the form takes two Escs. Had the first closed it, the second would have left
    // the list with 4, and Enter could not have picked LOC 16.
    keys({key::Esc, key::Esc, key::Enter});
    run(proc::LOCATIONS);
    EXPECT_TRUE(shows(at(1), "    Record will be Changed    "));
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(HLF.LOCATION.clip(), "LOC 16");
}

TEST_F(SelectMode, HelpPagesAndFormsLeaveItInSelectMode) {
    fillNumbered(kLocations, 30);
    lookUp("loc 155");
    // The help closed with Enter sets the action code 0; the list puts 4
    // back, so its Esc still says nothing was picked.
    keys({key::F1, key::Enter, key::Ins, key::Esc, key::Esc});
    run(proc::LOCATIONS);
    EXPECT_EQ(ACTIONCODE, 4);
}

TEST_F(SelectMode, AfterAChangeEnterPicksTheChangedEntry) {
    fillNumbered(kLocations, 30);
    lookUp("loc 155");
    keys({key::F10, key::CtrlHome});
    type("annex");
    // The first Enter saves the form. The second goes to the list, whose bar has followed the
    // entry to its new place at the front, and picks it.
    keys({key::Enter, key::Enter});
    run(proc::LOCATIONS);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(HLF.LOCATION.clip(), "ANNEX");
}

// The names serve directly as test names, so they may hold only letters, digits and underscores,
// unlike the sentences handed to CaseName.
struct LeaveCase {
    const char* name;
    int entryCode;  // 4: select mode, anything else maintenance
    Keys before;    // what the action code goes through meanwhile
    KeyCode leave;
};

class Leaving : public SelectMode, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, ReturnsTheEntryCodeAndPutsTheDisplayBack) {
    const LeaveCase& c = GetParam();
    // The screen is painted and kept before run, to be compared cell by cell with what the list
    // leaves behind.
    const Cells caller = paintCaller();
    fillNumbered(kLocations, 30);
    // Select mode needs the failed lookup as well as the code, and lookUp sets the 4 itself.
    if (c.entryCode == 4)
        lookUp("loc 155");
    else
        ACTIONCODE = std::int16_t(c.entryCode);
    keys(c.before);
    keys({c.leave});
    run(proc::LOCATIONS);
    EXPECT_EQ(ACTIONCODE, c.entryCode);
    EXPECT_EQ(rt().display.save(), caller);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Leaving,
    ::testing::Values(LeaveCase{"maintenance_CtrlEsc_after_an_add", 2, {key::Ins, 'x', key::Enter}, key::CtrlEsc},
                      LeaveCase{"maintenance_Esc_after_an_add", 2, {key::Ins, 'x', key::Enter}, key::Esc},
                      LeaveCase{"select_CtrlEsc_after_the_help", 4, {key::F1, key::Enter}, key::CtrlEsc}),
    [](const auto& info) { return std::string(info.param.name); });

// An entry removed behind the list's back (here by a form that was then
// abandoned, so the page was not read again).
struct RemovedCase {
    const char* name;
    int entryCode;
    KeyCode key;
    bool reread;  // the page is built again from the file
};

class RemovedEntry : public SelectMode, public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(RemovedEntry, OpensNoFormAndPicksNothing) {
    const RemovedCase& c = GetParam();
    fill(kLocations, {"ATTIC", "BATH", "CELLAR", "DEN"});
    int forms = 0;
    // Stands in for the location form, so it must be registered before run. It draws nothing: it
    // counts its calls and deletes BATH while the list still shows it. The counter is captured by
    // reference and has to live until run returns.
    registerProcedure(proc::LOCATIONFORM, [&forms] {
        ++forms;
        // Walks the file in key order from its start; ERRORCODE turns non-zero when NEXT finds no
        // further entry, which ends the loop.
        LOCATION.SET(HLF.LOCATOR);
        for (LOCATION.NEXT(); ERRORCODE() == 0; LOCATION.NEXT())
            if (HLF.LOCATION.clip() == "BATH") LOCATION.DELETE();
        LOCATION.CLEAR();
    });
    if (c.entryCode == 4)
        lookUp("a");
    else
        ACTIONCODE = std::int16_t(c.entryCode);
    // Ins calls the registered procedure, which removes BATH. Down then moves from ATTIC to the
    // stale BATH row, and the key under test acts on an entry that is no longer in the file.
    keys({key::Ins, key::Down, c.key, key::Esc});
    run(proc::LOCATIONS);
    // The one call came from Ins; the key under test must not open a form for the missing entry.
    EXPECT_EQ(forms, 1);
    std::vector<std::string> rows = c.reread ? std::vector<std::string>{"ATTIC", "CELLAR", "DEN"}
                                             : std::vector<std::string>{"ATTIC", "BATH", "CELLAR", "DEN"};
    rows.resize(12);
    EXPECT_EQ(list(last()).rows, rows);
    EXPECT_EQ(ACTIONCODE, c.entryCode);
}

INSTANTIATE_TEST_SUITE_P(Failures, RemovedEntry,
                         ::testing::Values(RemovedCase{"Del_does_nothing", 0, key::Del, false},
                                           RemovedCase{"Enter_reads_the_page_again", 0, key::Enter, true},
                                           RemovedCase{"F10_reads_the_page_again", 0, key::F10, true},
                                           RemovedCase{"Enter_in_select_mode_picks_nothing", 4, key::Enter, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The other two tables --------------------------------------------------------

class Families : public Session, public ::testing::WithParamInterface<const ListPlace*> {};

TEST_P(Families, ListAddChangeAndDeleteThroughTheirForm) {
    const ListPlace& p = *GetParam();
    fill(p, {"Nora", "ANN", "zoe"});
    keys({key::Ins});
    type("mia");
    // After the add the bar is on MIA. Down moves to Nora, and Enter with Ctrl+Home opens its form
    // and clears the name, which becomes BEA.
    keys({key::Enter, key::Down, key::Enter, key::CtrlHome});
    type("bea");
    // Ctrl+PgUp returns to the first entry, ANN, so that is the one deleted.
    keys({key::Enter, key::CtrlPgUp, key::Del, key::Enter, key::Esc});
    run(p.procedure);
    // Too near the end for a page of its own: the last page, the bar on it.
    std::vector<std::string> added{"ANN", "MIA", "Nora", "zoe"}, left{"BEA", "MIA", "zoe"};
    EXPECT_EQ(names(p), left);
    added.resize(12);
    left.resize(12);
    // Ins, three letters and Enter make five keys, so screen 5 is the list just after MIA was
    // added.
    EXPECT_EQ(listingOf(at(5), p).rows, added);
    EXPECT_EQ(listingOf(at(5), p).bar, 2);
    EXPECT_EQ(listingOf(last(), p).rows, left);
    EXPECT_EQ(listingOf(last(), p).bar, 1);
}

INSTANTIATE_TEST_SUITE_P(Lookups, Families, ::testing::Values(&kLocations, &kCategories, &kOwners),
                         [](const auto& info) { return std::string(info.param->procedure.view()); });

}  // namespace
}  // namespace dk::testing_support
