// SPDX-License-Identifier: MIT
// find: every word, anywhere in the item's text, without regard to case.
#include <nlohmann/json.hpp>

#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using FindTest = Folder;

TEST_F(FindTest, EveryWordSomewhereAsATableInNameOrder) {
    Result r = call({"find", "kitchen"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "NUMBER  NAME          LOCATION  OWNER        COST\n"
              "     4  CAFÉ TABLE ½  KITCHEN   HOUSEHOLD  120.00\n"
              "     5  KETTLE        KITCHEN   ANNA        29.99\n");
    // Words in different fields; case ignored, accented letters too.
    EXPECT_EQ(call({"find", "anna", "Office"}).out,
              "NUMBER  NAME    LOCATION  OWNER      COST\n"
              "     2  LAPTOP  OFFICE    ANNA   1,439.50\n");
    EXPECT_NE(call({"find", "café", "ça"}).out.find("CAFÉ TABLE ½"), std::string::npos);
    // Substrings, in the notes and the serial number.
    EXPECT_NE(call({"find", "ong\"", "seats"}).out.find("SOFA, 3 SEATS"), std::string::npos);
    EXPECT_NE(call({"find", "f-123"}).out.find("LAPTOP"), std::string::npos);
    // A word must be within one field, not across two.
    EXPECT_EQ(call({"find", "laptopx1"}).out, "");
}

TEST_F(FindTest, NothingFoundIsSaidOnStandardError) {
    Result r = call({"find", "piano"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "domustak-cli: no item holds every word given\n");
    // A word the code page has no character for matches nothing.
    EXPECT_EQ(call({"find", "€"}).out, "");
    EXPECT_EQ(call({"find", "piano", "--json"}).out, "[]\n");
}

TEST_F(FindTest, JsonGivesTheItemsAsTheExportHasThem) {
    Result r = call({"find", "--json", "kitchen"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 2u);
    const nlohmann::json all = nlohmann::json::parse(call({"export", "--format", "json"}).out)["items"];
    EXPECT_EQ(j[0], all[2]);
    EXPECT_EQ(j[1], all[3]);
    // Written as it is read, in the layout of a list dumped whole.
    EXPECT_EQ(r.out, nlohmann::ordered_json::parse(r.out).dump(2) + "\n");
    EXPECT_EQ(call({"find", "--json", "nothing-holds-this"}).out, "[]\n");
}

}  // namespace
}  // namespace dk::cli::testing
