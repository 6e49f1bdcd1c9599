// SPDX-License-Identifier: MIT
// Long passes: after some hundred records a pass reads a memo only at the
// positions that have one. Every record must still come with its own memo,
// through writes of every kind and changes made beside the service.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYNAME;
using testing_support::BYNUM;
using testing_support::kThings;
using testing_support::TestDir;
using testing_support::ThingBuffer;

constexpr int kRecords = 700;  // well past the records after which a pass reads memos apart

class PassTest : public testing::Test {
protected:
    void SetUp() override {
        file.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        for (int i = 1; i <= kRecords; ++i) add(i, i % 3 == 0 ? "note " + std::to_string(i) : "");
    }
    void add(int num, const std::string& note) {
        CLEAR(file);
        buf.NAME = "n" + std::to_string(num * 7919 % 1000);  // name order is not record order
        buf.NUM = num;
        buf.NOTE = note;
        file.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        notes[num] = Str<20>(note).str();
    }

    // A whole pass in one direction by a key: every record's memo as
    // expected, and how many records it read.
    int pass(const Key& key, bool forward) {
        int read = 0;
        file.SET(key);
        for (;;) {
            forward ? file.NEXT() : file.PREVIOUS();
            if (ERRORCODE() != 0) break;
            ++read;
            EXPECT_EQ(buf.NOTE.str(), notes[buf.NUM]) << "record " << buf.NUM;
        }
        EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
        return read;
    }

    void sqlOnTheSide(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(file.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    TestDir dir;
    ThingBuffer buf;
    KeyedFile file{kThings, &buf.record(), buf.NOTE.data()};
    std::map<int, std::string> notes;  // by NUM
};

// Whether the connection has compiled a statement that reads one memo by
// itself: a pass has read memos apart from their records.
bool readMemosApart(sqlite3* db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (std::string(sqlite3_sql(s)) == "SELECT notes FROM memo WHERE pos = ?1") return true;
    return false;
}

TEST_F(PassTest, EveryRecordComesWithItsMemoInEitherDirection) {
    EXPECT_EQ(pass(BYNAME, true), kRecords);
    EXPECT_TRUE(readMemosApart(file.handle()));
    EXPECT_EQ(pass(BYNAME, false), kRecords);
    EXPECT_EQ(pass(BYNUM, true), kRecords);
    file.SET();
    int read = 0;
    for (file.NEXT(); ERRORCODE() == 0; file.NEXT()) {
        ++read;
        EXPECT_EQ(buf.NOTE.str(), notes[buf.NUM]) << "record " << buf.NUM;
    }
    EXPECT_EQ(read, kRecords);
}

// Writes in the middle of a pass: a memo given, one changed, one taken
// away, a record with a memo added (in a deleted record's position) and
// one deleted; the pass goes on and every later pass sees them.
TEST_F(PassTest, WritesMidWayShowInThePassAndAfter) {
    file.SET(BYNAME);
    for (int i = 0; i < 400; ++i) file.NEXT();
    ASSERT_EQ(ERRORCODE(), 0);
    const int here = buf.NUM;
    auto write = [&](int num, const std::string& note, bool remove = false) {
        file.SET(BYNUM);
        CLEAR(file);
        buf.NUM = num;
        file.GET(BYNUM);
        ASSERT_EQ(ERRORCODE(), 0) << num;
        if (remove) {
            file.DELETE();
            notes.erase(num);
        } else {
            buf.NOTE = note;
            file.PUT();
            notes[num] = Str<20>(note).str();
        }
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    };
    write(1, "given");
    write(3, "changed");
    write(6, "");
    write(9, "", true);
    add(kRecords + 1, "added");
    // Back to where the pass was, and on to its end.
    CLEAR(file);
    buf.NUM = here;
    file.GET(BYNUM);
    file.SET(BYNAME, BYNAME, file.POINTER());
    file.NEXT();
    ASSERT_EQ(buf.NUM, here);
    int rest = 0;
    for (file.NEXT(); ERRORCODE() == 0; file.NEXT()) {
        ++rest;
        EXPECT_EQ(buf.NOTE.str(), notes[buf.NUM]) << "record " << buf.NUM;
    }
    EXPECT_GT(rest, 200);
    EXPECT_EQ(pass(BYNAME, true), kRecords);
    EXPECT_EQ(pass(BYNAME, false), kRecords);
}

// Memos written on the connection beside the service are read as they are.
TEST_F(PassTest, ChangesBesideTheServiceShowToo) {
    EXPECT_EQ(pass(BYNAME, true), kRecords);
    file.SET(BYNUM);
    for (int num : {2, 3, 4}) {
        CLEAR(file);
        buf.NUM = num;
        file.GET(BYNUM);
        ASSERT_EQ(ERRORCODE(), 0);
        const std::string pos = std::to_string(file.POINTER());
        if (num == 2) sqlOnTheSide("INSERT INTO memo (pos, notes) VALUES (" + pos + ", 'beside')");
        if (num == 3) sqlOnTheSide("DELETE FROM memo WHERE pos = " + pos);
        if (num == 4) sqlOnTheSide("INSERT INTO memo (pos, notes) VALUES (" + pos + ", 'also')");
    }
    notes[2] = Str<20>("beside").str();
    notes[3] = Str<20>("").str();
    notes[4] = Str<20>("also").str();
    EXPECT_EQ(pass(BYNAME, true), kRecords);
    EXPECT_EQ(pass(BYNAME, false), kRecords);
}

// Neither the hints of heavy reading nor a pass nor a total enlarge the
// page cache: a pass reads each page once, and would only fill it.
TEST_F(PassTest, ThePageCacheKeepsItsSize) {
    auto cacheSize = [&] {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(file.handle(), "PRAGMA cache_size", -1, &s, nullptr), SQLITE_OK);
        sqlite3_step(s);
        const std::int64_t v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    };
    file.CLOSE();
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    const std::int64_t size = cacheSize();
    file.BUFFER(0.25);
    file.CACHE(BYNAME, 0.25);
    EXPECT_EQ(cacheSize(), size);
    EXPECT_EQ(pass(BYNAME, true), kRecords);
    EXPECT_EQ(file.SUM({.of = &buf.COST, .over = &buf.BOUGHT, .from = 0, .to = 1}).cents, 0);  // no costs
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(cacheSize(), size);
    file.FLUSH();
    EXPECT_EQ(cacheSize(), size);
    EXPECT_EQ(pass(BYNAME, false), kRecords);
}

}  // namespace
}  // namespace dk
