// SPDX-License-Identifier: MIT
// A backup and a restore of a folder with attachments, with the file
// system failing at each call of each kind in turn (support/faultvfs.h):
// a backup that fails says why and leaves no backup and no scratch folder,
// one that gets through verifies with every attachment; a restore whose
// check of the backup fails restores nothing, one that gets through gives
// the backup's items, links and files. The data folder's files never
// change in a backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "attachments/fixture.h"
#include "backup/backup.h"
#include "support/faultsweep.h"

namespace dk::backup {
namespace {

namespace fs = std::filesystem;
using attach::testing::makeFiveFiles;
using attach::testing::TestDir;
using attach::testing::writeFile;
using testing_support::folderTree;

class BackupFaults : public ::testing::Test {
protected:
    void SetUp() override {
        resetDataFiles();
        data = dir.path() + "/data";
        fs::create_directory(data);
        ASSERT_EQ(::chdir(data.c_str()), 0);
        makeFiveFiles({1, 2});
        writeFile("../a.jpg", std::string(2000, 'A'));
        writeFile("../b.pdf", "%PDF-1.4 b");
        attach::attachFiles(1, {{.path = "../a.jpg"}, {.path = "../b.pdf"}}, 80000);
        attach::closeLinks();
        closeDataFiles();
        whole = folderTree(".");
        faultvfs::install();
    }
    void TearDown() override {
        faultvfs::disarm();
        closeDataFiles();
        attach::closeLinks();
        resetDataFiles();
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }

    // Runs check (the work and what must hold after it) at every fault
    // point of every kind, each run after prepare.
    static void sweep(const std::function<void()>& prepare, const std::function<void(bool fired)>& check) {
        long points = 0;
        for (const faultvfs::Kind& kind : faultvfs::kinds()) {
            long at = 1;
            for (;; ++at) {
                SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(at));
                prepare();
                faultvfs::arm({kind.call, at, kind.error, kind.lasting});
                check(false);
                const bool hit = faultvfs::fired();
                faultvfs::disarm();
                if (::testing::Test::HasFailure() || !hit) break;
            }
            std::printf("%s: %ld fault points\n", kind.name, at - 1);
            points += at - 1;
        }
        EXPECT_GT(points, 0) << "no call came to the file system";
    }

    TestDir dir;
    std::string data;
    std::map<std::string, std::string> whole;
};

TEST_F(BackupFaults, ABackupIsCompleteOrAbsentAtEveryFault) {
    const std::string dest = dir.path() + "/dest";
    sweep(
        [&] {
            fs::remove_all(dest);
            for (KeyedFile* f : dataFiles()) {
                f->OPEN();
                ASSERT_EQ(ERRORCODE(), 0) << ERROR();
            }
        },
        [&](bool) {
            std::string said;
            try {
                makeBackup(dest, "dest", "test", false);
            } catch (const Failed& e) {
                said = e.what();
            }
            faultvfs::disarm();
            closeDataFiles();
            // A log left by a close that could not take its lock is folded
            // back at the next open, as the next program would.
            if (attach::openLinks(false)) attach::closeLinks();
            for (const std::string& n : attach::testing::tree(dir.path()))
                EXPECT_EQ(n.find(".partial-"), std::string::npos) << "a scratch folder is left: " << n;
            if (said.empty()) {
                const Checked c = checkBackup(dest, "dest");
                EXPECT_TRUE(c.problems.empty()) << c.problems.front();
                EXPECT_EQ(c.counts.attachments, 2);
                EXPECT_EQ(folderTree(dest + "/attachments"), folderTree("attachments"));
            } else {
                EXPECT_FALSE(fs::exists(dest)) << said;
                EXPECT_TRUE(said.find("DISK") != std::string::npos || said.find("cannot") != std::string::npos)
                    << said;
            }
            for (const auto& [path, bytes] : folderTree("."))
                EXPECT_TRUE(whole.count(path) && whole.at(path) == bytes) << path << " changed or came: " << said;
            for (const auto& [path, bytes] : whole) EXPECT_TRUE(fs::exists(path)) << path << " went: " << said;
        });
}

TEST_F(BackupFaults, ARestoreIsAllOrNothingAtEveryFault) {
    for (KeyedFile* f : dataFiles()) f->OPEN();
    ASSERT_NO_THROW(makeBackup(dir.path() + "/bk", "bk", "test", false));
    closeDataFiles();
    const auto backupTree = folderTree(dir.path() + "/bk");
    // Since the backup: another file, for item 2.
    writeFile("../c.txt", "c");
    for (KeyedFile* f : dataFiles()) f->OPEN();
    attach::attachFiles(2, {{.path = "../c.txt"}}, 80000);
    attach::closeLinks();
    closeDataFiles();
    const auto before = folderTree(".");
    sweep(
        [&] {
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            for (const auto& [path, bytes] : before) {
                fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
                writeFile(path, bytes);
            }
        },
        [&](bool) {
            // As the companion's restore does: the check, then the restore.
            bool restored = false;
            try {
                const Checked c = checkBackup(dir.path() + "/bk", "bk");
                if (c.problems.empty()) {
                    restoreFrom(dir.path() + "/bk");
                    restored = true;
                }
            } catch (const Failed&) {
            }
            faultvfs::disarm();
            auto now = folderTree(".");
            if (!restored) {
                EXPECT_EQ(now, before);
                return;
            }
            // The backup's files in place, the old ones in replaced-*/.
            std::map<std::string, std::string> inPlace, replaced;
            for (const auto& [path, bytes] : now)
                (path.rfind("replaced-", 0) == 0 ? replaced[path.substr(path.find('/') + 1)] : inPlace[path]) = bytes;
            auto want = backupTree;
            want.erase("MANIFEST");
            EXPECT_EQ(inPlace, want);
            EXPECT_EQ(replaced, before);
        });
}

}  // namespace
}  // namespace dk::backup
