// SPDX-License-Identifier: MIT
// backup, verify and restore.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>

#include "attachments/links.h"
#include "attachments/sha256.h"
#include "backup/backup.h"
#include "backup/manifest.h"
#include "cli/support.h"
#include "e2e/tmux.h"

namespace dk::cli::testing {
namespace {

using attach::sha256;
using backup::ManifestEntry;
using backup::readManifest;
using testing_support::RawDb;

// Adds a byte-for-byte snapshot to the Folder fixture. Tests take it before and after a command to
// show that nothing changed, which a listing of names alone could not tell.
class BackupTest : public Folder {
protected:
    // The bytes of every file in a folder.
    std::map<std::string, std::string> contents(const std::string& folder) {
        // Reads the top level alone: subfolders such as backups/ or b/ appear in listing() but are
        // skipped here, so a change inside them goes unseen by this snapshot.
        std::map<std::string, std::string> out;
        for (const std::string& name : listing(folder))
            if (std::filesystem::is_regular_file(folder + "/" + name)) out[name] = readFile(folder + "/" + name);
        return out;
    }
};

// Follows a good backup from the printed line through the MANIFEST to verify, then tries the
// destinations that are refused. The program runs in "elsewhere" with -C on the data folder, which
// keeps the two folders apart.
TEST_F(BackupTest, BackupMakesANewFolderWithAManifestThatVerifies) {
    const std::string out = sub("elsewhere");
    // A relative destination counts from the working directory and not from the -C folder: b1 has
    // to appear in "elsewhere", next to nothing of the data folder's own.
    Result r = runProgram({"-C", dir.path(), "backup", "b1"}, out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "backed up to b1: 4 items, 3 categories, 3 locations, 2 owners\n");
    const std::string b1 = out + "/b1";
    std::set<std::string> want = kFiveFiles;
    want.insert("MANIFEST");
    // Exact equality, so a scratch folder, log or lock file left in the finished backup would fail
    // here as well as a missing file.
    EXPECT_EQ(listing(b1), want);
    std::string why;
    auto m = readManifest(readFile(b1 + "/MANIFEST"), &why);
    ASSERT_TRUE(m) << why;
    EXPECT_FALSE(m->automatic);
    EXPECT_EQ(m->madeBy, "domustak-cli " DOMUSTAK_VERSION);
    ASSERT_EQ(m->entries.size(), 5u);
    std::map<std::string, long> records;
    // Size and hash are worked out again from the files on disk, so the MANIFEST is checked
    // against the copy and not against what the program believed it wrote. The record counts go
    // into a map, which makes their comparison independent of the order of the entries.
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
    // Compared with the snapshot taken before verify ran. The export that follows opens b1 as a
    // data folder, so it has to come after this check to keep its own effects out of it.
    EXPECT_EQ(contents(b1), bytes);
    // The backup works as a data folder through -C, and its export must equal that of the
    // original, record for record.
    EXPECT_EQ(call({"-C", b1, "export", "--format", "json"}).out, call({"export", "--format", "json"}).out);

    // Never into a folder that is there.
    std::filesystem::create_directory(out + "/b2");
    // A witness file: the refusal must leave the folder with exactly this one entry in it.
    writeFile(out + "/b2/keep", "mine");
    r = runProgram({"-C", dir.path(), "backup", "b2"}, out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: b2 is there already: a backup goes into a new folder\n");
    EXPECT_EQ(listing(out + "/b2"), std::set<std::string>{"keep"});
    // A backup that cannot be made leaves nothing behind.
    // The folder it would go in is named, and not made.
    writeFile(out + "/plain", "a file");
    // Each message repeats the path as it was typed, relative or absolute. The cases are a parent
    // that is missing, the same given in full, and a parent that is a plain file.
    const struct {
        std::string dest, err;
    } refused[] = {
        {"no/such/b3", "domustak-cli: the folder no/such, where no/such/b3 would go, is not there\n"},
        {out + "/gone/b3", "domustak-cli: the folder " + out + "/gone, where " + out + "/gone/b3 would go, is not there\n"},
        {"plain/b3", "domustak-cli: the folder plain, where plain/b3 would go, is not a folder\n"},
    };
    // Taken after "plain" is written and once for the whole loop, so anything a refused backup
    // leaves, a scratch folder included, shows up in that case or in a later one.
    const auto before = listing(out);
    for (const auto& c : refused) {
        r = runProgram({"-C", dir.path(), "backup", c.dest}, out);
        EXPECT_EQ(r.status, 1) << c.dest;
        EXPECT_EQ(r.out, "") << c.dest;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(listing(out), before);
    }
    EXPECT_EQ(readFile(out + "/plain"), "a file");
}

// Damages first a backup, where verify compares with the MANIFEST, and then the data folder
// itself, where verify without an argument checks the records and their keys. The damage adds up
// from step to step.
TEST_F(BackupTest, VerifyTellsEveryProblemOnALineOfItsOwn) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    // In the backup: a byte changed and a file gone.
    {
        std::string owners = readFile("b/OWNERS.DAT");
        // XOR with a value other than zero is sure to change the byte, and the length stays the
        // same, so the SHA-256 is what gives it away and not the size. The file must hold at least
        // 100 bytes, or the unsigned index would wrap around.
        owners[owners.size() - 100] ^= 0x55;
        writeFile("b/OWNERS.DAT", owners);
        std::filesystem::remove("b/HOMETEMP.DAT");
    }
    Result r = call({"verify", "b"});
    EXPECT_EQ(r.status, 1);
    // Problems go to standard output, one a line, while the count goes to standard error. The
    // exact match also shows that the changed byte brings no second complaint about OWNERS.DAT.
    EXPECT_EQ(r.out,
              "OWNERS.DAT: its SHA-256 is not the one in the MANIFEST\n"
              "HOMETEMP.DAT: missing\n");
    EXPECT_EQ(r.err, "domustak-cli: 2 problems in b\n");

    // In the data folder: a memo without its item and a free slot that
    // holds a record, made beside the service.
    {
        // The inner block ends the life of the raw connection before verify opens the same file.
        RawDb db("ITEMFILE.DAT");
        // Position 99 has no item, and position 2 is one that an item holds, so each row
        // contradicts the item table in its own way. exec() answers with an empty text when the
        // SQL went through.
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
        // Only the key column changes and the location's own field stays, which leaves the two in
        // disagreement at position 1.
        ASSERT_EQ(db.exec("UPDATE location SET location_key = X'41' WHERE pos = 1"), "");
    }
    // Searched for instead of compared whole: the memo and the free slot put into ITEMFILE.DAT
    // above are still wrong, so their lines are in this output too.
    r = call({"verify"});
    EXPECT_NE(r.out.find("LOCATION.DAT: KEY FILE MUST BE REBUILT (starting domustak in the folder rebuilds them)\n"),
              std::string::npos)
        << r.out;
}

// In a large file the check at open samples the keys; verify reads every one.
TEST(VerifyLarge, EveryKeyEntryOfALargeFileIsChecked) {
    // A plain TEST with a folder of its own instead of the fixture's four items. A, B and C are
    // the category, location and owner that every record below names.
    TestDir dir;
    resetDataFiles();
    fill({"A"}, {"B"}, {"C"}, {});
    ITEMFILE.OPEN();
    // One BEGIN and one COMMIT hold all 6000 additions, which spares a commit for each record.
    ITEMFILE.BEGIN();
    for (int i = 1; i <= 6000; ++i) {
        // A record goes in through the shared buffer HIF: CLEAR, set the fields, ADD. ERRORCODE()
        // is asked straight after each ADD, so a failure stops the test at the record that caused
        // it.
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
    // Closed before the raw connection edits the file behind the service's back.
    ITEMFILE.CLOSE();
    {
        RawDb db("ITEMFILE.DAT");
        // Guards the premise: the file has to be a large one, here over 512 pages, or the check at
        // open would not be the sampling one and the test would show nothing.
        ASSERT_GT(std::stol(db.value("PRAGMA page_count")), 512);
        // One wrong key among 6000, halfway through and far from both ends, is what a sample is
        // likely to miss and a full read must find.
        ASSERT_EQ(db.exec("UPDATE itemfile SET itemname_key = X'5A5A' WHERE pos = 3001"), "");
    }
    // The other half of the premise: opening must still succeed with the bad key in place. If it
    // reported the damage, the verify below would prove nothing beyond the check at open.
    ITEMFILE.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << "the check at open found it: the test no longer shows what verify adds";
    ITEMFILE.CLOSE();
    Result r = call({"verify"});
    EXPECT_EQ(r.status, 1);
    // The line stands without the hint about starting domustak that the damaged LOCATION.DAT gets
    // in the test above.
    EXPECT_EQ(r.out, "ITEMFILE.DAT: KEY FILE MUST BE REBUILT\n");
}

// Backs up four items, imports a fifth, restores, and then compares both sides: the data folder
// with the time of the backup, and the replaced-* folder with the moment before the restore.
TEST_F(BackupTest, RestorePutsTheBackupInPlaceAndKeepsWhatItReplaced) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    // The export serves as a picture of the records. It compares what the files mean, where the
    // raw bytes could differ without any record being different.
    const std::string atBackup = call({"export", "--format", "json"}).out;
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    ASSERT_EQ(call({"import", "more.csv"}).status, 0);
    const std::string afterImport = call({"export", "--format", "json"}).out;
    // The bytes after the import, the state that the restore is about to move aside. Read last, so
    // that no later command can alter the files before they are replaced.
    std::map<std::string, std::string> current;
    for (const std::string& f : kFiveFiles) current[f] = readFile(f);

    Result r = runProgram({"restore", "b"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string replaced;
    for (const std::string& n : listing(dir.path()))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    // Checks the length alone, 24 characters for the prefix with date and time, since the time
    // itself can't be known beforehand. An empty name, when no such folder was made, fails here
    // too.
    ASSERT_EQ(replaced.size(), std::string("replaced-YYYYMMDD-HHMMSS").size()) << replaced;
    EXPECT_EQ(r.out, "restored from b: 4 items, 3 categories, 3 locations, 2 owners; the files it replaced are in " +
                         replaced + "/\n");
    EXPECT_EQ(call({"export", "--format", "json"}).out, atBackup);
    // Nothing is deleted: the files it replaced are there byte for byte.
    EXPECT_EQ(listing(replaced), kFiveFiles);
    for (const std::string& f : kFiveFiles) EXPECT_EQ(readFile(replaced + "/" + f), current[f]) << f;
    // What was moved aside is a working data folder: opened through -C it still shows the five
    // items. This comes after the byte comparison because it opens those files.
    EXPECT_EQ(call({"-C", replaced, "export", "--format", "json"}).out, afterImport);
    EXPECT_EQ(call({"verify"}).status, 0);
}

// A bad backup must be refused before anything in the data folder is touched, and every problem is
// to be told, not just the first.
TEST_F(BackupTest, RestoreRefusesABadBackupAndChangesNothing) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    std::string items = readFile("b/ITEMFILE.DAT");
    // Flips one bit in the middle of the file. The size stays right, but both the SHA-256 and the
    // check of the keys fail, which gives two lines for the one file.
    items[items.size() / 2] ^= 1;
    writeFile("b/ITEMFILE.DAT", items);
    std::map<std::string, std::string> current;
    for (const std::string& f : kFiveFiles) current[f] = readFile(f);
    Result r = call({"restore", "b"});
    EXPECT_EQ(r.status, 1);
    // Unlike verify, restore writes the problems to standard error, each with the name of the
    // backup in front.
    EXPECT_EQ(r.err,
              "b: ITEMFILE.DAT: its SHA-256 is not the one in the MANIFEST\n"
              "b: ITEMFILE.DAT: KEY FILE MUST BE REBUILT (starting domustak in the folder rebuilds them)\n"
              "domustak-cli: b does not check out; nothing was restored\n");
    // No replaced-* and no backups/ in the listing: the refusal comes before the automatic backup
    // that a restore makes of the folder first.
    std::set<std::string> want = kFiveFiles;
    want.insert("b");
    EXPECT_EQ(listing(dir.path()), want);
    for (const std::string& f : kFiveFiles) EXPECT_EQ(readFile(f), current[f]) << f;
    // The data folder can't be its own source, and is told apart before its lack of a MANIFEST is
    // complained of.
    EXPECT_EQ(call({"restore", "."}).err, "domustak-cli: . is the data folder itself\n");
}

// A restore that cannot finish (here the file size limit stops the copy,
// as a full disk would) leaves the data folder as it was.
TEST_F(BackupTest, ARestoreCutShortLeavesTheFolderAsItWas) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    ASSERT_EQ(call({"import", "more.csv"}).status, 0);
    // Holds the five files and more.csv. The folders b and backups are not in it and are checked
    // by name only.
    const auto before = contents(dir.path());
    // The limit is set in a child process, since a lowered hard limit could not be raised again by
    // an ordinary process and would bind every later test.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends a process that writes past the limit. Ignored, it lets the write
        // fail with an error instead, which the program has to handle as it would a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // 20480 bytes, soft and hard limit alike: enough for small writes, too little for the
        // copies that the restore has to make.
        rlimit limit{20 * 1024, 20 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Result r = call({"restore", "b"});
        // The verdict travels in the exit status: 0 only when restore failed with status 1 and
        // said that it cannot copy. _exit() leaves at once, so the child does not go on with the
        // rest of the tests.
        _exit(r.status == 1 && r.err.find("cannot copy") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::set<std::string> want = kFiveFiles;
    want.insert({"b", "more.csv", "backups"});  // backups/: the import's automatic backup
    // Neither a replaced-* folder nor a half-made copy may be left.
    EXPECT_EQ(listing(dir.path()), want);
    for (const auto& [name, bytes] : contents(dir.path())) {
        // at() throws for a name that was not there before, so a new file fails the test instead
        // of being passed over.
        const std::string& was = before.at(name);
        // Finds the first byte that differs, for the message only. When one file is a beginning of
        // the other, the position is the length of the shorter.
        std::size_t at = 0;
        while (at < bytes.size() && at < was.size() && bytes[at] == was[at]) ++at;
        EXPECT_TRUE(bytes == was) << name << " differs from byte " << at << " of " << was.size() << "/" << bytes.size();
    }
}

// Two targets without data files: an empty folder, and one with nothing but a leftover log.
TEST_F(BackupTest, RestoreIntoAFolderWithoutDataFiles) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string fresh = sub("fresh");
    Result r = call({"-C", fresh, "restore", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "restored from b: 4 items, 3 categories, 3 locations, 2 owners; there were no data files to replace\n");
    // Exactly the five files: the MANIFEST belongs to the backup and is not brought along, and no
    // replaced-* folder is made when there is nothing to put in it.
    EXPECT_EQ(listing(fresh), kFiveFiles);
    EXPECT_EQ(call({"-C", fresh, "export"}).out, call({"export"}).out);

    // A log that a deleted file left behind is moved aside too, never
    // played into the restored file.
    const std::string other = sub("other");
    // SQLite keeps its write-ahead log under the name of the database with -wal added, so this
    // file would pass for the log of the restored ITEMFILE.DAT.
    writeFile(other + "/ITEMFILE.DAT-wal", "stale");
    r = call({"-C", other, "restore", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string replaced;
    for (const std::string& n : listing(other))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    ASSERT_FALSE(replaced.empty());
    // The log is the only thing in the way, so it is all the replaced-* folder holds.
    EXPECT_EQ(listing(other + "/" + replaced), std::set<std::string>{"ITEMFILE.DAT-wal"});
    EXPECT_EQ(readFile(other + "/" + replaced + "/ITEMFILE.DAT-wal"), "stale");
    EXPECT_EQ(call({"-C", other, "export"}).out, call({"export"}).out);
}

}  // namespace
}  // namespace dk::cli::testing

namespace dk::cli::testing {
namespace {

using backup::Manifest;
using testing_support::RawDb;

// Adds reading a backup's MANIFEST to the snapshot of BackupTest, for the tests of how backups are
// marked, listed and dropped.
class Backups : public BackupTest {
protected:
    // Uses EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
    // nothing. An unreadable MANIFEST is recorded as a failure, and the caller goes on with an
    // empty one.
    static Manifest manifestIn(const std::string& folder) {
        std::string why;
        auto m = readManifest(readFile(folder + "/MANIFEST"), &why);
        EXPECT_TRUE(m) << why;
        return m.value_or(Manifest{});
    }
};

// A folder without its MANIFEST is no backup, whatever files it holds; a
// backup killed half-way leaves only its scratch folder, which is one such.
TEST_F(Backups, AFolderWithoutAManifestIsNotACompleteBackup) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    std::filesystem::remove("b/MANIFEST");
    // Both commands must give the same answer, word for word, so a single expectation serves the
    // two.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"verify", "b"}, {"restore", "b"}}) {
        const Result r = call(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "domustak-cli: b is not a complete backup: it has no MANIFEST\n") << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists("replaced-"));

    // Killed while it copies the item file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // makeBackup() is called directly here, so the child opens the data files itself, as the
        // program would have done.
        for (KeyedFile* f : dataFiles()) f->OPEN();
        // The last argument is told of each step as it begins. The child kills itself at the step
        // that names ITEMFILE, and as SIGKILL can't be caught, no cleanup gets to run.
        backup::makeBackup(dir.path() + "/killed", "killed", "test", false, [](const std::string& what, long, long) {
            if (what.find("ITEMFILE") != std::string::npos) ::raise(SIGKILL);
        });
        // Reached only when no step named the item file. The parent then sees an ordinary exit,
        // and its check for a signal fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The name asked for must not exist yet: the work goes on in a folder called killed.partial-*,
    // so a half-made backup never bears the final name.
    EXPECT_FALSE(std::filesystem::exists("killed"));
    std::string scratch;
    for (const std::string& n : listing(dir.path()))
        if (n.rfind("killed.partial-", 0) == 0) scratch = n;
    ASSERT_FALSE(scratch.empty());
    const Result r = call({"verify", scratch});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: " + scratch + " is not a complete backup: it has no MANIFEST\n");
}

// What made verify crash: a MANIFEST that names other files than the five.
TEST_F(Backups, AManifestThatNamesOtherFilesIsAProblemNotACrash) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string good = readFile("b/MANIFEST");
    // Sixty-four hex digits have the form of a SHA-256, so the added lines can be read as entries
    // and fail for their names, not for their form.
    const std::string sum(64, 'a');
    // Adds a path that leads out of the folder, an absolute path and a plain unknown name after
    // the good entries, which stay as they were.
    writeFile("b/MANIFEST", good + "../x 1 " + sum + " 1\n/etc/passwd 1 " + sum + " 1\nNOTES.TXT 1 " + sum + " 1\n");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"verify", "b"}, {"restore", "b"}}) {
        const Result r = runProgram(args, dir.path());
        EXPECT_EQ(r.status, 1) << args[0] << r.err;
        // verify puts its problems on standard output, restore on standard error with "b: " before
        // each line. The two variables let one expectation cover both.
        const std::string problems = args[0] == "verify" ? r.out : r.err;
        const std::string before = args[0] == "verify" ? "" : "b: ";
        // Looks for the three lines as one block, so they must come in this order with nothing
        // between, while other problems may stand before or after.
        EXPECT_NE(problems.find(before + "MANIFEST names ../x, which is not a data file\n" + before +
                                "MANIFEST names /etc/passwd, which is not a data file\n" + before +
                                "MANIFEST names NOTES.TXT, which is not a data file\n"),
                  std::string::npos)
            << problems;
    }
}

// Nothing is written into a backup: verified and restored from a read-only
// mount, and by two restores at the same time.
TEST_F(Backups, ABackupIsReadOnlyToVerifyAndRestore) {
    // Takes the bytes of the backup first, then restores from it twice at once, and last reads it
    // through a mount that cannot be written to.
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const auto bytes = contents("b");
    const std::string want = call({"export", "--format", "json"}).out;

    std::vector<std::thread> restores;
    Result results[2];
    for (int i = 0; i < 2; ++i) {
        // The target folders are made on the main thread, before their restore starts. The thread
        // takes i and into by value, since both are gone or changed by the time it may run.
        const std::string into = sub("into" + std::to_string(i));
        restores.emplace_back([&, i, into] { results[i] = runProgram({"-C", into, "restore", "b"}, dir.path()); });
    }
    // Each thread writes its own element of results, so no lock is needed, but nothing may be read
    // before both are joined.
    for (std::thread& t : restores) t.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].status, 0) << results[i].err;
        EXPECT_EQ(call({"-C", "into" + std::to_string(i), "export", "--format", "json"}).out, want);
    }
    EXPECT_EQ(contents("b"), bytes);

    // A mount of its own, read only, in a mount namespace of a child's.
    const std::string ro = sub("ro");
    // Brings the child's text back to the parent, as an exit status alone could not say why the
    // mount failed or what the program printed.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // Sends the text and ends the child, so it never returns. That is why the calls below need
        // no else after them: once a step fails, nothing later runs.
        auto answer = [&](const std::string& text, int status) {
            if (write(pipeFds[1], text.data(), text.size()) < 0) _exit(9);
            _exit(status);
        };
        // A mount namespace usually needs privileges. A refusal is reported with the prefix "skip:
        // " and status 0, which the parent turns into a skipped test, not a failed one.
        if (::unshare(CLONE_NEWNS) != 0) answer(std::string("skip: unshare: ") + std::strerror(errno), 0);
        // Three steps in this order: make the mounts private, so none of this reaches the
        // namespace outside; bind b onto ro; then remount it read only, because Linux ignores the
        // read-only flag on the first bind.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount((dir.path() + "/b").c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            answer(std::string("skip: mount: ") + std::strerror(errno), 0);
        // Proves that the mount does its job. EROFS is asked for by name, since another error,
        // such as a missing file, would also make access() fail.
        if (::access((ro + "/MANIFEST").c_str(), W_OK) == 0 || errno != EROFS) answer("the mount is writable", 1);
        // Programs started from here inherit the child's namespace and so see the read-only ro.
        const Result v = runProgram({"verify", "ro"}, dir.path());
        const std::string into = sub("fromro");
        const Result r = runProgram({"-C", into, "restore", "ro"}, dir.path());
        answer(v.out + v.err + "|" + r.err, v.status == 0 && r.status == 0 ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    // Reads to the end of the stream, which comes only once every writing end is closed, the
    // parent's own included. Reading before waitpid() also keeps a child with much to say from
    // blocking on a full pipe.
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Decided after waitpid(), so the child has been collected even when the test is skipped.
    if (said.rfind("skip: ", 0) == 0) GTEST_SKIP() << "no read-only mount can be made here: " << said;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    // The bar parts the output of verify from the errors of restore. With nothing before it but
    // the ok line and nothing after it, neither program complained.
    EXPECT_EQ(said, "ok: 4 items, 3 categories, 3 locations, 2 owners\n|");
    // fromro lies outside the mount, in the test folder itself, so what the child restored there
    // is visible to the parent.
    EXPECT_EQ(call({"-C", "fromro", "export", "--format", "json"}).out, want);
}

// restore backs the folder up first, into backups/, which --list shows;
// of the automatic backups the newest ten stay, and no backup by hand goes.
TEST_F(Backups, AutomaticBackupsAreMadeListedAndKeptToTen) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string atBackup = call({"export", "--format", "json"}).out;
    writeFile("more.csv",
              "name,category,location,owner,purchase_date,cost\nCHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n");
    ASSERT_EQ(call({"import", "more.csv"}).status, 0);
    const std::string beforeRestore = call({"export", "--format", "json"}).out;
    std::filesystem::remove_all("backups");  // the import's own automatic backup
    ASSERT_EQ(call({"restore", "b"}).status, 0);
    ASSERT_TRUE(std::filesystem::is_directory("backups"));
    const std::set<std::string> made = listing("backups");
    ASSERT_EQ(made.size(), 1u);
    const std::string first = "backups/" + *made.begin();
    EXPECT_TRUE(manifestIn(first).automatic);
    EXPECT_EQ(manifestIn(first).madeBy, "domustak-cli " DOMUSTAK_VERSION);
    // The automatic backup holds the five items from before the restore, while the data folder
    // below is back to four.
    EXPECT_EQ(call({"-C", first, "export", "--format", "json"}).out, beforeRestore);
    EXPECT_EQ(call({"export", "--format", "json"}).out, atBackup);

    // Eleven older automatic ones, one by hand with a name like theirs, one
    // by hand of another name, and one cut short.
    for (int i = 0; i < 11; ++i) {
        // Gives names from 20200101-000000 to 20200101-000010, older by name than the real one.
        char name[32];
        std::snprintf(name, sizeof name, "backups/20200101-0000%02d", i);
        // Each copy takes over the MANIFEST of the first, with its automatic mark and its time, so
        // these differ from it in their names alone. The backup has no subfolders, which is why a
        // copy that is not recursive will do.
        std::filesystem::copy(first, name);
    }
    // Bears a name like an automatic one and is older than all of them, so it survives only if the
    // mark in the MANIFEST decides and not the name.
    ASSERT_EQ(call({"backup", "backups/20190101-000000"}).status, 0);
    ASSERT_EQ(call({"backup", "backups/mine"}).status, 0);
    std::filesystem::create_directory("backups/20190101-000001.partial-abcdef");
    {
        std::string items = readFile("backups/20200101-000005/ITEMFILE.DAT");
        // One backup among the eleven is damaged, to show that the list checks each one and that
        // damage changes nothing about which are kept.
        items[items.size() - 10] ^= 1;
        writeFile("backups/20200101-000005/ITEMFILE.DAT", items);
    }

    const Result list = call({"backup", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::istringstream lines(list.out);
    std::vector<std::string> rows;
    for (std::string l; std::getline(lines, l);) rows.push_back(l);
    // One made by restore, eleven copies, two by hand and the one cut short: 15 rows.
    ASSERT_EQ(rows.size(), 15u) << list.out;
    // Pads to the width of the first column: the longest name, the one cut short, has 38
    // characters, and two spaces follow it.
    auto folder = [](const std::string& f) { return f + std::string(40 - f.size(), ' '); };
    // The rows asked for fit names in falling order: mine, the real automatic one, then the copies
    // from 10 down to 00. Row 7 is therefore copy 05, and the names from 2019 come last.
    EXPECT_EQ(rows[0],
              folder("backups/mine") + manifestIn("backups/mine").made + "  4 items        0 attachments    by hand    verified");
    EXPECT_EQ(rows[1], folder(first) + manifestIn(first).made + "  5 items        0 attachments    automatic  verified");
    // The last column shows the first thing wrong in place of "verified", and the list as a whole
    // still ends with status 0.
    EXPECT_EQ(rows[7], folder("backups/20200101-000005") + manifestIn(first).made +
                           "  5 items        0 attachments    automatic  ITEMFILE.DAT: its SHA-256 is not the one in the MANIFEST");
    // Without a MANIFEST there is no time and no count to show, so dashes fill those columns.
    EXPECT_EQ(rows[13], folder("backups/20190101-000001.partial-abcdef") +
                            "-                    -              -                by hand    not a complete backup");

    // The next automatic backup makes thirteen: the three oldest and the one
    // cut short go; those by hand stay.
    for (KeyedFile* f : dataFiles()) f->OPEN();
    // Called directly, so the data files are opened before and closed after. No value means
    // success; a failure comes back as a text, as the end of this test shows.
    ASSERT_EQ(backup::automaticBackup("test"), std::nullopt);
    closeDataFiles();
    std::set<std::string> want;
    for (const std::string& n : made) want.insert(n);
    // Copies 03 to 10 are eight, which with the first and the new one make the ten that stay.
    for (int i = 3; i < 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "20200101-0000%02d", i);
        want.insert(name);
    }
    want.insert({"20190101-000000", "mine"});
    std::set<std::string> now = listing("backups");
    std::set<std::string> added;
    // What is there beyond the expected names must be the new backup alone, whose name depends on
    // the clock. Both ranges come from sets, so they are sorted, as set_difference() requires.
    std::set_difference(now.begin(), now.end(), want.begin(), want.end(), std::inserter(added, added.end()));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(manifestIn("backups/" + *added.begin()).automatic);
    // With the new one taken out, equality works both ways: nothing too old has stayed, and
    // nothing that should stay has gone.
    now.erase(*added.begin());
    EXPECT_EQ(now, want);

    // A backup that cannot be made is said and changes nothing.
    std::filesystem::remove_all("backups");
    // A plain file under the name of the folder makes the backup impossible.
    writeFile("backups", "a file in the way");
    for (KeyedFile* f : dataFiles()) f->OPEN();
    const auto failed = backup::automaticBackup("test");
    closeDataFiles();
    ASSERT_TRUE(failed);
    // Only the beginning is compared; the reason that follows is left open.
    EXPECT_EQ(failed->rfind("no automatic backup was made: ", 0), 0u) << *failed;
    EXPECT_EQ(readFile("backups"), "a file in the way");
}

// The program that holds a file in use is named as it is.
TEST_F(Backups, TheHolderOfAFileInUseIsNamed) {
    // Another domustak-cli: a verify of a large item file, stopped while it
    // holds that file.
    {
        ITEMFILE.OPEN();
        ITEMFILE.BEGIN();
        // 29990 records with notes of 120 characters each keep the other verify busy long enough
        // to be caught in the act.
        for (int i = 10; i < 30000; ++i) {
            ITEMFILE.CLEAR();
            HIF.RIN = i;
            HIF.ITEMNAME = "ITEM " + std::to_string(i);
            HIF.ITEMCATEGORY = "KITCHEN";
            HIF.ITEMLOCATION = "KITCHEN";
            HIF.OWNERNAME = "ANNA";
            HIF.ITEMCOST = Money(100);
            HIF.NOTES = std::string(120, 'N');
            ITEMFILE.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        ITEMFILE.COMMIT();
        // This process must let go of the files, or it would itself be what holds them.
        closeDataFiles();
    }
    bool caught = false;
    // Catching the other program is a matter of timing, so up to ten tries are made before the
    // test gives up.
    for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // argv holds pointers into these strings, so args has to stay alive and unchanged until
        // the program is started. The null pointer at the end of argv marks where the list stops.
        std::vector<std::string> args{DOMUSTAK_CLI_BINARY, "verify"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Watches without pausing until someone holds the item file, five seconds have passed or
        // the child has ended; waitpid() with WNOHANG answers 0 as long as it runs.
        while (ITEMFILE.holder().empty() && std::chrono::steady_clock::now() < until &&
               waitpid(pid, nullptr, WNOHANG) == 0) {
        }
        ::kill(pid, SIGSTOP);
        // Asked again after the stop, because the child may have let go of the file between the
        // last look and the signal. Once stopped, it can't release the file, so the answer holds
        // for the verify below.
        if (ITEMFILE.holder() == "domustak-cli") {
            caught = true;
            const Result r = runProgram({"verify"}, dir.path());
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find("ITEMFILE.DAT: FILE IS IN USE BY ANOTHER PROGRAM (another domustak-cli is working on "
                                 "this folder; let it finish first)"),
                      std::string::npos)
                << r.out << r.err;
        }
        ::kill(pid, SIGCONT);
        // Waits only after SIGCONT: a stopped process would not come to its end, and this call
        // would not return.
        waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(caught) << "no verify was caught holding the item file";

    // domustak itself.
    DOMUSTAK_NEED_TMUX();
    e2e::TmuxSession s("cd " + e2e::shellQuote(dir.path()) + " && " + e2e::shellQuote(DOMUSTAK_BINARY));
    // The screen text shows that domustak is up and has had the time to take its files; without
    // the wait, find might run before it.
    ASSERT_TRUE(s.waitForText("Property File")) << s.capture();
    const Result held = runProgram({"find", "sofa"}, dir.path());
    // The hint differs by holder: domustak is to be ended, where another domustak-cli is to be
    // left to finish.
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("(domustak is running on this folder; end it first)"), std::string::npos) << held.err;
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
}

}  // namespace
}  // namespace dk::cli::testing

namespace dk::cli::testing {
namespace {

using backup::Manifest;

// A folder with attachments: item 1 with a photo and a receipt, item 4
// with the same photo (kept once), and a file the store keeps that no item
// links (detached, not yet pruned).
class WithAttachments : public BackupTest {
protected:
    void SetUp() override {
        // Comes first, as the files written below have relative names and need the test folder to
        // be in place.
        BackupTest::SetUp();
        // 5000 bytes and the five of "photo" make 5005, the size that the messages on a damaged
        // store name further down.
        writeFile("photo.jpg", std::string(5000, 'P') + "photo");
        writeFile("receipt.pdf", "%PDF-1.4 a receipt");
        writeFile("old.txt", "a note detached since");
        ASSERT_EQ(call({"attach", "1", "photo.jpg", "receipt.pdf"}).status, 0);
        ASSERT_EQ(call({"attach", "4", "photo.jpg", "old.txt"}).status, 0);
        // Removes the link to old.txt, the second file of item 4. What is left is three links and
        // three stored files: the photo linked twice, the receipt once and old.txt not at all.
        ASSERT_EQ(call({"detach", "4", "2"}).status, 0);
        // The originals are deleted once their bytes are in sources, so a test that finds a file
        // can only have found the stored one.
        for (const char* f : {"photo.jpg", "receipt.pdf", "old.txt"}) {
            sources[f] = readFile(f);
            std::filesystem::remove(f);
        }
    }

    // The stored file of some bytes, relative to the data folder.
    static std::string storedOf(const std::string& bytes, const std::string& ext) {
        // The first two hex digits of the hash name the subfolder: a hash that begins with "ab"
        // gives attachments/ab/ab... with the ending after it.
        const std::string sha = sha256(bytes);
        return "attachments/" + sha.substr(0, 2) + "/" + sha + ext;
    }

    // Every file under a folder, by its path within it.
    static std::map<std::string, std::string> tree(const std::string& folder) {
        // Goes into subfolders, unlike contents(), and so sees the store and the backups too.
        // Empty folders leave no trace in the result.
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file()) out[std::filesystem::relative(e.path(), folder).string()] = readFile(e.path());
        return out;
    }

    static Manifest manifestIn(const std::string& folder) {
        std::string why;
        auto m = readManifest(readFile(folder + "/MANIFEST"), &why);
        EXPECT_TRUE(m) << why;
        return m.value_or(Manifest{});
    }

    // The bytes of each attached file under its first name, from which the tests work out stored
    // paths, sizes and hashes.
    std::map<std::string, std::string> sources;
};

// Three counts must not be confused here: three links, three stored files, and nine entries in the
// MANIFEST.
TEST_F(WithAttachments, ABackupHoldsTheLinksAndEveryStoredFileHardLinked) {
    const Result r = call({"backup", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "backed up to b: 4 items, 3 categories, 3 locations, 2 owners, 3 attachments\n");
    const std::string photo = storedOf(sources["photo.jpg"], ".jpg"), receipt = storedOf(sources["receipt.pdf"], ".pdf"),
                      old = storedOf(sources["old.txt"], ".txt");
    std::map<std::string, std::string> want{{photo, sources["photo.jpg"]},
                                            {receipt, sources["receipt.pdf"]},
                                            {old, sources["old.txt"]}};
    std::map<std::string, std::string> inBackup;
    for (const auto& [path, bytes] : tree("b"))
        if (path.rfind("attachments/", 0) == 0) inBackup[path] = bytes;
    // old.txt is in the backup although no item links it: the whole store is taken, not just what
    // the links name.
    EXPECT_EQ(inBackup, want);
    EXPECT_TRUE(std::filesystem::exists("b/ITEMDOCS.DAT"));
    // The same files as the store's, not copies.
    for (const auto& [path, bytes] : want) {
        struct stat inStore, inB;
        ASSERT_EQ(::stat(path.c_str(), &inStore), 0) << path;
        ASSERT_EQ(::stat(("b/" + path).c_str(), &inB), 0) << path;
        // The same inode number under both paths means one file with two names, so the backup
        // takes no further room for it.
        EXPECT_EQ(inStore.st_ino, inB.st_ino) << path;
    }
    // Each listed with its size and SHA-256, the links with their records.
    const Manifest m = manifestIn("b");
    // Five data files, ITEMDOCS.DAT and three stored files.
    ASSERT_EQ(m.entries.size(), 9u);
    for (const auto& [path, bytes] : want) {
        const ManifestEntry* e = m.find(path);
        ASSERT_TRUE(e) << path;
        // A stored file has no records, which the entry shows as -1, while ITEMDOCS.DAT counts its
        // links.
        EXPECT_EQ(*e, (ManifestEntry{.file = path, .size = bytes.size(), .sha256 = sha256(bytes), .records = -1}));
    }
    ASSERT_TRUE(m.find("ITEMDOCS.DAT"));
    EXPECT_EQ(m.find("ITEMDOCS.DAT")->records, 3);

    const Result v = call({"verify", "b"});
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.out, "ok: 4 items, 3 categories, 3 locations, 2 owners, 3 attachments\n");
    const Result here = call({"verify"});
    EXPECT_EQ(here.status, 0) << here.out << here.err;
    EXPECT_EQ(here.out, v.out);
    EXPECT_EQ(call({"-C", "b", "attachments", "--json"}).out, call({"attachments", "--json"}).out);

    // Made by hand first, since backup refuses a destination whose parent folder is missing.
    std::filesystem::create_directory("backups");
    ASSERT_EQ(call({"backup", "backups/mine"}).status, 0);
    const Result list = call({"backup", "--list"});
    // The columns are as wide as their longest entry, so with one backup the name is followed by
    // just two spaces.
    EXPECT_EQ(list.out, "backups/mine  " + manifestIn("backups/mine").made +
                            "  4 items        3 attachments    by hand    verified\n");
}

// On another file system the attachments are copies, and as good.
TEST_F(WithAttachments, OnAnotherFileSystemTheAttachmentsAreCopied) {
    // Hard links can't cross file systems, so the test needs two different device numbers and is
    // skipped without them.
    struct stat here, shm;
    if (::stat(".", &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no other file system at /dev/shm";
    const std::string dest = "/dev/shm/domustak-backup-" + std::to_string(::getpid());
    // A folder left by an earlier run with the same process number would make the backup refuse
    // the destination.
    std::filesystem::remove_all(dest);
    const Result r = call({"backup", dest});
    ASSERT_EQ(r.status, 0) << r.err;
    const Result v = call({"verify", dest});
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    const std::string photo = storedOf(sources["photo.jpg"], ".jpg");
    EXPECT_EQ(readFile(dest + "/" + photo), sources["photo.jpg"]);
    struct stat copy;
    ASSERT_EQ(::stat((dest + "/" + photo).c_str(), &copy), 0);
    // One link means that the file has no other name anywhere, so it is a true copy.
    EXPECT_EQ(copy.st_nlink, 1u);
    // The MANIFEST, six data files and three stored files.
    EXPECT_EQ(tree(dest).size(), 1 + 6 + 3u);
    std::filesystem::remove_all(dest);
}

// Each way a backup's attachments can be wrong is named by verify, and
// refused by restore, which then changes nothing.
TEST_F(WithAttachments, VerifyNamesEveryAttachmentThatIsNotAsItShouldBe) {
    ASSERT_EQ(call({"backup", "good"}).status, 0);
    const std::string photo = storedOf(sources["photo.jpg"], ".jpg"), receipt = storedOf(sources["receipt.pdf"], ".pdf");
    const std::string photoSha = sha256(sources["photo.jpg"]), receiptSha = sha256(sources["receipt.pdf"]);
    const std::string manifest = readFile("good/MANIFEST");
    // Cuts from the start of the entry to just after its line end. The space after the path makes
    // sure that the whole name is matched. The path has to be in the MANIFEST, or the positions
    // would be meaningless.
    auto withoutLine = [&](const std::string& path) {
        const std::size_t at = manifest.find(path + " ");
        return manifest.substr(0, at) + manifest.substr(manifest.find('\n', at) + 1);
    };
    // A file of the backup written anew, never through the link, which the
    // store shares.
    auto replace = [](const std::string& path, const std::string& bytes) {
        std::filesystem::remove(path);
        writeFile(path, bytes);
    };
    // damage() works on a fresh backup in folder b, and problems is the whole output that verify
    // must give for it.
    struct Case {
        const char* what;
        std::function<void(const std::string& b)> damage;
        std::string problems;
    };
    const std::vector<Case> cases{
        {"a byte of the photo changed",
         [&](const std::string& b) {
             std::string bytes = sources["photo.jpg"];
             // The length stays the same, so this is found by the hash, while the case after it
             // changes the length and is told by the size.
             bytes[10] ^= 1;
             replace(b + "/" + photo, bytes);
         },
         photo + ": its SHA-256 is not the one in the MANIFEST\n"},
        {"the receipt cut short",
         [&](const std::string& b) { replace(b + "/" + receipt, "%PDF"); },
         receipt + ": 4 bytes, and the MANIFEST says " + std::to_string(sources["receipt.pdf"].size()) + "\n"},
        {"the receipt gone",
         [&](const std::string& b) { std::filesystem::remove(b + "/" + receipt); },
         receipt + ": missing\n"},
        {"the receipt gone with its MANIFEST line",
         [&](const std::string& b) {
             // With file and entry both gone, the MANIFEST and the folder agree again. Only the
             // link in ITEMDOCS.DAT still names the file, so this case needs verify to follow the
             // links.
             std::filesystem::remove(b + "/" + receipt);
             writeFile(b + "/MANIFEST", withoutLine(receipt));
         },
         "ITEMDOCS.DAT: item 1, attachment 2 (receipt.pdf) names the file " + receiptSha +
             ", which is not in the backup\n"},
        {"the photo listed under another SHA-256",
         [&](const std::string& b) {
             std::string m = readFile(b + "/MANIFEST");
             // The path itself contains the hash, so the search starts after it. Otherwise the
             // name would be changed and not the SHA-256 field.
             const std::size_t at = m.find(photoSha, m.find(photo) + photo.size());
             m.replace(at, 64, receiptSha);
             writeFile(b + "/MANIFEST", m);
         },
         photo + ": the MANIFEST gives it another SHA-256 than its name\n"},
        {"names that are no stored attachment",
         [&](const std::string& b) {
             // The names are a path out of the store, a file not named by a hash, and an absolute
             // path. Only the one inside attachments/ is called no stored attachment; the others
             // are no data files.
             const std::string sum(64, 'a');
             writeFile(b + "/MANIFEST", manifest + "attachments/../ITEMFILE.DAT 1 " + sum +
                                            " -\nattachments/aa/notes.txt 1 " + sum + " -\n/attachments/x 1 " +
                                            sum + " -\n");
         },
         "MANIFEST names attachments/../ITEMFILE.DAT, which is not a data file\n"
         "MANIFEST names attachments/aa/notes.txt, which is not a stored attachment\n"
         "MANIFEST names /attachments/x, which is not a data file\n"},
    };
    attach::closeLinks();  // as the program leaves the file
    const auto before = tree(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a new copy of the good backup, so no damage carries over into the
        // next.
        std::filesystem::remove_all("b");
        std::filesystem::copy("good", "b", std::filesystem::copy_options::recursive);
        c.damage("b");
        const Result v = call({"verify", "b"});
        EXPECT_EQ(v.status, 1);
        EXPECT_EQ(v.out, c.problems);
        const Result r = call({"restore", "b"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("b does not check out; nothing was restored"), std::string::npos) << r.err;
    }
    std::filesystem::remove_all("b");
    attach::closeLinks();
    auto now = tree(dir.path());
    // Leaves the data folder's own files to compare: good/ is dropped from both sides, and
    // backups/ from the later one.
    std::erase_if(now, [](const auto& kv) { return kv.first.rfind("good/", 0) == 0; });
    std::erase_if(now, [](const auto& kv) { return kv.first.rfind("backups/", 0) == 0; });
    auto was = before;
    std::erase_if(was, [](const auto& kv) { return kv.first.rfind("good/", 0) == 0; });
    EXPECT_EQ(now, was);

    // In the data folder: a stored file damaged, a link's file gone.
    replace(photo, "not the photo");
    std::filesystem::remove(receipt);
    const Result v = call({"verify"});
    EXPECT_EQ(v.status, 1);
    // A damaged file is told once for each link to it, for items 1 and 4, and once more for
    // itself. "not the photo" has 13 bytes, so the links notice the size and the last line the
    // hash.
    EXPECT_EQ(v.out, "ITEMDOCS.DAT: item 1, attachment 1 (photo.jpg) is of 5005 bytes, and its file in attachments/ of 13\n"
                     "ITEMDOCS.DAT: item 1, attachment 2 (receipt.pdf) names the file " +
                         receiptSha +
                         ", which is not in attachments/\n"
                         "ITEMDOCS.DAT: item 4, attachment 1 (photo.jpg) is of 5005 bytes, and its file in "
                         "attachments/ of 13\n" +
                         photo + ": its SHA-256 is not the one in its name\n");
}

// Changes links and store in every way after the backup, then checks that the restore brings back
// the old state and that the later one is kept whole in replaced-*.
TEST_F(WithAttachments, RestoreBringsBackTheAttachmentsAndKeepsThoseItReplaced) {
    ASSERT_EQ(call({"backup", "b"}).status, 0);
    const std::string atBackup = call({"attachments", "--json"}).out;
    const auto storeAtBackup = tree("attachments");
    // Afterwards: a new file, a link removed and the unlinked ones pruned.
    writeFile("manual.pdf", "%PDF-1.4 the manual");
    ASSERT_EQ(call({"attach", "2", "manual.pdf"}).status, 0);
    ASSERT_EQ(call({"detach", "1", "2"}).status, 0);
    // Moves the receipt, which has just lost its only link, and old.txt, which had none, into an
    // unlinked-* folder inside attachments/.
    ASSERT_EQ(call({"prune"}).status, 0);
    const std::string afterwards = call({"attachments", "--json"}).out;
    // Without a real difference between the two states, the comparisons after the restore would
    // prove nothing.
    ASSERT_NE(afterwards, atBackup);
    const auto storeAfterwards = tree("attachments");
    const std::string linksAfterwards = call({"attachments", "--json"}).out;

    const Result r = call({"restore", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string replaced;
    for (const std::string& n : listing(dir.path()))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    ASSERT_FALSE(replaced.empty());
    EXPECT_EQ(r.out, "restored from b: 4 items, 3 categories, 3 locations, 2 owners, 3 attachments; the files it "
                     "replaced are in " +
                         replaced + "/\n");
    EXPECT_EQ(call({"attachments", "--json"}).out, atBackup);
    // Compares the whole tree: the manual and the unlinked-* folder are gone, and old.txt is back
    // in its place even though no item links it.
    EXPECT_EQ(tree("attachments"), storeAtBackup);
    // The name under which the attachments are staged during a restore must be gone once it is
    // done.
    EXPECT_FALSE(std::filesystem::exists(std::string(backup::kStagedAttachments)));
    // Nothing lost: the store as it was, unlinked-*/ with it, and its links.
    EXPECT_EQ(tree(replaced + "/attachments"), storeAfterwards);
    // The links moved along with their store, so the folder set aside can still list its
    // attachments by itself.
    EXPECT_EQ(runProgram({"-C", replaced, "attachments", "--json"}, dir.path()).out, linksAfterwards);
    const Result v = call({"verify"});
    EXPECT_EQ(v.status, 0) << v.out;
    ASSERT_EQ(call({"extract", "1", "1", "-o", "out.jpg"}).status, 0);
    EXPECT_EQ(readFile("out.jpg"), sources["photo.jpg"]);
}

// A backup made before any attachment (the five files alone) still
// verifies and restores; the folder it restores has no attachments then,
// and those it had are kept in replaced-*/.
TEST_F(BackupTest, ABackupWithoutAttachmentsRestoresAFolderWithoutThem) {
    // Made before the first attach, so it holds neither ITEMDOCS.DAT nor attachments/.
    ASSERT_EQ(call({"backup", "five"}).status, 0);
    writeFile("photo.jpg", "a photo");
    ASSERT_EQ(call({"attach", "1", "photo.jpg"}).status, 0);
    const std::string links = call({"attachments"}).out;
    const Result v = call({"verify", "five"});
    EXPECT_EQ(v.status, 0) << v.out;
    EXPECT_EQ(v.out, "ok: 4 items, 3 categories, 3 locations, 2 owners\n");
    const Result r = call({"restore", "five"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Links and store must go together with the rest: links left behind would belong to items of
    // another time.
    EXPECT_FALSE(std::filesystem::exists("ITEMDOCS.DAT"));
    EXPECT_FALSE(std::filesystem::exists("attachments"));
    std::string replaced;
    for (const std::string& n : listing(dir.path()))
        if (n.rfind("replaced-", 0) == 0) replaced = n;
    ASSERT_FALSE(replaced.empty());
    std::set<std::string> want = kFiveFiles;
    want.insert({"ITEMDOCS.DAT", "attachments"});
    EXPECT_EQ(listing(replaced), want);
    EXPECT_EQ(runProgram({"-C", replaced, "attachments"}, dir.path()).out, links);
    const std::string sha = sha256("a photo");
    EXPECT_EQ(readFile(replaced + "/attachments/" + sha.substr(0, 2) + "/" + sha + ".jpg"), "a photo");
    // A folder without ITEMDOCS.DAT is a normal state, not an error.
    EXPECT_EQ(call({"attachments"}).status, 0);
}

// The automatic backups carry the attachments too; an old one that goes
// takes its folders of attachments with it, and never the store's files.
TEST_F(WithAttachments, AutomaticBackupsCarryTheAttachmentsAndGoWhole) {
    for (KeyedFile* f : dataFiles()) f->OPEN();
    // Two more than are kept, so the dropping of old backups takes place while their files are
    // still linked to the store.
    for (std::size_t i = 0; i < backup::kAutomaticKept + 2; ++i) ASSERT_EQ(backup::automaticBackup("test"), std::nullopt);
    closeDataFiles();
    const std::set<std::string> kept = listing("backups");
    EXPECT_EQ(kept.size(), backup::kAutomaticKept);
    for (const std::string& name : kept) {
        const Result v = call({"verify", "backups/" + name});
        EXPECT_EQ(v.status, 0) << name << v.out;
        EXPECT_EQ(v.out, "ok: 4 items, 3 categories, 3 locations, 2 owners, 3 attachments\n");
    }
    // The store's files are linked from it and the ten backups alone.
    struct stat st;
    ASSERT_EQ(::stat(storedOf(sources["photo.jpg"], ".jpg").c_str(), &st), 0);
    // The store's own name and one in each kept backup. Every backup that goes must give up its
    // links, or the count would stay higher.
    EXPECT_EQ(st.st_nlink, 1 + backup::kAutomaticKept);
    // Removing a backup takes away its names for the files, and the three in the store stay.
    EXPECT_EQ(tree("attachments").size(), 3u);
}

}  // namespace
}  // namespace dk::cli::testing
