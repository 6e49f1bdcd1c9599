// SPDX-License-Identifier: MIT
// BUILD on files whose records are not as the service writes them: it
// ends, with the records' damage reported or the keys made, however the
// records are numbered.
#include <gtest/gtest.h>

#include <string>

#include "base/fileerrors.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::kThings;
using testing_support::RawDb;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::ThingBuffer;
using testing_support::writeFile;

class Rebuild : public testing::Test {
protected:
    TestDir dir;
    ThingBuffer b;
    KeyedFile f{kThings, &b.record(), b.NOTE.data()};
};

// A file the fuzzer made: its records table holds position 0 five times,
// out of order, which a plain read of the table does not notice. Reading
// the records in batches from a position on gave the same ones again and
// again, for ever.
TEST_F(Rebuild, RecordsOutOfOrderAreDamageNotALoop) {
    writeFile("THINGS.DAT",
              readFile(std::string(DOMUSTAK_SOURCE_DIR) + "/tests/fuzz/corpus/datafile/records-out-of-order"));
    f.OPEN();
    ASSERT_NE(ERRORCODE(), 0);
    f.BUILD();
    EXPECT_EQ(ERRORCODE(), err::Damaged) << ERROR();
    EXPECT_FALSE(f.isOpen());
}

// A record numbered far beyond the others (by hand, or by damage that the
// check cannot tell from a number): the free positions below it are not
// counted out one by one to its number.
TEST_F(Rebuild, ARecordFarBeyondTheOthersLeavesTheGapUnused) {
    f.CREATE();
    for (int i = 1; i <= 3; ++i) {
        CLEAR(f);
        b.NAME = "thing " + std::to_string(i);
        b.NUM = i;
        f.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    f.CLOSE();
    {
        RawDb db("THINGS.DAT");
        ASSERT_EQ(db.exec("UPDATE things SET pos = 1099511627776 WHERE pos = 3; DROP INDEX things_byname"), "");
    }
    f.OPEN();
    ASSERT_EQ(ERRORCODE(), err::RebuildKeys) << ERROR();
    f.BUILD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(f.RECORDS(), 3);
    CLEAR(f);
    b.NUM = 4;
    f.ADD();
    EXPECT_EQ(f.POINTER(), 3) << "the lowest free position";
    f.CLOSE();
    // Free: the positions 3 to 100,003 (the three records' count and
    // 100,000 spare), less 3, just taken.
    RawDb db("THINGS.DAT");
    EXPECT_EQ(db.value("SELECT count(*) FROM freeslot"), "100000");
    EXPECT_EQ(db.value("SELECT min(pos) || ' ' || max(pos) FROM freeslot"), "4 100003");
}

}  // namespace
}  // namespace dk
