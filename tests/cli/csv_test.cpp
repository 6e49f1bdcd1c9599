// SPDX-License-Identifier: MIT
// The RFC 4180 writer and reader.
#include <gtest/gtest.h>

#include "cli/csv.h"

namespace dk::cli::csv {
namespace {

// Quotes go only around a field that needs them: one holding the delimiter, a quote or a line-end
// character. Inner quotes are doubled, and an empty field among others stays bare, so this record
// ends in a comma and the line end.
TEST(Csv, WriterQuotesWhatMustBeQuoted) {
    EXPECT_EQ(record({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", ""}),
              "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\r\n");
    // A lone empty field has to be quoted: written bare, the record would be a blank line, which
    // the reader skips.
    EXPECT_EQ(record({""}), "\"\"\r\n");
    // What needs quotes depends on the delimiter: with a tab as delimiter the tab is quoted, with
    // the default one the same text stays bare.
    EXPECT_EQ(record({"a\tb", "c"}, '\t'), "\"a\tb\"\tc\r\n");
    EXPECT_EQ(field("a\tb"), "a\tb");
}

TEST(Csv, ReaderTakesEveryLineEndAndCountsLines) {
    const Table t = read("\xEF\xBB\xBFh1,h2\r\n\"a\r\nb\",c\n\nd,\"e\"\"f\"\rg,\n");
    ASSERT_FALSE(t.error);
    ASSERT_EQ(t.records.size(), 4u);
    EXPECT_EQ(t.records[0].fields, (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(t.records[1].line, 2u);
    EXPECT_EQ(t.records[1].fields, (std::vector<std::string>{"a\r\nb", "c"}));
    EXPECT_EQ(t.records[2].line, 5u);  // the blank line 4 is no record
    EXPECT_EQ(t.records[2].fields, (std::vector<std::string>{"d", "e\"f"}));
    EXPECT_EQ(t.records[3].line, 6u);
    EXPECT_EQ(t.records[3].fields, (std::vector<std::string>{"g", ""}));
    // No line end after the last record; a record of one quoted empty field.
    const Table u = read("x\n\"\"");
    ASSERT_EQ(u.records.size(), 2u);
    EXPECT_EQ(u.records[1].fields, std::vector<std::string>{""});
}

TEST(Csv, SyntaxErrorsNameTheirLine) {
    struct Case {
        const char* text;
        std::size_t line;
        const char* what;
    };
    for (const Case& c : {
             Case{"a,b\nc\"d\n", 2, "a quote inside a field that does not begin with one"},
             Case{"a\n\"b\"c\n", 2, "after a closing quote only a delimiter or the end of the line may follow"},
             Case{"a\nb\n\"open\n\nstill", 3, "a quoted field that is never closed"},
         }) {
        const Table t = read(c.text);
        ASSERT_TRUE(t.error) << c.text;
        EXPECT_EQ(t.error->line, c.line) << c.text;
        EXPECT_EQ(t.error->what, c.what);
    }
    // What came before the error was read.
    EXPECT_EQ(read("a,b\nc\"d\n").records.size(), 1u);
}

TEST(Csv, WhatIsWrittenReadsBackTheSame) {
    const std::vector<std::vector<std::string>> rows{
        {"", ""}, {""}, {"\"", ",", "\r\n", "\n\r"}, {"é ½ ░", " lead", "trail "}};
    std::string text;
    for (const auto& r : rows) text += record(r);
    const Table t = read(text);
    ASSERT_FALSE(t.error);
    // The count must stop the test if it differs, as the loop below indexes the records by the
    // rows.
    ASSERT_EQ(t.records.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(t.records[i].fields, rows[i]);
}

}  // namespace
}  // namespace dk::cli::csv
