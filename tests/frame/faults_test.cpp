// SPDX-License-Identifier: MIT
// Start-up with the file system failing at each call in turn
// (support/faultsweep.h): creating the five files in an empty folder,
// rebuilding a file's keys, rewriting a damaged file. Each failure ends in
// the start-up's stop box naming the file and DISK ERROR or DISK FULL, and
// leaves every file sound: as it was, or as start-up makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "base/programend.h"
#include "case_name.h"
#include "data/files.h"
#include "data/testdir.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/procedure_names.h"
#include "program_test.h"
#include "support/faultsweep.h"
#include "support/stopbox.h"

namespace dk {
namespace {

using testing_support::RawDb;
using testing_support::readFile;
using testing_support::StopBoxes;
using testing_support::TestDir;
using testing_support::writeFile;

std::string padded(const std::string& name) { return Str<64>(name).str(); }

void makeFiveFiles() {
    for (KeyedFile* f : dataFiles()) {
        f->CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    for (int i = 1; i <= 8; ++i) {
        HOF.OWNERNAME = "OWNER " + std::to_string(i);
        OWNERS.ADD();
        ITEMFILE.CLEAR();
        HIF.ITEMNAME = "ITEM " + std::to_string(i);
        HIF.ITEMLOCATION = "ROOM " + std::to_string(i % 3);
        HIF.RIN = i;
        HIF.NOTES = "NOTES " + std::to_string(i);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    closeDataFiles();
}

struct StartCase {
    const char* name;
    void (*make)();        // the folder start-up finds
    KeyedFile* only;       // the file whose opening is the path; null: the whole start-up
    const char* failures;  // what the stop message may begin with: "Cannot Create", "Cannot Open|Cannot Build"
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const StartCase kStarts[] = {
    {"in an empty folder", [] {}, nullptr, "Cannot Create"},
    {"rebuilding the keys of OWNERS.DAT",
     [] {
         makeFiveFiles();
         RawDb("OWNERS.DAT").exec("DROP INDEX owners_ownerident");
     },
     &OWNERS, "Cannot Open|Cannot Build"},
    // The garbled index page makes the rebuild rewrite the whole file.
    {"rewriting a damaged ITEMFILE.DAT",
     [] {
         makeFiveFiles();
         const long page = std::stol(
             RawDb("ITEMFILE.DAT").value("SELECT rootpage FROM sqlite_master WHERE name = 'itemfile_nameorder'"));
         std::string bytes = readFile("ITEMFILE.DAT");
         for (std::size_t i = 0; i < 4096; ++i) bytes[std::size_t(page - 1) * 4096 + i] = char(0x5A ^ (i * 7));
         writeFile("ITEMFILE.DAT", bytes);
     },
     &ITEMFILE, "Cannot Open|Cannot Build"},
};

class StartupFaults : public ProgramTest<>, public testing::WithParamInterface<StartCase> {
protected:
    void SetUp() override {
        ProgramTest<>::SetUp();
        registerProcedure(proc::START, [] {});
    }
    TestDir dir;
};

TEST_P(StartupFaults, EveryFailureStopsAndLeavesSoundFiles) {
    const StartCase& c = GetParam();
    std::vector<KeyedFile*> files;
    for (KeyedFile* f : dataFiles())
        if (!c.only || f == c.only) files.push_back(f);
    faultvfs::WritePath path{
        .name = std::string("start-up ") + c.name,
        .files = files,
        .makeFiles = c.make,
        .prepare = [] {},
        .run =
            [&] {
                StopBoxes stops(hb, key::Esc);
                std::string message;
                try {
                    if (c.only)
                        G_OPENFILES2(*c.only);
                    else
                        DOMUSTAK();
                } catch (const ProgramEnd& end) {
                    message = end.message;
                }
                // The box showed the start of the message.
                EXPECT_EQ(stops.last(), message.substr(0, 46));
                return message;
            },
        .says =
            [&](int code) {
                if (code == 0) return std::vector<std::string>{""};
                std::vector<std::string> may;
                const std::string verbs = c.failures;
                for (std::size_t at = 0; at <= verbs.size();) {
                    const std::size_t bar = std::min(verbs.find('|', at), verbs.size());
                    for (KeyedFile* f : files)
                        may.push_back(verbs.substr(at, bar - at) + " " + padded(f->NAME()) +
                                      " - Error: " + errorText(code));
                    at = bar + 1;
                }
                return may;
            },
        .repairs = c.only != nullptr,
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartupFaults, testing::ValuesIn(kStarts), CaseName());

}  // namespace
}  // namespace dk
