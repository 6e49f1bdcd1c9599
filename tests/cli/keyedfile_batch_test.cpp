// SPDX-License-Identifier: MIT
// The keyed-file service's batch, which import writes through: BEGIN,
// COMMIT, ROLLBACK around several writes.
#include <gtest/gtest.h>

#include <string>

#include "base/fileerrors.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYNUM;
using testing_support::kThings;
using testing_support::RawDb;
using testing_support::TestDir;
using testing_support::ThingBuffer;

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        file.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    void add(const std::string& name, int num) {
        CLEAR(file);
        buf.NAME = name;
        buf.NUM = num;
        buf.NOTE = "note of " + name;
        file.ADD();
    }
    std::vector<std::string> stored() {
        file.CLOSE();
        RawDb db(kThings.diskName);
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
        auto rows = db.rows(
            "SELECT t.name || '/' || coalesce(m.notes, '') FROM things t LEFT JOIN memo m USING (pos) ORDER BY t.pos");
        return rows;
    }
    TestDir dir;
    ThingBuffer buf;
    KeyedFile file{kThings, &buf.record(), buf.NOTE.data()};
};

TEST_F(BatchTest, CommitWritesEveryAddAndAFailedOneUndoesItselfAlone) {
    add("old", 1);
    file.BEGIN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    add("a", 2);
    EXPECT_EQ(ERRORCODE(), 0);
    add("dup", 2);  // the unique number: refused, and nothing of it stays
    EXPECT_EQ(ERRORCODE(), err::DuplicateKey);
    add("b", 3);
    EXPECT_EQ(ERRORCODE(), 0);
    // Reads inside the batch see its writes.
    EXPECT_EQ(file.RECORDS(), 3);
    file.COMMIT();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(stored(), (std::vector<std::string>{"old/note of old", "a/note of a", "b/note of b"}));
}

TEST_F(BatchTest, RollbackAndCloseBeforeCommitWriteNothing) {
    add("old", 1);
    file.BEGIN();
    add("a", 2);
    add("b", 3);
    file.ROLLBACK();
    EXPECT_EQ(ERRORCODE(), 0);
    // Reading starts afresh after it.
    file.SET(BYNUM);
    file.NEXT();
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(buf.NUM, 1);
    file.NEXT();
    EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
    // The slot of a record added and rolled back is not lost: the next add takes position 2.
    add("c", 4);
    EXPECT_EQ(file.POINTER(), 2);
    file.BEGIN();
    add("d", 5);
    file.CLOSE();
    EXPECT_EQ(stored(), (std::vector<std::string>{"old/note of old", "c/note of c"}));
}

TEST_F(BatchTest, ABatchNeedsAnOpenFileAndCannotNest) {
    file.BEGIN();
    file.BEGIN();
    EXPECT_EQ(ERRORCODE(), err::Other);
    file.ROLLBACK();
    file.CLOSE();
    for (void (KeyedFile::*op)() : {&KeyedFile::BEGIN, &KeyedFile::COMMIT, &KeyedFile::ROLLBACK}) {
        (file.*op)();
        EXPECT_EQ(ERRORCODE(), err::FileNotOpen);
    }
}

}  // namespace
}  // namespace dk
