// SPDX-License-Identifier: MIT
// report and render: the program's printouts from the command line, the
// same bytes as from the menus, as a PDF, text or the raw stream.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/support.h"
#include "frame/directory.h"
#include "frame/procedure_names.h"
#include "menus/procedures.h"
#include "term/headless.h"
#include "term/terminal.h"
#include "ui/runtime.h"
#include "tests/print/poppler.h"

namespace dk::cli::testing {
namespace {

namespace fs = std::filesystem;

// These tests run the program's report and render commands in a folder of sample data and check
// the exit status, the messages and the files made. One helper runs the command line, the other
// prints the same report through the menu procedure in this process, so that the two byte streams
// can be compared. Most tests print to standard output with "-o -" or to a file whose ending picks
// the format, then search the result for item names, dates or a PDF header. Status 2 stands for a
// wrong request, status 1 for a right one that could not be carried out.
class Report : public Folder {
protected:
    // The command runs in the data folder, so a relative name after -o lands there and path()
    // finds it again.
    Result report(const std::vector<std::string>& args) {
        std::vector<std::string> all{"report"};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(all, dir.path());
    }
    std::string path(const std::string& name) const { return dir.path() + "/" + name; }
    // What the procedure prints when the menus run it today.
    std::string printedByTheProgram(ProcedureName procedure) {
        // The current folder belongs to the whole process, so it is kept here and put back at the
        // end; otherwise later relative paths would resolve inside this test's folder.
        const std::string here = fs::current_path();
        fs::current_path(dir.path());
        for (KeyedFile* f : dataFiles()) f->OPEN();
        HeadlessBackend hb;
        // The backend is given the real current day, as the comparison is with a command run
        // moments earlier on the same day.
        hb.setToday(localDay(std::time(nullptr)));
        rt().attach(&hb, &hb);
        resetRunTime();
        registerProcedures();
        call(procedure);
        // The backend is a local variable, so the run time must let go of it before this function
        // returns, or it would keep a dangling pointer.
        rt().attach(nullptr);
        closeDataFiles();
        fs::current_path(here);
        return hb.printed;
    }
};

TEST_F(Report, ListsEveryReportByNameWithWhatItIs) {
    const Result r = report({"--list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The line break put before both the output and the name ties a match to the start of a line,
    // the first line included. The space after the name keeps "all" from being satisfied by
    // "all-condensed".
    for (const char* name : {"all", "all-condensed", "dated", "dated-condensed", "by-category", "by-location",
                             "by-owner", "category", "location", "owner", "category-owner", "category-location",
                             "owner-location", "combined", "item", "worksheet"})
        EXPECT_NE(("\n" + r.out).find(std::string("\n") + name + " "), std::string::npos) << name << " in\n" << r.out;
}

TEST_F(Report, TheBytesAreThoseTheMenusPrint) {
    const Result r = report({"all", "-o", "all.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string stream = readFile(path("all.prn"));
    EXPECT_EQ(stream, printedByTheProgram(proc::PRTALLREG));
    // Two empty streams would also be equal, so an item known to be in the data must appear.
    EXPECT_NE(stream.find("SOFA, 3 SEATS"), std::string::npos);
}

TEST_F(Report, TextAndPdfOfTheSamePrintout) {
    ASSERT_EQ(report({"by-category", "-o", "list.txt"}).status, 0);
    const Result toOut = report({"by-category", "-o", "-"});
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, readFile(path("list.txt")));
    EXPECT_NE(toOut.out.find("CAFÉ TABLE ½"), std::string::npos) << "code page 437 as UTF-8";
    EXPECT_EQ(toOut.out.find('\x1b'), std::string::npos) << "no printer codes in the text";

    // A relative -o is relative to where the command was started, not to -C.
    const std::string elsewhere = sub("elsewhere");
    // Here the data folder comes from -C while the command starts elsewhere, so the two possible
    // places for list.pdf differ and the checks below can tell them apart.
    const Result pdf = runProgram({"-C", dir.path(), "report", "by-category", "-o", "list.pdf"}, elsewhere);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const std::string bytes = readFile(elsewhere + "/list.pdf");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // file's first bytes without scanning the rest.
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("by-category"), std::string::npos) << "the title";
    EXPECT_FALSE(fs::exists(path("list.pdf")));
}

TEST_F(Report, SelectionsComeFromTheOptions) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shows, hides;
    };
    // Names are given in either case: "furniture" must find FURNITURE. Two-digit years must cross
    // the century: in the last case 99 has to come before 22, as 1999 and 2022, or the range would
    // be empty and SOFA missing. "CAF" stops short of the accented letter, so the check doesn't
    // depend on its encoding.
    const Case cases[] = {
        {{"category", "--category", "furniture"}, {"FURNITURE", "LIVING ROOM", "KITCHEN"}, {"OFFICE"}},
        {{"owner", "--owner", "ANNA", "--from", "01/01/00", "--to", "12/31/49"}, {"OFFICE"}, {"KETTLE", "SOFA"}},
        {{"category-location", "--category", "FURNITURE", "--location", "kitchen"}, {"HOUSEHOLD"}, {"ANNA"}},
        {{"item", "--rin", "2"}, {"LAPTOP", "PF-12345"}, {"SOFA"}},
        {{"dated", "--from", "01/01/99", "--to", "12/31/22"}, {"SOFA, 3 SEATS", "KETTLE"}, {"LAPTOP", "CAF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "-"});
        const Result r = report(args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& s : c.shows) EXPECT_NE(r.out.find(s), std::string::npos) << s << " in\n" << r.out;
        for (const std::string& s : c.hides) EXPECT_EQ(r.out.find(s), std::string::npos) << s << " in\n" << r.out;
    }
}

// Without --from or --to the heading names the dates of the earliest and
// the latest item the report lists.
TEST_F(Report, TheHeadingsDatesSpanTheItemsListed) {
    struct Case {
        std::vector<std::string> args;
        const char* dates;  // as the heading's line shows them
    };
    // A date that is given is shown as given, and only the missing end comes from the items. With
    // --from 01/01/99 alone the heading starts at 1/01/99, without the leading zero of the month,
    // and still ends at 11/02/23, the latest item.
    const Case cases[] = {
        {{"dated"}, "6/30/88 and 11/02/23"},
        {{"category", "--category", "FURNITURE"}, "6/30/88 and 3/15/21"},
        {{"owner", "--owner", "anna"}, "1/02/99 and 11/02/23"},
        {{"dated", "--from", "01/01/99"}, "1/01/99 and 11/02/23"},
        {{"dated", "--to", "12/31/98"}, "6/30/88 and 12/31/98"},
        {{"dated", "--from", "01/01/99", "--to", "12/31/20"}, "1/01/99 and 12/31/20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dates);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "-"});
        const Result r = report(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // "Items purchased between" (the owner's list spells it "beteen").
        const std::size_t at = r.out.find("Items purchased be");
        ASSERT_NE(at, std::string::npos) << r.out;
        // The searched text is 18 characters long, so at + 18 is just past "be". The next space
        // ends the word in either spelling, and the first character after the padding begins the
        // first date.
        const std::size_t from = r.out.find_first_not_of(' ', r.out.find(' ', at + 18));
        std::string collapsed;
        // Runs of padding shrink to one space and leading ones vanish, so "6/30/88  and  11/02/23"
        // compares equal to "6/30/88 and 11/02/23" whatever the column widths.
        for (char ch : r.out.substr(from, r.out.find('\n', at) - from))
            if (ch != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) collapsed += ch;
        EXPECT_EQ(collapsed, c.dates);
    }
}

// A PDF is on the system's paper (libpaper: PAPERSIZE), or the one asked for.
TEST_F(Report, ThePaperIsTheSystemsOrTheOnesAskedFor) {
    if (!print::poppler::onPath("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed (no pdfinfo)";
    struct Case {
        const char* papersize;
        std::vector<std::string> args;
        const char* size;
    };
    const Case cases[] = {
        {"letter", {"report", "worksheet"}, "612 x 792 pts (letter)"},
        {"a4", {"report", "worksheet"}, "595.276 x 841.89 pts (A4)"},
        {"letter", {"report", "worksheet", "--paper", "a4"}, "595.276 x 841.89 pts (A4)"},
        {"a4", {"report", "worksheet", "--paper", "LETTER"}, "612 x 792 pts (letter)"},
        {"a4", {"render", "sheet.prn", "--paper", "letter"}, "612 x 792 pts (letter)"},
        {"letter", {"render", "sheet.prn"}, "612 x 792 pts (letter)"},
    };
    // The render cases below read this stream, so it has to exist before the loop.
    ASSERT_EQ(report({"worksheet", "-o", "sheet.prn"}).status, 0);
    const char* saved = std::getenv("PAPERSIZE");
    // The value is copied because setenv may change or free the string that getenv pointed to.
    const std::string restore = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.papersize) + " " + c.args.back());
        ::setenv("PAPERSIZE", c.papersize, 1);
        std::vector<std::string> args = c.args;
        // Every case writes the same sheet.pdf, so the status is checked before the size is read;
        // a failed run could leave the previous case's file in place.
        args.insert(args.end(), {"-o", "sheet.pdf"});
        const Result r = runProgram(args, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const print::poppler::Output info = print::poppler::run({"pdfinfo", path("sheet.pdf")});
        // The run of spaces is pdfinfo's own column padding and has to match exactly.
        EXPECT_NE(info.out.find("Page size:       " + std::string(c.size)), std::string::npos) << info.out;
    }
    // A variable that was not set is removed again, not left behind as an empty one.
    saved ? ::setenv("PAPERSIZE", restore.c_str(), 1) : ::unsetenv("PAPERSIZE");
    // Only a4 or letter, and only for a PDF.
    EXPECT_EQ(report({"worksheet", "--paper", "legal", "-o", "x.pdf"}).status, 2);
    EXPECT_EQ(report({"worksheet", "--paper", "a4", "-o", "x.txt"}).status, 2);
    EXPECT_FALSE(fs::exists(path("x.pdf")));
    EXPECT_FALSE(fs::exists(path("x.txt")));
}

TEST_F(Report, AWrongRequestIsAUsageErrorAndMakesNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each text is only a part of the message expected. The last two cases concern the output
    // itself: an unknown ending must be answered with the endings allowed, .pdf among them, and a
    // missing -o must be named.
    const Case cases[] = {
        {{"nosuch", "-o", "x.pdf"}, "no report is named nosuch"},
        {{"category", "--category", "BOATS", "-o", "x.pdf"}, "no such category"},
        {{"category", "-o", "x.pdf"}, "needs --category"},
        {{"all", "--owner", "ANNA", "-o", "x.pdf"}, "takes no --owner"},
        {{"item", "--rin", "99", "-o", "x.pdf"}, "no item has that number"},
        {{"dated", "--from", "13/45/99", "-o", "x.pdf"}, "not a date"},
        {{"all", "-o", "x.doc"}, ".pdf"},
        {{"all"}, "-o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Result r = report(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(path("x.pdf")));
    }
    // A folder without data files refuses, creating nothing.
    const std::string empty = sub("empty");
    // The request itself is well formed and only the folder is at fault, hence status 1 and not 2.
    const Result r = runProgram({"report", "all", "-o", "x.pdf"}, empty);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(listing(empty).empty());
}

TEST_F(Report, RenderTurnsAKeptStreamIntoTextOrPdf) {
    ASSERT_EQ(report({"worksheet", "-o", "PRN"}).status, 2) << "PRN has no ending that says what to make";
    ASSERT_EQ(report({"worksheet", "-o", "sheet.prn"}).status, 0);
    // This text, made straight from the report, is the measure for render: turning the kept stream
    // into text later must give the same bytes.
    ASSERT_EQ(report({"worksheet", "-o", "sheet.txt"}).status, 0);
    const Result text = runProgram({"render", "sheet.prn", "-o", "-"}, dir.path());
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, readFile(path("sheet.txt")));
    const Result pdf = runProgram({"render", "sheet.prn", "-o", "sheet.pdf"}, dir.path());
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(readFile(path("sheet.pdf")).rfind("%PDF-", 0), 0u);
    // A missing input is a failure while running, status 1. Asking render for another .prn is a
    // wrong request, status 2, though report accepts that ending.
    EXPECT_EQ(runProgram({"render", "missing.prn", "-o", "x.pdf"}, dir.path()).status, 1);
    EXPECT_EQ(runProgram({"render", "sheet.prn", "-o", "x.prn"}, dir.path()).status, 2);
}

}  // namespace
}  // namespace dk::cli::testing
