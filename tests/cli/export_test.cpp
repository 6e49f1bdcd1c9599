// SPDX-License-Identifier: MIT
// export: the three forms byte for byte, the lists, -o.
#include <nlohmann/json.hpp>

#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ExportTest = Folder;

// Item 2's notes, 120 characters: a lost half, a swapped order or anything put in between would
// show in the byte comparisons below.
const std::string kNotes2 = std::string(60, 'A') + std::string(60, 'B');

// There is no item 3, so the numbers run 1, 2, 4, 5 and are not row positions. Dates come out as
// year-month-day and costs with two decimals, 1439.50 and not 1439.5. KETTLE has no notes, so its
// line ends in a comma: empty fields keep their place.
TEST_F(ExportTest, CsvIsRfc4180InItemNumberOrderWithUnicodeText) {
    Result r = call({"export"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "rin,name,model,colour,serial,category,location,owner,purchase_date,cost,notes\r\n"
              "1,\"SOFA, 3 SEATS\",KIVIK,GREY,,FURNITURE,LIVING ROOM,HOUSEHOLD,2021-03-15,899.00,"
              "\"BOUGHT WITH THE \"\"LONG\"\" COVER\"\r\n"
              "2,LAPTOP,X1 CARBON,BLACK,PF-12345,ELECTRONICS,OFFICE,ANNA,2023-11-02,1439.50," +
                  kNotes2 +
                  "\r\n"
                  "4,CAFÉ TABLE ½,,,,FURNITURE,KITCHEN,HOUSEHOLD,1988-06-30,120.00,░▒▓ ÇA VA\r\n"
                  "5,KETTLE,,WHITE,,KITCHEN,KITCHEN,ANNA,1999-01-02,29.99,\r\n");
    // The same with the format named.
    EXPECT_EQ(call({"export", "--format", "csv"}).out, r.out);
}

// The columns are not in the order of the plain CSV: the category goes under HB.labels, while
// owner and colour come last as HB.field columns. The reference is the item number behind a fixed
// prefix, so item 4 is domustak-4 although it is the third row.
TEST_F(ExportTest, HomeboxCarriesTheNumberAsImportReference) {
    Result r = call({"export", "--format", "homebox"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "HB.import_ref,HB.name,HB.model_number,HB.serial_number,HB.location,HB.labels,HB.purchase_price,"
              "HB.purchase_time,HB.notes,HB.field.Owner,HB.field.Colour\r\n"
              "domustak-1,\"SOFA, 3 SEATS\",KIVIK,,LIVING ROOM,FURNITURE,899.00,2021-03-15,"
              "\"BOUGHT WITH THE \"\"LONG\"\" COVER\",HOUSEHOLD,GREY\r\n"
              "domustak-2,LAPTOP,X1 CARBON,PF-12345,OFFICE,ELECTRONICS,1439.50,2023-11-02," +
                  kNotes2 +
                  ",ANNA,BLACK\r\n"
                  "domustak-4,CAFÉ TABLE ½,,,KITCHEN,FURNITURE,120.00,1988-06-30,░▒▓ ÇA VA,HOUSEHOLD,\r\n"
                  "domustak-5,KETTLE,,,KITCHEN,KITCHEN,29.99,1999-01-02,,ANNA,WHITE\r\n");
}

TEST_F(ExportTest, JsonHoldsTheItemsAndTheThreeLists) {
    Result r = call({"export", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Parsing throws on malformed text, which fails the test before a value is looked at.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["format"], "domustak");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["categories"], nlohmann::json({"ELECTRONICS", "FURNITURE", "KITCHEN"}));
    EXPECT_EQ(j["locations"], nlohmann::json({"KITCHEN", "LIVING ROOM", "OFFICE"}));
    EXPECT_EQ(j["owners"], nlohmann::json({"ANNA", "HOUSEHOLD"}));
    ASSERT_EQ(j["items"].size(), 4u);
    // Index 2 is item 4, since number 3 is not in use.
    const nlohmann::json& cafe = j["items"][2];
    EXPECT_EQ(cafe["rin"], 4);
    // The type is checked apart from the value because the library compares numbers by value: 4.0
    // would pass the comparison with 4 as well.
    EXPECT_TRUE(cafe["rin"].is_number_integer());
    EXPECT_TRUE(cafe["cost"].is_number());
    EXPECT_DOUBLE_EQ(cafe["cost"].get<double>(), 120.0);
    EXPECT_EQ(cafe["name"], "CAFÉ TABLE ½");
    EXPECT_EQ(cafe["purchase_date"], "1988-06-30");
    EXPECT_EQ(cafe["notes"], "░▒▓ ÇA VA");
    EXPECT_DOUBLE_EQ(j["items"][3]["cost"].get<double>(), 29.99);
    // The fields by name, in the order of the CSV.
    std::vector<std::string> keys;
    // The plain json type keeps its keys sorted by name, so the order in which they were written
    // can be seen only through ordered_json.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(r.out);
    for (auto it = ordered["items"][0].begin(); it != ordered["items"][0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"rin", "name", "model", "colour", "serial", "category", "location",
                                              "owner", "purchase_date", "cost", "notes"}));
}

// As CSV a list is one column under a singular header; as JSON it is a bare array on one line. The
// homebox form has no lists, so asking for one is a usage error: status 2 and nothing on standard
// output.
TEST_F(ExportTest, ListsInKeyOrder) {
    Result c = call({"export", "--list", "locations"});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "location\r\nKITCHEN\r\nLIVING ROOM\r\nOFFICE\r\n");
    EXPECT_EQ(call({"export", "--list", "owners", "--format", "json"}).out, "[\"ANNA\",\"HOUSEHOLD\"]\n");
    Result h = call({"export", "--list", "owners", "--format", "homebox"});
    EXPECT_EQ(h.status, 2);
    EXPECT_EQ(h.out, "");
}

TEST_F(ExportTest, OutputFileIsRelativeToTheStartDirectoryNotTheDataFolder) {
    // The household moves into data/; the command starts one folder up.
    const std::string data = sub("data");
    for (const std::string& f : kFiveFiles) std::filesystem::rename(f, data + "/" + f);
    const std::string out = sub("out");
    // The program starts in out/, so -C ../data is resolved from there, and so must items.json be,
    // even though the data is read from the other folder.
    Result r = runProgram({"-C", "../data", "export", "--format", "json", "-o", "items.json"}, out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listing(out), std::set<std::string>{"items.json"});
    // The data folder must hold its five files and no more: an output path taken relative to it
    // would leave items.json here.
    EXPECT_EQ(listing(data), kFiveFiles);
    EXPECT_EQ(nlohmann::json::parse(readFile(out + "/items.json"))["items"].size(), 4u);
    // "-o -" is standard output.
    Result dash = runProgram({"-C", data, "export", "-o", "-"}, out);
    EXPECT_EQ(dash.status, 0);
    // The start of the CSV header is enough to show that the text went to standard output and that
    // "-" was not taken as a file name.
    EXPECT_EQ(dash.out.substr(0, 4), "rin,");
}

TEST_F(ExportTest, AnOutputFileThatCannotBeWrittenIsRefused) {
    Result r = call({"export", "-o", "no/such/folder/items.csv"});
    // Status 1 marks a failure while running, unlike the 2 for arguments that do not go together.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write no/such/folder/items.csv"), std::string::npos) << r.err;
}

// An item without a date (the form gives none such, older files may have
// one) and one of a negative cost still export.
TEST(ExportOdd, NoDateIsEmptyAndANegativeCostKeepsItsSign) {
    TestDir dir;
    resetDataFiles();
    // The cost is held in cents, so -5 is -0.05. This small amount is the telling one: its whole
    // part is 0, which has no sign of its own, so the minus has to be written separately.
    fill({"A"}, {"B"}, {"C"}, {{3, "OLD", "", "", "", "A", "B", "C", "", -5}});
    EXPECT_EQ(call({"export"}).out,
              "rin,name,model,colour,serial,category,location,owner,purchase_date,cost,notes\r\n"
              "3,OLD,,,,A,B,C,,-0.05,\r\n");
}

// With no items the CSV still has its header, line end included, so a reader finds the columns.
TEST(ExportEmpty, EmptyFilesGiveTheHeaderAlone) {
    TestDir dir;
    resetDataFiles();
    fill({}, {}, {}, {});
    EXPECT_EQ(call({"export"}).out,
              "rin,name,model,colour,serial,category,location,owner,purchase_date,cost,notes\r\n");
    const nlohmann::json j = nlohmann::json::parse(call({"export", "--format", "json"}).out);
    EXPECT_TRUE(j["items"].empty());
    EXPECT_TRUE(j["owners"].empty());
}

}  // namespace
}  // namespace dk::cli::testing
