// SPDX-License-Identifier: MIT
// The five data files: layouts, keys and their order, item numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/files.h"
#include "data/testdir.h"

namespace dk {
namespace {

using testing_support::RawDb;
using testing_support::TestDir;

// The size a field has in the record layout of the original files.
std::size_t layoutBytes(const FieldDef& f) {
    // Record and key lengths below are sums of these sizes: NAMEORDER is 25 + 20 = 45, and
    // DATEORDER is 8 for the date + 25 for the name = 33.
    switch (f.type) {
    case FieldType::String: return f.width;
    case FieldType::Date: return 8;
    case FieldType::Money: return 5;
    case FieldType::Number: return 4;
    }
    return 0;
}

// The expected shape of one file. The fields are compared as a single string, so a change in name,
// type, width or order shows up there. The memo width is checked apart and does not count towards
// length.
struct Layout {
    const FileDef* def;
    const char* label;
    const char* disk;
    const char* prefix;
    std::string fields;  // name:type:width ...
    std::size_t length;
    std::size_t memo;
};

std::string describe(const FileDef& d) {
    std::string s;
    for (const FieldDef& f : d.fields) {
        // The letter is picked by the numeric value of the field type, so this array must stay in
        // the order of the FieldType enumerators.
        static const char* const types[] = {"S", "D", "M", "N"};
        if (!s.empty()) s += ' ';
        s += std::string(f.name) + ":" + types[int(f.type)] + ":" + std::to_string(layoutBytes(f));
    }
    return s;
}

TEST(DataFiles, LayoutsAreThoseOfTheFiles) {
    const Layout layouts[] = {
        {&kItemFile, "ITEMFILE", "ITEMFILE.DAT", "HIF",
         "ITEMNAME:S:25 ITEMMODEL:S:20 ITEMCOLOR:S:20 ITEMSERIALNO:S:20 ITEMCATEGORY:S:25 PURCHASEDATE:D:8 "
         "ITEMCOST:M:5 OWNERNAME:S:25 ITEMLOCATION:S:20 RIN:N:4",
         172, 120},
        {&kItemCats, "ITEMCATS", "ITEMCATS.DAT", "HIC", "CATEGORY:S:25", 25, 0},
        {&kLocation, "LOCATION", "LOCATION.DAT", "HLF", "LOCATION:S:20", 20, 0},
        {&kOwners, "OWNERS", "OWNERS.DAT", "HOF", "OWNERNAME:S:25", 25, 0},
        {&kHomeTemp, "HOMETEMP", "HOMETEMP.DAT", "HTF", "STARTDATE:D:8 ENDDATE:D:8", 16, 0},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.label);
        EXPECT_STREQ(l.def->label, l.label);
        EXPECT_STREQ(l.def->diskName, l.disk);
        EXPECT_STREQ(l.def->prefix, l.prefix);
        EXPECT_EQ(describe(*l.def), l.fields);
        // Added up from the definition itself, so the expected total checks the field list a
        // second time: for ITEMFILE the ten fields come to 172, without the memo's 120.
        std::size_t length = 0;
        for (const FieldDef& f : l.def->fields) length += layoutBytes(f);
        EXPECT_EQ(length, l.length);
        EXPECT_EQ(l.def->memoWidth, l.memo);
    }
}

// The expected shape of one key. The components are field names in the order in which the key
// compares them.
struct KeyShape {
    const Key* key;
    const char* name;
    std::string components;
    std::size_t length;
    bool unique;
};

TEST(DataFiles, TheTenKeys) {
    const KeyShape keys[] = {
        {&HIF.AUTONUMBER, "AUTONUMBER", "RIN", 4, true},
        {&HIF.NAMEORDER, "NAMEORDER", "ITEMNAME ITEMLOCATION", 45, false},
        {&HIF.OWNERORDER, "OWNERORDER", "OWNERNAME ITEMNAME ITEMLOCATION", 70, false},
        {&HIF.LOCATIONORDR, "LOCATIONORDR", "ITEMLOCATION ITEMNAME", 45, false},
        {&HIF.CATEGORYORDR, "CATEGORYORDR", "ITEMCATEGORY ITEMNAME ITEMLOCATION", 70, false},
        {&HIF.DATEORDER, "DATEORDER", "PURCHASEDATE ITEMNAME", 33, false},
        {&HIC.CATEGORIZE, "CATEGORIZE", "CATEGORY", 25, false},
        {&HLF.LOCATOR, "LOCATOR", "LOCATION", 20, false},
        {&HOF.OWNERIDENT, "OWNERIDENT", "OWNERNAME", 25, false},
        {&HTF.TEMPORARYKEY, "TEMPORARYKEY", "STARTDATE ENDDATE", 16, false},
    };
    // The table must name as many keys as the five definitions hold, so a key added to a file
    // without a row here fails the test.
    std::size_t total = 0;
    for (const FileDef* d : {&kItemFile, &kItemCats, &kLocation, &kOwners, &kHomeTemp}) total += d->keys.size();
    EXPECT_EQ(total, std::size(keys));
    for (const KeyShape& k : keys) {
        SCOPED_TRACE(k.name);
        const KeyDef& def = k.key->def();
        EXPECT_STREQ(def.name, k.name);
        std::string comps;
        std::size_t length = 0;
        for (int c : def.components) {
            // A key component is an index into the field list of the key's own file, not a field
            // itself.
            const FieldDef& f = k.key->file->fields[std::size_t(c)];
            comps += (comps.empty() ? "" : " ") + std::string(f.name);
            length += layoutBytes(f);
        }
        EXPECT_EQ(comps, k.components);
        EXPECT_EQ(length, k.length);
        EXPECT_EQ(def.unique, k.unique);
    }
}

// ---- With the files made in a scratch directory ---------------------------

class DataFileTest : public testing::Test {
protected:
    // The scratch directory is a member and so already current here, which puts the five files
    // inside it. The reset comes first so that no open file or filled buffer from an earlier test
    // carries over.
    void SetUp() override {
        resetDataFiles();
        for (KeyedFile* f : dataFiles()) {
            f->CREATE();
            ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
        }
    }
    // Runs before the members are destroyed, so the files are closed by the time the directory is
    // removed.
    void TearDown() override { resetDataFiles(); }

    // Adds an item and returns its position in the file, which the tests compare with what order()
    // gives. A failure is reported with EXPECT because the ASSERT macros cannot be used in a
    // function that returns a value.
    long addItem(std::string_view name, std::string_view location = "", Day bought = 0) {
        CLEAR(ITEMFILE);
        HIF.ITEMNAME = name;
        HIF.ITEMLOCATION = location;
        HIF.PURCHASEDATE = bought;
        // AUTONUMBER is a unique key, so each item needs a number of its own or the second add
        // would be refused.
        HIF.RIN = ++rin;
        ITEMFILE.ADD();
        EXPECT_EQ(ERRORCODE(), 0) << ERROR();
        return ITEMFILE.POINTER();
    }
    // Reads the whole file in the order of one key and returns the positions met. SET puts the
    // reading place before the first record, and the loop stops at the first NEXT that leaves an
    // error code.
    std::vector<long> order(KeyedFile& f, const Key& k) {
        std::vector<long> out;
        f.SET(k);
        for (f.NEXT(); ERRORCODE() == 0; f.NEXT()) out.push_back(f.POINTER());
        return out;
    }

    TestDir dir;
    std::int32_t rin = 0;
};

TEST_F(DataFileTest, LampLampAndLampAreEqualAndFollowTheirPositions) {
    const long a = addItem("LAMP", "DEN"), b = addItem("lamp", "DEN"), c = addItem("Lamp", "DEN");
    addItem("Lamp", "ATTIC");  // sorts elsewhere in the location keys
    for (const Key* k : {&HIF.NAMEORDER, &HIF.OWNERORDER, &HIF.CATEGORYORDR}) {
        std::vector<long> got = order(ITEMFILE, *k);
        // The ATTIC item is the fourth added, so its position is 4. It is taken out because this
        // loop is only about the three equal names in DEN.
        got.erase(std::remove(got.begin(), got.end(), 4L), got.end());
        EXPECT_EQ(got, (std::vector<long>{a, b, c})) << k->def().name;
    }
    // Here location is compared before name, so ATTIC puts record 4 ahead of the three in DEN.
    EXPECT_EQ(order(ITEMFILE, HIF.LOCATIONORDR), (std::vector<long>{4, a, b, c}));
    // A value names them all; value and position name exactly one.
    CLEAR(ITEMFILE);
    HIF.ITEMNAME = "lAmP";
    HIF.ITEMLOCATION = "den";
    // With several equal keys, GET by key takes the one with the lowest position.
    ITEMFILE.GET(HIF.NAMEORDER);
    EXPECT_EQ(ITEMFILE.POINTER(), a);
    // After a SET to a key value and a position, NEXT returns the record at that position itself,
    // not the one after it.
    ITEMFILE.SET(HIF.NAMEORDER, HIF.NAMEORDER, b);
    ITEMFILE.NEXT();
    EXPECT_EQ(ITEMFILE.POINTER(), b);
    // Case is ignored only in comparing; the stored text keeps its own.
    EXPECT_EQ(HIF.ITEMNAME.clip(), "lamp");
}

// Every string component of every key: values TVA, TV STAND, TV added in
// that order must come back as TV, TV STAND, TVA.
struct StringComponent {
    KeyedFile* file;
    // The start of the file's record buffer, to which the field's offset is added to write the
    // value.
    void* record;
    const Key* key;
    int component;  // index into the key's components
};

TEST_F(DataFileTest, TvBeforeTvStandBeforeTvaInEveryStringKey) {
    std::vector<StringComponent> all;
    struct FileRec {
        KeyedFile* file;
        void* record;
        std::vector<const Key*> keys;
    };
    const FileRec files[] = {
        {&ITEMFILE,
         &HIF.RECORD,
         {&HIF.NAMEORDER, &HIF.OWNERORDER, &HIF.LOCATIONORDR, &HIF.CATEGORYORDR, &HIF.DATEORDER}},
        {&ITEMCATS, &HIC.RECORD, {&HIC.CATEGORIZE}},
        {&LOCATION, &HLF.RECORD, {&HLF.LOCATOR}},
        {&OWNERS, &HOF.RECORD, {&HOF.OWNERIDENT}},
    };
    // Flattens the table to one entry for each string component. Date components are passed over,
    // so DATEORDER gives only its ITEMNAME.
    for (const FileRec& fr : files)
        for (const Key* k : fr.keys)
            for (std::size_t c = 0; c < k->def().components.size(); ++c)
                if (k->file->fields[std::size_t(k->def().components[c])].type == FieldType::String)
                    all.push_back({fr.file, fr.record, k, int(c)});
    // ITEMFILE gives 2 + 3 + 2 + 3 + 1 = 11 and the three lookup files one each. The count guards
    // against a filter that quietly skips some.
    EXPECT_EQ(all.size(), 14u);

    for (const StringComponent& sc : all) {
        const FieldDef& f = sc.key->file->fields[std::size_t(sc.key->def().components[std::size_t(sc.component)])];
        SCOPED_TRACE(std::string(sc.key->def().name) + " " + f.name);
        // Each component starts from an empty file. The reset must come before the removal, as it
        // closes the files.
        resetDataFiles();
        for (KeyedFile* df : dataFiles()) std::remove(df->NAME().c_str());
        sc.file->CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        std::vector<long> added;
        std::int32_t n = 0;
        for (const char* v : {"TVA", "TV STAND", "TV"}) {
            CLEAR(*sc.file);
            char* p = static_cast<char*>(sc.record) + f.offset;
            // Fields are fixed in width and padded with spaces, with no terminator. The other
            // string fields stay blank, so only this component can decide the order.
            std::memset(p, ' ', f.width);
            std::memcpy(p, v, std::strlen(v));
            if (sc.file == &ITEMFILE) HIF.RIN = ++n;
            sc.file->ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
            added.push_back(sc.file->POINTER());
        }
        // The padding decides: TV and TV STAND both have a space in third place, below the A of
        // TVA, and in fourth place TV's space is below S.
        EXPECT_EQ(order(*sc.file, *sc.key), (std::vector<long>{added[2], added[1], added[0]}));
    }
}

TEST_F(DataFileTest, UndatedItemsComeFirstInDateOrder) {
    const long late = addItem("a", "", 70000), none = addItem("b", "", 0), first = addItem("c", "", 4);
    const long noneToo = addItem("a", "", 0);
    // No date is stored as 0, below the real days 4 and 70000. The two undated items tie on date,
    // so the name settles it: a, added last, comes before b.
    EXPECT_EQ(order(ITEMFILE, HIF.DATEORDER), (std::vector<long>{noneToo, none, first, late}));
}

TEST_F(DataFileTest, BytesAbove7FOrderByTheirCodePageValue) {
    // After folding a-z only: Z = z (5A) < Ç (80) < ü (81) < Ü (9A) < ß (E1).
    const long sz = addItem("\xE1"), ue = addItem("\x81"), cc = addItem("\x80"), z = addItem("z"), Z = addItem("Z"),
               UE = addItem("\x9A");
    // z comes before Z only because it was added first, the two being equal. The bytes 81 and 9A
    // are not folded together, so they stay apart.
    EXPECT_EQ(order(ITEMFILE, HIF.NAMEORDER), (std::vector<long>{z, Z, cc, ue, UE, sz}));
}

// The next item number as the item browse finds it.
std::int32_t nextRin() {
    // Fills the buffer with the highest values, so the SET lands beyond every item number in use
    // and PREVIOUS reads the highest one. In an empty file PREVIOUS fails, and numbering starts at
    // 1.
    CLEAR(ITEMFILE, 1);
    ITEMFILE.SET(HIF.AUTONUMBER, HIF.AUTONUMBER);
    ITEMFILE.PREVIOUS();
    std::int32_t n = ERRORCODE() ? 1 : HIF.RIN + 1;
    // Leaves a blank record ready for the caller to fill. The number must be taken before this, as
    // the clear also wipes HIF.RIN.
    CLEAR(ITEMFILE);
    return n;
}

TEST_F(DataFileTest, ItemNumbersOneAboveTheHighest) {
    EXPECT_EQ(nextRin(), 1);
    for (int i = 1; i <= 5; ++i) {
        std::int32_t n = nextRin();
        EXPECT_EQ(n, i);
        HIF.RIN = n;
        HIF.ITEMNAME = "item " + std::to_string(n);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0);
    }
    auto removeRin = [](std::int32_t n) {
        CLEAR(ITEMFILE);
        HIF.RIN = n;
        // DELETE works on the current record, so the item has to be fetched first.
        ITEMFILE.GET(HIF.AUTONUMBER);
        ASSERT_EQ(ERRORCODE(), 0);
        ITEMFILE.DELETE();
        ASSERT_EQ(ERRORCODE(), 0);
    };
    removeRin(5);
    std::int32_t n = nextRin();
    // With 5 gone the highest number is 4, so 5 is given out again.
    EXPECT_EQ(n, 5);
    HIF.RIN = n;
    ITEMFILE.ADD();
    removeRin(3);
    // The gap left by 3 is not filled: the highest is still 5, so the next is 6.
    EXPECT_EQ(nextRin(), 6);
}

TEST_F(DataFileTest, ADuplicateItemNumberAddsNothing) {
    addItem("first");
    addItem("second");
    CLEAR(ITEMFILE);
    HIF.ITEMNAME = "copy";
    // The two items above took numbers 1 and 2, so this add collides with the second.
    HIF.RIN = 2;
    HIF.NOTES = "a memo";
    ITEMFILE.ADD();
    EXPECT_EQ(ERRORCODE(), err::DuplicateKey);
    EXPECT_EQ(ERROR(), "CREATES DUPLICATE KEY");
    EXPECT_EQ(ITEMFILE.RECORDS(), 2);
    // The service holds its files exclusively, so it must let go before the plain connection can
    // look inside.
    ITEMFILE.CLOSE();
    RawDb db("ITEMFILE.DAT");
    EXPECT_EQ(db.value("SELECT count(*) FROM itemfile WHERE itemname = 'copy'"), "0");
    // Neither of the first two items has notes, so a row here could only come from the refused
    // add.
    EXPECT_EQ(db.value("SELECT count(*) FROM memo"), "0");
}

TEST_F(DataFileTest, ClearSetsEveryFieldAndTheMemo) {
    HIF.ITEMNAME = "x";
    HIF.ITEMCOST = Money(5);
    HIF.PURCHASEDATE = 9;
    HIF.RIN = 3;
    HIF.NOTES = "memo";
    CLEAR(ITEMFILE);
    EXPECT_EQ(HIF.RECORD, ItemRecord{});
    EXPECT_TRUE(HIF.NOTES.blank());
    CLEAR(ITEMFILE, 1);
    // A clear with 1 sets the highest values and one with -1 the lowest, so that a SET on a key
    // can start beyond either end. Text becomes all FF or all zero bytes, not blanks.
    EXPECT_EQ(HIF.ITEMLOCATION.str(), std::string(20, '\xFF'));
    EXPECT_EQ(HIF.ITEMCOST, Money(999999999));
    EXPECT_EQ(HIF.RIN, 9999999);
    CLEAR(ITEMFILE, -1);
    EXPECT_EQ(HIF.OWNERNAME.str(), std::string(25, '\0'));
    EXPECT_LT(HIF.PURCHASEDATE, 0);
    HTF.STARTDATE = 5;
    CLEAR(HOMETEMP);
    EXPECT_EQ(HTF.RECORD, HomeTempRecord{});
}

TEST_F(DataFileTest, ItemsReadableWithPlainSql) {
    CLEAR(ITEMFILE);
    HIF.ITEMNAME = "Television";
    HIF.ITEMCATEGORY = "Electronics";
    HIF.PURCHASEDATE = 70000;
    HIF.ITEMCOST = Money(49999);
    HIF.RIN = 1;
    HIF.NOTES = "left of the fireplace";
    ITEMFILE.ADD();
    resetDataFiles();
    RawDb db("ITEMFILE.DAT");
    EXPECT_EQ(db.value("SELECT itemname, itemcategory, purchasedate, itemcost, rin FROM itemfile"),
              "Television|Electronics|70000|49999|1");
    // Notes are kept in a table of their own, tied to the item by its position.
    EXPECT_EQ(db.value("SELECT notes FROM memo JOIN itemfile USING (pos)"), "left of the fireplace");
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
}

TEST_F(DataFileTest, ResetClosesAndClears) {
    HLF.LOCATION = "HALL";
    LOCATION.ADD();
    resetDataFiles();
    for (KeyedFile* f : dataFiles()) EXPECT_FALSE(f->isOpen()) << f->NAME();
    EXPECT_TRUE(HLF.LOCATION.blank());
    LOCATION.OPEN();
    // The reset empties the buffers and closes the files but leaves their records on disk.
    EXPECT_EQ(LOCATION.RECORDS(), 1);
}

}  // namespace
}  // namespace dk
