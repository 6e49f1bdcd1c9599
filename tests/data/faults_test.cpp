// SPDX-License-Identifier: MIT
// Adding, changing and deleting in each of the five data files, and the
// item memo, with the file system failing at each call in turn
// (support/faultsweep.h): every run ends in DISK ERROR or DISK FULL and
// leaves the file as it was or as the write makes it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "case_name.h"
#include "data/files.h"
#include "data/testdir.h"
#include "support/faultsweep.h"

namespace dk {
namespace {

using testing_support::TestDir;

struct DataFile {
    const char* name;
    KeyedFile* file;
    void (*fill)(int i);  // the record buffer as the ith record
};

std::string numbered(const char* what, int i) { return std::string(what) + " " + std::to_string(i); }

const DataFile kFiles[] = {
    {"ITEMFILE", &ITEMFILE,
     [](int i) {
         ITEMFILE.CLEAR();
         HIF.ITEMNAME = numbered("ITEM", i);
         HIF.ITEMMODEL = numbered("MODEL", i);
         HIF.ITEMCATEGORY = i % 2 ? "TOOLS" : "FURNITURE";
         HIF.OWNERNAME = i % 3 ? "ANN" : "BEN";
         HIF.ITEMLOCATION = numbered("ROOM", i % 4);
         HIF.PURCHASEDATE = Day(70000 + i);
         HIF.ITEMCOST = Money(i * 1999);
         HIF.RIN = i;
         HIF.NOTES = numbered("NOTES OF ITEM", i);
     }},
    {"ITEMCATS", &ITEMCATS,
     [](int i) {
         ITEMCATS.CLEAR();
         HIC.CATEGORY = numbered("CATEGORY", i);
     }},
    {"LOCATION", &LOCATION,
     [](int i) {
         LOCATION.CLEAR();
         HLF.LOCATION = numbered("ROOM", i);
     }},
    {"OWNERS", &OWNERS,
     [](int i) {
         OWNERS.CLEAR();
         HOF.OWNERNAME = numbered("OWNER", i);
     }},
    {"HOMETEMP", &HOMETEMP,
     [](int i) {
         HOMETEMP.CLEAR();
         HTF.STARTDATE = Day(70000 + i);
         HTF.ENDDATE = Day(70100 + i);
     }},
};

// Opened, with record 7 current when the write needs one, and nothing of
// the file in memory.
void openAt(const DataFile& f, long current) {
    f.file->OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    if (current) {
        f.file->GET(current);
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    sqlite3_db_release_memory(f.file->handle());
}

struct Write {
    const char* name;
    long current;  // the record the write works on
    void (*run)(const DataFile& f);
};

const Write kWrites[] = {
    {"add", 0,
     [](const DataFile& f) {
         f.fill(100);
         f.file->ADD();
     }},
    {"change", 7,
     [](const DataFile& f) {
         f.fill(77);
         f.file->PUT();
     }},
    {"delete", 7, [](const DataFile& f) { f.file->DELETE(); }},
};

struct PathCase {
    std::string name;
    const DataFile* file;
    Write write;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

std::vector<PathCase> paths() {
    std::vector<PathCase> out;
    for (const DataFile& f : kFiles)
        for (const Write& w : kWrites) out.push_back({std::string(f.name) + " " + w.name, &f, w});
    out.push_back({"ITEMFILE memo", &kFiles[0], {"memo", 7, [](const DataFile& f) {
                                                     HIF.NOTES = "ONLY THE NOTES CHANGE";
                                                     f.file->PUT();
                                                 }}});
    return out;
}

class DataFileFaults : public testing::TestWithParam<PathCase> {
protected:
    void TearDown() override { resetDataFiles(); }
    TestDir dir;
};

TEST_P(DataFileFaults, EveryFaultPointEndsInTheErrorAndASoundFile) {
    const PathCase& c = GetParam();
    const DataFile& f = *c.file;
    faultvfs::WritePath path{
        .name = c.name,
        .files = {f.file},
        // Twelve records, the third deleted.
        .makeFiles =
            [&] {
                f.file->CREATE();
                ASSERT_EQ(ERRORCODE(), 0) << ERROR();
                for (int i = 1; i <= 12; ++i) {
                    f.fill(i);
                    f.file->ADD();
                    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
                }
                f.file->GET(3);
                f.file->DELETE();
                ASSERT_EQ(ERRORCODE(), 0) << ERROR();
            },
        .prepare = [&] { openAt(f, c.write.current); },
        .run =
            [&] {
                c.write.run(f);
                return ERROR();
            },
        .says = [](int code) { return std::vector<std::string>{errorText(code)}; },
        .goOn =
            [&] {
                f.fill(200);
                f.file->ADD();
                EXPECT_EQ(ERRORCODE(), 0) << ERROR();
            },
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileFaults, testing::ValuesIn(paths()), CaseName());

}  // namespace
}  // namespace dk
