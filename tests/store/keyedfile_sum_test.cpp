// SPDX-License-Identifier: MIT
// SUM: a total over a date range, of every record or of one value of a
// key's first field and further fields, read from a total's index; the
// same as adding up what the records hold, to the cent.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYDATE;
using testing_support::BYNAME;
using testing_support::kThings;
using testing_support::TestDir;
using testing_support::Thing;
using testing_support::ThingBuffer;

// Names and rooms that differ in case only, blanks, and a name that the
// file keeps as bytes (a 00 byte does not come back from UTF-8).
const std::string kBytes("ab\0c", 4);
const std::string kNames[] = {"lamp", "LAMP", "Lamp", "chair", "", kBytes};
const char* const kRooms[] = {"Den", "DEN", "Hall", ""};

// One request: what it asks, with the buffer's values, and whether a total
// holds every column it reads.
struct SumCase {
    const char* name;
    Day from, to;
    std::optional<std::string> group;  // the buffer's NAME, for a total of one name; none: every record
    std::vector<const char*> room;     // the buffer's ROOM, to choose by it (one or none)
    std::vector<std::int32_t> num;     // the buffer's NUM, to choose by it (one or none)
    std::int64_t least = std::numeric_limits<std::int64_t>::min(), most = std::numeric_limits<std::int64_t>::max();
    const char* index = nullptr;  // the total's index it reads, or none
};

class SumTest : public testing::TestWithParam<SumCase> {
protected:
    void SetUp() override {
        file.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        std::mt19937 r(5);
        for (int i = 0; i < 600; ++i) {
            CLEAR(file);
            buf.NAME = kNames[r() % 6];
            buf.ROOM = kRooms[r() % 4];
            buf.BOUGHT = Day(r() % 50);  // 0 too: no date
            // Cents from -9,999,999.99 to 9,999,999.99: every value money holds.
            buf.COST = Money(std::int64_t(r() % 1999999999) - 999999999);
            buf.NUM = i;
            file.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
        // Some gone again, so that positions have gaps.
        for (long p = 3; p <= 600; p += 7) {
            file.GET(p);
            file.DELETE();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
    }

    // The total as a pass over every record would add it up.
    Money byReading(const SumCase& c) {
        Money total;
        file.SET();
        for (file.NEXT(); ERRORCODE() == 0; file.NEXT()) {
            const Thing& t = buf;
            if (t.BOUGHT < c.from || t.BOUGHT > c.to) continue;
            if (c.group && foldCase(t.NAME.view()) != foldCase(Str<10>(*c.group).view())) continue;
            if (!c.room.empty() && t.ROOM != Str<6>(c.room.front())) continue;
            if (!c.num.empty() && t.NUM != c.num.front()) continue;
            if (t.COST.cents < c.least || t.COST.cents > c.most) continue;
            total += t.COST;
        }
        return total;
    }
    static std::string foldCase(std::string_view s) {
        std::string out(s);
        for (char& ch : out)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
        return out;
    }

    Money bySum(const SumCase& c) {
        CLEAR(file);
        Sum s{.of = &buf.COST, .over = &buf.BOUGHT, .from = c.from, .to = c.to};
        if (c.group) {
            buf.NAME = *c.group;
            s.group = &BYNAME;
        }
        if (!c.room.empty()) {
            buf.ROOM = c.room.front();
            s.same.push_back(&buf.ROOM);
        }
        if (!c.num.empty()) {
            buf.NUM = c.num.front();
            s.same.push_back(&buf.NUM);
        }
        s.least = Money(c.least);
        s.most = Money(c.most);
        return file.SUM(s);
    }

    // How SQLite reads the statement SUM ran last.
    std::string planOfLastSum() {
        std::string plan;
        for (sqlite3_stmt* s = sqlite3_next_stmt(file.handle(), nullptr); s; s = sqlite3_next_stmt(file.handle(), s)) {
            const std::string sql = sqlite3_sql(s);
            if (sql.find("sum(") == std::string::npos) continue;
            sqlite3_stmt* eqp = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(file.handle(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &eqp, nullptr),
                      SQLITE_OK);
            while (sqlite3_step(eqp) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(eqp, 3));
            sqlite3_finalize(eqp);
        }
        return plan;
    }

    TestDir dir;
    ThingBuffer buf;
    KeyedFile file{kThings, &buf.record(), buf.NOTE.data()};
};

TEST_P(SumTest, IsWhatTheRecordsAddUpTo) {
    const SumCase& c = GetParam();
    const Money want = byReading(c);
    const Money got = bySum(c);
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(got.cents, want.cents);
    const std::string plan = planOfLastSum();
    if (c.index) {
        EXPECT_EQ(plan.rfind(std::string("SEARCH things USING COVERING INDEX ") + c.index + " (", 0), 0u) << plan;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SumTest,
    testing::Values(
        SumCase{.name = "every date", .from = 0, .to = 49, .index = "things_total_bydate"},
        SumCase{.name = "a range, both ends included", .from = 10, .to = 20, .index = "things_total_bydate"},
        SumCase{.name = "one day", .from = 7, .to = 7, .index = "things_total_bydate"},
        SumCase{.name = "an empty range", .from = 20, .to = 10, .index = "things_total_bydate"},
        SumCase{.name = "no record in range", .from = 1000, .to = 2000, .index = "things_total_bydate"},
        SumCase{.name = "the costs the list shows",
                .from = 0,
                .to = 49,
                .least = -9999999,
                .most = 99999999,
                .index = "things_total_bydate"},
        SumCase{.name = "a name in any case", .from = 5, .to = 40, .group = "lAmP", .index = "things_total_byname"},
        SumCase{.name = "a blank name", .from = 0, .to = 49, .group = "", .index = "things_total_byname"},
        SumCase{.name = "a name kept as bytes", .from = 0, .to = 49, .group = kBytes, .index = "things_total_byname"},
        SumCase{.name = "a name and a room byte for byte",
                .from = 0,
                .to = 49,
                .group = "LAMP",
                .room = {"Den"},
                .index = "things_total_byname"},
        SumCase{.name = "a name, a blank room and a number",
                .from = 0,
                .to = 49,
                .group = "chair",
                .room = {""},
                .num = {5},
                .index = "things_total_byname"},
        SumCase{.name = "a name and the dearer costs",
                .from = 0,
                .to = 49,
                .group = "lamp",
                .least = 500000000,
                .index = "things_total_byname"},
        // No total is of a room alone: SQLite reads the records.
        SumCase{.name = "a room of every name", .from = 0, .to = 49, .room = {"Hall"}}),
    CaseName());

class SumUse : public SumTest {};

TEST_F(SumUse, LeavesThePositionAndTheBufferAsTheyWere) {
    file.SET(BYDATE);
    file.NEXT();
    file.NEXT();
    const long second = file.POINTER();
    const ThingBuffer* b = &buf;
    const std::string shown = b->NAME.str() + b->ROOM.str() + b->NOTE.str();
    EXPECT_NE(file.SUM({.of = &buf.COST, .over = &buf.BOUGHT, .from = 0, .to = 49}).cents, 0);
    EXPECT_EQ(buf.NAME.str() + buf.ROOM.str() + buf.NOTE.str(), shown);
    EXPECT_EQ(file.POINTER(), second);
    file.PREVIOUS();
    file.NEXT();
    EXPECT_EQ(file.POINTER(), second);
}

TEST_F(SumUse, FollowsEveryWrite) {
    const Sum all{.of = &buf.COST, .over = &buf.BOUGHT, .from = 0, .to = 49};
    const Money before = file.SUM(all);
    file.GET(1);
    const Money first = buf.COST;
    buf.COST = Money(first.cents + 12345);
    buf.BOUGHT = 30;
    file.PUT();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(file.SUM(all).cents, before.cents + 12345);
    file.DELETE();
    EXPECT_EQ(file.SUM(all).cents, before.cents - first.cents);
}

TEST_F(SumUse, RefusesFieldsAndKeysOfAnotherFile) {
    Money elsewhere;
    Day day = 0;
    ThingBuffer other;
    const FileDef copy = kThings;
    const Key unknown{kThings, 7}, foreign{copy, 0};
    const std::vector<std::function<Sum()>> wrong = {
        [&] { return Sum{.of = &elsewhere, .over = &buf.BOUGHT, .to = 49}; },
        [&] { return Sum{.of = &buf.COST, .over = &day, .to = 49}; },
        [&] { return Sum{.of = &other.COST, .over = &buf.BOUGHT, .to = 49}; },
        [&] { return Sum{.of = &buf.COST, .over = &buf.BOUGHT, .to = 49, .same = {&other.ROOM}}; },
        [&] { return Sum{.of = &buf.COST, .over = &buf.BOUGHT, .to = 49, .same = {buf.NOTE.data()}}; },
        [&] { return Sum{.of = &buf.COST, .over = &buf.BOUGHT, .to = 49, .group = &unknown}; },
        [&] { return Sum{.of = &buf.COST, .over = &buf.BOUGHT, .to = 49, .group = &foreign}; },
    };
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        EXPECT_EQ(file.SUM(wrong[i]()).cents, 0) << i;
        EXPECT_EQ(ERRORCODE(), err::WrongKey) << i;
    }
    file.CLOSE();
    EXPECT_EQ(file.SUM({.of = &buf.COST, .over = &buf.BOUGHT, .to = 49}).cents, 0);
    EXPECT_EQ(ERRORCODE(), err::FileNotOpen);
}

}  // namespace
}  // namespace dk
