// SPDX-License-Identifier: MIT
// The pick lists, called as the dialogs call them (select mode, the name
// looked up first): where they open, Enter, Esc and Ctrl+Esc, the keys
// that do nothing, paging in the window, and an empty file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "golden.h"
#include "items/session.h"

namespace dk::testing_support {
namespace {

using golden::PrintTo;  // a case prints as its name

// A pick list and the columns of its frame.
struct Family {
    const char* name;
    const ListPlace* place;
    int frameLeft, frameRight;
};
const Family kFamilies[] = {
    {"CATEGORYVIEW", &kCategoryView, 2, 32},
    {"LOCATIONVIEW", &kLocationView, 5, 31},
    {"OWNERVIEW", &kOwnerView, 2, 32},
};

class PickList : public ItemSession, public ::testing::WithParamInterface<Family> {
protected:
    const ListPlace& place() const { return *GetParam().place; }
    static const Key& keyOf(const ListPlace& p) {
        if (p.file == &ITEMCATS) return HIC.CATEGORIZE;
        if (p.file == &OWNERS) return HOF.OWNERIDENT;
        return HLF.LOCATOR;
    }
    // As a dialog calls the list: the name in the buffer, looked up, and
    // select mode.
    void lookUp(std::string_view n) {
        nameOf(place()).setText(n);
        place().file->GET(keyOf(place()));
        ACTIONCODE = 4;
    }
    std::string chosen() const {
        std::string n = nameOf(place()).text();
        n.erase(n.find_last_not_of(' ') + 1);
        return n;
    }
    Listing list(const Cells& cells) const { return listingOf(cells, place()); }
};

TEST_P(PickList, EnterPicksTheHighlightedEntry) {
    fillNumbered(place(), 30);
    lookUp("LOC 10");
    keys({key::Down, key::Down, key::Enter});
    run(place().procedure);
    EXPECT_EQ(list(at(0)).rows, page(10, 21));
    EXPECT_EQ(list(at(0)).bar, 1);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(chosen(), "LOC 12");
}

// An entry that went from the file while the list showed it is not
// picked: the list is read again and waits.
TEST_P(PickList, AnEntryThatIsGoneIsNotPicked) {
    fillNumbered(place(), 3);
    lookUp("LOC 01");
    hb.onRead = [this](int read) {
        shots.push_back(hb.screen());
        if (read != 1) return;  // before Enter
        nameOf(place()).setText("LOC 02");
        place().file->GET(keyOf(place()));
        place().file->DELETE();
    };
    keys({key::Down, key::Enter, key::Esc});
    run(place().procedure);
    EXPECT_EQ(list(at(2)).rows, (std::vector<std::string>{"LOC 01", "LOC 03", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(ACTIONCODE, 4) << "no choice";
}

TEST_P(PickList, EscAndCtrlEscPickNothing) {
    fillNumbered(place(), 3);
    for (KeyCode k : {key::Esc, key::CtrlEsc}) {
        lookUp("LOC 02");
        keys({key::Down, k});
        run(place().procedure);
        EXPECT_EQ(ACTIONCODE, 4) << "after " << (k == key::Esc ? "Esc" : "Ctrl+Esc");
        EXPECT_EQ(KEYCODE(), k);
    }
}

TEST_P(PickList, DelOnlyRedrawsTheListAndKeepsTheBar) {
    fillNumbered(place(), 3);
    lookUp("LOC 01");
    keys({key::Down, key::Del, key::Enter});
    run(place().procedure);
    EXPECT_EQ(list(at(2)).rows, page(1, 3));
    EXPECT_EQ(list(at(2)).bar, 2);
    EXPECT_EQ(chosen(), "LOC 02");
    EXPECT_EQ(names(place()), (std::vector<std::string>{"LOC 01", "LOC 02", "LOC 03"})) << "nothing is deleted";
    EXPECT_EQ(ACTIONCODE, 0);
}

TEST_P(PickList, F10AndInsDoNothing) {
    fillNumbered(place(), 3);
    lookUp("LOC 03");
    keys({key::F10, key::Ins, key::Enter});
    run(place().procedure);
    EXPECT_EQ(at(1), at(0)) << "after F10";
    EXPECT_EQ(at(2), at(0)) << "after Ins";
    EXPECT_EQ(hb.beeps(), 0);
    EXPECT_EQ(chosen(), "LOC 03");
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(names(place()).size(), 3u) << "no form added anything";
}

struct EmptyCase {
    const char* name;
    KeyCode closer;  // the key that closes the notice
    int action;      // what the caller receives
};

TEST_P(PickList, AnEmptyFileShowsTheNoticeAndGivesABlankEntry) {
    const EmptyCase cases[] = {
        {"Enter", key::Enter, 0}, {"F10", key::F10, 0}, {"Esc", key::Esc, 5}, {"Ctrl+Esc", key::CtrlEsc, 5}};
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        shots.clear();
        lookUp("OLD");
        keys({c.closer});
        run(place().procedure);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_TRUE(shows(at(0), "NO  RECORD FOUND"));
        EXPECT_TRUE(shows(at(0), "ESC = EXIT")) << "over the list";
        EXPECT_EQ(list(at(0)).rows[0], "") << "which is empty";
        EXPECT_EQ(ACTIONCODE, c.action);
        EXPECT_EQ(chosen(), "");
    }
}

struct PagingCase {
    const char* name;
    Keys keys;
    int first, last;
    int bar;
};

// The page-table browse in the window: the bar and the scrolled rows stay
// inside the frame.
TEST_P(PickList, PagesAndScrollsInsideItsFrame) {
    const PagingCase cases[] = {
        {"PgDn", {key::PgDn}, 13, 24, 1},
        {"a second PgDn reaches the last full page", {key::PgDn, key::PgDn}, 19, 30, 1},
        {"Ctrl+PgDn", {key::CtrlPgDn}, 19, 30, 12},
        {"Ctrl+PgUp", {key::CtrlPgDn, key::CtrlPgUp}, 1, 12, 1},
        {"Down on row 12 scrolls up", Keys(12, key::Down), 2, 13, 12},
        {"Up on row 1 scrolls down", {key::PgDn, key::Up}, 12, 23, 1},
    };
    fillNumbered(place(), 30);
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        shots.clear();
        lookUp("");
        keys(c.keys);
        keys({key::Esc});
        run(place().procedure);
        EXPECT_EQ(list(last()).rows, page(c.first, c.last));
        EXPECT_EQ(list(last()).bar, c.bar);
        for (int r = 7; r <= 18; ++r)
            for (int col : {GetParam().frameLeft, GetParam().frameRight}) {
                EXPECT_EQ(textAt(last(), r, col, 1), cp437::fromUtf8("│")) << "row " << r << ", column " << col;
                EXPECT_EQ(attrAt(last(), r, col), 0x0E) << "row " << r << ", column " << col;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Every, PickList, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk::testing_support
