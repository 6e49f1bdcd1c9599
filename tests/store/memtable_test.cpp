// SPDX-License-Identifier: MIT
// Memory tables: FREE, ADD, ADD(n), GET, DELETE, RECORDS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/types.h"
#include "store/memtable.h"

namespace dk {
namespace {

// The variables the table works through: ADD takes an entry from them and GET loads one into them.
struct Row {
    Str<8> name;
    long ptr = 0;
};

class MemTableTest : public testing::Test {
protected:
    void put(const char* name, long ptr) {
        row.name = name;
        row.ptr = ptr;
    }
    // The names in table order, read with GET.
    std::string names() {
        // Each GET overwrites row, so a test has to load it again with put before its next ADD.
        std::string out;
        for (long i = 1; i <= table.RECORDS(); ++i) {
            table.GET(i);
            out += (i > 1 ? "," : "") + row.name.clip();
        }
        return out;
    }
    Row row;
    // Holds on to row, which must therefore be declared before it.
    MemTable<Row> table{row};
};

TEST_F(MemTableTest, AddAppendsAndAddOneInsertsFirst) {
    put("b", 2);
    table.ADD();
    put("c", 3);
    table.ADD();
    EXPECT_EQ(table.POINTER(), 2);
    put("a", 1);
    // Inserting at 1 moves b and c down by one, so b is found at entry 2 below.
    table.ADD(1);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(table.POINTER(), 1);
    put("z", 9);
    table.ADD(99);  // beyond the end: appended
    EXPECT_EQ(table.RECORDS(), 4);
    EXPECT_EQ(names(), "a,b,c,z");
    table.GET(2);
    EXPECT_EQ(row.ptr, 2);
}

TEST_F(MemTableTest, AKeptPageOfTwelve) {
    // As the browses keep their page: appending a 13th deletes entry 1,
    // inserting at the top deletes entry 13.
    std::vector<std::string> expect;
    for (int i = 1; i <= 14; ++i) {
        put(("r" + std::to_string(i)).c_str(), i);
        table.ADD();
        if (table.RECORDS() > 12) {
            // DELETE removes the entry last loaded, so a GET has to come first. r13 pushes out r1
            // and r14 pushes out r2, which leaves r3 to r14.
            table.GET(1);
            table.DELETE();
        }
    }
    EXPECT_EQ(names(), "r3,r4,r5,r6,r7,r8,r9,r10,r11,r12,r13,r14");
    put("r2", 2);
    table.ADD(1);
    if (table.RECORDS() > 12) {
        // r2 at the top makes 13 entries, and the last of them, r14, goes.
        table.GET(13);
        table.DELETE();
    }
    EXPECT_EQ(names(), "r2,r3,r4,r5,r6,r7,r8,r9,r10,r11,r12,r13");
}

TEST_F(MemTableTest, MissingEntriesSay30AndKeepTheVariables) {
    put("a", 1);
    table.ADD();
    put("kept", 7);
    // Below the first entry, one past the last, and negative: each is refused in the same way.
    for (long n : {0L, 2L, -1L}) {
        table.GET(n);
        EXPECT_EQ(ERRORCODE(), 30) << n;
        EXPECT_EQ(ERROR(), "ENTRY NOT FOUND");
        EXPECT_EQ(row.name.clip(), "kept");
    }
    table.GET(1);
    table.DELETE();
    EXPECT_EQ(ERRORCODE(), 0);
    table.DELETE();  // nothing loaded any more
    EXPECT_EQ(ERRORCODE(), 30);
    put("x", 1);
    table.ADD();
    table.ADD();
    table.FREE();
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(table.RECORDS(), 0);
    EXPECT_EQ(table.POINTER(), 0);
}

}  // namespace
}  // namespace dk
