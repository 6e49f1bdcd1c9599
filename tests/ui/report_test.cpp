// SPDX-License-Identifier: MIT
// Report output: how structures print, page breaks with fill lines and
// footers, the page and line counters, the keyboard poll and the printer
// prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "golden.h"
#include "ui/report.h"

namespace dk {
namespace {

using golden::PrintTo;

// ---- Structures as bytes ---------------------------------------------------------

struct StructureCase {
    const char* name;
    // A factory instead of a finished Structure, so the constructor runs inside the test body and
    // a throw from it fails that one case.
    std::function<Structure()> make;
    std::string bytes;
    // Equals the number of line feeds in bytes: the carriage returns add nothing to the count.
    int lines;
};

class Structures : public ::testing::TestWithParam<StructureCase> {};

// Between two lines comes a line feed and then a carriage return. After the last printed line the
// order turns: a carriage return, one line feed for that line and one for each blank line after
// it, then a closing carriage return.
TEST_P(Structures, PrintTheirLinesWithLineFeedsAndCarriageReturns) {
    const Structure s = GetParam().make();
    EXPECT_EQ(s.bytes(), GetParam().bytes);
    EXPECT_EQ(s.lineCount(), GetParam().lines);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Report, Structures,
    ::testing::Values(StructureCase{"TwoLines",
                                    [] {
                                        return Structure({"AB", "  C"});
                                    },
                                    "AB\n\r  C\r\n\r", 2},
                      StructureCase{"BlankLinesBetweenAndAfter",
                                    [] {
                                        // Five line feeds for five lines: two after A, covering A
                                        // and the blank line, and three after B, covering B and
                                        // the two trailing blank lines.
                                        return Structure({"A", "", "B", "", ""});
                                    },
                                    "A\n\n\rB\r\n\n\n\r", 5},
                      StructureCase{"TrailingBlanksAreNotPrinted",
                                    [] {
                                        // Blanks typed at the end of a line are dropped, while the
                                        // ones that indent B stay.
                                        return Structure({"A   ", "  B  "});
                                    },
                                    "A\n\r  B\r\n\r", 2},
                      StructureCase{"ControlCodesTakeNoColumn",
                                    [] {
                                        // A line holding just a control code still counts as a
                                        // line and gets its own line feed, so this makes 3 and not
                                        // 2.
                                        return Structure({{esc::PICA, "  TITLE"}, {esc::CONDENSED, ""}, "x"});
                                    },
                                    "\x1bP  TITLE\n\r\x1bg\n\rx\r\n\r", 3},
                      StructureCase{"HolesPrintBlankUntilFilled",
                                    [] {
                                        // The three columns of the hole stay as blanks between the
                                        // two literal ones, so B keeps its column: five blanks
                                        // after A.
                                        return Structure({{"A ### B", {variable("V")}}});
                                    },
                                    "A     B\r\n\r", 1},
                      StructureCase{"AFieldEndingALineKeepsItsBlanks",
                                    [] {
                                        // Blanks that come from a field are kept, unlike the typed
                                        // ones above: X is followed by the four blanks of its
                                        // hole. Printing::item() relies on this when it pads to
                                        // full width.
                                        return Structure({{"X####", {variable("V")}}, ""});
                                    },
                                    "X    \r\n\n\r", 2},
                      StructureCase{"BlankLines", [] { return Structure::blankLines(4); }, "\r\n\n\n\n\r", 4},
                      StructureCase{"ACarriageReturn", [] { return Structure::carriageReturn(); }, "\r", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The constructor checks the layout, so a bad declaration throws before anything is printed. Holes
// and fields must match in number, and a field's width must match its hole.
TEST(ReportDeclarations, FieldsMustFitTheirHoles) {
    Str<5> five;
    Day d = 0;
    // Two holes with one field, and on the next line one hole with two fields: both mismatches are
    // refused.
    EXPECT_THROW(Structure({{"## ##", {variable("A")}}}), std::logic_error);
    EXPECT_THROW(Structure({{"##", {variable("A"), variable("B")}}}), std::logic_error);
    // The next three are one column short each: a Str<5> in 4 columns, an @D1 date, which takes 8,
    // in 7, and an @N7 number in 6.
    EXPECT_THROW(Structure({{"####", {field(five)}}}), std::logic_error);
    EXPECT_THROW(Structure({{"#######", {field(d, "@D1")}}}), std::logic_error);
    EXPECT_THROW(Structure({{"######", {variable("N", "@N7")}}}), std::logic_error);
    // A blank line may follow a printed one, but a structure may not start with a blank line and
    // print afterwards. The next line refuses a field on a line that has no hole for it.
    EXPECT_THROW(Structure({"", "printed"}), std::logic_error);
    EXPECT_THROW(Structure({"printed", {"", {variable("A")}}}), std::logic_error);
    // The same fields with holes of the right width: 5 for the whole string, 3 where the width is
    // given as 3, and 8 for the date.
    EXPECT_NO_THROW(Structure({{"#####|###|########", {field(five), field(five, 3), field(d, "@D1")}}}));
}

// ---- Printing --------------------------------------------------------------------

class Printing : public golden::Fixture {
protected:
    // The ITEM detail is bound to this member, so tests change what prints by assigning to it
    // before PRINT.
    Str<10> name;
    // Report updates both counters as it prints. They start at -1, a value no test expects, so a
    // check on them passes only if the report has set them.
    std::int16_t page = -1, line = -1;
    // A body of 6 lines between a 2-line header and a 2-line footer: pages of 10.
    const ReportDef def =
        ReportDef(6, Structure({{esc::PICA, "PAGE ##", {variable("N", "@N2")}}, ""}), Structure::blankLines(2))
            .detail("ITEM", Structure({{"ITEM ##########", {field(name)}}, "--"}))
            .detail("TOTALS", Structure({{"TOTAL ###", {variable("C", "@N3")}}}));

    // Pads to 15 columns, 5 for the literal "ITEM " and 10 for the field, because a field at the
    // end of a line prints its blanks. The name must be no longer than 10 characters.
    static std::string item(const std::string& n) {
        std::string s = "ITEM " + n;
        s.resize(15, ' ');
        return s + "\n\r--\r\n\r";
    }
    // Pads numbers below 10 with a blank to fill the two columns of @N2. The two line feeds are
    // the PAGE line and the blank line under it.
    static std::string header(int n) {
        return "\x1bPPAGE " + std::string(n < 10 ? " " : "") + std::to_string(n) + "\r\n\n\r";
    }
    // The fill lines that push the footer to the foot of the page come first, after a carriage
    // return, and then the two blank lines of the footer itself. The fill is the body height less
    // the lines already printed: one ITEM on a page gives 6 - 2 = 4.
    static std::string footer(int fill) { return "\r" + std::string(std::size_t(fill), '\n') + "\r\n\n\r"; }
};

// Bound fields follow name, bought and cost from one PRINT to the next, while a variable holds
// what was last assigned: D is set once and prints in both TOTALS.
TEST_F(Printing, BoundFieldsTakeTheirSourcesAtEveryPrintAndVariablesKeepTheirValues) {
    Day bought = *dayNumber(3, 7, 93);
    // Money is built from hundredths, so 123450 prints as 1,234.50 and the -5 below as -0.05.
    Money cost(123450);
    name = "TELESCOPE2";
    const ReportDef flat =
        ReportDef(0, Structure::carriageReturn(), Structure::blankLines(1))
            .detail("ITEM", Structure({{"[####][##########][########][##########]",
                                        {field(name, 4), field(name), field(bought, "@D1"), field(cost, "@N10.2")}}}))
            .detail(
                "TOTALS",
                Structure({{"[###][#######][##########][#####################]",
                            {variable("S"), variable("C", "@N7"), variable("V", "@N10.2"), variable("D", "@D4")}}}));
    Report rpt(flat, page, line);
    rpt.PRINT("ITEM");
    name = "LENS";
    // Day 0 prints as eight blanks, which keeps the columns after it in place.
    bought = 0;
    cost = Money(-5);
    rpt.PRINT("ITEM");
    // Seven characters for a hole of three: the print shows the first three, TOO.
    rpt["S"] = "TOOLONG";
    rpt["C"] = 1234567;
    rpt["V"] = Money(99);
    rpt["D"] = *dayNumber(12, 5, 1990);
    rpt.PRINT("TOTALS");
    rpt["S"] = "AB";
    rpt["C"] += 1;
    // Adding Money adds hundredths and adding a plain integer adds whole units: 99 + 1 = 100, then
    // 2 more units give 300, printed as 3.00.
    rpt["V"] += Money(1);
    rpt["V"] += 2;
    rpt.PRINT("TOTALS");
    rpt.CLOSE();
    // A body of 0: no page breaks and no fill lines.
    EXPECT_EQ(backend.printed,
              "\r"
              "[TELE][TELESCOPE2][ 3/07/93][  1,234.50]\r\n\r"
              "[LENS][LENS      ][        ][     -0.05]\r\n\r"
              "[TOO][1234567][      0.99][December 5, 1990     ]\r\n\r"
              "[AB ][1234568][      3.00][December 5, 1990     ]\r\n\r"
              "\r\r\n\r");
    // The variables can still be read after CLOSE. The number comes back scaled by its decimals,
    // 300 for 3.00, and the text without the blanks that padded it in print.
    EXPECT_EQ(rpt["C"].scaled(), 1234568);
    EXPECT_EQ(rpt["V"].scaled(), 300);
    EXPECT_EQ(rpt["S"].text(), "AB");
}

// Text taken into a field may hold any byte; what would be a printer
// command prints as a blank, and code page 437 letters pass as they are.
TEST_F(Printing, StoredTextNeverSendsAControlCode) {
    // The length is given because the text holds a zero byte, where a string_view made from the
    // bare literal would end. Of the ten bytes, the escape and the five from 0x0c to 0x7f each
    // become one blank, so the field keeps its width.
    name = std::string_view(
        "A\x1b"
        "g\x0c\x0a\x0d\x00\x7f\x81\xe1",
        10);
    const ReportDef flat = ReportDef(0, Structure::carriageReturn(), Structure::carriageReturn())
                               .detail("ITEM", Structure({{"[##########][#####]", {field(name), variable("S")}}}));
    Report rpt(flat, page, line);
    // Each escape byte turns into a blank and the letter after it prints as text, giving " P @"
    // and one blank of padding.
    rpt["S"] = "\x1bP\x1b\x40";
    rpt.PRINT("ITEM");
    EXPECT_EQ(backend.printed, "\r[A g     \x81\xe1][ P @ ]\r\n\r");
}

// Misuse throws std::logic_error: unknown detail and variable names, and values of the wrong kind.
// None of it opens the report, so nothing has reached the printer at the end.
TEST_F(Printing, AskingForWhatTheReportLacksIsAnError) {
    Report rpt(def, page, line);
    EXPECT_THROW(rpt.PRINT("GROUP"), std::logic_error);
    EXPECT_THROW(rpt["COUNT"], std::logic_error);
    EXPECT_THROW(rpt["N"] = "five", std::logic_error);
    EXPECT_THROW(rpt["C"] = Money(5), std::logic_error);  // a count takes no cents
    // X is text in the header and a number in the detail. Each structure is valid alone, so the
    // clash is found when the Report is built from the definition.
    const ReportDef twice = ReportDef(0, Structure({{"##", {variable("X")}}}), Structure::carriageReturn())
                                .detail("ITEM", Structure({{"##", {variable("X", "@N2")}}}));
    EXPECT_THROW(Report(twice, page, line), std::logic_error);
    const ReportDef text = ReportDef(0, Structure({{"##", {variable("X")}}}), Structure::carriageReturn());
    Report withText(text, page, line);
    EXPECT_THROW(withText["X"] = 5, std::logic_error);
    EXPECT_EQ(backend.printed, "");
}

TEST_F(Printing, ADetailThatDoesNotFitBreaksThePageAndEveryPageIsFull) {
    Report rpt(def, page, line);
    rpt["N"] = 7;
    rpt.OPEN();
    EXPECT_EQ(page, 1);
    EXPECT_EQ(line, 3);
    for (const char* n : {"A", "B", "C"}) {
        name = n;
        rpt.PRINT("ITEM");
    }
    // Counts body lines alone, without the header, so 6 means the body is full.
    EXPECT_EQ(rpt.linesOnPage(), 6);
    EXPECT_EQ(line, 9);
    // Must be set before the PRINT that breaks the page, since that call prints the footer, the
    // new header and then the detail.
    rpt["N"] = 8;  // the next page header shows it
    name = "D";
    rpt.PRINT("ITEM");
    EXPECT_EQ(page, 2);
    EXPECT_EQ(line, 5);
    rpt.CLOSE();
    // One past the 10 lines of the page: 5 after the header and D, plus 4 fill lines and 2 footer
    // lines.
    EXPECT_EQ(line, 11);
    EXPECT_FALSE(rpt.isOpen());
    EXPECT_EQ(backend.printed,
              header(7) + item("A") + item("B") + item("C") + footer(0) + header(8) + item("D") + footer(4));
    // Two pages of 10 lines each. A wrong fill count would shift every later page on the paper.
    EXPECT_EQ(std::count(backend.printed.begin(), backend.printed.end(), '\n'), 20);
}

TEST_F(Printing, ADetailOpensTheReportAndClosingTwiceClosesOnce) {
    Report rpt(def, page, line);
    rpt["C"] = 3;
    // PRINT opens the report by itself, so the header comes first. N was not set and prints as 0.
    rpt.PRINT("TOTALS");
    EXPECT_TRUE(rpt.isOpen());
    rpt.OPEN();  // open already: nothing
    name = "A";
    rpt.PRINT("ITEM");
    rpt.PRINT("ITEM");
    rpt.PRINT("TOTALS");  // 5 lines, then 1 more: fits the body of 6
    rpt.CLOSE();
    rpt.CLOSE();
    EXPECT_EQ(backend.printed, header(0) + "TOTAL   3\r\n\r" + item("A") + item("A") + "TOTAL   3\r\n\r" + footer(0));
    EXPECT_EQ(page, 1);
}

// ---- The keyboard poll ---------------------------------------------------------------

TEST_F(Printing, ThePollSwallowsEveryWaitingKey) {
    Report rpt(def, page, line);
    rpt.OPEN();
    EXPECT_FALSE(rpt.poll());
    queue({'a', key::Esc, key::F10});
    EXPECT_FALSE(rpt.poll());
    EXPECT_EQ(backend.keysLeft(), 0u);
    // The waiting keys are read in order and the last one stays in KEYCODE(). A plain Esc among
    // them does not stop the report.
    EXPECT_EQ(KEYCODE(), key::F10);
    EXPECT_TRUE(rpt.isOpen());
}

TEST_F(Printing, CtrlEscClosesTheReportAtOnce) {
    Report rpt(def, page, line);
    rpt.OPEN();
    name = "A";
    rpt.PRINT("ITEM");
    // Poll drops the 'a', closes on CtrlEsc and reads no further. The close is a full one: the
    // page gets its 4 fill lines and its footer.
    queue({'a', key::CtrlEsc, 'b'});
    EXPECT_TRUE(rpt.poll());
    EXPECT_FALSE(rpt.isOpen());
    EXPECT_EQ(backend.keysLeft(), 1u);  // the keys behind it wait for the caller
    EXPECT_EQ(backend.printed, header(0) + item("A") + footer(4));
}

// ---- The printer prompt ----------------------------------------------------------------

const golden::Screen kPrompt{
    9,
    13,
    {"┌────────────────────────────────────────────────────┐", "│                                                    │",
     "│        THE PRINTER DID NOT TAKE THE REPORT         │", "│                  PRINTER OFF LINE                  │",
     "│                                                    │", "│   Press Enter to try again, Esc to stop printing   │",
     "└────────────────────────────────────────────────────┘"},
    {"pppppppppppppppppppppppppppppppppppppppppppppppppppppp", "pppppppppppppppppppppppppppppppppppppppppppppppppppppp",
     "pppppppppppppppppppppppppppppppppppppppppppppppppppppp", "pppppppppppppppppppppppppppppppppppppppppppppppppppppp",
     "pppppppppppppppppppppppppppppppppppppppppppppppppppppp", "pppppppppppppppppppppppppppppppppppppppppppppppppppppp",
     "pppppppppppppppppppppppppppppppppppppppppppppppppppppp"},
    {{'p', 0x4F}}};

TEST_F(Printing, ARefusedPrintIsTriedAgainWhenTheUserSaysSo) {
    // Covers the screen with a pattern, so the comparison with before at the end shows whether the
    // prompt put back what it covered.
    rt().display.fill(1, 1, 25, 80, 'z', 0x17);
    const Cells before = rt().display.save();
    backend.printerError = "PRINTER OFF LINE";
    // Runs at each key read, counted from 0, and takes a picture of the screen. At the second read
    // it clears the error, so the Enter delivered there leads to a try that succeeds.
    backend.onRead = [&](int read) {
        shots.push_back(backend.screen());
        if (read == 1) backend.printerError.clear();
    };
    queue({'x', key::Enter});
    Report rpt(def, page, line);
    name = "A";
    rpt.PRINT("ITEM");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(golden::matches(shots[0], kPrompt, &before));
    EXPECT_EQ(backend.beeps(), 1);  // the stray key
    // The refused header appears once: trying again sends the refused piece without doubling it,
    // and the detail follows.
    EXPECT_EQ(backend.printed, header(0) + item("A"));
    EXPECT_FALSE(rpt.abandoned());
    EXPECT_FALSE(rpt.poll());
    EXPECT_EQ(rt().display.save(), before);
}

TEST_F(Printing, AbandonedAtThePromptTheReportPrintsNothingMore) {
    backend.printerError = "PRINTER OFF LINE";
    queue({key::Esc});
    Report rpt(def, page, line);
    // Raw bytes go through the same refusal prompt as details do, and Esc there abandons the
    // report.
    rpt.send("\r");
    EXPECT_TRUE(rpt.abandoned());
    // With the printer working again, the silence that follows comes from the abandoned state
    // alone. OPEN, PRINT and CLOSE do nothing, and poll() returns true so that a caller's loop
    // stops.
    backend.printerError.clear();
    rpt.OPEN();
    EXPECT_FALSE(rpt.isOpen());
    name = "A";
    rpt.PRINT("ITEM");
    rpt.CLOSE();
    EXPECT_TRUE(rpt.poll());
    EXPECT_EQ(backend.printed, "");
    // Just the one Esc was read: the later calls do not bring the prompt back.
    EXPECT_EQ(backend.keysRead(), 1);
}

TEST_F(Printing, AbandoningWhileAPageBreaksStopsThere) {
    Report rpt(def, page, line);
    for (const char* n : {"A", "B", "C"}) {
        name = n;
        rpt.PRINT("ITEM");
    }
    const std::string before = backend.printed;
    backend.printerError = "OUT OF PAPER";
    queue({key::Esc});
    // Three ITEMs fill the body, so this one must break the page. The first piece sent is refused
    // and given up, and neither the next header nor D may follow it.
    name = "D";
    rpt.PRINT("ITEM");
    EXPECT_TRUE(rpt.abandoned());
    EXPECT_EQ(backend.printed, before);
    EXPECT_TRUE(rpt.poll());
}

// A printer that takes a printout only as a whole (a print spooler) may
// refuse it at its end: the prompt asks again, and the printout is tried
// again or given up.
TEST_F(Printing, APrintoutRefusedAsAWholeIsTriedAgainOrGivenUp) {
    rt().display.fill(1, 1, 25, 80, 'z', 0x17);
    const Cells before = rt().display.save();
    // Unlike printerError, this lets the pieces through and refuses when the printout ends, so the
    // prompt comes up in CLOSE and not in PRINT.
    backend.jobError = "PRINTER OFF LINE";
    backend.onRead = [&](int read) {
        shots.push_back(backend.screen());
        if (read == 0) backend.jobError.clear();
    };
    queue({key::Enter});
    {
        Report rpt(def, page, line);
        name = "A";
        rpt.PRINT("ITEM");
        EXPECT_EQ(backend.printouts, 0);
        rpt.CLOSE();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_TRUE(golden::matches(shots[0], kPrompt, &before));
        EXPECT_EQ(backend.printouts, 1) << "taken on the second try";
        EXPECT_FALSE(rpt.abandoned());
    }
    EXPECT_EQ(backend.printouts, 1) << "one printout, ended once";
    EXPECT_EQ(rt().display.save(), before);

    backend.jobError = "PRINTER OFF LINE";
    backend.onRead = nullptr;
    queue({key::Esc});
    {
        Report rpt(def, page, line);
        name = "B";
        rpt.PRINT("ITEM");
        rpt.CLOSE();
        EXPECT_TRUE(rpt.abandoned());
        EXPECT_TRUE(rpt.poll());
    }
    // Both counts run over the two reports: the first was taken and the second cancelled, so
    // printouts stays at 1.
    EXPECT_EQ(backend.cancels, 1);
    EXPECT_EQ(backend.printouts, 1);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// A reason longer than a line of the box: the box grows by the lines it
// takes, the reason cut at blanks, and the reason is kept for the end of
// the program.
TEST_F(Printing, TheBoxShowsTheWholeReasonOverAsManyLinesAsItTakes) {
    rt().display.fill(1, 1, 25, 80, 'z', 0x17);
    const Cells before = rt().display.save();
    backend.printerError =
        "KEPT IN printouts/20261221-100000-owner.pdf (the print spooler has no printer "
        "nosuch (The printer or class does not exist.))";
    // Here the error stays set. One picture is enough, as the single Esc ends the prompt.
    backend.onRead = [&](int) { shots.push_back(backend.screen()); };
    queue({key::Esc});
    Report rpt(def, page, line);
    rpt.send("\r");
    ASSERT_EQ(shots.size(), 1u);
    // The reason takes three lines in the 52 columns inside the frame, so the box has 9 rows
    // instead of 7. The top row stays 9, so it grows downwards. The first line ends at "(the", 48
    // columns, because " print" would make it 54.
    const golden::Screen box{
        9,
        13,
        {"┌────────────────────────────────────────────────────┐",
         "│                                                    │",
         "│        THE PRINTER DID NOT TAKE THE REPORT         │",
         "│  KEPT IN printouts/20261221-100000-owner.pdf (the  │",
         "│print spooler has no printer nosuch (The printer or │",
         "│              class does not exist.))               │",
         "│                                                    │",
         "│   Press Enter to try again, Esc to stop printing   │",
         "└────────────────────────────────────────────────────┘"},
        {std::string(54, 'p'), std::string(54, 'p'), std::string(54, 'p'), std::string(54, 'p'), std::string(54, 'p'),
         std::string(54, 'p'), std::string(54, 'p'), std::string(54, 'p'), std::string(54, 'p')},
        {{'p', 0x4F}}};
    EXPECT_TRUE(golden::matches(shots[0], box, &before));
    EXPECT_TRUE(rpt.abandoned());
    EXPECT_EQ(rt().display.save(), before);
    const std::vector<std::string>& reasons = printerReasons();
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), backend.printerError), reasons.end());

    // A line may fill the width exactly, as "one two" does with 7, and the blanks at a cut are
    // dropped.
    EXPECT_EQ(wrapped("one two  three", 7), (std::vector<std::string>{"one two", "three"}));
    // A word with no blank to cut at is split at the width: 31 characters in 10 columns give three
    // full lines and one of a single letter.
    EXPECT_EQ(wrapped("printouts/averyverylongname.pdf", 10),
              (std::vector<std::string>{"printouts/", "averyveryl", "ongname.pd", "f"}));
    // Text of nothing but blanks gives no lines at all.
    EXPECT_EQ(wrapped("   ", 10), std::vector<std::string>{});
}

// A printout the printer saved in a file for want of a printer: a notice
// names the file, and any key goes on.
TEST_F(Printing, APrintoutSavedForWantOfAPrinterIsNamedInANotice) {
    struct Saving : Printer {
        bool print(std::string_view, std::string&) override { return true; }
        // Hands the file name over and empties it in one step, so asking again gives an empty
        // string and the notice appears once.
        std::string notice() override { return std::exchange(file, {}); }
        std::string file = "printouts/20261221-090507-all.pdf";
    } saving;
    // Only the printer is replaced: the backend still provides the screen and the keys.
    rt().attach(&backend, &saving);
    rt().display.fill(1, 1, 25, 80, 'z', 0x17);
    const Cells before = rt().display.save();
    backend.onRead = [&](int) { shots.push_back(backend.screen()); };
    queue({'x'});
    {
        Report rpt(def, page, line);
        name = "A";
        rpt.PRINT("ITEM");
        rpt.CLOSE();
        EXPECT_FALSE(rpt.abandoned());
    }
    ASSERT_EQ(shots.size(), 1u);
    const golden::Screen notice{9,
                                13,
                                {"┌────────────────────────────────────────────────────┐",
                                 "│                                                    │",
                                 "│    THERE IS NO PRINTER: THE REPORT IS SAVED AS     │",
                                 "│         printouts/20261221-090507-all.pdf          │",
                                 "│                                                    │",
                                 "│               Press any key to go on               │",
                                 "└────────────────────────────────────────────────────┘"},
                                {std::string(54, 'b'), std::string(54, 'b'), std::string(54, 'b'), std::string(54, 'b'),
                                 std::string(54, 'b'), std::string(54, 'b'), std::string(54, 'b')},
                                {{'b', 0x1F}}};
    EXPECT_TRUE(golden::matches(shots[0], notice, &before));
    // No beep, since any key is accepted here, whereas the same 'x' at the printer prompt is a
    // stray key.
    EXPECT_EQ(backend.beeps(), 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(rt().display.save(), before);
    // Puts the backend back as the printer before saving, a local object, goes out of scope.
    rt().attach(&backend, &backend);
}

}  // namespace
}  // namespace dk
