// SPDX-License-Identifier: MIT
// For the tests of domustak-cli: running the real program (its exit
// status, standard output and standard error apart), calling the library
// in this process, and data folders filled through the keyed-file service.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/fileerrors.h"
#include "base/values.h"
#include "cli/command.h"
#include "data/files.h"
#include "data/testdir.h"

extern char** environ;

namespace dk::cli::testing {

using testing_support::readFile;
using testing_support::TestDir;
using testing_support::writeFile;

struct Result {
    int status = -1;
    std::string out, err;
};

// Starts build/domustak-cli in `dir`, its standard input from `input`
// (-1: /dev/null) and its output and messages into the files named.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& dir, int input,
                          const std::string& outFile, const std::string& errFile) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&fa, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::vector<std::string> all{DOMUSTAK_CLI_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for a program started so, and takes its files.
inline Result finish(pid_t pid, const std::string& outFile, const std::string& errFile) {
    Result r;
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return r;
}

// Runs build/domustak-cli in `dir` with stdin from /dev/null.
inline Result runProgram(const std::vector<std::string>& args, const std::string& dir) {
    const std::string outFile = dir + "/../cli-stdout-" + std::to_string(::getpid());
    const std::string errFile = outFile + "-err";
    return finish(startProgram(args, dir, -1, outFile, errFile), outFile, errFile);
}

// Calls the library as the program would, in the current directory.
inline Result call(const std::vector<std::string>& args) {
    std::vector<std::string> all{"domustak-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const std::string& a : all) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Result r;
    r.status = run(int(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The names in a directory.
inline std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

inline const std::set<std::string> kFiveFiles{"ITEMCATS.DAT", "ITEMFILE.DAT", "LOCATION.DAT", "OWNERS.DAT",
                                              "HOMETEMP.DAT"};

// An item for the fixtures; text in UTF-8.
struct ItemRow {
    int rin;
    std::string name, model, colour, serial, category, location, owner;
    std::string date;  // mm/dd/yy or ""
    std::int64_t cents;
    std::string notes = {};
};

// Makes the five files in the current directory (creating what is
// missing) and adds the lookups and items through the service.
inline void fill(const std::vector<std::string>& categories, const std::vector<std::string>& locations,
                 const std::vector<std::string>& owners, const std::vector<ItemRow>& items) {
    for (KeyedFile* f : dataFiles()) {
        f->OPEN();
        if (ERRORCODE() == err::FileNotFound) f->CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
    }
    auto add = [](KeyedFile& f, auto& field, const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            f.CLEAR();
            field = cp437::fromUtf8(n);
            f.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
    };
    add(ITEMCATS, HIC.CATEGORY, categories);
    add(LOCATION, HLF.LOCATION, locations);
    add(OWNERS, HOF.OWNERNAME, owners);
    for (const ItemRow& s : items) {
        ITEMFILE.CLEAR();
        HIF.RIN = s.rin;
        HIF.ITEMNAME = cp437::fromUtf8(s.name);
        HIF.ITEMMODEL = cp437::fromUtf8(s.model);
        HIF.ITEMCOLOR = cp437::fromUtf8(s.colour);
        HIF.ITEMSERIALNO = cp437::fromUtf8(s.serial);
        HIF.ITEMCATEGORY = cp437::fromUtf8(s.category);
        HIF.ITEMLOCATION = cp437::fromUtf8(s.location);
        HIF.OWNERNAME = cp437::fromUtf8(s.owner);
        HIF.PURCHASEDATE = s.date.empty() ? 0 : parseDate(s.date).value_or(0);
        HIF.ITEMCOST = Money(s.cents);
        HIF.NOTES = cp437::fromUtf8(s.notes);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    closeDataFiles();
}

// A household: three lists and four items, with a comma, a quote, a line
// of code page 437 glyphs and a memo of two full lines among them.
inline void household() {
    fill({"FURNITURE", "ELECTRONICS", "KITCHEN"}, {"LIVING ROOM", "OFFICE", "KITCHEN"}, {"HOUSEHOLD", "ANNA"},
         {
             {1, "SOFA, 3 SEATS", "KIVIK", "GREY", "", "FURNITURE", "LIVING ROOM", "HOUSEHOLD", "03/15/21", 89900,
              "BOUGHT WITH THE \"LONG\" COVER"},
             {2, "LAPTOP", "X1 CARBON", "BLACK", "PF-12345", "ELECTRONICS", "OFFICE", "ANNA", "11/02/23", 143950,
              std::string(60, 'A') + std::string(60, 'B')},
             {4, "CAFÉ TABLE ½", "", "", "", "FURNITURE", "KITCHEN", "HOUSEHOLD", "06/30/88", 12000, "░▒▓ ÇA VA"},
             {5, "KETTLE", "", "WHITE", "", "KITCHEN", "KITCHEN", "ANNA", "01/02/99", 2999},
         });
}

// The test folder with the household in it, and a second empty folder.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        resetDataFiles();
        household();
    }
    void TearDown() override { resetDataFiles(); }
    std::string sub(const std::string& name) {
        const std::string p = dir.path() + "/" + name;
        std::filesystem::create_directories(p);
        return p;
    }
    TestDir dir;
};

}  // namespace dk::cli::testing
