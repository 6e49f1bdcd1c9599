// SPDX-License-Identifier: MIT
// Every write of the keyed-file service with the file system failing
// under it, at each call it makes in turn (support/faultsweep.h): adding,
// changing and deleting a record, its memo, creating a file, rebuilding
// its keys and rewriting a damaged one. Each run ends in DISK ERROR or
// DISK FULL and leaves the file as it was or as the write makes it.
#include <gtest/gtest.h>

#include <filesystem>

#include <sqlite3.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <tuple>

#include "base/fileerrors.h"
#include "case_name.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"
#include "support/faultsweep.h"

namespace dk {
namespace {

using testing_support::kThings;
using testing_support::RawDb;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::ThingBuffer;
using testing_support::writeFile;

struct Things {
    ThingBuffer b;
    KeyedFile f{kThings, &b.record(), b.NOTE.data()};

    void fill(const std::string& name, std::int32_t num, const std::string& note) {
        CLEAR(f);
        b.NAME = name;
        b.ROOM = num % 2 ? "den" : "attic";
        b.BOUGHT = Day(num * 100);
        b.COST = Money(num * 1234);
        b.NUM = num;
        b.NOTE = note;
    }
    // A closed file of n records with memos, then those positions deleted.
    void make(int n, std::initializer_list<long> deleted) {
        f.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        for (int i = 1; i <= n; ++i) {
            fill("thing " + std::to_string(i), i, "note of " + std::to_string(i));
            f.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        for (long pos : deleted) {
            f.GET(pos);
            f.DELETE();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        f.CLOSE();
    }
    // Open, with that record current, and nothing of the file in memory:
    // the write reads what it needs.
    void open(long current = 0) {
        f.OPEN();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        if (current) {
            f.GET(current);
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        sqlite3_db_release_memory(f.handle());
    }
};

// Overwrites page n (1-based) of the closed file with a pattern.
void garblePage(const std::string& name, long page) {
    std::string bytes = readFile(name);
    const std::size_t size = 4096, at = std::size_t(page - 1) * size;
    ASSERT_LE(at + size, bytes.size());
    for (std::size_t i = 0; i < size; ++i) bytes[at + i] = char(0x5A ^ (i * 7));
    writeFile(name, bytes);
}

struct PathCase {
    const char* name;
    void (*make)(Things&);     // the file the path starts from
    void (*prepare)(Things&);  // opened and positioned, or left closed
    void (*run)(Things&);      // the write; ERRORCODE() and ERROR() tell how it went
    bool repairs = false;      // the file starts out needing its keys rebuilt
    bool silent = false;       // the write cannot report a failure
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

void makeTwentyFourWithTwoDeleted(Things& t) { t.make(24, {5, 9}); }
void openAtSeven(Things& t) { t.open(7); }
// An index page garbled: the index cannot even be dropped, so the rebuild
// strikes it from the schema, and its page, now of nothing, makes the
// check after the rebuild call for the file to be rewritten whole.
void makeDamaged(Things& t) {
    t.make(24, {5, 9});
    const std::string root =
        RawDb("THINGS.DAT").value("SELECT rootpage FROM sqlite_master WHERE name = 'things_byname'");
    garblePage("THINGS.DAT", std::stol(root));
}

const PathCase kPaths[] = {
    {.name = "add into a deleted record's position",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = [](Things& t) { t.open(); },
     .run =
         [](Things& t) {
             t.fill("new thing", 100, "a new note");
             t.f.ADD();
         }},
    {.name = "add after the last record",
     .make = [](Things& t) { t.make(24, {}); },
     .prepare = [](Things& t) { t.open(); },
     .run =
         [](Things& t) {
             t.fill("new thing", 100, "a new note");
             t.f.ADD();
         }},
    {.name = "add without a memo",
     .make = [](Things& t) { t.make(24, {}); },
     .prepare = [](Things& t) { t.open(); },
     .run =
         [](Things& t) {
             t.fill("new thing", 100, "");
             t.f.ADD();
         }},
    {.name = "change every key and the memo",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = openAtSeven,
     .run =
         [](Things& t) {
             t.fill("changed", 77, "a changed note");
             t.f.PUT();
         }},
    {.name = "change the memo alone",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = openAtSeven,
     .run =
         [](Things& t) {
             t.b.NOTE = "only the note changes";
             t.f.PUT();
         }},
    {.name = "blank the memo",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = openAtSeven,
     .run =
         [](Things& t) {
             t.b.NOTE = "";
             t.f.PUT();
         }},
    {.name = "delete",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = openAtSeven,
     .run = [](Things& t) { t.f.DELETE(); }},
    // Several writes as one transaction, as the companion command's import
    // makes them: all of them or none.
    {.name = "several adds as one transaction",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare = [](Things& t) { t.open(); },
     .run =
         [](Things& t) {
             t.f.BEGIN();
             for (int i = 0; i < 3 && ERRORCODE() == 0; ++i) {
                 t.fill("batch thing " + std::to_string(i), 200 + i, i == 1 ? "" : "a batch note");
                 t.f.ADD();
             }
             if (ERRORCODE() == 0) return t.f.COMMIT();
             const int code = ERRORCODE();
             t.f.ROLLBACK();
             setError(code);
         }},
    {.name = "create", .make = [](Things&) {}, .prepare = [](Things&) {}, .run = [](Things& t) { t.f.CREATE(); }},
    {.name = "rebuild the keys",
     .make =
         [](Things& t) {
             t.make(24, {5, 9});
             RawDb("THINGS.DAT").exec("DROP INDEX things_byname; DROP TABLE freeslot");
         },
     .prepare = [](Things&) {},
     .run = [](Things& t) { t.f.BUILD(); },
     .repairs = true},
    {.name = "rewrite a damaged file",
     .make = makeDamaged,
     .prepare = [](Things&) {},
     .run = [](Things& t) { t.f.BUILD(); },
     .repairs = true},
    // The close at the program's end writes the log into the file; what it
    // fails to write is played in again at the next open.
    {.name = "close with records in the log",
     .make = makeTwentyFourWithTwoDeleted,
     .prepare =
         [](Things& t) {
             t.open(7);
             t.f.DELETE();
             t.fill("in the log", 300, "a note in the log");
             t.f.ADD();
             ASSERT_EQ(ERRORCODE(), 0) << ERROR();
         },
     .run = [](Things& t) { t.f.CLOSE(); },
     .silent = true},
    // After the rewrite the file is shorter: the close cuts it to its size.
    {.name = "close after a rewrite",
     .make = makeDamaged,
     .prepare =
         [](Things& t) {
             t.f.BUILD();
             ASSERT_EQ(ERRORCODE(), 0) << ERROR();
         },
     .run = [](Things& t) { t.f.CLOSE(); },
     .repairs = true,
     .silent = true},
};

class WriteFaults : public testing::TestWithParam<PathCase> {
protected:
    TestDir dir;
    Things t;
};

TEST_P(WriteFaults, EveryFaultPointEndsInTheErrorAndASoundFile) {
    const PathCase& c = GetParam();
    faultvfs::WritePath path{
        .name = c.name,
        .files = {&t.f},
        .makeFiles = [&] { c.make(t); },
        .prepare = [&] { c.prepare(t); },
        .run =
            [&] {
                c.run(t);
                return ERROR();
            },
        .says = [](int code) { return std::vector<std::string>{errorText(code)}; },
        // A further record, on the file the program goes on with.
        .goOn =
            [&] {
                t.fill("after the fault", 500, "written after");
                const long before = t.f.RECORDS();
                t.f.ADD();
                EXPECT_EQ(ERRORCODE(), 0) << ERROR();
                EXPECT_EQ(t.f.RECORDS(), before + 1);
            },
        .repairs = c.repairs,
        .silent = c.silent,
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Paths, WriteFaults, testing::ValuesIn(kPaths), CaseName());

// Opening, at each of its reads failing once and failing from then on: a
// file the file system cannot read is a disk error, never a file whose keys
// must be rebuilt or that is damaged (SQLite's check lists a page it could
// not read among its findings).
TEST(OpenFaults, AnUnreadablePageIsADiskErrorNotDamage) {
    TestDir dir;
    Things t;
    t.make(24, {5, 9});
    faultvfs::install();
    faultvfs::arm({faultvfs::Call::Read, 0, SQLITE_OK});
    t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    t.f.CLOSE();
    const long reads = faultvfs::calls(faultvfs::Call::Read);
    ASSERT_GT(reads, 5);
    for (bool lasting : {false, true}) {
        for (long n = 1; n <= reads; ++n) {
            SCOPED_TRACE((lasting ? "from read " : "read ") + std::to_string(n));
            faultvfs::arm({faultvfs::Call::Read, n, SQLITE_IOERR_READ, lasting});
            t.f.OPEN();
            faultvfs::disarm();
            const int code = ERRORCODE();
            t.f.CLOSE();
            EXPECT_EQ(code, faultvfs::fired() ? err::DiskError : 0) << ERROR();
        }
    }
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
}

// A file that comes without its write-ahead log (made by hand, or by an
// older copy): the open switches it to one, and when that write fails the
// open fails, instead of going on with the file as it was.
TEST(OpenFaults, AFailedSwitchToTheLogFailsTheOpen) {
    TestDir dir;
    Things t;
    t.make(3, {});
    ASSERT_EQ(RawDb("THINGS.DAT").value("PRAGMA journal_mode = DELETE"), "delete");
    faultvfs::install();
    for (const auto& [call, error, code] : {std::tuple{faultvfs::Call::Write, SQLITE_IOERR_WRITE, err::DiskError},
                                            std::tuple{faultvfs::Call::Write, SQLITE_FULL, err::DiskFull},
                                            std::tuple{faultvfs::Call::Sync, SQLITE_IOERR_FSYNC, err::DiskError}}) {
        faultvfs::arm({call, 1, error});
        t.f.OPEN();
        faultvfs::disarm();
        EXPECT_TRUE(faultvfs::fired());
        EXPECT_EQ(ERRORCODE(), code) << ERROR();
        EXPECT_FALSE(t.f.isOpen());
        EXPECT_EQ(RawDb("THINGS.DAT").value("PRAGMA journal_mode"), "delete");
    }
    t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(t.f.RECORDS(), 3);
    t.f.CLOSE();
    EXPECT_EQ(RawDb("THINGS.DAT").value("PRAGMA journal_mode"), "wal");
}

}  // namespace
}  // namespace dk
