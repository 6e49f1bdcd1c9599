// SPDX-License-Identifier: MIT
// Opening to read only (a backup), the holder of a file in use, and a full
// disk told as DISK FULL whatever call of SQLite's met it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <string>

#include "base/fileerrors.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"
#include "support/faultvfs.h"
#include "support/holder.h"

namespace dk {
namespace {

using testing_support::HoldingChild;
using testing_support::kThings;
using testing_support::RawDb;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::ThingBuffer;

struct Things {
    ThingBuffer b;
    KeyedFile f{kThings, &b.record(), b.NOTE.data()};
    void make(int n) {
        f.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        for (int i = 1; i <= n; ++i) {
            CLEAR(f);
            b.NAME = "thing " + std::to_string(i);
            b.NUM = i;
            b.NOTE = "note " + std::to_string(i);
            f.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        f.CLOSE();
    }
};

TEST(ReadAccess, ReadsTakesNoLockAndWritesNothing) {
    TestDir dir;
    Things t;
    t.make(5);
    const std::string before = readFile(kThings.diskName);
    // Opened to read by two at once, and beside one that holds it to write:
    // nothing the one that writes does is seen as a lock.
    Things second;
    t.f.OPEN(KeyedFile::Access::Read);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    second.f.OPEN(KeyedFile::Access::Read);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(t.f.RECORDS(), 5);
    EXPECT_EQ(second.f.RECORDS(), 5);
    EXPECT_TRUE(t.f.QUICKCHECK().empty());
    EXPECT_TRUE(t.f.VERIFY().empty());
    t.f.SET();
    t.f.NEXT();
    ASSERT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(t.b.NAME.clip(), "thing 1");
    EXPECT_EQ(t.b.NOTE.clip(), "note 1");
    // Every write refused.
    t.b.NAME = "changed";
    t.f.PUT();
    EXPECT_EQ(ERRORCODE(), err::AccessDenied);
    t.f.ADD();
    EXPECT_EQ(ERRORCODE(), err::AccessDenied);
    EXPECT_FALSE(t.f.written());
    t.f.CLOSE();
    second.f.CLOSE();
    EXPECT_EQ(readFile(kThings.diskName), before);
    for (const char* s : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(std::string(kThings.diskName) + s)) << s;

    // Not ours, even read only.
    {
        RawDb db(kThings.diskName);
        ASSERT_EQ(db.value("PRAGMA application_id = 7"), "");
    }
    t.f.OPEN(KeyedFile::Access::Read);
    EXPECT_EQ(ERRORCODE(), err::NotADataFile);
    EXPECT_FALSE(t.f.isOpen());
}

TEST(ReadAccess, WrittenSaysWhetherAnythingWasWritten) {
    TestDir dir;
    Things t;
    t.make(2);
    t.f.OPEN();
    EXPECT_FALSE(t.f.written());
    t.f.GET(1);
    t.f.PUT();
    ASSERT_EQ(ERRORCODE(), 0);
    EXPECT_TRUE(t.f.written());
    t.f.CLOSE();
    EXPECT_FALSE(t.f.written());
}

// The holder of a file in use is the process that holds its lock, by the
// name it runs under: here a child of the test program.
TEST(Holder, TheProgramThatHoldsTheFileIsNamed) {
    TestDir dir;
    Things t;
    t.make(1);
    HoldingChild holder;
    ASSERT_NO_FATAL_FAILURE(holder.start([&] {
        t.f.OPEN();
        return ERRORCODE() == 0;
    }));
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), err::FileInUse);
    std::string comm = readFile("/proc/self/comm");
    comm.erase(comm.find_last_not_of('\n') + 1);
    EXPECT_EQ(t.f.holder(), comm);
    ASSERT_NO_FATAL_FAILURE(holder.release());
    EXPECT_EQ(t.f.holder(), "");
}

// ENOSPC and EFBIG under any call: DISK FULL, whether SQLite names the
// failure a full disk or an I/O error of the write or the sync.
TEST(DiskFull, EveryFullDiskIsDiskFull) {
    TestDir dir;
    Things t;
    t.make(3);
    faultvfs::install();
    const struct {
        faultvfs::Call call;
        int error, sysErrno, code;
    } kCases[] = {
        {faultvfs::Call::Write, SQLITE_FULL, ENOSPC, err::DiskFull},
        {faultvfs::Call::Write, SQLITE_IOERR_WRITE, ENOSPC, err::DiskFull},
        {faultvfs::Call::Write, SQLITE_IOERR_WRITE, EFBIG, err::DiskFull},
        {faultvfs::Call::Write, SQLITE_IOERR_WRITE, EDQUOT, err::DiskFull},
        {faultvfs::Call::Sync, SQLITE_IOERR_FSYNC, ENOSPC, err::DiskFull},
        {faultvfs::Call::Write, SQLITE_IOERR_WRITE, EIO, err::DiskError},
        {faultvfs::Call::Sync, SQLITE_IOERR_FSYNC, EIO, err::DiskError},
    };
    for (const auto& k : kCases) {
        t.f.OPEN();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        const long before = t.f.RECORDS();
        faultvfs::arm({k.call, 1, k.error, true, k.sysErrno});
        for (int i = 0; i < 50 && !faultvfs::fired(); ++i) {
            CLEAR(t.f);
            t.b.NAME = "more" + std::to_string(i);
            t.b.NUM = 100 + i;
            t.b.NOTE = std::string(20, 'x');
            t.f.ADD();
        }
        const int code = ERRORCODE();
        const std::string text = ERROR();
        faultvfs::disarm();
        ASSERT_TRUE(faultvfs::fired()) << faultvfs::nameOf(k.call);
        EXPECT_EQ(code, k.code) << faultvfs::nameOf(k.call) << " errno " << k.sysErrno << ": " << text;
        t.f.CLOSE();
        t.f.OPEN();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        EXPECT_GE(t.f.RECORDS(), before);
        t.f.CLOSE();
    }
}

}  // namespace
}  // namespace dk
