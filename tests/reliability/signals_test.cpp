// SPDX-License-Identifier: MIT
// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT): it
// ends by the signal, with its terminal given back, and its data files
// closed as at a normal end: nothing is left beside them (no -wal, no
// -shm), and each passes SQLite's integrity check.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/testdir.h"
#include "program.h"

namespace dk::reliability {
namespace {

using testing_support::RawDb;

const char* const kFiles[] = {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"};

std::vector<std::string> leftBeside(const std::string& dir) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (name.size() > std::string(suffix).size() && name.ends_with(suffix)) left.push_back(name);
    }
    return left;
}

TEST(Signals, AnEndAskedForClosesTheFilesAndEndsByTheSignal) {
    DOMUSTAK_NEED_TMUX();
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        Program p;
        e2e::TmuxSession& s = p.tmux();
        ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
        // A location added: its file's -wal holds it until the end.
        s.sendKeys({"Down", "Down", "Enter"});
        ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();
        s.sendKeys({"KITCHEN", "Enter"});
        ASSERT_TRUE(s.waitForGone("Record will be Added")) << s.capture();
        ASSERT_TRUE(s.waitForText("KITCHEN")) << s.capture();
        EXPECT_GT(std::filesystem::file_size(p.dir() + "/LOCATION.DAT-wal"), 0u);

        p.signal(sig);
        ASSERT_TRUE(p.waitForEnd()) << s.capture();
        EXPECT_EQ(p.exitStatus(), 128 + sig);
        EXPECT_FALSE(s.alternateScreen());
        EXPECT_EQ(leftBeside(p.dir()), std::vector<std::string>{});
        for (const char* name : kFiles) {
            RawDb db(p.dir() + "/" + name);
            EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok") << name;
        }
        EXPECT_EQ(RawDb(p.dir() + "/LOCATION.DAT").value("SELECT location FROM location"), "KITCHEN");
        EXPECT_EQ(leftBeside(p.dir()), std::vector<std::string>{}) << "the checks above leave nothing either";
    }
}

// The normal end leaves nothing beside the files either.
TEST(Signals, TheNormalEndLeavesNothingBesideTheFiles) {
    DOMUSTAK_NEED_TMUX();
    Program p;
    e2e::TmuxSession& s = p.tmux();
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(p.waitForEnd()) << s.capture();
    EXPECT_EQ(p.exitStatus(), 0);
    EXPECT_EQ(leftBeside(p.dir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace dk::reliability
