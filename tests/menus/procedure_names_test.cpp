// SPDX-License-Identifier: MIT
// The procedure names: once the program has registered its procedures,
// every listed name is in the directory, and every name a table calls (a
// menu's items, a dialog's pick lists, a browse's form and report, an item
// form's lookup lists, the form help's topics, a report's name outside the
// program) is listed and registered, so no choice of the user beeps for a
// procedure that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "frame/directory.h"
#include "frame/procedure_names.h"
#include "menus/procedures.h"
#include "reports/names.h"

namespace dk {
namespace {

// A string is a procedure name only when spelt out as one.
static_assert(!std::is_convertible_v<const char*, ProcedureName>);
static_assert(!std::is_convertible_v<std::string_view, ProcedureName>);
static_assert(std::is_constructible_v<ProcedureName, std::string_view>);

bool listed(ProcedureName name) { return std::ranges::find(proc::all, name) != proc::all.end(); }

// What the directory gets wrong: names registered but not listed, and
// names a table calls that are not listed or not registered.
std::vector<std::string> faults() {
    std::vector<std::string> out;
    auto check = [&out](std::string_view caller, ProcedureName called) {
        const std::string which = std::string(caller) + " calls " + std::string(called.view());
        if (!listed(called)) out.push_back(which + ", which is not listed");
        if (!procedureExists(called)) out.push_back(which + ", which is not registered");
    };
    for (const DirectoryEntry& e : directoryEntries()) {
        if (!listed(e.name)) out.push_back(std::string(e.name.view()) + " is registered but not listed");
        for (ProcedureName called : e.calls) check(e.name.view(), called);
    }
    for (const ReportName& r : reportNames()) check("the report " + std::string(r.name), r.procedure);
    return out;
}

std::vector<ProcedureName> callsOf(ProcedureName name) {
    for (const DirectoryEntry& e : directoryEntries())
        if (e.name == name) return e.calls;
    ADD_FAILURE() << name << " is not registered";
    return {};
}

class ProcedureNames : public ::testing::Test {
protected:
    void SetUp() override { registerProcedures(); }
    void TearDown() override { registerProcedures(); }  // a stand-in goes
};

TEST_F(ProcedureNames, EveryListedNameIsRegisteredOnce) {
    std::set<std::string_view> seen;
    for (ProcedureName name : proc::all) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name.view()).second) << name << " is listed twice";
        EXPECT_TRUE(procedureExists(name)) << name;
    }
    EXPECT_EQ(directoryEntries().size(), proc::all.size());
}

TEST_F(ProcedureNames, EveryNameATableCallsIsListedAndRegistered) { EXPECT_EQ(faults(), std::vector<std::string>{}); }

// The check sees the calls of every kind of table: one row of each.
TEST_F(ProcedureNames, EachKindOfTableSaysWhatItsRowCalls) {
    struct Row {
        ProcedureName name;
        std::vector<ProcedureName> calls;
    };
    const Row rows[] = {
        {proc::START, {proc::INVENTORY, proc::CATEGORIES, proc::LOCATIONS, proc::OWNERS, proc::PRINTMENU}},
        {proc::PRTALLMENU, {proc::PRTALLREG, proc::PRTALLCOND, proc::LISTINGHELP}},
        {proc::FORMHELP, {proc::ADDHELP, proc::EDITHELP, proc::DELETEHELP, proc::PRINTHELP}},
        {proc::LOCATIONS, {proc::LOCATIONFORM}},
        {proc::ASKCOMBINED, {proc::CATEGORYVIEW, proc::OWNERVIEW, proc::LOCATIONVIEW}},
        {proc::ITEMCATOWN, {proc::ASKCATOWNER, proc::RPTCATOWNER}},
        {proc::ITEMVIEW, {proc::CATEGORYVIEW, proc::OWNERVIEW, proc::LOCATIONVIEW}},
    };
    for (const Row& r : rows) EXPECT_EQ(callsOf(r.name), r.calls) << r.name;
}

// A table row that calls a name nobody registered is found.
TEST_F(ProcedureNames, ACallToAMissingProcedureIsFound) {
    registerProcedure(proc::START, [] {}, {proc::INVENTORY, ProcedureName{"INVENTROY"}});
    EXPECT_EQ(faults(), (std::vector<std::string>{"START calls INVENTROY, which is not listed",
                                                  "START calls INVENTROY, which is not registered"}));
}

}  // namespace
}  // namespace dk
