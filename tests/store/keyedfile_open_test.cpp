// SPDX-License-Identifier: MIT
// The keyed-file service: opening, creating and rebuilding, and every way
// a file can be unusable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYNAME;
using testing_support::kThings;
using testing_support::RawDb;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::ThingBuffer;
using testing_support::writeFile;

// The tests go behind the service's back by this relative name, so it has to be the file that
// kThings makes, and the working directory has to be the test's own.
constexpr const char* kName = "THINGS.DAT";

// One record buffer serves one service object: ADD stores what the buffer holds and NEXT fills it.
// An open file is held exclusively, so whatever goes through RawDb or rewrites the bytes has to
// wait for CLOSE.
class OpenTest : public testing::Test {
protected:
    // A file of n records named r001... (in reverse record order, so that
    // key order and record order differ), then closed.
    void makeFile(int n = 40) {
        // CREATE leaves the file open, so the adds can follow at once; with n = 0 a valid file
        // without records remains. A failed ASSERT returns from this helper only, and the calling
        // test goes on.
        file.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        // With n = 40, r040 lands at position 1 and r001 at position 40, so position 7 holds r034.
        for (int i = n; i >= 1; --i) {
            CLEAR(file);
            char name[16];
            std::snprintf(name, sizeof name, "r%03d", i);
            buf.NAME = name;
            buf.NUM = i;
            buf.NOTE = std::string("note ") + name;
            file.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        file.CLOSE();
    }
    // The names in BYNAME order, read through the service.
    std::vector<std::string> namesInKeyOrder() {
        std::vector<std::string> out;
        // SET goes to the start of the key and NEXT loads one record at a time. A read error ends
        // the loop early, so the caller sees it as a list that is too short. Names are clipped to
        // compare equal to the unpadded ones of expectedNames.
        file.SET(BYNAME);
        while (!file.EOF_()) {
            file.NEXT();
            if (ERRORCODE()) break;
            out.push_back(buf.NAME.clip());
        }
        return out;
    }
    // Three digits with leading zeros make text order and number order the same. That holds up to
    // 999: r1000 would sort before r101.
    static std::vector<std::string> expectedNames(int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "r%03d", i);
            out.push_back(name);
        }
        return out;
    }
    // This is a second connection, so the service must have closed the file first. SQLite answers
    // with the single row "ok" when the pages are sound and every index agrees with its table.
    std::string integrity() {
        RawDb db(kName);
        return db.value("PRAGMA integrity_check");
    }

    // The order matters: members are destroyed from the last to the first, so the file goes while
    // its buffer and its directory still exist.
    TestDir dir;
    ThingBuffer buf;
    KeyedFile file{kThings, &buf.record(), buf.NOTE.data()};
};

TEST_F(OpenTest, MissingFileSays2AndNothingIsMade) {
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), err::FileNotFound);
    EXPECT_EQ(ERROR(), "FILE NOT FOUND");
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // BUILD needs an existing file as well: it must neither create one nor leave a scratch file in
    // the directory.
    file.BUILD();
    EXPECT_EQ(ERRORCODE(), err::FileNotFound);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(OpenTest, CreateMakesTheSchemaAndNeverOverwrites) {
    file.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.RECORDS(), 0);
    CLEAR(file);
    buf.NAME = "kept";
    file.ADD();
    // A second CREATE meets two different refusals: AlreadyOpen while this object has the file
    // open, FileExists once it is closed. The record added before both must still be there at the
    // end.
    file.CREATE();
    EXPECT_EQ(ERRORCODE(), err::AlreadyOpen);
    file.CLOSE();
    file.CREATE();
    EXPECT_EQ(ERRORCODE(), err::FileExists);
    EXPECT_FALSE(file.isOpen());

    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{kName});  // no scratch file, no journal left behind

    RawDb db(kName);
    // Rows of sqlite_master in rowid order come in the order of creation, so this compares the
    // sequence of the statements as well as their text.
    std::vector<std::string> want = KeyedFile::schemaSql(kThings);
    std::vector<std::string> have = db.rows("SELECT sql FROM sqlite_master ORDER BY rowid");
    EXPECT_EQ(have, want);
    EXPECT_EQ(db.value("SELECT name FROM things"), "kept");
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
}

// A copy of the program killed while the file was open leaves its
// write-ahead log beside it; if the data file alone is then deleted, the
// new empty file must not take the old log for its own.
TEST_F(OpenTest, ANewFileIsNotMadeOfWhatADeletedOneLeftBehind) {
    // The fork comes before the parent opens anything, so no SQLite connection is carried across
    // it. In the child, _exit skips the destructors; a normal close would write the log into the
    // data file and remove it, and there would be nothing left to test.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        makeFile(0);
        file.OPEN();
        for (int i = 1; i <= 30; ++i) {
            CLEAR(file);
            buf.NAME = "old " + std::to_string(i);
            buf.NUM = i;
            file.ADD();
        }
        _exit(ERRORCODE() == 0 ? 0 : 1);  // killed, as it were: nothing closed
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string wal = std::string(kName) + "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    // An empty log would prove nothing: only with old records in it could the new file wrongly
    // take them up.
    ASSERT_GT(std::filesystem::file_size(wal), 0u);
    std::filesystem::remove(kName);

    file.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(file.RECORDS(), 0);
    CLEAR(file);
    buf.NAME = "new";
    file.ADD();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    file.CLOSE();
    RawDb db(kName);
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.rows("SELECT name FROM things"), std::vector<std::string>{"new"});
    EXPECT_EQ(db.rows("SELECT sql FROM sqlite_master ORDER BY rowid"), KeyedFile::schemaSql(kThings));
}

TEST_F(OpenTest, OpenSetsJournalAndSyncAndHoldsTheFile) {
    makeFile(3);
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    sqlite3* h = file.handle();
    // synchronous and locking_mode belong to a connection, not to the file, so they are asked on
    // the service's own handle; a RawDb would report its own settings. In SQLite's numbering a
    // synchronous value of 2 is FULL, which syncs the log at each commit.
    auto pragma = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a string first.
        std::string v = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        return v;
    };
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "2");
    EXPECT_EQ(pragma("PRAGMA locking_mode"), "exclusive");

    // A second copy of the program: in this process and in another.
    ThingBuffer other;
    KeyedFile second(kThings, &other.record(), other.NOTE.data());
    second.OPEN();
    // ERRORCODE() is not tied to an object: here it tells of the open of second, although file is
    // the one that is open. Read it before the next call on either.
    EXPECT_EQ(ERRORCODE(), err::FileInUse);
    EXPECT_EQ(ERROR(), "FILE IS IN USE BY ANOTHER PROGRAM");
    EXPECT_FALSE(second.isOpen());
    // The child inherits a copy of the open file object and must leave it alone. It uses second
    // only and ends with _exit, so that no destructor closes the parent's connection from the
    // wrong process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        second.OPEN();
        _exit(ERRORCODE() == err::FileInUse ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    file.CLOSE();
    // The same object that was refused twice now succeeds, which shows that the hold ends with
    // CLOSE and that a refused open leaves nothing behind to block the next one.
    second.OPEN();
    EXPECT_EQ(ERRORCODE(), 0);
}

TEST_F(OpenTest, ReadOnlyFileIsRefusedClearly) {
    makeFile(3);
    ASSERT_EQ(::chmod(kName, 0444), 0);
    // The directory is opened to other users, so that the refusal comes from the file's own mode
    // and not from a path the ordinary user cannot enter.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Root may write anything: the open is tried as an ordinary user.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // do it. The change cannot be undone, hence the child process. Status 3 marks a failed
        // switch of user, status 1 a wrong answer from OPEN.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
        file.OPEN();
        _exit(ERRORCODE() == err::AccessDenied && ERROR() == "ACCESS DENIED" && !file.isOpen() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(kName, 0644);
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(OpenTest, DiskFullWritesNothing) {
    makeFile(3);
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0);
    // No more pages than the file has now: the next page needed is "no room".
    ASSERT_EQ(sqlite3_exec(file.handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    int failures = 0;
    // Pages already in the file have room left, so several adds may succeed before one needs a new
    // page. The loop stops at the first failure; 200 is only a bound, and reaching it without a
    // failure is caught by the ASSERT after the loop.
    for (int i = 0; i < 200 && failures == 0; ++i) {
        CLEAR(file);
        buf.NAME = "more";
        buf.NUM = 100 + i;
        buf.NOTE = std::string(20, 'n');
        long before = file.RECORDS();
        file.ADD();
        if (ERRORCODE()) {
            ++failures;
            EXPECT_EQ(ERRORCODE(), err::DiskFull);
            EXPECT_EQ(ERROR(), "DISK FULL");
            // An add touches the record, its keys and its memo, and any of them may be the one
            // that finds no room. The unchanged count shows that the record did not stay behind
            // without the rest.
            EXPECT_EQ(file.RECORDS(), before);
        }
    }
    ASSERT_EQ(failures, 1);
    file.CLOSE();
    EXPECT_EQ(integrity(), "ok");
    // The page limit belonged to the closed connection, so this open is under no such limit.
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
}

// ---- Unusable files ------------------------------------------------------

// Overwrites page n (1-based) of the closed file with a pattern.
void garblePage(int n) {
    // Page n starts at byte (n - 1) * 4096: page 3 covers bytes 8192 to 12287. The pattern begins
    // with 0x5A, which is no b-tree page type in SQLite, so the page is found corrupt as soon as
    // it is read as one.
    std::string bytes = readFile(kName);
    const std::size_t size = 4096, at = std::size_t(n - 1) * size;
    ASSERT_LE(at + size, bytes.size());
    for (std::size_t i = 0; i < size; ++i) bytes[at + i] = char(0x5A ^ (i * 7));
    writeFile(kName, bytes);
}
// Looked up anew each time, since the page depends on how the file was built. The connection
// closes on return, before garblePage rewrites the file. An answer that is not a number makes stoi
// throw and fails the test.
int rootPage(const char* object) {
    RawDb db(kName);
    return std::stoi(db.value(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + object + "'"));
}

// The code also steers the test: after RebuildKeys it goes on to BUILD and checks the repaired
// file, after any other it ends with the refused open.
struct Damage {
    const char* what;
    std::function<void()> tamper;  // on the closed file of 40 records
    int code;                      // what OPEN says
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

// OpenTest is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Unusable : public OpenTest, public testing::WithParamInterface<Damage> {};

TEST_P(Unusable, OpenSaysWhyAndBuildRepairsOnlyTheKeys) {
    makeFile();
    GetParam().tamper();
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), GetParam().code) << ERROR();
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(std::string(ERROR()).empty());
    if (GetParam().code != err::RebuildKeys) return;

    file.BUILD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_TRUE(file.isOpen());
    // Record order would give r040 first, so r001 to r040 can only come from a working name index.
    EXPECT_EQ(namesInKeyOrder(), expectedNames(40));
    file.CLOSE();
    EXPECT_EQ(integrity(), "ok");
    // The second open runs the service's own checks over the repaired file. They see more than
    // integrity_check, which does not know that name_key has to match name.
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(file.RECORDS(), 40);
    // The free positions came back with the rebuild.
    file.GET(7);
    file.DELETE();
    CLEAR(file);
    buf.NUM = 99;
    file.ADD();
    // Without a working free-slot table the record would go after the last one, to position 41.
    EXPECT_EQ(file.POINTER(), 7);
}

// This must equal the statement in schemaSql to the letter. The tampering stores it over an index
// built in another column order, so that the definition looks right and only the entries are
// wrong; with a different text OPEN would already stop at the definition, and the check of the
// entries would go untested.
const std::string kOurIndex = "CREATE INDEX things_byname ON things (name_key, room_key, pos)";
// The same device for a totals index, used by the sampled cases: the index is really built with
// num, room, cost at its end instead of cost, room, num.
const std::string kOurTotal = "CREATE INDEX things_total_byname ON things (name_key, bought, cost, room, num)";

// The codes follow from what can be made again. Indexes, key columns and free positions derive
// from the records, so their loss asks for a rebuild; records and notes do not, so theirs is
// final. The test names come from the index, so a case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, Unusable,
    testing::Values(
        Damage{"not a database", [] { writeFile(kName, std::string(8192, '\x7F')); }, err::NotADataFile},
        Damage{"empty", [] { writeFile(kName, ""); }, err::NotADataFile},
        Damage{"another program's database",
               [] {
                   // Emptying the file first lets SQLite start a new database in it; in the old
                   // one the table things already exists and the CREATE would fail.
                   writeFile(kName, "");
                   RawDb(kName).exec("CREATE TABLE things (pos INTEGER PRIMARY KEY, name TEXT)");
               },
               err::NotADataFile},
        Damage{"ours without its records table", [] { RawDb(kName).exec("DROP TABLE things"); }, err::NotADataFile},
        Damage{"a trigger in it",
               [] { RawDb(kName).exec("CREATE TRIGGER t AFTER INSERT ON things BEGIN SELECT 1; END"); },
               err::NotADataFile},
        Damage{"records of another layout", [] { RawDb(kName).exec("ALTER TABLE things ADD COLUMN extra TEXT"); },
               err::LayoutDiffers},
        Damage{"another layout version", [] { RawDb(kName).exec("PRAGMA user_version = 2"); }, err::LayoutDiffers},
        Damage{"memo table missing", [] { RawDb(kName).exec("DROP TABLE memo"); }, err::MemoNotFound},
        Damage{"records page garbled", [] { garblePage(rootPage("things")); }, err::Damaged},
        Damage{"free-slot table missing", [] { RawDb(kName).exec("DROP TABLE freeslot"); }, err::RebuildKeys},
        Damage{"an index missing", [] { RawDb(kName).exec("DROP INDEX things_byname"); }, err::RebuildKeys},
        Damage{"an index made differently",
               [] { RawDb(kName).exec("DROP INDEX things_bydate; CREATE INDEX things_bydate ON things (bought)"); },
               err::RebuildKeys},
        Damage{"index entries that disagree with the records",
               [] {
                   RawDb db(kName);
                   db.exec("DROP INDEX things_byname; CREATE INDEX things_byname ON things (room_key, name_key, pos)");
                   // The setting lasts only as long as this connection, so the update has to go
                   // through the same RawDb; a fresh one would be refused the write to
                   // sqlite_master.
                   db.exec("PRAGMA writable_schema = ON");
                   EXPECT_EQ(db.run("UPDATE sqlite_master SET sql = ?1 WHERE name = 'things_byname'", {kOurIndex}), "");
               },
               err::RebuildKeys},
        Damage{
            "a key column that disagrees with its field",
            [] { RawDb(kName).exec("UPDATE things SET name = 'r001', name_key = 'R000      ' WHERE name = 'r001'"); },
            err::RebuildKeys},
        Damage{"an index page garbled", [] { garblePage(rootPage("things_byname")); }, err::RebuildKeys},
        Damage{"a total's index made differently",
               [] {
                   // The index is sound in itself and integrity_check would pass it; only
                   // comparing its definition with the expected one shows that the columns are in
                   // the wrong order.
                   RawDb(kName).exec(
                       "DROP INDEX things_total_bydate; "
                       "CREATE INDEX things_total_bydate ON things (cost, bought)");
               },
               err::RebuildKeys},
        Damage{"a total's index page garbled", [] { garblePage(rootPage("things_total_byname")); }, err::RebuildKeys},
        // The free positions are made again from the gaps in the positions.
        Damage{"free-slot table page garbled", [] { garblePage(rootPage("freeslot")); }, err::RebuildKeys},
        // The notes are part of the records: nothing can make them again.
        Damage{"memo page garbled", [] { garblePage(rootPage("memo")); }, err::Damaged}),
    [](const testing::TestParamInfo<Damage>& info) { return "Case" + std::to_string(info.index); });

// A file whose full check would cost far more than the check may at open
// (40,960 records: some twenty times the budget) is checked by sampling: the
// free-slot table, the ends of every index, and some records, the first
// among them, with their memo.
struct BigDamage {
    const char* what;
    std::string sql;  // run on the closed file ("" leaves it sound)
    int code;
    // Null leaves the pages alone. The page is looked up after the SQL has run, since that may
    // move the object.
    const char* garbled = nullptr;  // the object whose first page is then garbled
};
void PrintTo(const BigDamage& d, std::ostream* os) { *os << d.what; }

class BigFile : public OpenTest, public testing::WithParamInterface<BigDamage> {};

TEST_P(BigFile, SamplingFindsWhatTheFullCheckWouldHave) {
    makeFile(10);
    {
        RawDb db(kName);
        // Doubled twelve times in one go: 40,960 records with their keys.
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(
                db.exec("INSERT INTO things (name, room, bought, cost, num, name_key, room_key) "
                        "SELECT name, room, bought, cost, num + (SELECT max(num) FROM things), name_key, room_key "
                        "FROM things ORDER BY pos"),
                "");
        // This guards the premise: a file that stayed small would be checked in full, and the
        // sampling would never be tried.
        ASSERT_GT(std::stol(db.value("PRAGMA page_count")), 512);
        if (!GetParam().sql.empty()) {
            db.exec("PRAGMA writable_schema = ON");
            ASSERT_EQ(db.exec(GetParam().sql), "");
        }
    }
    // This waits until the raw connection has closed, so that nothing it still had to write can
    // cover the garbled page.
    if (GetParam().garbled) garblePage(rootPage(GetParam().garbled));
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), GetParam().code) << ERROR();
    if (GetParam().code == 0) return;
    file.BUILD();
    if (GetParam().code == err::Damaged) {
        EXPECT_EQ(ERRORCODE(), err::Damaged);  // no rebuild makes the notes again
        EXPECT_FALSE(file.isOpen());
        return;
    }
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    // The count shows that the rebuild made the keys again without losing a record: 10 doubled
    // twelve times is 40,960.
    EXPECT_EQ(file.RECORDS(), 40960);
    file.CLOSE();
    EXPECT_EQ(integrity(), "ok");
    file.OPEN();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
}

// Each fault sits where the sample is bound to look. The wrong key column is in position 1 because
// the first record is always read; in one further on, it could be missed.
INSTANTIATE_TEST_SUITE_P(
    Sampled, BigFile,
    testing::Values(BigDamage{"sound", "", 0},
                    BigDamage{
                        "index entries that disagree with the records",
                        "DROP INDEX things_byname; CREATE INDEX things_byname ON things (room_key, name_key, pos); "
                        "UPDATE sqlite_master SET sql = '" +
                            kOurIndex + "' WHERE name = 'things_byname'",
                        err::RebuildKeys},
                    BigDamage{"a key column of the first record that disagrees with its field",
                              "UPDATE things SET name_key = 'X         ' WHERE pos = 1", err::RebuildKeys},
                    BigDamage{"an index missing", "DROP INDEX things_bydate", err::RebuildKeys},
                    BigDamage{"a total's index entries that disagree with the records",
                              "DROP INDEX things_total_byname; "
                              "CREATE INDEX things_total_byname ON things (name_key, bought, num, room, cost); "
                              "UPDATE sqlite_master SET sql = '" +
                                  kOurTotal + "' WHERE name = 'things_total_byname'",
                              err::RebuildKeys},
                    BigDamage{"free-slot table page garbled", "", err::RebuildKeys, "freeslot"},
                    BigDamage{"memo page garbled", "", err::Damaged, "memo"}),
    CaseName());

// A file the previous version made has no indexes for the totals: its
// first open makes them from the records, and later opens find them made.
TEST_F(OpenTest, AFileWithoutTheTotalsIndexesGetsThemAtItsFirstOpen) {
    FileDef previous = kThings;
    previous.totals.clear();
    {
        ThingBuffer old;
        // There is no CLOSE here: the end of the block destroys made, and that has to release the
        // file before schema() and OPEN reach for it.
        KeyedFile made(previous, &old.record(), old.NOTE.data());
        made.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        for (int i = 1; i <= 30; ++i) {
            CLEAR(made);
            old.NAME = i % 2 ? "odd" : "even";
            old.BOUGHT = 100 + i;
            old.COST = Money(i);
            old.NUM = i;
            made.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
    }
    auto schema = [] {
        // The root page is part of each row, so an index dropped and built again elsewhere in the
        // file shows up even when its SQL is the same.
        RawDb db(kName);
        return db.rows("SELECT name || ' ' || rootpage || ' ' || sql FROM sqlite_master ORDER BY name");
    };
    const std::vector<std::string> before = schema();
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    CLEAR(file);
    // The records hold "odd" in small letters: the group is found by its key, which ignores case.
    buf.NAME = "ODD";
    // Dates 105 to 120 are records 5 to 20, and the odd ones among them cost 5, 7 and so on to 19
    // cents, 96 in all. The sum is asked right after the first open, so the new indexes must
    // already hold the old records.
    EXPECT_EQ(file.SUM({.of = &buf.COST, .over = &buf.BOUGHT, .from = 105, .to = 120, .group = &BYNAME}).cents,
              5 + 7 + 9 + 11 + 13 + 15 + 17 + 19);
    file.CLOSE();

    const std::vector<std::string> made = schema();
    EXPECT_EQ(made.size(), before.size() + 2);
    std::vector<std::string> sql = RawDb(kName).rows("SELECT sql FROM sqlite_master ORDER BY sql");
    std::vector<std::string> want = KeyedFile::schemaSql(kThings);
    // Both lists are sorted because indexes added later need not stand where a new file has them.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sql, want);
    EXPECT_EQ(integrity(), "ok");
    EXPECT_EQ(RawDb(kName).value("PRAGMA user_version"), "1");  // the records are laid out as before
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    file.CLOSE();
    // The second open must find nothing to do: the same objects on the same root pages.
    EXPECT_EQ(schema(), made);
}

TEST_F(OpenTest, ACutShortFileIsDamagedNotACrash) {
    makeFile(400);
    const std::string bytes = readFile(kName);
    ASSERT_GT(bytes.size(), 8u * 4096);
    // Every round cuts the full copy taken above, not the remains of the round before. The cuts
    // lose the last page, lose half the file, keep one page, and keep just the 100 bytes of
    // SQLite's file header. With more than eight pages, half is still over four, so the four sizes
    // stay distinct.
    for (std::size_t keep : {bytes.size() - 4096, bytes.size() / 2, std::size_t(4096), std::size_t(100)}) {
        writeFile(kName, bytes.substr(0, keep));
        file.OPEN();
        EXPECT_EQ(ERRORCODE(), err::Damaged) << keep;
        EXPECT_EQ(ERROR(), "FILE IS DAMAGED");
        EXPECT_FALSE(file.isOpen());
        file.BUILD();  // the records themselves are gone: no repair
        EXPECT_EQ(ERRORCODE(), err::Damaged) << keep;
        EXPECT_FALSE(file.isOpen());
    }
}

TEST(FileErrors, EveryCodeHasOneClearText) {
    std::set<int> codes;
    for (const ErrorEntry& e : errorTable()) {
        // insert reports false in second when the code is already in the set, so a number used
        // twice in the table fails here.
        EXPECT_TRUE(codes.insert(e.code).second) << e.code;
        EXPECT_GT(std::string(e.text).size(), 3u) << e.code;
        EXPECT_STREQ(errorText(e.code), e.text);
    }
    // Numbers and texts are written out instead of taken from the table, so that a change to
    // either is noticed.
    EXPECT_STREQ(errorText(2), "FILE NOT FOUND");
    EXPECT_STREQ(errorText(40), "CREATES DUPLICATE KEY");
    EXPECT_STREQ(errorText(46), "KEY FILE MUST BE REBUILT");
    EXPECT_STREQ(errorText(73), "MEMO FILE NOT FOUND");
    EXPECT_STREQ(errorText(0), "");
    // This code has no fixed text of its own: the detail passed in is put after "FILE ERROR: ".
    setError(err::Other, "disk I/O error");
    EXPECT_EQ(ERROR(), "FILE ERROR: disk I/O error");
    clearError();
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(ERROR(), "");
}

}  // namespace
}  // namespace dk
