// SPDX-License-Identifier: MIT
// The printer stream laid on pages: where each character lands, how many
// pages the line feeds make, and the pages as plain text.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "print/render.h"
#include "tests/print/streams.h"

namespace dk::print {
namespace {

using namespace std::string_literals;
using streams::lf;

// Lays out printer streams and checks the pages that come back, as plain text through toText and
// cell by cell through column, pitch and cellX. A table of short streams drives the text checks;
// the later tests count pages, measure positions in points, and lay out whole reports built by the
// streams helpers. The tests share no state, as each lays out its own streams. The expected
// positions follow from a line that runs from 18 to 594 points, which holds 80 cells of 7.2 or 120
// cells of 4.8.
struct TextCase {
    const char* name;
    std::string stream;
    std::string text;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TextCase. It
// shows a parameter by its name instead of by a dump of its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, IsWhatThePrinterPutOnPaper) { EXPECT_EQ(toText(layout(GetParam().stream)), GetParam().text); }

// The name becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores. The s suffix on the control-byte stream keeps its \0; as a plain literal it would
// end there and lose the B. In the strike-over case the blank leaves the A standing and the X
// takes the place of the B, hence AXC. 132 line feeds make two pages of 66, so B opens page three
// and the empty page two leaves two form feeds side by side.
INSTANTIATE_TEST_SUITE_P(
    Layout, Text,
    ::testing::Values(
        TextCase{"ALineEndsInALineFeed", "\rAB\n\rCD\r\n\r", "AB\nCD\n"},
        TextCase{"TrailingBlanksAndBlankLinesInsideAPage", "\rAB   \n\r   \n\n\r  C  \r\n\r", "AB\n\n\n  C\n"},
        TextCase{"ALineFeedAlsoTakesTheHeadToColumn1", "AB\nC\n\n\rD\n", "AB\nC\n\nD\n"},
        TextCase{"ALineLongerThanEightInchesGoesOnOnTheNext", std::string(85, 'X') + "\n",
                 std::string(80, 'X') + "\nXXXXX\n"},
        TextCase{"SoDoesACondensedOne", "\x1bg" + std::string(120, 'Y') + "Z\r\n", std::string(120, 'Y') + "\nZ\n"},
        TextCase{"ABlankPastTheEndTakesALineToo", std::string(80, 'X') + " \nA\n", std::string(80, 'X') + "\n\nA\n"},
        TextCase{"ACarriageReturnStrikesOverTheLine", "ABC\r X\n", "AXC\n"},
        TextCase{"EveryPageAfterTheFirstStartsWithAFormFeed", "A" + lf(66) + "\rB" + lf(66) + "\rC" + lf(3),
                 "A\n\fB\n\fC\n"},
        TextCase{"APageOfBlankLinesIsAnEmptyPage", "A" + lf(132) + "\rB\n", "A\n\f\fB\n"},
        TextCase{"WhatFollowsTheLastLineFeedPrints", "A\n\rB", "A\nB\n"},
        TextCase{"ACharacterAfterThe66thLineFeedStartsPageTwo", "A" + lf(66) + "\rB", "A\n\fB\n"},
        TextCase{"ControlBytesPrintNothingAndTakeNoColumn", "A\x01\x07\t\x0c\x1f\x7f\0B\n"s, "AB\n"},
        TextCase{"PitchCodesTakeNoColumn", "\x1bPA\x1bgB\x1bPC\n", "ABC\n"},
        TextCase{"AnotherEscapeSequenceIsTwoBytesThatPrintNothing", "A\x1b@B\x1bxC\n", "ABC\n"},
        TextCase{"AnEscapeBeforeAControlByteLeavesItsWorkAlone", "A\x1b\n\rB\x1b\rC\n", "A\nC\n"},
        TextCase{"AnEscapeAtTheEndIsDropped", "\rA\x1b", "A\n"},
        TextCase{"CodePage437AsUnicode", "CAF\x90 \xb0\xb1\xb2 \xc9\xcd\xbb \xe1\xfb \xab\xf8\xff|\n",
                 "CAFÉ ░▒▓ ╔═╗ ß√ ½°\u00a0|\n"},
        TextCase{"NothingPrinted", "", ""}, TextCase{"OnlyCarriageReturnsAndBlanks", "\r   \r", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, LineFeedsMakeCeilOfLOver66PagesAndNeverABlankOneAfterTheLast) {
    const struct {
        std::string stream;
        std::size_t pages;
    } cases[] = {
        {"", 0},
        {lf(1), 1},
        {lf(65), 1},
        {lf(66), 1},
        {lf(67), 2},
        {lf(132), 2},
        {lf(133), 3},
        {"A", 1},
        {lf(66) + "A", 2},
        {lf(66) + "   ", 1},
        {lf(65) + "A\n", 1},
        {lf(131) + "A", 2},
        // A line that goes on past the end of the line takes a line more.
        {lf(65) + std::string(80, 'X'), 1},
        {lf(65) + std::string(81, 'X'), 2},
    };
    for (const auto& c : cases) {
        std::size_t feeds = 0;
        for (char ch : c.stream) feeds += ch == '\n';
        // Without a line feed rfind gives npos, and npos + 1 wraps to 0, so the message shows the
        // whole stream.
        EXPECT_EQ(layout(c.stream).size(), c.pages)
            << feeds << " line feeds, then \"" << c.stream.substr(c.stream.rfind('\n') + 1) << "\"";
    }
}

// The first cell of the first line of a stream, and where it is.
struct Placed {
    int column;
    Pitch pitch;
    // Kept beside the column because a change of pitch parts the two: after two cells of 7.2,
    // column 3 stands at 32.4 even when it is itself condensed.
    double x;
};

// Lists the cells of page one, line after line. Blanks leave no cell, so at(0) is the first
// character that prints; a stream without pages gives an empty list.
std::vector<Placed> placed(std::string_view stream) {
    std::vector<Placed> out;
    const Pages pages = layout(stream);
    if (pages.empty()) return out;
    for (const Line& line : pages[0].lines)
        for (const Cell& c : line.cells) out.push_back({c.column, c.pitch, cellX(c)});
    return out;
}

TEST(Layout, EachCharacterStandsAtItsOwnCellAtEitherPitch) {
    // Full lines at both pitches: column c at 18 + (c - 1) x 7.2 or x 4.8,
    // with no drift to column 80 and 109.
    for (const auto& [code, pitch, width, columns] :
         {std::tuple{"\x1bP", Pitch::Pica, 7.2, 80}, std::tuple{"\x1bg", Pitch::Condensed, 4.8, 109}}) {
        std::string stream = code;
        // Digits, because a blank would leave no cell and the count below would fall short of the
        // columns.
        for (int c = 1; c <= columns; ++c) stream += char('0' + c % 10);
        const std::vector<Placed> cells = placed(stream);
        ASSERT_EQ(cells.size(), std::size_t(columns));
        for (int c = 1; c <= columns; ++c) {
            EXPECT_EQ(cells[std::size_t(c - 1)].column, c);
            EXPECT_EQ(cells[std::size_t(c - 1)].pitch, pitch);
            EXPECT_NEAR(cells[std::size_t(c - 1)].x, 18 + (c - 1) * width, 1e-9) << "column " << c;
        }
    }
    EXPECT_NEAR(placed("\x1bP" + std::string(79, ' ') + "X").at(0).x, 586.8, 1e-9);
    EXPECT_NEAR(placed("\x1bg" + std::string(108, ' ') + "X").at(0).x, 536.4, 1e-9);
    // The last column of the line at either pitch, and the one after it
    // at the start of the next line.
    for (const auto& [code, columns, width] : {std::tuple{"\x1bP", 80, 7.2}, std::tuple{"\x1bg", 120, 4.8}}) {
        // The blanks bring the head to the last column, so X is the one cell of line one and Y has
        // to go on to line two. X ends at the right edge at both pitches: 586.8 + 7.2 and 589.2 +
        // 4.8 are both 594.
        const Pages pages = layout(code + std::string(std::size_t(columns) - 1, ' ') + "XY");
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].lines.size(), 2u);
        ASSERT_EQ(pages[0].lines[0].cells.size(), 1u);
        EXPECT_EQ(pages[0].lines[0].cells[0].column, columns);
        EXPECT_NEAR(cellX(pages[0].lines[0].cells[0]) + width, 594, 1e-9);
        ASSERT_EQ(pages[0].lines[1].cells.size(), 1u);
        EXPECT_EQ(pages[0].lines[1].cells[0].column, 1);
        EXPECT_NEAR(cellX(pages[0].lines[1].cells[0]), 18, 1e-9);
    }
}

TEST(Layout, APitchHoldsUntilTheOtherCodeAndGoesOnFromWhereTheHeadIs) {
    // The stream starts at 10 per inch; the pitch outlasts carriage returns
    // and line feeds.
    const std::vector<Placed> atStart = placed("A");
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].pitch, Pitch::Pica);

    // The carriage return puts D over C in column 1. Both cells stay on the line in the order they
    // were struck, each with its own pitch, so the third line has two cells.
    const Pages pages = layout("\x1bg\n\rAB\r\nC\x1bP\rD");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 3u);
    EXPECT_TRUE(pages[0].lines[0].cells.empty());
    const std::vector<Cell>& second = pages[0].lines[1].cells;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].pitch, Pitch::Condensed);
    EXPECT_NEAR(cellX(second[1]), 22.8, 1e-9);
    const std::vector<Cell>& third = pages[0].lines[2].cells;
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].pitch, Pitch::Condensed);
    EXPECT_EQ(third[1].pitch, Pitch::Pica);
    EXPECT_NEAR(cellX(third[1]), 18, 1e-9);

    // Changed in the middle of a line, the next character starts where
    // the last one ended.
    const std::vector<Placed> mixed = placed("\x1bPAB\x1bgCD\x1bPE");
    ASSERT_EQ(mixed.size(), 5u);
    // A and B advance by 7.2, C and D by 4.8: 18, 25.2, 32.4, 37.2, 42.0. The column goes on
    // counting characters whatever their width.
    const double want[] = {18, 25.2, 32.4, 37.2, 42.0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mixed[i].column, int(i + 1));
        EXPECT_NEAR(mixed[i].x, want[i], 1e-9) << "character " << i + 1;
    }
}

TEST(Layout, AMasterListFillsEveryPageTo66Lines) {
    // 14 four-line items: 13 fill 52 of the 55 body lines; the 14th and
    // the totals go to page two.
    const std::string stream = streams::masterList(streams::kRegular, 14);
    std::size_t feeds = 0;
    for (char c : stream) feeds += c == '\n';
    // Page two must begin by the count of line feeds alone, since layout prints nothing for a form
    // feed byte. 132 feeds are two full pages, and the last feed opens no third.
    ASSERT_EQ(feeds, 2u * 66);
    const Pages pages = layout(stream);
    ASSERT_EQ(pages.size(), 2u);
    // Page one's last item ends on line 59: 7 header lines and 13 blocks.
    EXPECT_EQ(pages[0].lines.size(), 59u);
    const std::string text = toText(pages);
    const std::string header =
        "       DOMUSTAK PROPERTY INVENTORY MASTER LIST     December 5, 1990\n"
        "\n"
        "    Item Name                   Category\n"
        "                Model                  Serial Number          Purchase Date\n"
        "                Location / Room       Owner                       Item Cost\n"
        "    =======================================================================\n"
        "\n";
    auto item = [](const std::string& name) {
        // The name field is 28 characters wide, not 28 bytes: "CAFÉ TABLE 0005" is 15 characters
        // in 16 bytes and takes 13 blanks. A name longer than 28 would wrap the unsigned
        // subtraction.
        std::size_t chars = 0;  // UTF-8: the bytes that start a character
        for (char c : name) chars += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        return "    " + name + std::string(28 - chars, ' ') +
               "GENERAL\n"
               "               M-1                   S-1                           6/15/90\n"
               "               DEN                    ANN                              1.00\n"
               "    -----------------------------------------------------------------------\n";
    };
    std::string want = header;
    // Items 5 and 10 carry the É, so the columns after a character beyond ASCII are checked too.
    for (int i = 1; i <= 13; ++i)
        want += item(i % 5 == 0 ? "CAFÉ TABLE 00" + streams::twoDigits(i) : "ITEM 00" + streams::twoDigits(i));
    want += "\f" + header + item("ITEM 0014") +
            "    =======================================================================\n"
            "    Total items on this list...     14      Total listed value...     14.00\n";
    EXPECT_EQ(text, want);
}

TEST(Layout, TheWorksheetIsOnePage) {
    const Pages pages = layout(streams::worksheet());
    ASSERT_EQ(pages.size(), 1u);
    const std::string text = toText(pages);
    EXPECT_EQ(text.find('\f'), std::string::npos);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "    DOMUSTAK INVENTORY WORKSHEET                Date____________________________");
    // The second form's notes continuation is the sheet's last printed
    // line, line 59 of the 65.
    EXPECT_EQ(pages[0].lines.size(), 59u);
    // The line feed in front pins the whole line, and nothing follows it because toText drops the
    // blank lines that end a page.
    EXPECT_TRUE(text.ends_with("\n     ___________________________________________________________________________\n"));
}

}  // namespace
}  // namespace dk::print

namespace dk::print {
namespace {

// The stream fed in pieces cut anywhere, even inside an escape sequence,
// lays out the same pages, each handed on once the paper has left it.
TEST(PageLayout, InPiecesGivesThePagesOfTheWholeStreamAsTheyFill) {
    const std::string cases[] = {streams::masterList(streams::kRegular, 60),
                                 streams::masterList(streams::kCondensed, 60),
                                 streams::worksheet(),
                                 "\x1b"
                                 "g"
                                 "AB\n\n\x1b\nC" +
                                     lf(64) + "D\x1b",
                                 lf(66),
                                 lf(67),
                                 ""};
    for (const std::string& stream : cases) {
        const Pages whole = layout(stream);
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            std::vector<std::string> texts;
            std::vector<std::size_t> fedWhenDone;
            std::size_t fed = 0;
            PageLayout head([&](Page&& p) {
                texts.push_back(pageText(p));
                fedWhenDone.push_back(fed);
            });
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                fed = std::min(stream.size(), at + piece);
                head.feed(std::string_view(stream).substr(at, piece));
            }
            head.finish();
            ASSERT_EQ(texts.size(), whole.size());
            EXPECT_EQ(head.pages(), whole.size());
            for (std::size_t p = 0; p < whole.size(); ++p) EXPECT_EQ(texts[p], pageText(whole[p])) << "page " << p + 1;
            // A page of 66 lines is handed on before the stream ends.
            if (whole.size() > 2) {
                EXPECT_LT(fedWhenDone.front(), stream.size());
            }
        }
    }
}

}  // namespace
}  // namespace dk::print
