// SPDX-License-Identifier: MIT
// The standard printer: PRN when it is there, else the print spooler's
// destination by lp, else a PDF in printouts/; a job the spooler refuses
// is kept in printouts/ and can be handed over again. The spooler here is a
// fake lp and lpstat first on PATH, which note their arguments and the file
// they were given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/system_printer.h"

namespace dk::print {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void script(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
}

class SystemPrinterTest : public ::testing::Test {
protected:
    fs::path root, data, bin;
    std::string savedPath;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "domustak-spool-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        root = t;
        data = root / "data";
        bin = root / "bin";
        fs::create_directories(data);
        fs::create_directories(bin);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        fs::remove_all(root);
    }
    // lpstat names this default destination (none: "no system default").
    void lpstat(const std::string& dest) {
        script(bin / "lpstat", dest.empty() ? "echo 'no system default destination'\n"
                                            : "echo 'system default destination: " + dest + "'\n");
    }
    // lp notes its arguments and keeps a copy of the file; exits with status.
    void lp(int status, const std::string& says = "") {
        script(bin / "lp", "printf '%s\\n' \"$@\" > '" + (root / "lp-args").string() + "'\n" +
                               "for a; do f=$a; done\ncp \"$f\" '" + (root / "lp-file").string() + "'\n" +
                               (says.empty() ? "" : "echo '" + says + "' >&2\n") + "exit " + std::to_string(status) +
                               "\n");
    }
    std::vector<std::string> lpArgs() {
        std::vector<std::string> args;
        std::ifstream in(root / "lp-args");
        for (std::string l; std::getline(in, l);) args.push_back(l);
        return args;
    }
    std::vector<std::string> printouts() {
        std::vector<std::string> names;
        if (fs::exists(data / "printouts"))
            for (const auto& e : fs::directory_iterator(data / "printouts")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A printout of two blocks, as a report sends them.
    static bool printOnce(SystemPrinter& p, const std::string& title, std::string& error) {
        p.title(title);
        return p.print("\r\x1bPDOMUSTAK LIST\n\r", error) && p.print("ITEM ONE\r\n", error) && p.printDone(error);
    }
    static std::time_t at(int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
};

TEST_F(SystemPrinterTest, APrnInTheDataFolderTakesTheRawStream) {
    lpstat("office");
    lp(0);
    { std::ofstream(data / "PRN").flush(); }
    SystemPrinter p(data.string());
    std::string error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_EQ(slurp(data / "PRN"), "\r\x1bPDOMUSTAK LIST\n\rITEM ONE\r\n\r\x1bPDOMUSTAK LIST\n\rITEM ONE\r\n");
    EXPECT_FALSE(fs::exists(root / "lp-args")) << "the spooler is not asked";
    EXPECT_TRUE(printouts().empty());
}

TEST_F(SystemPrinterTest, TheSpoolersDestinationGetsAPdfAsOneJob) {
    struct Case {
        const char* name;
        const char* lpdest;
        const char* printer;
        std::string lpstatSays;
        std::string destination;
    };
    const Case cases[] = {
        {"lpstat's default", nullptr, nullptr, "office", "office"},
        {"LPDEST first", "desk", "hall", "office", "desk"},
        {"then PRINTER", nullptr, "hall", "office", "hall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lpstat(c.lpstatSays);
        lp(0);
        c.lpdest ? ::setenv("LPDEST", c.lpdest, 1) : ::unsetenv("LPDEST");
        c.printer ? ::setenv("PRINTER", c.printer, 1) : ::unsetenv("PRINTER");
        SystemPrinter p(data.string());
        std::string error;
        ASSERT_TRUE(printOnce(p, "by-category", error)) << error;
        const std::vector<std::string> args = lpArgs();
        ASSERT_EQ(args.size(), 5u);
        EXPECT_EQ(args[0], "-d");
        EXPECT_EQ(args[1], c.destination);
        EXPECT_EQ(args[2], "-t");
        EXPECT_EQ(args[3], "by-category");
        EXPECT_EQ(slurp(root / "lp-file").rfind("%PDF-", 0), 0u) << "lp was given a PDF";
        EXPECT_TRUE(printouts().empty()) << "nothing kept once the spooler took it";
        fs::remove(root / "lp-args");
    }
}

TEST_F(SystemPrinterTest, WithoutASpoolerThePdfIsSavedAndNothingIsOverwritten) {
    lpstat("");
    lp(0);
    SystemPrinter p(data.string());
    p.now = [] { return at(2026, 12, 21, 9, 5, 7); };
    std::string error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    ASSERT_TRUE(printOnce(p, "worksheet", error)) << error;
    EXPECT_EQ(printouts(), (std::vector<std::string>{"20261221-090507-all-2.pdf", "20261221-090507-all.pdf",
                                                     "20261221-090507-worksheet.pdf"}));
    EXPECT_EQ(slurp(data / "printouts" / "20261221-090507-all.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "lp-args"));

    // No lpstat at all: no spooler either.
    fs::remove(bin / "lpstat");
    ::setenv("PATH", bin.c_str(), 1);
    p.now = [] { return at(2026, 12, 21, 9, 6, 0); };
    ASSERT_TRUE(printOnce(p, "all", error)) << error;
    EXPECT_TRUE(fs::exists(data / "printouts" / "20261221-090600-all.pdf"));
}

TEST_F(SystemPrinterTest, ARefusedJobIsKeptAndCanBeHandedOverAgain) {
    lpstat("office");
    lp(1, "lp: The printer or class does not exist.");
    SystemPrinter p(data.string());
    p.now = [] { return at(2026, 12, 21, 10, 0, 0); };
    std::string error;
    EXPECT_FALSE(printOnce(p, "owner", error));
    EXPECT_EQ(error, "KEPT IN printouts/20261221-100000-owner.pdf (lp: The printer or class does not exist.)");
    EXPECT_EQ(printouts(), std::vector<std::string>{"20261221-100000-owner.pdf"});

    // Tried again once the spooler is back: handed over, the kept copy no
    // longer needed.
    lp(0);
    error.clear();
    EXPECT_TRUE(p.printDone(error)) << error;
    EXPECT_EQ(lpArgs().at(3), "owner");
    EXPECT_TRUE(printouts().empty());

    // No lp at all: kept, and given up it stays kept.
    fs::remove(bin / "lp");
    ::setenv("PATH", bin.c_str(), 1);
    EXPECT_FALSE(printOnce(p, "owner", error));
    EXPECT_EQ(error, "KEPT IN printouts/20261221-100000-owner.pdf (no lp to print with)");
    p.cancel();
    EXPECT_EQ(printouts(), std::vector<std::string>{"20261221-100000-owner.pdf"});
}

TEST_F(SystemPrinterTest, AFolderThatCannotBeWrittenIsAClearRefusal) {
    if (::geteuid() == 0) {
        // root writes anywhere; a file where the folder should be still refuses.
        std::ofstream(data / "printouts").flush();
    } else {
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }
    lpstat("");
    SystemPrinter p(data.string());
    std::string error;
    EXPECT_FALSE(printOnce(p, "all", error));
    EXPECT_NE(error.find("printouts"), std::string::npos) << error;
    fs::permissions(data, fs::perms::owner_all);
}

}  // namespace
}  // namespace dk::print
