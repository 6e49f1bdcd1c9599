// SPDX-License-Identifier: MIT
// The keyed-file service: reading in key and record order, positioning,
// reading by key and by pointer, adding, changing and deleting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "case_name.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYDATE;
using testing_support::BYNAME;
using testing_support::BYNUM;
using testing_support::kThings;
using testing_support::RawDb;
using testing_support::TestDir;
using testing_support::ThingBuffer;

// Runs the keyed-file service against a newly created file for each test. Values travel through
// one buffer: a test fills it, a call such as ADD, PUT or GET works on it, and ERRORCODE() is
// checked before the next call replaces it. NEXT and PREVIOUS need a SET first, which picks the
// order and the place to start. PUT and DELETE need a current record, which a read or an ADD
// supplies. The tables of cases name records by position, so they depend on the order in which
// records are added.
class KeyedFileTest : public testing::Test {
protected:
    void SetUp() override {
        file.CREATE();
        // A fatal failure here keeps the test body from running, so no test works on a file that
        // could not be created.
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }

    // Adds a record with a blank memo and returns its position, leaving it as the current record
    // and its values in the buffer. A num of 0 takes the next number from lastNum. Numbers given
    // by the caller do not advance lastNum: after add("a", "", 1), a plain add("b") would also ask
    // for 1 and be refused as a duplicate.
    long add(std::string_view name, std::string_view room = "", std::int32_t num = 0, Day bought = 0) {
        CLEAR(file);
        buf.NAME = name;
        buf.ROOM = room;
        buf.NUM = num ? num : ++lastNum;
        buf.BOUGHT = bought;
        file.ADD();
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(ERRORCODE(), 0) << ERROR();
        // The name is taken back from the buffer, not from the argument, so later comparisons use
        // what the field really holds.
        names[file.POINTER()] = buf.NAME.clip();
        return file.POINTER();
    }

    TestDir dir;
    ThingBuffer buf;
    // Must stay below buf, whose addresses it is given, and below dir, so that it is destroyed
    // before either of them.
    KeyedFile file{kThings, &buf.record(), buf.NOTE.data()};
    // Clipped name by record position. Deleting a record leaves its entry here; an add that reuses
    // the position overwrites it.
    std::map<long, std::string> names;
    std::int32_t lastNum = 0;
};

// ---- Positioning --------------------------------------------------------

// One step of a positioning case: N and P read (expecting that record
// position, 0 for none), S skips by n, E and B ask EOF and BOF.
struct Step {
    char op;
    // For S a negative count goes backward. For E and B, 0 expects false and any other value true.
    long arg;
};

// The name and room go into the buffer in every case, but the starting place depends on them only
// for Value and At. The pointer is used for At alone.
struct PositionCase {
    const char* what;
    enum { Start, Value, At, Records } set;
    const char* name;
    const char* room;
    long pointer;
    std::vector<Step> steps;
};

// Has to be in the namespace of PositionCase, where googletest finds it by the argument's type; a
// failing case then shows its description.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.what; }

class Positioning : public KeyedFileTest, public testing::WithParamInterface<PositionCase> {};

// In BYNAME order: Apple(2), fig(4), pear A(1), PEAR A(3), pear A(5), pear B(6).
TEST_P(Positioning, ReadsTheExpectedRecords) {
    // The positions are asserted because the steps refer to records by them; a different numbering
    // would make every expectation below meaningless.
    ASSERT_EQ(add("pear", "A"), 1);
    ASSERT_EQ(add("Apple"), 2);
    ASSERT_EQ(add("PEAR", "A"), 3);
    ASSERT_EQ(add("fig"), 4);
    ASSERT_EQ(add("pear", "A"), 5);
    ASSERT_EQ(add("pear", "B"), 6);

    const PositionCase& c = GetParam();
    CLEAR(file);
    // The key fields must be in the buffer before SET, which takes the value to start from there.
    buf.NAME = c.name;
    buf.ROOM = c.room;
    switch (c.set) {
    case PositionCase::Start: file.SET(BYNAME); break;
    case PositionCase::Value: file.SET(BYNAME, BYNAME); break;
    case PositionCase::At: file.SET(BYNAME, BYNAME, c.pointer); break;
    case PositionCase::Records: file.SET(); break;
    }
    ASSERT_EQ(ERRORCODE(), 0);
    int n = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n << " " << s.op << s.arg);
        switch (s.op) {
        case 'N':
        case 'P': {
            // Saved before the read, so that a read that finds nothing can be shown to leave the
            // buffer and the pointer alone.
            const std::string before = buf.NAME.str();
            const long pointerBefore = file.POINTER();
            s.op == 'N' ? file.NEXT() : file.PREVIOUS();
            if (s.arg == 0) {
                EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
                EXPECT_EQ(buf.NAME.str(), before);  // the buffer is kept
                EXPECT_EQ(file.POINTER(), pointerBefore);
            } else {
                EXPECT_EQ(ERRORCODE(), 0) << ERROR();
                EXPECT_EQ(file.POINTER(), s.arg);
                EXPECT_EQ(buf.NAME.clip(), names[s.arg]);
            }
            break;
        }
        case 'S':
            // Skipping further than there are records is no error: skipping 10 of the six stops at
            // the end, where EOF is true and PREVIOUS reads the last record.
            file.SKIP(s.arg);
            EXPECT_EQ(ERRORCODE(), 0);
            break;
        case 'E': EXPECT_EQ(file.EOF_(), s.arg != 0); break;
        case 'B': EXPECT_EQ(file.BOF(), s.arg != 0); break;
        }
    }
}

// BYNAME order is 2, 4, 1, 3, 5, 6, with equal keys in position order. Skipping 3 from the start
// passes 2, 4 and 1, so NEXT reads 3. With pointer 4 and PEAR A the place lies between 3 and 5,
// though record 4 is fig. Pointer 0 lies before all the duplicates, so PREVIOUS gives 4, whereas a
// value without a pointer gives 5, the last of them. Cases are named by index, as a test name
// cannot hold the blanks and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    KeyOrder, Positioning,
    testing::Values(
        PositionCase{"from the start forward, past the end, then back to the last",
                     PositionCase::Start,
                     "",
                     "",
                     0,
                     {{'N', 2}, {'N', 4}, {'N', 1}, {'N', 3}, {'N', 5}, {'N', 6}, {'N', 0}, {'P', 6}}},
        PositionCase{"from the start backward gives the last, past the beginning, then the first",
                     PositionCase::Start,
                     "",
                     "",
                     0,
                     {{'P', 6}, {'P', 5}, {'P', 3}, {'P', 1}, {'P', 4}, {'P', 2}, {'P', 0}, {'N', 2}}},
        PositionCase{"after a read NEXT gives the one after and PREVIOUS the one before",
                     PositionCase::Start,
                     "",
                     "",
                     0,
                     {{'N', 2}, {'N', 4}, {'N', 1}, {'P', 4}, {'P', 2}, {'N', 4}}},
        PositionCase{"by value forward: the first not below it, any case",
                     PositionCase::Value,
                     "PEAR",
                     "a",
                     0,
                     {{'N', 1}, {'N', 3}, {'N', 5}, {'N', 6}}},
        PositionCase{"by value backward: the last not above it",
                     PositionCase::Value,
                     "pear",
                     "A",
                     0,
                     {{'P', 5}, {'P', 3}, {'P', 1}, {'P', 4}}},
        PositionCase{"by a value between entries", PositionCase::Value, "g", "", 0, {{'N', 1}}},
        PositionCase{"by a value between entries, backward", PositionCase::Value, "g", "", 0, {{'P', 4}}},
        PositionCase{"by a value above every entry", PositionCase::Value, "zz", "", 0, {{'E', 1}, {'N', 0}, {'P', 6}}},
        PositionCase{"by a value below every entry", PositionCase::Value, "", "", 0, {{'B', 1}, {'P', 0}, {'N', 2}}},
        PositionCase{"at an entry among duplicates, forward", PositionCase::At, "pear", "A", 3, {{'N', 3}, {'N', 5}}},
        PositionCase{"at an entry among duplicates, backward", PositionCase::At, "pear", "A", 3, {{'P', 3}, {'P', 1}}},
        PositionCase{"at a pointer between duplicates", PositionCase::At, "PEAR", "A", 4, {{'N', 5}}},
        PositionCase{"at a pointer between duplicates, backward", PositionCase::At, "PEAR", "A", 4, {{'P', 3}}},
        PositionCase{"at pointer 0: the first of the value", PositionCase::At, "pear", "a", 0, {{'N', 1}}},
        PositionCase{"at pointer 0 backward: before the value", PositionCase::At, "pear", "a", 0, {{'P', 4}}},
        PositionCase{
            "read, step back one, read again", PositionCase::Value, "pear", "A", 0, {{'N', 1}, {'S', -1}, {'N', 1}}},
        PositionCase{"step back from the first record, read it again",
                     PositionCase::Start,
                     "",
                     "",
                     0,
                     {{'N', 2}, {'S', -1}, {'B', 1}, {'N', 2}}},
        PositionCase{"skip forward without reading", PositionCase::Start, "", "", 0, {{'S', 3}, {'N', 3}}},
        PositionCase{"skip past the end", PositionCase::Start, "", "", 0, {{'S', 10}, {'E', 1}, {'P', 6}}},
        PositionCase{"EOF and BOF at both ends",
                     PositionCase::Start,
                     "",
                     "",
                     0,
                     {{'E', 0}, {'B', 0}, {'N', 2}, {'B', 1}, {'E', 0}, {'S', 4}, {'N', 6}, {'E', 1}, {'B', 0}}},
        PositionCase{"EOF does not move", PositionCase::Start, "", "", 0, {{'E', 0}, {'E', 0}, {'N', 2}, {'N', 4}}},
        PositionCase{"record order",
                     PositionCase::Records,
                     "",
                     "",
                     0,
                     {{'N', 1}, {'N', 2}, {'N', 3}, {'N', 4}, {'N', 5}, {'N', 6}, {'N', 0}, {'P', 6}, {'P', 5}}},
        PositionCase{"record order backward", PositionCase::Records, "", "", 0, {{'P', 6}, {'P', 5}, {'N', 6}}}),
    [](const testing::TestParamInfo<PositionCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(KeyedFileTest, EmptyFileHasNothingInEitherDirection) {
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto set : {+[](KeyedFile& f) { f.SET(BYNAME); }, +[](KeyedFile& f) { f.SET(); }}) {
        set(file);
        // With no records the place is at both ends at once, before anything has been read.
        EXPECT_TRUE(file.EOF_());
        EXPECT_TRUE(file.BOF());
        file.NEXT();
        EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
        file.PREVIOUS();
        EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
        EXPECT_EQ(file.POINTER(), 0);
    }
}

TEST_F(KeyedFileTest, ReadingGoesOnAfterAWriteMidWay) {
    for (const char* n : {"a", "c", "e", "g"}) add(n);
    file.SET(BYNAME);
    file.NEXT();  // a
    file.NEXT();  // c
    EXPECT_FALSE(file.EOF_());
    add("d");  // written between the peek and the read
    // The add left d in the buffer and as the current record, so this starts exactly at d and NEXT
    // reads d itself, not the record after it.
    file.SET(BYNAME, BYNAME, file.POINTER());
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "d");
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "e");
    // Deleting e keeps the place in the key order: NEXT goes on to g, and PREVIOUS from there
    // steps over the gap to d.
    file.DELETE();
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "g");
    file.PREVIOUS();
    EXPECT_EQ(buf.NAME.clip(), "d");
}

// ---- Reading by key and by pointer ----------------------------------------

struct KeyLookup {
    const char* name;
    const char* room;
    long found;  // 0: none
};

void PrintTo(const KeyLookup& k, std::ostream* os) { *os << '"' << k.name << "\", \"" << k.room << '"'; }

class ByKey : public KeyedFileTest, public testing::WithParamInterface<KeyLookup> {};

TEST_P(ByKey, MatchesWholeValuesWithoutRegardToCase) {
    add("Apple");
    add("pear", "A");
    add("PEAR", "A");
    add("pear", "B");
    const KeyLookup& k = GetParam();
    // Gives the file a current record first, so that a pointer of 0 after a failed lookup shows it
    // was reset and not merely never set.
    file.GET(1);
    ASSERT_NE(file.POINTER(), 0);
    CLEAR(file);
    buf.NAME = k.name;
    buf.ROOM = k.room;
    // All fields of the key must match: "pear" with a blank room finds nothing although pear A
    // exists. Of the duplicates at 2 and 3, the lower position is read.
    file.GET(BYNAME);
    EXPECT_EQ(file.POINTER(), k.found);
    if (k.found) {
        EXPECT_EQ(ERRORCODE(), 0);
        EXPECT_EQ(buf.NAME.clip(), names[k.found]);
    } else {
        EXPECT_EQ(ERRORCODE(), err::RecordNotFound);
        EXPECT_EQ(buf.NAME.clip(), k.name);  // the buffer keeps what was looked for
    }
}

INSTANTIATE_TEST_SUITE_P(KeyValues, ByKey,
                         testing::Values(KeyLookup{"PEAR", "A", 2}, KeyLookup{"pear", "a", 2},
                                         KeyLookup{"Pear", "b", 4}, KeyLookup{"apple", "", 1}, KeyLookup{"pea", "A", 0},
                                         KeyLookup{"pear", "", 0}, KeyLookup{"pears", "A", 0}),
                         CaseName());

TEST_F(KeyedFileTest, ByNumberAndDateKeys) {
    // Numbers and dates run in opposite directions, 10 and 20 against 400 and 300, so date order
    // begins with the record added second.
    add("one", "", 10, 400);
    add("two", "", 20, 300);
    CLEAR(file);
    buf.NUM = 20;
    file.GET(BYNUM);
    EXPECT_EQ(buf.NAME.clip(), "two");
    file.SET(BYDATE);
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "two");
    CLEAR(file);
    buf.NUM = 30;
    file.GET(BYNUM);
    EXPECT_EQ(ERRORCODE(), err::RecordNotFound);
}

TEST_F(KeyedFileTest, ByPointer) {
    add("one");
    add("two");
    file.GET(2);
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(buf.NAME.clip(), "two");
    EXPECT_EQ(file.POINTER(), 2);
    // Below the first position, one past the last, and negative.
    for (long p : {0L, 3L, -1L}) {
        file.GET(p);
        EXPECT_EQ(ERRORCODE(), err::RecordNotFound) << p;
        // Unlike a NEXT that runs off the end, a failed GET leaves no current record, though the
        // buffer still keeps its values.
        EXPECT_EQ(file.POINTER(), 0) << p;
        EXPECT_EQ(buf.NAME.clip(), "two");
    }
    // Without a current record there is nothing to change or delete.
    file.PUT();
    EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
    file.DELETE();
    EXPECT_EQ(ERRORCODE(), err::RecordNotAvailable);
    EXPECT_EQ(file.RECORDS(), 2);
}

TEST_F(KeyedFileTest, WrongKeysAreRefused) {
    // A copy with the same contents is still another file: its key is refused even though the
    // fields and keys are equal.
    const FileDef other = kThings;
    const Key foreign{other, 0};
    file.SET(foreign);
    EXPECT_EQ(ERRORCODE(), err::WrongKey);
    // The key that gives the order and the key that gives the value have to be the same one.
    file.SET(BYNAME, BYNUM);
    EXPECT_EQ(ERRORCODE(), err::WrongKey);
    file.GET(foreign);
    EXPECT_EQ(ERRORCODE(), err::WrongKey);
}

// ---- Writing --------------------------------------------------------------

TEST_F(KeyedFileTest, FieldsAndMemoComeBackAsWritten) {
    CLEAR(file);
    buf.NAME = std::string("\x80\xE1 ok  x", 7);  // code page 437 beyond 7F, inner blanks
    buf.ROOM = "r";
    buf.BOUGHT = 71234;
    buf.COST = Money(-12345);
    buf.NUM = 9999999;
    buf.NOTE = "first line";
    file.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    const long p = file.POINTER();
    // Kept for comparison before the buffer is cleared. The memo is no part of the record and is
    // saved separately.
    const testing_support::Thing written = buf.record();
    const std::string note = buf.NOTE.str();
    // Without this the comparisons below would pass on values left over from the ADD.
    CLEAR(file);
    file.GET(p);
    EXPECT_EQ(buf.NAME.str(), written.NAME.str());
    EXPECT_EQ(buf.ROOM.str(), written.ROOM.str());
    EXPECT_EQ(buf.BOUGHT, 71234);
    EXPECT_EQ(buf.COST, Money(-12345));
    EXPECT_EQ(buf.NUM, 9999999);
    EXPECT_EQ(buf.NOTE.str(), note);

    // PUT replaces the memo too; a blank memo stays blank.
    buf.NOTE.clear();
    buf.NAME = "renamed";
    file.PUT();
    ASSERT_EQ(ERRORCODE(), 0);
    // Put in the buffer so that GET has to overwrite it with blanks; a read that skipped an absent
    // memo would leave it standing.
    buf.NOTE = "junk";
    file.GET(p);
    EXPECT_TRUE(buf.NOTE.blank());
    EXPECT_EQ(buf.NAME.clip(), "renamed");
}

TEST_F(KeyedFileTest, PutMovesTheRecordInEveryKey) {
    add("b");
    const long p = add("c");
    add("d");
    file.GET(p);
    buf.NAME = "A";
    file.PUT();
    ASSERT_EQ(ERRORCODE(), 0);
    // Changing a key field moves the entry in the index, not the record: it comes first by name
    // now but keeps its position.
    EXPECT_EQ(file.POINTER(), p);
    file.SET(BYNAME);
    file.NEXT();
    EXPECT_EQ(file.POINTER(), p);
}

TEST_F(KeyedFileTest, DeletedPositionsAreReusedFirstLowestFirst) {
    for (const char* n : {"a", "b", "c", "d", "e"}) add(n);
    file.GET(2);
    file.DELETE();
    EXPECT_EQ(ERRORCODE(), 0);
    EXPECT_EQ(file.POINTER(), 0);
    file.GET(4);
    file.DELETE();
    file.GET(2);
    EXPECT_EQ(ERRORCODE(), err::RecordNotFound);
    // Still free after the file is closed and opened again.
    file.CLOSE();
    file.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    // Positions 2 and 4 are free, so they go first; only then does the file grow, to 6. Five
    // records less two plus three makes six.
    EXPECT_EQ(add("x"), 2);
    EXPECT_EQ(add("y"), 4);
    EXPECT_EQ(add("z"), 6);
    EXPECT_EQ(file.RECORDS(), 6);
}

TEST_F(KeyedFileTest, DuplicateUniqueKeyWritesNothing) {
    add("a", "", 1);
    add("b", "", 2);
    add("c", "", 3);
    file.GET(3);
    file.DELETE();  // position 3 is free now

    CLEAR(file);
    buf.NAME = "dup";
    buf.NUM = 2;
    buf.NOTE = "memo of the duplicate";
    file.ADD();
    // BYNUM is a unique key and number 2 belongs to b.
    EXPECT_EQ(ERRORCODE(), err::DuplicateKey);
    EXPECT_EQ(ERROR(), "CREATES DUPLICATE KEY");
    EXPECT_EQ(file.RECORDS(), 2);

    file.GET(1);
    buf.NUM = 2;
    file.PUT();
    EXPECT_EQ(ERRORCODE(), err::DuplicateKey);
    // Read again because the buffer still holds the refused 2; the stored record has kept its 1.
    file.GET(1);
    EXPECT_EQ(buf.NUM, 1);

    // The free position was not used up by the failed add.
    EXPECT_EQ(add("d", "", 4), 3);
    file.CLOSE();
    RawDb db("THINGS.DAT");
    // Blank memos take no row, so a row here could only come from the refused add.
    EXPECT_EQ(db.value("SELECT count(*) FROM memo"), "0");
    // The add of d took position 3, the only free one.
    EXPECT_EQ(db.value("SELECT count(*) FROM freeslot"), "0");
    EXPECT_EQ(db.value("SELECT group_concat(name) FROM (SELECT name FROM things ORDER BY pos)"), "a,b,d");
}

TEST_F(KeyedFileTest, TheDataIsReadableWithPlainSql) {
    CLEAR(file);
    buf.NAME = std::string("Caf\x82", 4);  // é in code page 437
    buf.ROOM = "Hall";
    buf.BOUGHT = 70000;
    buf.COST = Money(123456);
    buf.NUM = 7;
    buf.NOTE = "under the stairs";
    file.ADD();
    file.CLOSE();
    RawDb db("THINGS.DAT");
    // Dates are stored as day numbers and money as whole cents, so 123456 is 1234.56. The name is
    // converted to UTF-8.
    EXPECT_EQ(db.value("SELECT pos, name, room, bought, cost, num FROM things"),
              "1|" + cp437::toUtf8(std::string("Caf\x82", 4)) + "|Hall|70000|123456|7");
    EXPECT_EQ(db.value("SELECT notes FROM memo WHERE pos = 1"), "under the stairs");
    // The key column holds the name's own bytes, not UTF-8, with a to z raised and blanks up to
    // the field's ten characters. The accented letter is not folded.
    EXPECT_EQ(db.value("SELECT name_key FROM things"), std::string("CAF\x82      ", 10));
    // The journal mode is recorded in the database file, so a separate connection sees it too.
    EXPECT_EQ(db.value("PRAGMA journal_mode"), "wal");
}

TEST_F(KeyedFileTest, ClearGivesBlanksLowestAndHighest) {
    buf.NAME = "x";
    buf.NOTE = "y";
    buf.NUM = 5;
    CLEAR(file);
    EXPECT_TRUE(buf.NAME.blank());
    EXPECT_TRUE(buf.NOTE.blank());
    EXPECT_EQ(buf.NUM, 0);
    EXPECT_EQ(buf.COST, Money(0));
    CLEAR(file, -1);
    EXPECT_EQ(buf.NAME.str(), std::string(10, '\0'));
    EXPECT_EQ(buf.NUM, -9999999);
    EXPECT_EQ(buf.COST, Money(-999999999));
    CLEAR(file, 1);
    EXPECT_EQ(buf.NAME.str(), std::string(10, '\xFF'));
    EXPECT_EQ(buf.NUM, 9999999);
    EXPECT_EQ(buf.COST, Money(999999999));
    // The highest value positions after every entry, the lowest before.
    add("zzz", "", 50, 99999);
    // Has to follow the add, which clears the buffer to blanks itself.
    CLEAR(file, 1);
    file.SET(BYDATE, BYDATE);
    file.PREVIOUS();
    EXPECT_EQ(buf.NAME.clip(), "zzz");
    CLEAR(file, -1);
    // The lowest number, -9999999, lies before 50, so the first NEXT reads the record.
    file.SET(BYNUM, BYNUM);
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "zzz");
}

TEST_F(KeyedFileTest, OperationsOnAClosedFileSay37) {
    file.CLOSE();
    auto check = [&](const char* what) { EXPECT_EQ(ERRORCODE(), err::FileNotOpen) << what; };
    // The comma runs the check straight after the call, before another call can replace the error
    // code.
    file.SET(BYNAME), check("SET");
    file.NEXT(), check("NEXT");
    // True on a closed file, so a loop that reads until EOF ends.
    EXPECT_TRUE(file.EOF_());
    check("EOF");
    file.GET(1), check("GET");
    file.ADD(), check("ADD");
    file.RECORDS(), check("RECORDS");
    EXPECT_EQ(file.POINTER(), 0);
    EXPECT_EQ(file.NAME(), "THINGS.DAT");
}

TEST_F(KeyedFileTest, HintsChangeNothingThatIsRead) {
    add("a");
    add("b");
    file.BUFFER(0.25);
    EXPECT_EQ(ERRORCODE(), 0);
    file.CACHE(BYNAME, 0.25);
    EXPECT_EQ(ERRORCODE(), 0);
    file.SET(BYNAME);
    file.NEXT();
    // Comes between two reads on purpose: it must not lose the place, so the next read still gives
    // b.
    file.FLUSH();
    EXPECT_EQ(ERRORCODE(), 0);
    file.NEXT();
    EXPECT_EQ(buf.NAME.clip(), "b");
}

}  // namespace
}  // namespace dk
