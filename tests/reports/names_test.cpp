// SPDX-License-Identifier: MIT
// Every report goes by one name outside the program, and its printout
// carries it.
#include <set>
#include <string>

#include "frame/directory.h"
#include "reports/names.h"
#include "reports/printing.h"

namespace dk::testing_support {
namespace {

class Names : public ReportSession {};

TEST_F(Names, EveryReportProcedureHasOneNameAndItsPrintoutCarriesIt) {
    std::set<std::string_view> names, procedures;
    for (const ReportName& r : reportNames()) {
        SCOPED_TRACE(std::string(r.name));
        EXPECT_TRUE(names.insert(r.name).second) << "a name used twice";
        EXPECT_TRUE(procedures.insert(r.procedure.view()).second) << "a procedure named twice";
        EXPECT_TRUE(procedureExists(r.procedure));
        EXPECT_EQ(reportByName(r.name), &r);
        EXPECT_EQ(reportByProcedure(r.procedure), &r);
        EXPECT_FALSE(r.about.empty());
        for (char c : r.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << "a name to type on a command line";
    }
    EXPECT_EQ(reportByName("nothing"), nullptr);
    // The sixteen printing procedures the program's menus call.
    EXPECT_EQ(procedures.size(), 16u);

    add({"RADIO", "ELECTRONICS", "BOB", "KITCHEN", day(1, 2, 90), 505});
    run(proc::PRTCATEGORY);
    EXPECT_EQ(printer.titled, "by-category");
    run(proc::WORKSHEET);
    EXPECT_EQ(printer.titled, "worksheet");
}

}  // namespace
}  // namespace dk::testing_support
