// SPDX-License-Identifier: MIT
// backup, verify and restore.
#include <sys/resource.h>

#include <csignal>

#include "backup/manifest.h"
#include "backup/sha256.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using backup::ManifestEntry;
using backup::readManifest;
using backup::sha256;
using testing_support::RawDb;

class BackupTest : public Folder {
protected:
    // The bytes of every file in a folder.
    std::map<std::string, std::string> contents(const std::string& folder) {
        std::map<std::string, std::string> out;
        for (const std::string& name : listing(folder))
            if (std::filesystem::is_regular_file(folder + "/" + name)) out[name] = readFile(folder + "/" + name);
        return out;
    }
};

TEST_F(BackupTest, BackupMakesANewFolderWithAManifestThatVerifies) {
    const std::string out = sub("elsewhere");
    Result r = runProgram({"-C", dir.path(), "backup", "b1"}, out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "backed up to b1: 4 items, 3 categories, 3 locations, 2 owners\n");
    const std::string b1 = out + "/b1";
    std::set<std::string> want = kFiveFiles;
    want.insert("MANIFEST");
    EXPECT_EQ(listing(b1), want);
    std::string why;
    auto m = readManifest(readFile(b1 + "/MANIFEST"), &why);
    ASSERT_TRUE(m) << why;
    EXPECT_FALSE(m->automatic);
    EXPECT_EQ(m->madeBy, "domustak-cli 2.0");
    ASSERT_EQ(m->entries.size(), 5u);
    std::map<std::string, long> records;
    for (const ManifestEntry& e : m->entries) {
        EXPECT_EQ(e.size, std::filesystem::file_size(b1 + "/" + e.file)) << e.file;
        EXPECT_EQ(e.sha256, sha256(readFile(b1 + "/" + e.file))) << e.file;
        records[e.file] = e.records;
    }
    EXPECT_EQ(
        records,
        (std::map<std::string, long>{
            {"ITEMFILE.DAT", 4}, {"ITEMCATS.DAT", 3}, {"LOCATION.DAT", 3}, {"OWNERS.DAT", 2}, {"HOMETEMP.DAT", 0}}));
    // The copy holds what the folder holds, and verifying it changes no byte.
    const auto bytes = contents(b1);
    Result v = runProgram({"verify", "b1"}, out);
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.out, "ok: 4 items, 3 categories, 3 locations, 2 owners\n");
    EXPECT_EQ(contents(b1), bytes);
    EXPECT_EQ(call({"-C", b1, "export", "--format", "json"}).out, call({"export", "--format", "json"}).out);

    // Never into a folder that is there.
    std::filesystem::create_directory(out + "/b2");
    writeFile(out + "/b2/keep", "mine");
    r = runProgram({"-C", dir.path(), "backup", "b2"}, out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: b2 is there already: a backup goes into a new folder\n");
    EXPECT_EQ(listing(out + "/b2"), std::set<std::string>{"keep"});
    // A backup that cannot be made leaves nothing behind.
    r = runProgram({"-C", dir.path(), "backup", "no/such/b3"}, out);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out + "/no"));
}

TEST_F(BackupTest, VerifyTellsEveryProblemOnALineOfItsOwn) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    // In the backup: a byte changed and a file gone.
    {
        std::string owners = readFile("b/OWNERS.DAT");
        owners[owners.size() - 100] ^= 0x55;
        writeFile("b/OWNERS.DAT", owners);
        std::filesystem::remove("b/HOMETEMP.DAT");
    }
    Result r = call({"verify", "b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "OWNERS.DAT: its SHA-256 is not the one in the MANIFEST\n"
              "HOMETEMP.DAT: missing\n");
    EXPECT_EQ(r.err, "domustak-cli: 2 problems in b\n");

    // In the data folder: a memo without its item and a free slot that
    // holds a record, made beside the service.
    {
        RawDb db("ITEMFILE.DAT");
        ASSERT_EQ(db.exec("INSERT INTO memo (pos, notes) VALUES (99, 'LOST'); INSERT INTO freeslot (pos) VALUES (2)"),
                  "");
    }
    r = call({"verify"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "ITEMFILE.DAT: the memo at position 99 belongs to no item\n"
              "ITEMFILE.DAT: the free slot 2 holds a record\n");
    // A key column that disagrees with its field: start-up rebuilds the keys.
    {
        RawDb db("LOCATION.DAT");
        ASSERT_EQ(db.exec("UPDATE location SET location_key = X'41' WHERE pos = 1"), "");
    }
    r = call({"verify"});
    EXPECT_NE(r.out.find("LOCATION.DAT: KEY FILE MUST BE REBUILT (starting domustak in the folder rebuilds them)\n"),
              std::string::npos)
        << r.out;
}

// In a large file the check at open samples the keys; verify reads every one.
TEST(VerifyLarge, EveryKeyEntryOfALargeFileIsChecked) {
    TestDir dir;
    resetDataFiles();
    fill({"A"}, {"B"}, {"C"}, {});
    ITEMFILE.OPEN();
    ITEMFILE.BEGIN();
    for (int i = 1; i <= 6000; ++i) {
        ITEMFILE.CLEAR();
        HIF.RIN = i;
        HIF.ITEMNAME = "ITEM " + std::to_string(i);
        HIF.ITEMCATEGORY = "A";
        HIF.ITEMLOCATION = "B";
        HIF.OWNERNAME = "C";
        HIF.PURCHASEDATE = 70000;
        HIF.ITEMCOST = Money(100);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0);
    }
    ITEMFILE.COMMIT();
    ASSERT_EQ(ERRORCODE(), 0);
    ITEMFILE.CLOSE();
    {
        RawDb db("ITEMFILE.DAT");
        ASSERT_GT(std::stol(db.value("PRAGMA page_count")), 512);
        ASSERT_EQ(db.exec("UPDATE itemfile SET itemname_key = X'5A5A' WHERE pos = 3001"), "");
    }
    ITEMFILE.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << "the check at open found it: the test no longer shows what verify adds";
    ITEMFILE.CLOSE();
    Result r = call({"verify"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ITEMFILE.DAT: KEY FILE MUST BE REBUILT\n");
}

TEST_F(BackupTest, RestorePutsTheBackupInPlaceAndKeepsWhatItReplaced) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string atBackup = call({"export", "--format", "json"}).out;
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    ASSERT_EQ(call({"import", "more.csv"}).status, 0);
    const std::string afterImport = call({"export", "--format", "json"}).out;
    std::map<std::string, std::string> current;
    for (const std::string& f : kFiveFiles) current[f] = readFile(f);

    Result r = runProgram({"restore", "b"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string replaced;
    for (const std::string& n : listing(dir.path()))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    ASSERT_EQ(replaced.size(), std::string("replaced-YYYYMMDD-HHMMSS").size()) << replaced;
    EXPECT_EQ(r.out, "restored from b: 4 items, 3 categories, 3 locations, 2 owners; the files it replaced are in " +
                         replaced + "/\n");
    EXPECT_EQ(call({"export", "--format", "json"}).out, atBackup);
    // Nothing is deleted: the files it replaced are there byte for byte.
    EXPECT_EQ(listing(replaced), kFiveFiles);
    for (const std::string& f : kFiveFiles) EXPECT_EQ(readFile(replaced + "/" + f), current[f]) << f;
    EXPECT_EQ(call({"-C", replaced, "export", "--format", "json"}).out, afterImport);
    EXPECT_EQ(call({"verify"}).status, 0);
}

TEST_F(BackupTest, RestoreRefusesABadBackupAndChangesNothing) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    std::string items = readFile("b/ITEMFILE.DAT");
    items[items.size() / 2] ^= 1;
    writeFile("b/ITEMFILE.DAT", items);
    std::map<std::string, std::string> current;
    for (const std::string& f : kFiveFiles) current[f] = readFile(f);
    Result r = call({"restore", "b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "b: ITEMFILE.DAT: its SHA-256 is not the one in the MANIFEST\n"
              "b: ITEMFILE.DAT: KEY FILE MUST BE REBUILT (starting domustak in the folder rebuilds them)\n"
              "domustak-cli: b does not check out; nothing was restored\n");
    std::set<std::string> want = kFiveFiles;
    want.insert("b");
    EXPECT_EQ(listing(dir.path()), want);
    for (const std::string& f : kFiveFiles) EXPECT_EQ(readFile(f), current[f]) << f;
    EXPECT_EQ(call({"restore", "."}).err, "domustak-cli: . is the data folder itself\n");
}

// A restore that cannot finish (here the file size limit stops the copy,
// as a full disk would) leaves the data folder as it was.
TEST_F(BackupTest, ARestoreCutShortLeavesTheFolderAsItWas) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    ASSERT_EQ(call({"import", "more.csv"}).status, 0);
    const auto before = contents(dir.path());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20 * 1024, 20 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Result r = call({"restore", "b"});
        _exit(r.status == 1 && r.err.find("cannot copy") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::set<std::string> want = kFiveFiles;
    want.insert({"b", "more.csv"});
    EXPECT_EQ(listing(dir.path()), want);
    for (const auto& [name, bytes] : contents(dir.path())) {
        const std::string& was = before.at(name);
        std::size_t at = 0;
        while (at < bytes.size() && at < was.size() && bytes[at] == was[at]) ++at;
        EXPECT_TRUE(bytes == was) << name << " differs from byte " << at << " of " << was.size() << "/" << bytes.size();
    }
}

TEST_F(BackupTest, RestoreIntoAFolderWithoutDataFiles) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string fresh = sub("fresh");
    Result r = call({"-C", fresh, "restore", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "restored from b: 4 items, 3 categories, 3 locations, 2 owners; there were no data files to replace\n");
    EXPECT_EQ(listing(fresh), kFiveFiles);
    EXPECT_EQ(call({"-C", fresh, "export"}).out, call({"export"}).out);

    // A log that a deleted file left behind is moved aside too, never
    // played into the restored file.
    const std::string other = sub("other");
    writeFile(other + "/ITEMFILE.DAT-wal", "stale");
    r = call({"-C", other, "restore", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string replaced;
    for (const std::string& n : listing(other))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    ASSERT_FALSE(replaced.empty());
    EXPECT_EQ(listing(other + "/" + replaced), std::set<std::string>{"ITEMFILE.DAT-wal"});
    EXPECT_EQ(readFile(other + "/" + replaced + "/ITEMFILE.DAT-wal"), "stale");
    EXPECT_EQ(call({"-C", other, "export"}).out, call({"export"}).out);
}

}  // namespace
}  // namespace dk::cli::testing
