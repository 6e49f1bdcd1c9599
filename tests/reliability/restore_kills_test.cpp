// SPDX-License-Identifier: MIT
// A restore killed (SIGKILL) after each of its steps in turn: the copies of
// the backup's files, the journal written, each move, the journal
// removed. The next command that opens the folder finishes the journal's
// moves (or undoes them) and says so; it shows exactly the inventory of
// before the restore or exactly that of the backup, and the files a
// finished restore replaced are in replaced-*/ byte for byte.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "backup/backup.h"
#include "cli/support.h"
#include "e2e/tmux.h"

namespace dk::reliability {
namespace {

namespace fs = std::filesystem;
using cli::testing::household;
using cli::testing::kFiveFiles;
using cli::testing::listing;
using cli::testing::Result;
using cli::testing::runProgram;
using testing_support::folderTree;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::writeFile;

// A restore from the backup in a child, killed (SIGKILL) once step `at` is
// on the disk; the child's wait status (exit 2: the restore threw).
int restoreInAChild(const std::string& backup, int at) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            backup::restoreFrom(backup, [at](int step) {
                if (step == at) ::raise(SIGKILL);
            });
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class RestoreKills : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.path() + "/data";
        fs::create_directory(data);
        ASSERT_EQ(::chdir(data.c_str()), 0);
        resetDataFiles();
        household();
        ASSERT_EQ(runProgram({"backup", "../bk"}, data).status, 0);
        backupJson = json();
        writeFile("more.csv",
                  "name,category,location,owner,purchase_date,cost\n"
                  "CHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
        ASSERT_EQ(runProgram({"import", "more.csv"}, data).status, 0);
        fs::remove("more.csv");
        fs::remove_all("backups");  // the automatic backup the import made
        beforeJson = json();
        ASSERT_NE(beforeJson, backupJson);
        for (const std::string& f : kFiveFiles) before[f] = readFile(f);
    }
    void TearDown() override {
        resetDataFiles();
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }

    std::string json() {
        const Result r = runProgram({"export", "--format", "json"}, data);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    // The data folder as it was before the restore.
    void reset() {
        for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
        for (const auto& [name, bytes] : before) writeFile(data + "/" + name, bytes);
    }

    // A restore in a child, killed once step `at` is on the disk; whether it
    // was killed (false: it ran to its end first).
    bool restoreKilledAt(int at, const std::function<void()>& afterKill = {}) {
        reset();
        const int status = restoreInAChild(dir.path() + "/bk", at);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        if (afterKill) afterKill();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    std::string replacedFolder() {
        for (const std::string& n : listing(data))
            if (n.rfind("replaced-", 0) == 0) return n;
        return {};
    }

    TestDir dir;
    std::string data, backupJson, beforeJson;
    std::map<std::string, std::string> before;
};

TEST_F(RestoreKills, AKillAtEveryStepLeavesTheOldOrTheNewInventoryWhole) {
    // The steps: five copies, the journal, five moves aside and five into
    // place, the journal removed.
    constexpr int kJournal = 6, kLast = 17;
    int at = 1;
    for (; restoreKilledAt(at); ++at) {
        SCOPED_TRACE("killed after step " + std::to_string(at));
        const bool journalLeft = at >= kJournal && at < kLast;
        EXPECT_EQ(fs::exists(data + "/RESTORE.JOURNAL"), journalLeft);
        const Result r = runProgram({"export", "--format", "json"}, data);
        ASSERT_EQ(r.status, 0) << r.err;
        // Once the journal is on the disk the restore is as good as made.
        EXPECT_EQ(r.out, at >= kJournal ? backupJson : beforeJson);
        if (journalLeft)
            EXPECT_EQ(r.err, "domustak-cli: finished a restore that was cut short; the files it replaced are in " +
                                 replacedFolder() + "/\n");
        else
            EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(data + "/RESTORE.JOURNAL"));
        if (at >= kJournal) {
            const std::string replaced = replacedFolder();
            ASSERT_FALSE(replaced.empty());
            EXPECT_EQ(listing(data + "/" + replaced), kFiveFiles);
            for (const auto& [name, bytes] : before) EXPECT_EQ(readFile(data + "/" + replaced + "/" + name), bytes);
        }
        // Said once: the next command has nothing to finish.
        EXPECT_EQ(runProgram({"verify"}, data).err, "");
    }
    EXPECT_EQ(at, kLast + 1) << "the restore has other steps than the test knows";
}

// A journal whose moves cannot all be made (a copy to put in place has
// gone) is undone: every file back where it was.
TEST_F(RestoreKills, AJournalThatCannotBeFinishedIsUndone) {
    // Killed with two of the five copies in place; the last copy then lost.
    ASSERT_TRUE(restoreKilledAt(13, [&] { fs::remove(data + "/HOMETEMP.DAT.restoring"); }));
    const Result r = runProgram({"export", "--format", "json"}, data);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, beforeJson);
    EXPECT_EQ(r.err,
              "domustak-cli: undid a restore that was cut short, for a file it would have put in place is gone; the "
              "files are as before it\n");
    EXPECT_EQ(replacedFolder(), "");
    for (const auto& [name, bytes] : before) EXPECT_EQ(readFile(data + "/" + name), bytes) << name;

    // A journal that cannot be read is no licence to open the folder.
    reset();
    writeFile(data + "/RESTORE.JOURNAL", "domustak restore journal 1\nmove ITEMFILE.DAT\n");
    const Result refused = runProgram({"find", "sofa"}, data);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "domustak-cli: RESTORE.JOURNAL, the journal of a restore cut short, cannot be used: its line 2 is not "
              "understood; no data file was opened\n");
    EXPECT_EQ(refused.out, "");
}

// The program itself finishes the journal before it opens a file, and says
// so once the screen is given back.
TEST_F(RestoreKills, TheProgramFinishesTheJournalAtStart) {
    DOMUSTAK_NEED_TMUX();
    ASSERT_TRUE(restoreKilledAt(9));
    {
        e2e::TmuxSession s("cd " + e2e::shellQuote(data) + " && " + e2e::shellQuote(DOMUSTAK_BINARY));
        ASSERT_TRUE(s.waitForText("DOMUSTAK")) << s.capture();
        s.sendKeys({"Escape"});
        ASSERT_TRUE(s.waitForExit()) << s.capture();
        EXPECT_EQ(s.exitStatus(), 0);
        EXPECT_NE(s.capture(e2e::TmuxSession::Capture::All).find("domustak: finished a restore that was cut short"),
                  std::string::npos)
            << s.capture(e2e::TmuxSession::Capture::All);
    }
    EXPECT_FALSE(fs::exists(data + "/RESTORE.JOURNAL"));
    EXPECT_EQ(json(), backupJson);
}

}  // namespace
}  // namespace dk::reliability

namespace dk::reliability {
namespace {

// At its normal end, a run of the program that wrote into the data leaves
// an automatic backup of it in backups/; a run that wrote nothing does not.
TEST_F(RestoreKills, TheProgramBacksUpARunThatWrote) {
    DOMUSTAK_NEED_TMUX();
    auto runOnce = [&] {
        e2e::TmuxSession s("cd " + e2e::shellQuote(data) + " && " + e2e::shellQuote(DOMUSTAK_BINARY));
        ASSERT_TRUE(s.waitForText("Property File")) << s.capture();
        s.sendKeys({"Escape"});
        ASSERT_TRUE(s.waitForExit()) << s.capture();
        EXPECT_EQ(s.exitStatus(), 0);
    };
    runOnce();
    EXPECT_FALSE(fs::exists(data + "/backups"));
    // A key column that disagrees with its field: the start rebuilds the keys.
    {
        testing_support::RawDb db(data + "/LOCATION.DAT");
        ASSERT_EQ(db.exec("UPDATE location SET location_key = X'41' WHERE pos = 1"), "");
    }
    runOnce();
    ASSERT_TRUE(fs::is_directory(data + "/backups"));
    const std::set<std::string> made = listing(data + "/backups");
    ASSERT_EQ(made.size(), 1u);
    const std::string folder = data + "/backups/" + *made.begin();
    std::string why;
    const auto m = backup::readManifest(readFile(folder + "/MANIFEST"), &why);
    ASSERT_TRUE(m) << why;
    EXPECT_TRUE(m->automatic);
    EXPECT_EQ(m->madeBy, "domustak " DOMUSTAK_VERSION);
    const Result v = runProgram({"verify", folder}, data);
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(runProgram({"-C", folder, "export", "--format", "json"}, data).out, beforeJson);
}

}  // namespace
}  // namespace dk::reliability

namespace dk::reliability {
namespace {

// The same with attachments: the backup holds a photo and a receipt of
// item 1; since then a manual was attached to item 2, the receipt
// detached and pruned into attachments/unlinked-*/. Killed at every step,
// the folder shows exactly the old or exactly the new inventory, links
// and stored files included, and once the journal is on the disk the
// old ones are all in replaced-*/.
class RestoreKillsWithAttachments : public RestoreKills {
protected:
    void SetUp() override {
        RestoreKills::SetUp();
        for (const auto& [name, bytes] : before) writeFile(data + "/" + name, bytes);
        writeFile(dir.path() + "/photo.jpg", std::string(3000, 'J'));
        writeFile(dir.path() + "/receipt.pdf", "%PDF-1.4 receipt");
        writeFile(dir.path() + "/manual.pdf", "%PDF-1.4 manual");
        ASSERT_EQ(runProgram({"attach", "1", "../photo.jpg", "../receipt.pdf"}, data).status, 0);
        ASSERT_EQ(runProgram({"backup", "../bka"}, data).status, 0);
        withState = state();
        ASSERT_EQ(runProgram({"attach", "2", "../manual.pdf"}, data).status, 0);
        ASSERT_EQ(runProgram({"detach", "1", "2"}, data).status, 0);
        ASSERT_EQ(runProgram({"prune"}, data).status, 0);
        oldState = state();
        whole = folderTree(data);
        ASSERT_NE(oldState, withState);
    }

    // What the folder shows: the items, the links and the stored files.
    std::string state() {
        const Result items = runProgram({"export", "--format", "json"}, data);
        const Result links = runProgram({"attachments", "--json"}, data);
        EXPECT_EQ(items.status, 0) << items.err;
        std::string files;
        if (fs::exists(data + "/attachments"))
            for (const auto& [path, bytes] : folderTree(data + "/attachments"))
                files += path + " " + std::to_string(bytes.size()) + "\n";
        return items.out + links.out + files;
    }

    // A restore from backup killed at every step in turn; newState is what
    // a finished one shows. The number of steps it had.
    int killAtEveryStep(const std::string& backup, const std::string& newState, int journalStep) {
        int at = 1;
        for (;; ++at) {
            for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
            for (const auto& [path, bytes] : whole) {
                fs::create_directories(fs::path(data + "/" + path).parent_path());
                writeFile(data + "/" + path, bytes);
            }
            const int status = restoreInAChild(backup, at);
            if (!WIFSIGNALED(status)) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                break;
            }
            SCOPED_TRACE("killed after step " + std::to_string(at));
            const std::string shown = state();
            EXPECT_EQ(shown, at >= journalStep ? newState : oldState);
            EXPECT_FALSE(fs::exists(data + "/RESTORE.JOURNAL"));
            if (at >= journalStep) {
                const std::string replaced = replacedFolder();
                EXPECT_FALSE(replaced.empty());
                // Nothing lost: every file of before, byte for byte.
                EXPECT_EQ(folderTree(data + "/" + replaced), whole);
            }
        }
        return at;
    }

    std::string withState, oldState;
    std::map<std::string, std::string> whole;
};

TEST_F(RestoreKillsWithAttachments, AKillAtEveryStepLeavesTheOldOrTheNewFolderWhole) {
    // The steps: six copies (the five and ITEMDOCS), the two attachments
    // staged, the journal, seven moves aside (the six, attachments/) and
    // seven into place, the journal removed.
    constexpr int kJournal = 9, kLast = 24;
    EXPECT_EQ(killAtEveryStep(dir.path() + "/bka", withState, kJournal), kLast + 1)
        << "the restore has other steps than the test knows";
}

// A backup made before any attachment: a restore of it leaves the folder
// without ITEMDOCS and attachments/, which go to replaced-*/ with the rest.
TEST_F(RestoreKillsWithAttachments, ABackupOfTheFiveFilesAloneLeavesNoAttachments) {
    // The five files of the first backup, no links and no store.
    const std::string none = runProgram({"-C", "../bk", "export", "--format", "json"}, data).out +
                             runProgram({"-C", "../bk", "attachments", "--json"}, data).out;
    // Five copies, the journal, seven moves aside, five into place, the end.
    constexpr int kJournal = 6, kLast = 19;
    EXPECT_EQ(killAtEveryStep(dir.path() + "/bk", none, kJournal), kLast + 1);
    EXPECT_FALSE(fs::exists(data + "/ITEMDOCS.DAT"));
    EXPECT_FALSE(fs::exists(data + "/attachments"));
}

}  // namespace
}  // namespace dk::reliability
