// SPDX-License-Identifier: MIT
// import: values read as they are written (costs with a decimal comma or
// not, dates in the three orders, the item number's limit), the delimiter
// told from the header, UTF-16 files, and rows the same as stored items.
#include "cli/import.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ImportReadingTest = Folder;

// One row of the table below: `text` goes to parseValue for the named column under `how`. An empty
// `error` means that `number` is compared; with an error named, `number` is not looked at, so
// those rows carry 0.
struct ValueCase {
    const char* column;
    const char* text;
    Reading how;
    // The unit follows the column: hundredths for a cost (1,234.50 is 123450), what dayNumber
    // gives for a date, the plain number for a rin.
    std::int64_t number;  // when no error
    const char* error;    // "" when read
};

// A separator passes as a thousands separator when the groups behind it have three digits:
// "1,234.50" is read, "12,50", "1,2,3" and "1234,5678.00" are not. With decimalComma the comma and
// the point trade places, so "12.50" fails there for the same reason that "12,50" fails here.
TEST(ImportValues, CostsDatesAndNumbersAsTheyAreWritten) {
    const Reading comma{.decimalComma = true};
    const Reading mdy{.dates = DateOrder::Mdy}, dmy{.dates = DateOrder::Dmy};
    // dayNumber takes month, day, year. The two days are each the other's swapped reading:
    // 3/1/2024 is March 1 in Mdy and January 3 in Dmy, so a reading in the wrong order gives a
    // different number and not an error.
    const std::int64_t march1 = *dayNumber(3, 1, 2024), jan3 = *dayNumber(1, 3, 2024);
    // `{}` is the reading with no option given: a decimal point, and dates year first. The dmy row
    // with 2024-03-01 shows that the year-first form stays readable when an order is named. The
    // messages differ by what went wrong: text that has the wrong shape is quoted, while a date of
    // the right shape that does not exist or lies outside the years is not.
    const ValueCase cases[] = {
        {"cost", "1,234.50", {}, 123450, ""},
        {"cost", "12.5", {}, 1250, ""},
        {"cost",
         "12,50",
         {},
         0,
         "\"12,50\" has a comma that is not a thousands separator (--decimal-comma reads a decimal comma)"},
        {"cost",
         "12,5",
         {},
         0,
         "\"12,5\" has a comma that is not a thousands separator (--decimal-comma reads a decimal comma)"},
        {"cost",
         "1,2,3",
         {},
         0,
         "\"1,2,3\" has a comma that is not a thousands separator (--decimal-comma reads a decimal comma)"},
        {"cost",
         "1234,5678.00",
         {},
         0,
         "\"1234,5678.00\" has a comma that is not a thousands separator (--decimal-comma reads a decimal comma)"},
        {"cost", "1.234,50", comma, 123450, ""},
        {"cost", "12,50", comma, 1250, ""},
        {"cost", "12,5", comma, 1250, ""},
        {"cost", "999.999,99", comma, 99999999, ""},
        {"cost", "12.50", comma, 0,
         "\"12.50\" has a point that is not a thousands separator (with --decimal-comma the comma is the decimal "
         "separator)"},
        {"cost", "0", {}, 0, "\"0\" must be at least 0.01"},
        {"cost", "0,00", comma, 0, "\"0,00\" must be at least 0.01"},
        {"cost", "1000000", {}, 0, "\"1000000\" is not an amount from 0.01 to 999,999.99"},
        {"cost", "12.345", {}, 0, "\"12.345\" is not an amount from 0.01 to 999,999.99"},
        {"purchase_date", "2024-03-01", {}, march1, ""},
        {"purchase_date",
         "3/1/2024",
         {},
         0,
         "\"3/1/2024\" is not a date in the form YYYY-MM-DD (--dates mdy or --dates dmy reads it)"},
        {"purchase_date",
         "01.03.2024",
         {},
         0,
         "\"01.03.2024\" is not a date in the form YYYY-MM-DD (--dates mdy or --dates dmy reads it)"},
        {"purchase_date", "3/1/2024", mdy, march1, ""},
        {"purchase_date", "03/01/24", mdy, march1, ""},
        {"purchase_date", "01.03.2024", mdy, jan3, ""},
        {"purchase_date", "3/1/2024", dmy, jan3, ""},
        {"purchase_date", "01.03.2024", dmy, march1, ""},
        {"purchase_date", "2024-03-01", dmy, march1, ""},
        // Two-digit years by the program's own rule: 50-99 are 1950-1999, 00-49 2000-2049.
        {"purchase_date", "12/31/49", mdy, *dayNumber(12, 31, 2049), ""},
        {"purchase_date", "1/1/50", mdy, *dayNumber(1, 1, 1950), ""},
        {"purchase_date", "13/1/2024", mdy, 0, "13/1/2024 is not a day of the calendar"},
        {"purchase_date", "1/1/1700", mdy, 0, "1/1/1700 is outside the years 1801 to 2099"},
        {"purchase_date", "1/1/024", mdy, 0, "\"1/1/024\" is not a date in the form YYYY-MM-DD or M/D/YYYY"},
        {"purchase_date", "1/1-2024", dmy, 0, "\"1/1-2024\" is not a date in the form YYYY-MM-DD or D/M/YYYY"},
        {"rin", "9,999,999", {}, 9999999, ""},
        {"rin", "10000000", {}, 0, "\"10000000\" is not an item number from 1 to 9,999,999"},
        {"rin", "12,34", {}, 0, "\"12,34\" is not an item number from 1 to 9,999,999"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        // The result of column() is dereferenced without a test, so a name in the table must be
        // one that it finds.
        const Value v = parseValue(*column(c.column), c.text, c.how);
        EXPECT_EQ(v.error, c.error);
        // The first character of an empty string is its terminating zero, so this holds for the
        // rows that expect no error. For the others neither `blank` nor `number` is specified.
        if (!*c.error) {
            EXPECT_FALSE(v.blank);
            EXPECT_EQ(v.number, c.number);
        }
    }
}

TEST(ImportValues, TheDelimiterIsToldFromTheHeader) {
    EXPECT_EQ(delimiterOf("name,category,cost"), ',');
    // The comma in 1,50 stands in the second line and must not sway the choice; the header has two
    // semicolons and no comma.
    EXPECT_EQ(delimiterOf("name;category;cost\r\nA;B;1,50"), ';');
    EXPECT_EQ(delimiterOf("name\tcategory\tcost"), '\t');
    // Counting every character would give a tie here, two semicolons against two commas.
    EXPECT_EQ(delimiterOf("\"a;b;c\",name,cost"), ',');  // inside quotes they do not count
    // With no delimiter in the header at all, the comma is the answer.
    EXPECT_EQ(delimiterOf("name"), ',');
}

// asUtf8 gives the text as UTF-8, or no value and the reason in `why`. The byte strings carry
// their length because they hold zero bytes, at which a plain literal would end: 2 for the mark
// and 12 for the text, where the last letter before the line end takes two units (D83D DE00). The
// mark is a literal of its own, since a hex escape would swallow the "A" behind it as one more
// digit.
TEST(ImportValues, Utf16IsReadOrRefusedAsSuch) {
    std::string why;
    // "Aé€😀\n" in both byte orders, behind the mark.
    const std::string le(
        "\xFF\xFE"
        "A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\n\0",
        14);
    const std::string be(
        "\xFE\xFF"
        "\0A\0\xE9\x20\xAC\xD8\x3D\xDE\x00\0\n",
        14);
    EXPECT_EQ(asUtf8(std::string(le), &why), "Aé€😀\n");
    EXPECT_EQ(asUtf8(std::string(be), &why), "Aé€😀\n");
    // Without a mark the bytes pass through as they are.
    EXPECT_EQ(asUtf8("plain", &why), "plain");
    EXPECT_FALSE(asUtf8(std::string("\xFF\xFE"
                                    "A\0\n\0\x00\xDC",
                                    8),
                        &why));
    EXPECT_EQ(why, "a UTF-16 file with a character that is not well formed on line 2");
    // Three bytes are the mark and half of a unit, so the file ends within a character, and no
    // line end has been met.
    EXPECT_FALSE(asUtf8(std::string("\xFF\xFE"
                                    "A",
                                    3),
                        &why));
    EXPECT_EQ(why, "a UTF-16 file that ends within a character on line 1");
}

// Little-endian UTF-16 with its mark, as a spreadsheet saves "Unicode text".
std::string utf16le(std::string_view ascii) {
    std::string out("\xFF\xFE", 2);
    // The braces matter: they make a string of the two characters, while parentheses would mean
    // `c` copies of a zero byte. A zero high byte is right for ASCII alone, so the argument must
    // hold nothing else.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST_F(ImportReadingTest, SpreadsheetFilesOfOtherCountries) {
    // Semicolons, decimal commas and day-first dates, as a spreadsheet in a
    // comma-decimal country writes them.
    writeFile("eu.csv",
              "name;category;location;owner;purchase_date;cost\r\n"
              "STOOL;FURNITURE;KITCHEN;ANNA;01.03.2024;1.234,50\r\n"
              "LAMP;FURNITURE;KITCHEN;ANNA;3/1/24;12,5\r\n");
    // Without the options both rows are refused, and each of the four faults is told in one run:
    // by line, and within a line the date before the cost. The semicolon needs no option, being
    // told from the header.
    Result r = call({"import", "eu.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "eu.csv:2: purchase_date: \"01.03.2024\" is not a date in the form YYYY-MM-DD (--dates mdy or --dates "
              "dmy reads it)\n"
              "eu.csv:2: cost: \"1.234,50\" has a comma that is not a thousands separator (--decimal-comma reads a "
              "decimal comma)\n"
              "eu.csv:3: purchase_date: \"3/1/24\" is not a date in the form YYYY-MM-DD (--dates mdy or --dates dmy "
              "reads it)\n"
              "eu.csv:3: cost: \"12,5\" has a comma that is not a thousands separator (--decimal-comma reads a "
              "decimal comma)\n"
              "domustak-cli: nothing was imported: 4 problems\n");
    // The same file under the two options: 01.03.2024 becomes 2024-03-01, 3/1/24 becomes
    // 2024-01-03, and 12,5 becomes 12.50.
    r = call({"import", "eu.csv", "--dates", "dmy", "--decimal-comma"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = call({"export"}).out;
    // Numbers 6 and 7 follow the highest one in the folder, 5; the refused run before used none
    // up. The line end in front of the text pins the number to the start of a row.
    EXPECT_NE(csv.find("\r\n6,STOOL,,,,FURNITURE,KITCHEN,ANNA,2024-03-01,1234.50,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n7,LAMP,,,,FURNITURE,KITCHEN,ANNA,2024-01-03,12.50,\r\n"), std::string::npos) << csv;
    // The delimiter named: a header of one column has none to tell it by.
    writeFile("one.csv", "name;category;location;owner;purchase_date;cost\nMUG;KITCHEN;KITCHEN;ANNA;2024-01-01;3\n");
    // Read with a comma, the whole header is a single unknown column, which is a fault of the data
    // (1). A delimiter or a date order that the program does not offer is a fault of the command
    // line (2).
    EXPECT_EQ(call({"import", "one.csv", "--delimiter", ","}).status, 1);
    EXPECT_EQ(call({"import", "one.csv", "--delimiter", ";"}).out, "imported 1, skipped 0, lookups added 0\n");
    EXPECT_EQ(call({"import", "one.csv", "--delimiter", "|"}).status, 2);
    EXPECT_EQ(call({"import", "one.csv", "--dates", "ymd"}).status, 2);
}

TEST_F(ImportReadingTest, Utf16FilesAreReadAndTheirFaultsTold) {
    // No option names the encoding or the tab, so the text must be turned into UTF-8 before the
    // header is looked at for its delimiter.
    writeFile("u16.txt", utf16le("name\tcategory\tlocation\towner\tpurchase_date\tcost\r\n"
                                 "RADIO\tELECTRONICS\tOFFICE\tANNA\t2024-01-01\t20\r\n"));
    Result r = runProgram({"import", "u16.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 1, skipped 0, lookups added 0\n");
    EXPECT_NE(call({"export"}).out.find("\r\n6,RADIO,,,,ELECTRONICS,OFFICE,ANNA,2024-01-01,20.00,\r\n"),
              std::string::npos);
    writeFile("broken16.txt", utf16le("name\n") + std::string("\x00\xDC", 2));
    r = runProgram({"import", "broken16.txt"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: broken16.txt: a UTF-16 file with a character that is not well formed on line 2\n");
}

TEST_F(ImportReadingTest, RowsTheSameAsStoredItemsAreAlreadyThere) {
    // The JSON export into its own folder, numbers kept or not: nothing changes.
    ASSERT_EQ(call({"export", "--format", "json", "-o", "own.json"}).status, 0);
    const std::string before = readFile("own.json");
    // Without --keep-numbers the rows are matched by what they hold, and all four find their item.
    EXPECT_EQ(call({"import", "own.json"}).out, "imported 0, skipped 4, lookups added 0\n");
    EXPECT_EQ(call({"export", "--format", "json"}).out, before);
    // One kettle is there: of two in the file, one is it and one is new; a
    // kettle that differs in a single field is another item.
    const std::string kettle = ",KETTLE,,WHITE,,KITCHEN,KITCHEN,ANNA,1999-01-02,29.99,\r\n";
    writeFile("kettles.csv", std::string("rin,name,model,colour,serial,category,location,owner,purchase_date,cost,"
                                         "notes\r\n") +
                                 kettle + kettle + ",KETTLE,,WHITE,,KITCHEN,KITCHEN,ANNA,1999-01-02,29.98,\r\n");
    // One stored kettle at 29.99 answers for one row; the second such row and the one at 29.98 are
    // new, which makes 2 and 1. With --allow-duplicates nothing is matched, and all three count as
    // new.
    EXPECT_EQ(call({"import", "kettles.csv", "--dry-run"}).out,
              "dry run, nothing written: would import 2, skipped 1, lookups added 0\n");
    EXPECT_EQ(call({"import", "kettles.csv", "--dry-run", "--allow-duplicates"}).out,
              "dry run, nothing written: would import 3, skipped 0, lookups added 0\n");
    // The same counts as in the first dry run, which shows that neither dry run stored anything.
    EXPECT_EQ(call({"import", "kettles.csv"}).out, "imported 2, skipped 1, lookups added 0\n");
    // Now three kettles are there, and the file names three.
    EXPECT_EQ(call({"import", "kettles.csv"}).out, "imported 0, skipped 3, lookups added 0\n");
}

// A plain TEST, for it needs a folder of its own, filled with one item at 9,999,998 so that
// exactly one number is left to give.
TEST(ImportLimit, ItemNumbersEndAtTheHighestTheFieldHolds) {
    TestDir dir;
    resetDataFiles();
    fill({"KITCHEN"}, {"KITCHEN"}, {"ANNA"},
         {{9'999'998, "CUP", "", "", "", "KITCHEN", "KITCHEN", "ANNA", "01/02/99", 100}});
    const std::string header = "rin,name,category,location,owner,purchase_date,cost\r\n";
    writeFile("keep.csv", header + "9999999,PLATE,KITCHEN,KITCHEN,ANNA,2020-01-01,1\r\n" +
                              "10000000,BOWL,KITCHEN,KITCHEN,ANNA,2020-01-01,1\r\n");
    Result r = call({"import", "keep.csv", "--keep-numbers"});
    EXPECT_EQ(r.err,
              "keep.csv:3: rin: \"10000000\" is not an item number from 1 to 9,999,999\n"
              "domustak-cli: nothing was imported: 1 problem\n");
    // One number is left: the second new row has none.
    writeFile("new.csv",
              header + ",PLATE,KITCHEN,KITCHEN,ANNA,2020-01-01,1\r\n" + ",BOWL,KITCHEN,KITCHEN,ANNA,2020-01-01,1\r\n");
    r = call({"import", "new.csv"});
    EXPECT_EQ(r.err,
              "new.csv:3: rin: no item number is left above 9,999,999\n"
              "domustak-cli: nothing was imported: 1 problem\n");
    writeFile("new.csv", header + ",PLATE,KITCHEN,KITCHEN,ANNA,2020-01-01,1\r\n");
    ASSERT_EQ(call({"import", "new.csv"}).out, "imported 1, skipped 0, lookups added 0\n");
    EXPECT_NE(call({"export"}).out.find("\r\n9999999,PLATE,"), std::string::npos);
    // Runs before the destructor of `dir`, which was declared first and goes last.
    resetDataFiles();
}

}  // namespace
}  // namespace dk::cli::testing
