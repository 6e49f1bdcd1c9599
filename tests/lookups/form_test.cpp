// SPDX-License-Identifier: MIT
// The lookup record forms: what they write, the keys of their entry and
// of the delete confirmation, and a write the file refuses.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "case_name.h"
#include "lookups/session.h"

namespace dk::testing_support {
namespace {

// Each test calls open() to set the action code and the record, queues the keys, and then runs the
// form. The form reports back through ACTIONCODE: 0 when it is done, the code unchanged when the
// user gave up.
class LookupForm : public Session {
protected:
    // The form for an action code, the record to change or delete loaded
    // as the browse would.
    void open(const ListPlace& p, int action, std::string_view current = "KITCHEN") {
        if (action == 1) {
            p.file->CLEAR();
            p.file->GET(0);
        } else {
            // The form works on the current record, and a record just added is the current one.
            // The name passed as current has no effect for action 1.
            add(p, current);
        }
        ACTIONCODE = std::int16_t(action);
    }
};

struct Family {
    const char* name;
    const ListPlace* place;
};
// Both EveryForm and Abort run over this table, so a form added here gets the three EveryForm
// tests and the eight abort cases.
const Family kFamilies[] = {{"LOCATIONFORM", &kLocations}, {"CATFORM", &kCategories}, {"OWNERFORM", &kOwners}};

class EveryForm : public LookupForm, public ::testing::WithParamInterface<Family> {};

TEST_P(EveryForm, StoresTheNameInCapitalsWithoutLeadingBlanks) {
    const ListPlace& p = *GetParam().place;
    open(p, 1);
    type("  Hall closet");
    keys({key::Enter});
    run(p.form);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(names(p), std::vector<std::string>{"HALL CLOSET"});
}

// No Enter is queued: run() would report a form that still waits for a key once the entry is full.
// For a width of 20 the text is 19 times w and then z, the z showing that the last position is
// kept.
TEST_P(EveryForm, TypingTheLastPositionSaves) {
    const ListPlace& p = *GetParam().place;
    open(p, 1);
    const std::string full = std::string(std::size_t(p.width - 1), 'w') + "z";
    type(full);
    run(p.form);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(names(p), std::vector<std::string>{std::string(std::size_t(p.width - 1), 'W') + "Z"});
    // The record written is the current one, for the browse's bar.
    const long written = p.file->POINTER();
    p.file->GET(written);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_NE(written, 0);
}

TEST_P(EveryForm, ChangeWritesTheRecordBack) {
    const ListPlace& p = *GetParam().place;
    open(p, 2, "KITCHEN");
    const long changed = p.file->POINTER();
    // The entry starts with KITCHEN in it, so the cursor has to go to its end for " 2" to be
    // appended.
    keys({key::End});
    type(" 2");
    keys({key::F10});
    run(p.form);
    EXPECT_EQ(ACTIONCODE, 0);
    // This check comes before names(), which walks the file and so moves its position.
    EXPECT_EQ(p.file->POINTER(), changed);  // for the browse's bar
    EXPECT_EQ(names(p), std::vector<std::string>{"KITCHEN 2"});
}

struct AbortCase {
    const char* name;
    int action;
    Keys keys;
};

class Abort : public LookupForm, public ::testing::WithParamInterface<std::tuple<Family, AbortCase>> {};

TEST_P(Abort, LeavesTheActionCodeAndTheFileAlone) {
    const ListPlace& p = *std::get<0>(GetParam()).place;
    const AbortCase& c = std::get<1>(GetParam());
    open(p, c.action, "KITCHEN");
    // Taken from the file because the start differs: empty for an add, KITCHEN alone for a change
    // or deletion.
    const auto before = names(p);
    keys(c.keys);
    run(p.form);
    EXPECT_EQ(ACTIONCODE, c.action);
    EXPECT_EQ(names(p), before);
}

// Every key listed must be used up. In add_Esc_restores_then_Esc_leaves a form that left at the
// first Esc would return with a key left over, and in add_blank_cannot_be_saved Enter and F10 must
// both leave the form waiting, so that Esc is the key that ends it.
INSTANTIATE_TEST_SUITE_P(
    Forms, Abort,
    ::testing::Combine(
        ::testing::ValuesIn(kFamilies),
        ::testing::Values(AbortCase{"add_CtrlEsc", 1, {'a', 'b', key::CtrlEsc}},
                          AbortCase{"change_CtrlEsc", 2, {'a', key::CtrlEsc}},
                          AbortCase{"delete_CtrlEsc", 3, {key::CtrlEsc}}, AbortCase{"add_Esc_unchanged", 1, {key::Esc}},
                          AbortCase{"add_Esc_restores_then_Esc_leaves", 1, {'a', 'b', key::Esc, key::Esc}},
                          AbortCase{"change_Esc_Esc", 2, {'a', key::Esc, key::Esc}},
                          AbortCase{"add_blank_cannot_be_saved", 1, {key::Enter, key::F10, key::Esc}},
                          AbortCase{"delete_Esc", 3, {key::Esc}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// Had Up only moved the cursor to the start, typing den over cellar would leave DENLAR; DEN alone
// shows that the entry was emptied.
TEST_F(LookupForm, UpDropsWhatWasTypedAndStartsTheEntryAgain) {
    open(kLocations, 1);
    type("cellar");
    keys({key::Up});
    type("den");
    keys({key::Enter});
    run(proc::LOCATIONFORM);
    EXPECT_EQ(names(kLocations), std::vector<std::string>{"DEN"});
    EXPECT_EQ(hb.beeps(), 0);
}

TEST_F(LookupForm, TheMessageLineFollowsTheActionCode) {
    for (int action : {1, 2, 3}) {
        open(kLocations, action);
        // A text the form does not set itself would show up as this one.
        MESSAGELINE = "left over";
        keys({key::CtrlEsc});
        run(proc::LOCATIONFORM);
        const std::string_view texts[] = {"Record will be Added", "Record will be Changed", "Press Enter to Delete"};
        // Offset 7 is column 8, so the 30 cells compared are columns 8 to 37. The 20 letters of
        // "Record will be Added" get 5 blanks on each side and start in column 13.
        EXPECT_EQ(rowOf(last(), 17).substr(7, 30), CENTER(texts[action - 1], 30)) << "action " << action;
    }
}

struct DeleteCase {
    const char* name;
    Keys keys;
    int beeps;
    bool deleted;
};

class DeleteConfirmation : public LookupForm, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteConfirmation, WaitsForOneKey) {
    const DeleteCase& c = GetParam();
    open(kLocations, 3, "KITCHEN");
    add(kLocations, "PANTRY");
    // Adding PANTRY made it the current record. Reading the first record in key order goes back to
    // KITCHEN, and PANTRY stays to show that only the current record is deleted.
    LOCATION.SET(HLF.LOCATOR);
    LOCATION.NEXT();  // KITCHEN is the current record again
    keys(c.keys);
    run(proc::LOCATIONFORM);
    EXPECT_EQ(hb.beeps(), c.beeps);
    const std::vector<std::string> kept{"KITCHEN", "PANTRY"}, left{"PANTRY"};
    EXPECT_EQ(names(kLocations), c.deleted ? left : kept);
    EXPECT_EQ(ACTIONCODE, c.deleted ? 0 : 3);
    EXPECT_EQ(hb.cursorRow(), 0);  // the cursor stays hidden
}

// Beeps are counted over the whole wait: 'y' and Down give one each, hence 2, while Up gives none.
INSTANTIATE_TEST_SUITE_P(
    Forms, DeleteConfirmation,
    ::testing::Values(DeleteCase{"Enter deletes", {key::Enter}, 0, true},
                      DeleteCase{"F10 deletes", {key::F10}, 0, true},
                      DeleteCase{"a letter beeps and waits", {'y', key::Down, key::Enter}, 2, true},
                      DeleteCase{"Up waits again without a beep", {key::Up, key::Up, key::Enter}, 0, true},
                      DeleteCase{"Esc keeps the record", {key::Up, key::Esc}, 0, false}),
    CaseName());

// A write the file refuses: LOCATION.DAT made read-only, or its key made
// to refuse a name it already holds.
struct RefusalCase {
    const char* name;
    int action;
    const char* typed;
    const char* refusal;  // what is done to the open file first
    int error;
    const char* operation;
};

class Refused : public LookupForm, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refused, ShowsTheStopBoxAndReturnsDone) {
    const RefusalCase& c = GetParam();
    // open() adds no record for action 1, so KITCHEN is added here. Each case then starts, and
    // must end, with KITCHEN alone in the file.
    if (c.action == 1) add(kLocations, "KITCHEN");
    open(kLocations, c.action, "KITCHEN");
    // This must follow open(), whose own add would otherwise be refused.
    ASSERT_EQ(sqlite3_exec(LOCATION.handle(), c.refusal, nullptr, nullptr, nullptr), SQLITE_OK);
    type(c.typed);
    keys({key::Enter, key::Enter});  // the name (or the deletion), then continue in the stop box
    run(proc::LOCATIONFORM);
    // The box shows at most 46 characters of the message, so the expected text is cut to that
    // length before the search.
    const std::string message = "Error: " + std::string(errorText(c.error)) + " " + c.operation;
    EXPECT_TRUE(shows(last(), "\"" + message.substr(0, 46) + "\"")) << rowOf(last(), 12);
    EXPECT_EQ(ACTIONCODE, 0);
    EXPECT_EQ(names(kLocations), std::vector<std::string>{"KITCHEN"});
}

// In add_duplicate_key the typed kitchen is stored in capitals and so meets the KITCHEN already
// there. The unique index can be created because the file holds just that one record.
INSTANTIATE_TEST_SUITE_P(
    Forms, Refused,
    ::testing::Values(
        RefusalCase{"add_read_only", 1, "attic", "PRAGMA query_only = ON", err::AccessDenied, "Adding to LOCATION"},
        RefusalCase{"change_read_only", 2, "x", "PRAGMA query_only = ON", err::AccessDenied, "Changing LOCATION"},
        RefusalCase{"delete_read_only", 3, "", "PRAGMA query_only = ON", err::AccessDenied, "Deleting from LOCATION"},
        RefusalCase{"add_duplicate_key", 1, "kitchen", "CREATE UNIQUE INDEX location_once ON location (location)",
                    err::DuplicateKey, "Adding to LOCATION"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupForm, QuittingInTheStopBoxEndsTheProgram) {
    // Writes can be refused before open() here, since opening for an add writes no record.
    ASSERT_EQ(sqlite3_exec(LOCATION.handle(), "PRAGMA query_only = ON", nullptr, nullptr, nullptr), SQLITE_OK);
    open(kLocations, 1);
    type("attic");
    keys({key::Enter, key::Esc});
    EXPECT_THROW(call(proc::LOCATIONFORM), ProgramEnd);
}

}  // namespace
}  // namespace dk::testing_support
