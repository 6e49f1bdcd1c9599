// SPDX-License-Identifier: MIT
// import: the round trips, the rules of every row, all or nothing, the
// numbering, repeats, the Homebox variants, --fill, --dry-run.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "cli/import.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ImportTest = Folder;

// All eleven columns, in the order in which the CSV export writes them. It is a plain pointer, so
// the tests wrap it in std::string before they add rows to it.
const char* const kHeader = "rin,name,model,colour,serial,category,location,owner,purchase_date,cost,notes\r\n";

// Export, import into an empty folder, export again: the same bytes.
TEST_F(ImportTest, RoundTripsThroughAnEmptyFolderGiveTheSameExport) {
    struct Trip {
        const char* format;
        // What the format needs to fill an empty folder. The CSV names lookup entries but brings
        // no lists, so it needs --create-lookups; the JSON brings its lists with it. The Homebox
        // form carries the item numbers in its references and keeps them without --keep-numbers.
        std::vector<std::string> flags;
    };
    for (const Trip& t : {Trip{"csv", {"--keep-numbers", "--create-lookups"}}, Trip{"json", {"--keep-numbers"}},
                          Trip{"homebox", {"--create-lookups"}}}) {
        SCOPED_TRACE(t.format);
        // The format's name serves as the extension, and the import is given no --format, so the
        // content has to tell it.
        const std::string file = std::string("export.") + t.format;
        ASSERT_EQ(call({"export", "--format", t.format, "-o", file}).status, 0);
        const std::string empty = sub(std::string("empty-") + t.format);
        // The file lies in the folder the test runs in and not in the one that -C names, so an
        // import must find its file from where the program was started.
        std::vector<std::string> args{"-C", empty, "import", file};
        args.insert(args.end(), t.flags.begin(), t.flags.end());
        Result in = call(args);
        ASSERT_EQ(in.status, 0) << in.err;
        EXPECT_EQ(listing(empty), kFiveFiles);
        // The eight are three categories, three locations and two owners. The count is the same
        // whether the entries come from the JSON lists or from the rows themselves.
        EXPECT_EQ(in.out, "imported 4, skipped 0, lookups added 8\n");
        EXPECT_EQ(call({"-C", empty, "export", "--format", t.format}).out, readFile(file));
        // The items also read back as the same CSV (the Homebox form has no
        // place for the lookup entries that no item uses).
        EXPECT_EQ(call({"-C", empty, "export"}).out, call({"export"}).out);
    }
}

// A second import of the same file changes nothing: every row is a repeat.
TEST_F(ImportTest, ImportingTheSameFileTwiceChangesNothing) {
    for (const char* format : {"csv", "json", "homebox"}) {
        SCOPED_TRACE(format);
        const std::string file = std::string("again.") + format;
        ASSERT_EQ(call({"export", "--format", format, "-o", file}).status, 0);
        const std::string before = call({"export", "--format", "json"}).out;
        // With --keep-numbers a row is held against the stored item of its own number. A row that
        // agrees in full is skipped and is no clash.
        Result r = call({"import", file, "--keep-numbers"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "imported 0, skipped 4, lookups added 0\n");
        EXPECT_EQ(call({"export", "--format", "json"}).out, before);
    }
}

// An import that writes keeps the folder as it was in an automatic backup
// first; one that has nothing to write makes none.
TEST_F(ImportTest, KeepsTheFolderAsItWasInAnAutomaticBackupBeforeItWrites) {
    const std::string before = call({"export", "--format", "json"}).out;
    ASSERT_EQ(call({"export", "-o", "same.csv"}).status, 0);
    ASSERT_EQ(call({"import", "same.csv"}).status, 0);
    // All rows were repeats, so there was nothing to write and no backup folder came to be. This
    // has to be looked at before the second import, which makes one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/backups"));

    ASSERT_EQ(call({"export", "-o", "again.csv"}).status, 0);
    // --allow-duplicates turns the same rows into new items, which forces a write.
    Result r = call({"import", "again.csv", "--allow-duplicates"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/backups"))
        made.push_back(e.path().string());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(readFile(made[0] + "/MANIFEST").find("automatic backup"), std::string::npos);
    // The backup is a data folder in its own right: -C opens it, and its export equals the one
    // taken before the import. The last check makes sure that the import did change the live
    // folder, without which the comparison would prove nothing.
    EXPECT_EQ(call({"-C", made[0], "export", "--format", "json"}).out, before);
    EXPECT_NE(call({"export", "--format", "json"}).out, before);
}

// Every bad row is told, each as FILE:LINE: column: what; nothing is written.
TEST_F(ImportTest, EveryProblemIsToldAndNothingIsWritten) {
    writeFile("bad.csv", std::string(kHeader) +
                             "1,,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,5.00,\r\n"                            // 2
                             "2,ABCDEFGHIJKLMNOPQRSTUVWXYZ,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,5.00,\r\n"  // 3
                             "3,PRICE € TAG,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,5.00,\r\n"                 // 4
                             "4,LAMP,\"MODEL\tX\",,,FURNITURE,KITCHEN,ANNA,2020-01-01,5.00,\r\n"            // 5
                             "5,LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-02-30,5.00,\"two\r\nlines\"\r\n"        // 6-7
                             "6,LAMP,,,,FURNITURE,KITCHEN,ANNA,01/02/2020,5.00,\r\n"                        // 8
                             "7,LAMP,,,,FURNITURE,KITCHEN,ANNA,2100-01-01,5.00,\r\n"                        // 9
                             "8,LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,0.00,\r\n"                        // 10
                             "9,LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,\"1,000,000.00\",\r\n"            // 11
                             "10,LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,1.234,\r\n"                      // 12
                             "11,LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,-5,\r\n"                         // 13
                             "12,LAMP,,,,GARDEN,KITCHEN,NOBODY,2020-01-01,5.00,\r\n"                        // 14
                             "13,LAMP,,,,FURNITURE,KITCHEN\r\n"                                             // 15
                             "14,LAMP,,,,FURNITURE,KITCHEN,ANNA,,5.00," +
                             std::string(121, 'N') +
                             "\r\n"                                                           // 16
                             "15,GOOD LAMP,,,,FURNITURE,KITCHEN,ANNA,2020-01-01,5.00,\r\n");  // 17
    const std::string before = call({"export", "--format", "json"}).out;
    Result r = runProgram({"import", "bad.csv"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "bad.csv:2: name: blank, and the form requires it (--fill name=VALUE gives one)\n"
              "bad.csv:3: name: 26 characters, and at most 25 fit\n"
              "bad.csv:4: name: \"€\" (U+20AC) is not a code page 437 character\n"
              "bad.csv:5: model: holds the control character U+0009\n"
              "bad.csv:6: purchase_date: 2020-02-30 is not a day of the calendar\n"
              "bad.csv:8: purchase_date: \"01/02/2020\" is not a date in the form YYYY-MM-DD (--dates mdy or --dates "
              "dmy reads it)\n"
              "bad.csv:9: purchase_date: 2100-01-01 is outside the years 1801 to 2099\n"
              "bad.csv:10: cost: \"0.00\" must be at least 0.01\n"
              "bad.csv:11: cost: \"1,000,000.00\" is not an amount from 0.01 to 999,999.99\n"
              "bad.csv:12: cost: \"1.234\" is not an amount from 0.01 to 999,999.99\n"
              "bad.csv:13: cost: \"-5\" is not an amount from 0.01 to 999,999.99\n"
              "bad.csv:14: category: \"GARDEN\" is not in the categories list (--create-lookups adds it)\n"
              "bad.csv:14: owner: \"NOBODY\" is not in the owners list (--create-lookups adds it)\n"
              "bad.csv:15: the row has 7 fields and the header 11\n"
              "bad.csv:16: purchase_date: blank, and the form requires it (--fill purchase_date=VALUE gives one)\n"
              "bad.csv:16: notes: 121 characters, and at most 120 fit\n"
              "domustak-cli: nothing was imported: 16 problems\n");
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
}

TEST_F(ImportTest, TextIsTakenAsTheFormTakesIt) {
    // The row has a number of its own, 9, which is not kept without --keep-numbers: the item gets
    // 6.
    writeFile("case.csv",
              std::string(kHeader) +
                  "9,  desk lamp,ikéa,,,furniture,Office,anna,2024-05-06,\"1,234.5\",\"  two\nlines \"\r\n");
    Result r = call({"import", "case.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Capitals (a-z only), leading blanks dropped, a line end in the notes a
    // blank; the lookups match without regard to case; the next number.
    const std::string csv = call({"export"}).out;
    // The name loses its leading blanks while the notes keep theirs and lose the one at the end.
    // The é stays small, because capitals are made of a to z alone.
    EXPECT_NE(csv.find("\r\n6,DESK LAMP,IKéA,,,FURNITURE,OFFICE,ANNA,2024-05-06,1234.50,  TWO LINES\r\n"),
              std::string::npos)
        << csv;
}

TEST_F(ImportTest, NewItemsAreNumberedAsTheFormNumbersThem) {
    // The highest number is 5; numbers in the file are not kept.
    writeFile("new.csv", std::string(kHeader) + "1,A,,,,KITCHEN,KITCHEN,ANNA,2024-01-01,1.00,\r\n" +
                             "x,B,,,,KITCHEN,KITCHEN,ANNA,2024-01-01,2.00,\r\n");
    ASSERT_EQ(call({"import", "new.csv"}).status, 0);
    const std::string csv = call({"export"}).out;
    EXPECT_NE(csv.find("\r\n6,A,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n7,B,"), std::string::npos) << csv;
    // Importing it again adds nothing: each row is the same as an item there;
    // --allow-duplicates adds them all the same.
    ASSERT_EQ(call({"import", "new.csv"}).out, "imported 0, skipped 2, lookups added 0\n");
    // Each row has an equal among the stored items by now, and both are added nonetheless.
    ASSERT_EQ(call({"import", "new.csv", "--allow-duplicates"}).out, "imported 2, skipped 0, lookups added 0\n");
}

TEST_F(ImportTest, KeptNumbersThatClashAreProblems) {
    writeFile("keep.csv", std::string(kHeader) +
                              "5,KETTLE,,WHITE,,KITCHEN,KITCHEN,ANNA,1999-01-02,29.99,\r\n"  // the same: skipped
                              "2,DESKTOP,,,,ELECTRONICS,OFFICE,ANNA,2023-11-02,5.00,\r\n"    // differs
                              "9,MUG,,,,KITCHEN,KITCHEN,ANNA,2023-11-02,5.00,\r\n"
                              "9,CUP,,,,KITCHEN,KITCHEN,ANNA,2023-11-02,5.00,\r\n"     // twice in the file
                              ",PLATE,,,,KITCHEN,KITCHEN,ANNA,2023-11-02,5.00,\r\n");  // no number
    Result r = call({"import", "keep.csv", "--keep-numbers"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "keep.csv:3: rin: item 2 is in the file already and differs: name is \"LAPTOP\" there, \"DESKTOP\" here\n"
              "keep.csv:5: rin: item 9 is on line 4 too\n"
              "keep.csv:6: rin: blank, and --keep-numbers needs the number\n"
              "domustak-cli: nothing was imported: 3 problems\n");
    // The folder has items 1, 2, 4 and 5. Kept numbers may fill the gap at 3 and may leave one
    // before 10; they need not follow on.
    writeFile("keep.csv", std::string(kHeader) + "5,KETTLE,,WHITE,,KITCHEN,KITCHEN,ANNA,1999-01-02,29.99,\r\n" +
                              "3,MUG,,,,KITCHEN,KITCHEN,ANNA,2023-11-02,5.00,\r\n" +
                              "10,PLATE,,,,KITCHEN,KITCHEN,ANNA,2023-11-02,5.00,\r\n");
    r = call({"import", "keep.csv", "--keep-numbers"});
    EXPECT_EQ(r.out, "imported 2, skipped 1, lookups added 0\n");
    const std::string csv = call({"export"}).out;
    EXPECT_NE(csv.find("\r\n3,MUG,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n10,PLATE,"), std::string::npos);
}

TEST_F(ImportTest, HomeboxFilesOfNewerVersionsAndTheirExtras) {
    // The chair has a place given as a path, three tags and a quantity above one; the toaster has
    // a reference that is not of this program's form, the date 0001-01-01 and the price 0.
    writeFile("hb.csv",
              "HB.import_ref,HB.location,HB.name,HB.quantity,HB.tags,HB.asset_id,HB.purchase_date,"
              "HB.purchase_price,HB.notes,HB.warranty_expires\n"
              ",Home / Office,Desk chair,3,Furniture;Office;Work,42,2022-07-01T00:00:00Z,150,Black mesh,\n"
              "hb-77,Home / Kitchen,Toaster,1,Kitchen,43,0001-01-01,0,,2025-01-01\n");
    // Homebox has no owner; the toaster has no date and no price.
    Result r = call({"import", "hb.csv"});
    EXPECT_EQ(r.status, 1);
    // The missing owner column is told once, on the header's line, and not again for each row. The
    // date 0001-01-01 and the price 0 count as blank. The messages use the file's own column
    // names, while the --fill hints use the program's. The line about ignored columns is a notice
    // and is not among the 3 problems.
    EXPECT_EQ(r.err,
              "hb.csv: ignored, for there is no place for them: HB.asset_id, HB.warranty_expires\n"
              "hb.csv:1: owner: the file has no column for it, and the form requires it (--fill owner=VALUE gives "
              "one)\n"
              "hb.csv:3: HB.purchase_date: blank, and the form requires it (--fill purchase_date=VALUE gives one)\n"
              "hb.csv:3: HB.purchase_price: blank, and the form requires it (--fill cost=VALUE gives one)\n"
              "domustak-cli: nothing was imported: 3 problems\n");
    // A fill goes where a value is lacking: the chair keeps its own date and its 150.00, and the
    // toaster takes both from the fills. The owner has no column, so both rows take it.
    r = call(
        {"import", "hb.csv", "--fill", "owner=household", "--fill", "purchase_date=2026-01-01", "--fill", "cost=10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 2, skipped 0, lookups added 0\n");
    const std::string csv = call({"export"}).out;
    // "Home / Office" gives its last part as the location. The first tag, Furniture, becomes the
    // category; the other two go into the notes, with the quantity of 3 behind them. The toaster
    // has one tag and a quantity of 1, so its notes stay blank.
    EXPECT_NE(csv.find("\r\n6,DESK CHAIR,,,,FURNITURE,OFFICE,HOUSEHOLD,2022-07-01,150.00,"
                       "BLACK MESH LABELS: OFFICE; WORK QUANTITY: 3\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n7,TOASTER,,,,KITCHEN,KITCHEN,HOUSEHOLD,2026-01-01,10.00,\r\n"), std::string::npos) << csv;
    // Again: the rows without a reference of ours are known by what they hold.
    r = call({"import", "hb.csv", "--fill", "owner=HOUSEHOLD", "--fill", "purchase_date=2026-01-01", "--fill",
              "cost=10.00"});
    // The fills are spelled differently from the first time (HOUSEHOLD, 10.00), but rows are
    // compared by the values read and not by their text, so both are repeats.
    EXPECT_EQ(r.out, "imported 0, skipped 2, lookups added 0\n");
}

TEST_F(ImportTest, HomeboxReferencesOfOursKeepTheirNumbers) {
    // The labels and the date stand under other column names than in the test above, HB.labels and
    // HB.purchase_time, and are read all the same. The owner comes from a custom field.
    writeFile("hb.csv",
              "HB.import_ref,HB.name,HB.location,HB.labels,HB.purchase_price,HB.purchase_time,HB.field.Owner\n"
              "domustak-5,KETTLE,KITCHEN,KITCHEN,29.99,1999-01-02,ANNA\n"
              "domustak-40,BLENDER,KITCHEN,KITCHEN,45,2020-01-01,ANNA\n"
              "domustak-x,MIXER,KITCHEN,KITCHEN,45,2020-01-01,ANNA\n");
    Result r = call({"import", "hb.csv"});
    // A column that the file lacks counts as blank, so the kettle without its colour differs from
    // the stored WHITE one. "domustak-x" has the prefix of our references but no number behind it,
    // which is a fault; it is not taken for a foreign reference such as hb-77.
    EXPECT_EQ(r.err,
              "hb.csv:2: HB.import_ref: item 5 is in the file already and differs: colour is \"WHITE\" there, \"\" "
              "here\n"
              "hb.csv:4: HB.import_ref: \"domustak-x\" names no item number\n"
              "domustak-cli: nothing was imported: 2 problems\n");
    // With its colour the kettle is item 5 as it stands.
    writeFile("hb.csv",
              "HB.import_ref,HB.name,HB.location,HB.labels,HB.purchase_price,HB.purchase_time,HB.field.Owner,"
              "HB.field.Colour\n"
              "domustak-5,KETTLE,KITCHEN,KITCHEN,29.99,1999-01-02,ANNA,WHITE\n"
              "domustak-40,BLENDER,KITCHEN,KITCHEN,45,2020-01-01,ANNA,\n"
              ",MIXER,KITCHEN,KITCHEN,45,2020-01-01,ANNA,\n"
              ",KETTLE,KITCHEN,KITCHEN,29.99,1999-01-02,ANNA,WHITE\n");
    r = call({"import", "hb.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Item 5 is the first kettle; the second, without a reference, is another.
    EXPECT_EQ(r.out, "imported 3, skipped 1, lookups added 0\n");
    const std::string csv = call({"export"}).out;
    EXPECT_NE(csv.find("\r\n40,BLENDER,"), std::string::npos) << csv;
    // Rows without a reference are numbered after the highest number that the file brings, 40, and
    // not after the highest one stored before, 5.
    EXPECT_NE(csv.find("\r\n41,MIXER,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n42,KETTLE,"), std::string::npos) << csv;
}

TEST_F(ImportTest, JsonBringsItsListsAndTellsTheLineOfEachProblem) {
    writeFile("in.json",
              "{\"format\": \"domustak\", \"version\": 1,\n"
              " \"items\": [\n"
              "  {\"name\": \"Rug\", \"category\": \"Textiles\", \"location\": \"Hall\", \"owner\": \"Anna\",\n"
              "   \"purchase_date\": \"2020-01-01\", \"cost\": 75.5, \"colour\": \"red\"},\n"
              "  {\"name\": 12, \"category\": \"Textiles\", \"location\": \"Hall\", \"owner\": \"Anna\",\n"
              "   \"purchase_date\": \"2020-01-01\", \"cost\": 1.005, \"size\": \"big\"}\n"
              " ],\n"
              " \"categories\": [\"Textiles\"],\n"
              " \"locations\": [\"Hall\", \"A LOCATION NAME TOO LONG\"]\n"
              "}\n");
    Result r = call({"import", "in.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "in.json: ignored, for there is no place for them: size\n"
              "in.json:5: name: 12 is not a string\n"
              "in.json:5: cost: 1.005 has more than two decimal places\n"
              "in.json:9: locations: 24 characters, and at most 20 fit\n"
              "domustak-cli: nothing was imported: 3 problems\n");
    writeFile(
        "in.json",
        "{\"format\": \"domustak\", \"version\": 1,\n"
        " \"items\": [{\"name\": \"Rug\", \"category\": \"Textiles\", \"location\": \"Hall\", \"owner\": \"Anna\",\n"
        "   \"purchase_date\": \"2020-01-01\", \"cost\": 75.5, \"colour\": \"red\"}],\n"
        " \"categories\": [\"Textiles\", \"textiles\", \"Garden\"], \"locations\": [\"Hall\"]}\n");
    // The lists stand behind the items in the file, so a lookup cannot be judged before the end is
    // reached. No --create-lookups is given, for the file's own lists supply the entries.
    r = call({"import", "in.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Textiles and textiles are one entry, so the three are TEXTILES, GARDEN and HALL.
    EXPECT_EQ(r.out, "imported 1, skipped 0, lookups added 3\n");
    // An item without a key the form requires lacks its value (found by the
    // import fuzz target: the rows are read before the end of the file).
    writeFile("lacks.json",
              "{\"format\": \"domustak\", \"version\": 1, \"items\": [{\"name\": \"Rug\", \"category\": \"Textiles\",\n"
              " \"location\": \"Hall\", \"owner\": \"Anna\", \"pur#hase_date\": \"2020-01-01\", \"cost\": 1}]}\n");
    // The misspelt key gives both a notice and a problem: it is ignored as unknown, and the date
    // it was to give is missing.
    EXPECT_EQ(call({"import", "lacks.json"}).err,
              "lacks.json: ignored, for there is no place for them: pur#hase_date\n"
              "lacks.json:1: purchase_date: blank, and the form requires it (--fill purchase_date=VALUE gives one)\n"
              "domustak-cli: nothing was imported: 1 problem\n");
    // TEXTILES is there once and in capitals, and the list comes out sorted.
    EXPECT_EQ(call({"export", "--list", "categories"}).out,
              "category\r\nELECTRONICS\r\nFURNITURE\r\nGARDEN\r\nKITCHEN\r\nTEXTILES\r\n");
}

TEST_F(ImportTest, NotADomustakJsonFileOrNotJsonAtAll) {
    writeFile("other.json", "{\"items\": []}\n");
    EXPECT_EQ(call({"import", "other.json"}).err,
              "other.json:1: format: not a domustak export (\"format\": \"domustak\" is missing)\n"
              "domustak-cli: nothing was imported: 1 problem\n");
    writeFile("broken.json", "{\"format\": \"domustak\",\n\"version\": 1,\n\"items\": [}\n");
    Result r = call({"import", "broken.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, 37), "broken.json:3: not well-formed JSON: ") << r.err;
    // A number no number type holds (found by the import fuzz target).
    writeFile("huge.json", "{\"format\": \"domustak\", \"version\": 1, \"items\": [{\"cost\": 7E777777}]}\n");
    r = runProgram({"import", "huge.json"}, dir.path());
    EXPECT_EQ(r.status, 1);
    // 7E777777 is well formed but far beyond the largest double, about 1.8E308, so this message
    // differs from the one for broken syntax. It is pinned in full, the JSON library's words
    // included.
    EXPECT_EQ(r.err,
              "huge.json:1: not JSON that can be read: number overflow parsing '7E777777'\n"
              "domustak-cli: nothing was imported: 1 problem\n");
}

TEST_F(ImportTest, TheFormatIsToldFromTheContent) {
    // Both files are named .txt, so the name says nothing of the format.
    ASSERT_EQ(call({"export", "--format", "homebox", "-o", "hb.txt"}).status, 0);
    ASSERT_EQ(call({"export", "--format", "json", "-o", "j.txt"}).status, 0);
    EXPECT_EQ(sniff(readFile("hb.txt")), Format::Homebox);
    EXPECT_EQ(sniff(readFile("j.txt")), Format::Json);
    // A byte order mark, blanks and line ends before the first brace are passed over.
    EXPECT_EQ(sniff("\xEF\xBB\xBF  \n{}"), Format::Json);
    EXPECT_EQ(sniff(kHeader), Format::Csv);
    EXPECT_EQ(call({"import", "hb.txt"}).out, "imported 0, skipped 4, lookups added 0\n");
    EXPECT_EQ(call({"import", "j.txt", "--keep-numbers"}).out, "imported 0, skipped 4, lookups added 0\n");
    // A tab-separated file, with a byte order mark, is read too.
    writeFile("tabs.tsv",
              "\xEF\xBB\xBFname\tcategory\tlocation\towner\tpurchase_date\tcost\n"
              "STOOL\tFURNITURE\tKITCHEN\tANNA\t2020-01-01\t12.00\n");
    EXPECT_EQ(call({"import", "tabs.tsv"}).out, "imported 1, skipped 0, lookups added 0\n");
}

// A spreadsheet, an archive or any other file that is not text is said as
// what it is, whatever --format says, and nothing is written.
TEST_F(ImportTest, AFileThatIsNotTextIsRefusedAsWhatItIs) {
    ASSERT_EQ(call({"export", "--format", "xlsx", "-o", "x.xlsx"}).status, 0);
    // The lengths are given because the strings hold zero bytes, at which a plain literal would
    // end.
    writeFile("other.zip", std::string("PK\x03\x04\x14\0\0\0\x08\0notes.txt", 19));
    writeFile("old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10));
    writeFile("picture.bin", std::string("name\0\x89PNG", 9));
    // The two endings give different advice: a spreadsheet can be exported as CSV, any other file
    // is told what import reads. An xlsx file is itself a zip archive, so x.xlsx and other.zip
    // check that the two are told apart.
    const std::string sheet = ", which import does not read; export it from the spreadsheet as CSV\n";
    const std::string formats = ", which import does not read; import reads CSV, JSON or a Homebox CSV\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"import", "x.xlsx"}, "domustak-cli: x.xlsx is a spreadsheet (xlsx)" + sheet},
        {{"import", "x.xlsx", "--format", "csv", "--create-lookups"},
         "domustak-cli: x.xlsx is a spreadsheet (xlsx)" + sheet},
        {{"import", "other.zip"}, "domustak-cli: other.zip is a zip archive" + formats},
        {{"import", "old.xls"},
         "domustak-cli: old.xls is a spreadsheet or document of the old binary form (xls, doc)" + sheet},
        {{"import", "picture.bin", "--format", "json"},
         "domustak-cli: picture.bin is a binary file (not text)" + formats},
    };
    const std::string before = call({"export", "--format", "json"}).out;
    // Taken once, before the loop: as no case may add or change a file, the same listing holds for
    // each of them.
    const auto files = listing(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        Result r = call(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(listing(dir.path()), files);
        EXPECT_EQ(call({"export", "--format", "json"}).out, before);
    }
    // Into an empty folder: not even the five files are made.
    const std::string empty = sub("empty");
    EXPECT_EQ(call({"-C", empty, "import", "x.xlsx"}).status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST_F(ImportTest, DryRunWritesNothing) {
    writeFile("new.csv", std::string(kHeader) + ",A,,,,GARDEN,SHED,ANNA,2024-01-01,1.00,\r\n");
    const std::string before = call({"export", "--format", "json"}).out;
    Result r = call({"import", "new.csv", "--create-lookups", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    // GARDEN and SHED are new and ANNA is in the owners list, hence 2. A dry run counts the
    // entries it would add as well as the items.
    EXPECT_EQ(r.out, "dry run, nothing written: would import 1, skipped 0, lookups added 2\n");
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
}

// One file is taken through three runs: refused, for its lookups are in no list; tried with
// --dry-run; and imported. The folder must stay empty until the third.
TEST(ImportEmpty, ImportMakesTheFilesOnlyWhenItWrites) {
    TestDir dir;
    resetDataFiles();
    std::filesystem::create_directory("data");
    writeFile("bad.csv", std::string(kHeader) + ",A,,,,GARDEN,SHED,ANNA,2024-01-01,1.00,\r\n");
    Result r = runProgram({"-C", "data", "import", "bad.csv"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(listing(dir.path() + "/data").empty());
    r = runProgram({"-C", "data", "import", "bad.csv", "--create-lookups", "--dry-run"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(listing(dir.path() + "/data").empty());
    r = runProgram({"-C", "data", "import", "bad.csv", "--create-lookups"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The lists of a new folder are empty, so ANNA is added along with GARDEN and SHED.
    EXPECT_EQ(r.out, "imported 1, skipped 0, lookups added 3\n");
    EXPECT_EQ(listing(dir.path() + "/data"), kFiveFiles);
    // A file that is not there is refused as data, not as usage.
    r = runProgram({"-C", "data", "import", "none.csv"}, dir.path());
    EXPECT_EQ(r.status, 1);
    // The reason is the system's own text for the error. The status is 1, as for a file with bad
    // rows.
    EXPECT_EQ(r.err, "domustak-cli: cannot read none.csv: No such file or directory\n");
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) takes back every row: the files are as they were, and sound.
TEST_F(ImportTest, AFailedWriteTakesBackEveryRow) {
    std::string rows = kHeader;
    // The notes alone come to 300,000 bytes, more than the limit of 204,800 set below, so the
    // write cannot fit whatever else the rows take.
    for (int i = 0; i < 3000; ++i)
        rows += "," + std::string("ITEM ") + std::to_string(i) + ",,,,KITCHEN,KITCHEN,ANNA,2020-01-01,1.00," +
                std::string(100, 'x') + "\r\n";
    writeFile("many.csv", rows);
    const std::string before = call({"export", "--format", "json"}).out;
    // The limit is set in a child because it holds for the whole process: the parent must be able
    // to write its files afterwards, and a lowered hard limit cannot in general be raised again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error, which the import can then handle and report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200 * 1024, 200 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Result r = call({"import", "many.csv"});
        // Found at position 0, so the message must begin with the file whose write failed.
        const bool told = r.err.find("domustak-cli: ITEMFILE.DAT: ") == 0 &&
                          r.err.find("; nothing was imported\n") != std::string::npos;
        // The exit status is the child's one way to report, since a failed expectation there would
        // not reach the parent's results. _exit skips the exit handlers and destructors that the
        // child has copied from the test program, so the clean-up is left to the parent.
        _exit(r.status == 1 && told ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False when a signal ended the child, so a death by SIGXFSZ shows up here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
    testing_support::RawDb db("ITEMFILE.DAT");
    // The export shows that the items are as they were; this has SQLite check the file's structure
    // too.
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
}

TEST(ImportValues, FillsAreCheckedAsTheColumnsAre) {
    std::string why;
    EXPECT_TRUE(parseFill("owner=household", &why));
    // A fill goes through the same reading as a field of a file, capitals and hundredths included:
    // 12.5 is 1250.
    EXPECT_EQ(parseFill("owner=household", &why)->value.text, "HOUSEHOLD");
    EXPECT_EQ(parseFill("cost=12.5", &why)->value.number, 1250);
    EXPECT_FALSE(parseFill("owner", &why));
    EXPECT_EQ(why, "COLUMN=VALUE is needed");
    // 4 would do as an item number, so it is the column itself that is refused as a fill. The
    // wording is left open here.
    EXPECT_FALSE(parseFill("rin=4", &why));
    EXPECT_FALSE(parseFill("cost=0", &why));
    // A value that its column refuses is told with the column's name in front; text without "="
    // gives the bare message above.
    EXPECT_EQ(why, "cost: \"0\" must be at least 0.01");
    EXPECT_FALSE(parseFill("purchase_date=2026-13-01", &why));
    EXPECT_EQ(why, "purchase_date: 2026-13-01 is not a day of the calendar");
}

}  // namespace
}  // namespace dk::cli::testing
