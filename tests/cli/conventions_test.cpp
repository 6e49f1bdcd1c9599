// SPDX-License-Identifier: MIT
// The conventions every command keeps, checked on the real program: exit
// statuses, data on standard output and messages on standard error.
#include "cli/support.h"
#include "golden.h"
#include "support/holder.h"

namespace dk::cli::testing {
namespace {

using testing_support::HoldingChild;

TEST(Conventions, VersionAndHelpGoToStandardOutputAndSucceed) {
    TestDir dir;
    Result v = runProgram({"--version"}, dir.path());
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "domustak-cli " DOMUSTAK_VERSION "\n");
    EXPECT_EQ(v.err, "");

    Result h = runProgram({"--help"}, dir.path());
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("Usage: domustak-cli"), std::string::npos) << h.out;
    for (const CommandDef& c : commands()) EXPECT_NE(h.out.find(std::string(c.name)), std::string::npos) << c.name;
    EXPECT_EQ(h.err, "");

    // Every command has its own help.
    for (const CommandDef& c : commands()) {
        Result sub = runProgram({std::string(c.name), "--help"}, dir.path());
        EXPECT_EQ(sub.status, 0) << c.name;
        EXPECT_NE(sub.out.find(std::string(c.name)), std::string::npos) << sub.out;
    }
    EXPECT_TRUE(listing(dir.path()).empty());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // The whole of standard error when the case says it: the companion's own
    // words, what is wrong and which --help tells what is right, on one
    // line (an argument shown in it cannot break the line).
    std::string line = {};
};
using golden::PrintTo;

// No members: the parameter is all a case needs, and the test body makes its own folder.
class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// A command line the parser refuses: exit 2, the reason on standard
// error, nothing on standard output and nothing made in the folder.
TEST_P(UsageErrors, ExitTwoWithTheReasonOnStandardError) {
    TestDir dir;
    Result r = runProgram(GetParam().args, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    if (!GetParam().line.empty()) {
        EXPECT_EQ(r.err, "domustak-cli: " + GetParam().line + "\n");
    }
    EXPECT_TRUE(listing(dir.path()).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}},
        UsageCase{"UnknownCommand", {"bogus"}, "unknown command 'bogus'; domustak-cli --help lists them"},
        UsageCase{"UnknownCommandAfterDir", {"-C", ".", "bogus"},
                  "unknown command 'bogus'; domustak-cli --help lists them"},
        UsageCase{"UnknownCommandAfterJoinedDir", {"-C.", "exports"},
                  "unknown command 'exports'; domustak-cli --help lists them"},
        UsageCase{"UnknownMainOption", {"--bogus"}, "unknown option '--bogus'; domustak-cli --help lists them"},
        UsageCase{"UnknownOptionBeforeCommand", {"-x", "export"},
                  "unknown option '-x'; domustak-cli --help lists them"},
        UsageCase{"ControlCharacters", {"a\nb\x1b[2J"},
                  "unknown command 'a?b?[2J'; domustak-cli --help lists them"},
        UsageCase{"UnknownOption", {"export", "--bogus"},
                  "unknown option '--bogus'; domustak-cli export --help lists them"},
        UsageCase{"UnknownOptionAfterWords", {"find", "lamp", "--colour"},
                  "unknown option '--colour'; domustak-cli find --help lists them"},
        UsageCase{"UnknownOptionAfterDirOfACommand", {"export", "-C", ".", "--bogus"},
                  "unknown option '--bogus'; domustak-cli export --help lists them"},
        UsageCase{"ArgumentTooMany", {"verify", "a", "b"},
                  "unexpected argument 'b'; domustak-cli verify --help says what it takes"},
        UsageCase{"BadFormat", {"export", "--format", "xml"}},
        UsageCase{"BadList", {"export", "--list", "rooms"}},
        UsageCase{"ImportWithoutFile", {"import"}},
        UsageCase{"FindWithoutWords", {"find"}},
        UsageCase{"BackupWithoutDestination", {"backup"}},
        UsageCase{"RestoreWithoutSource", {"restore"}},
        UsageCase{"FillWithoutValue", {"import", "x.csv", "--fill", "owner"}},
        UsageCase{"FillOfNoColumn", {"import", "x.csv", "--fill", "size=3"}},
        UsageCase{"FillWithBadDate", {"import", "x.csv", "--fill", "purchase_date=2026-13-01"}},
        UsageCase{"MissingDirValue", {"-C"}, "option -C needs a value; domustak-cli --help says what it takes"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// No command at all: the usage, with the commands, and the line that says
// what is missing.
TEST(Conventions, NoCommandShowsTheUsage) {
    TestDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"-C", "."}}) {
        Result r = runProgram(args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("Companion of DOMUSTAK")) << r.err;
        EXPECT_NE(r.err.find("Usage: domustak-cli"), std::string::npos) << r.err;
        for (const CommandDef& c : commands()) EXPECT_NE(r.err.find(std::string(c.name)), std::string::npos) << c.name;
        EXPECT_TRUE(r.err.ends_with("\ndomustak-cli: no command given; domustak-cli --help lists them\n")) << r.err;
    }
}

// Its words, blanks and line ends made single blanks.
std::string words(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Every line of every help text, the companion's and each command's, fits
// in 80 columns (the program's own help is checked beside its other
// arguments, tests/e2e/arguments_test.cpp), and the wrapping loses no word:
// each command's summary stands whole in the main help.
TEST(Conventions, EveryHelpFitsEightyColumns) {
    TestDir dir;
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const CommandDef& c : commands()) helps.push_back({std::string(c.name), "--help"});
    for (const std::vector<std::string>& args : helps) {
        SCOPED_TRACE(args.front());
        const Result r = runProgram(args, dir.path());
        EXPECT_EQ(r.status, 0);
        ASSERT_GT(r.out.size(), 100u) << r.out;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            EXPECT_LE(line.size(), 80u) << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
        }
    }
    const std::string main = words(runProgram({"--help"}, dir.path()).out);
    for (const CommandDef& c : commands())
        EXPECT_NE(main.find(std::string(c.name) + " " + std::string(c.help)), std::string::npos) << c.help;
    EXPECT_TRUE(listing(dir.path()).empty());
}

// A mistyped -C must not leave five empty files behind: every command but
// import says there are no data files, exits 1 and makes nothing.
TEST(Conventions, NoDataFilesIsRefusedAndNothingIsMade) {
    TestDir dir;
    std::filesystem::create_directory(dir.path() + "/empty");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"export"},
                                               {"export", "--format", "json", "-o", "x.json"},
                                               {"find", "lamp"},
                                               {"backup", "b"},
                                               {"verify"}}) {
        // The option stands before the command, as in -C empty find lamp.
        std::vector<std::string> all{"-C", "empty"};
        all.insert(all.end(), args.begin(), args.end());
        Result r = runProgram(all, dir.path());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("no data files in"), std::string::npos) << r.err;
        // x.json and b are relative to the starting folder, so this listing would show an output
        // made too early; the next check looks for data files in the folder -C named.
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{"empty"});
        EXPECT_TRUE(listing(dir.path() + "/empty").empty()) << args[0];
    }
    // A folder that does not exist gets a message of its own, apart from one that exists without
    // data files.
    Result r = runProgram({"-C", "missing", "export"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot use the folder missing"), std::string::npos) << r.err;
}

// While the program runs on a folder it holds the files exclusively: every
// command says so, exits 1 and changes nothing.
TEST(Conventions, FilesInUseAreRefusedAndLeftAlone) {
    TestDir dir;
    resetDataFiles();
    household();
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    std::filesystem::create_directory("b");
    ASSERT_EQ(call({"backup", "b/ok"}).status, 0);
    HoldingChild holder;
    ASSERT_NO_FATAL_FAILURE(holder.start([] {
        // As the program does at start: every file open, held to the end.
        for (KeyedFile* f : dataFiles()) f->OPEN();
        return ERRORCODE() == 0;
    }));
    std::map<std::string, std::string> before;
    for (const std::string& f : kFiveFiles) before[f] = readFile(f);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"export"},
                                                                                      {"import", "more.csv"},
                                                                                      {"find", "lamp"},
                                                                                      {"backup", "b/new"},
                                                                                      {"verify"},
                                                                                      {"restore", "b/ok"}}) {
        Result r = runProgram(args, dir.path());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out.find("FILE IS IN USE BY ANOTHER PROGRAM") == std::string::npos &&
                      r.err.find("FILE IS IN USE BY ANOTHER PROGRAM") == std::string::npos,
                  false)
            << args[0] << ": " << r.out << r.err;
        EXPECT_FALSE(std::filesystem::exists("b/new")) << args[0];
    }
    for (const std::string& f : kFiveFiles) EXPECT_EQ(readFile(f), before[f]) << f;
    std::set<std::string> want = kFiveFiles;
    for (const std::string& f : kFiveFiles) want.insert(f + "-wal");
    want.insert({"b", "more.csv"});
    EXPECT_EQ(listing(dir.path()), want);
    ASSERT_NO_FATAL_FAILURE(holder.release());
    EXPECT_TRUE(WIFEXITED(holder.status()) && WEXITSTATUS(holder.status()) == 0);
    resetDataFiles();
}

}  // namespace
}  // namespace dk::cli::testing
