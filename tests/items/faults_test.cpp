// SPDX-License-Identifier: MIT
// ITEMFORM's add, change (with the memo) and delete with the file system
// failing at each call in turn (support/faultsweep.h): each failed save
// shows the stop box naming DISK ERROR or DISK FULL and the operation, the
// form is done when the user goes on, and every file is left sound, the
// item file as it was or as the save makes it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "case_name.h"
#include "frame/directory.h"
#include "frame/procedure_names.h"
#include "items/session.h"
#include "support/faultsweep.h"
#include "support/stopbox.h"

namespace dk::testing_support {
namespace {

struct Save {
    const char* name;
    int action;
    void (*load)();  // the buffer as the browse leaves it
    Keys keys;       // what the user does on the form
    const char* operation;
};

void itemNumbered(int i) {
    ITEMFILE.CLEAR();
    HIF.ITEMNAME = "ITEM " + std::to_string(i);
    HIF.ITEMCATEGORY = i % 2 ? "TOOLS" : "FURNITURE";
    HIF.OWNERNAME = i % 3 ? "ANN" : "BEN";
    HIF.ITEMLOCATION = i % 4 ? "GARAGE" : "ATTIC";
    HIF.PURCHASEDATE = Day(70000 + i);
    HIF.ITEMCOST = Money(i * 1999);
    HIF.RIN = i;
    HIF.NOTES = "NOTES OF ITEM " + std::to_string(i);
}

// The stored item of that number in the buffer, current.
void stored(std::int32_t rin) {
    ITEMFILE.CLEAR();
    HIF.RIN = rin;
    ITEMFILE.GET(HIF.AUTONUMBER);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
}

const Save kSaves[] = {
    {"add",
     1,
     [] {
         itemNumbered(13);
         HIF.ITEMNAME = "";
         HIF.NOTES = "A NEW LAMP";
         ITEMFILE.GET(0);  // a new item: none current
     },
     {'L', 'A', 'M', 'P', key::F10},
     "Adding to ITEMFILE"},
    {"change",
     2,
     [] {
         stored(7);
         HIF.ITEMCOLOR = "RED";
         HIF.NOTES = "PAINTED RED";
     },
     {key::F10},
     "Changing ITEMFILE"},
    {"delete", 3, [] { stored(7); }, {key::Enter}, "Deleting from ITEMFILE"},
};

class ItemFormFaults : public ItemSession, public testing::WithParamInterface<Save> {};

TEST_P(ItemFormFaults, EveryFailedSaveStopsAndLeavesSoundFiles) {
    const Save& s = GetParam();
    faultvfs::WritePath path{
        .name = std::string("ITEMFORM ") + s.name,
        .files = {&LOCATION, &ITEMCATS, &OWNERS, &ITEMFILE},
        .makeFiles =
            [&] {
                for (KeyedFile* f : {&LOCATION, &ITEMCATS, &OWNERS, &ITEMFILE}) {
                    f->CREATE();
                    ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
                }
                fillLookups();
                for (int i = 1; i <= 12; ++i) {
                    itemNumbered(i);
                    ITEMFILE.ADD();
                    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
                }
            },
        // The files open as the program keeps them, the item file's pages
        // not in memory.
        .prepare =
            [&] {
                for (KeyedFile* f : {&LOCATION, &ITEMCATS, &OWNERS, &ITEMFILE}) {
                    f->OPEN();
                    ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
                }
                s.load();
                sqlite3_db_release_memory(ITEMFILE.handle());
            },
        .run =
            [&] {
                StopBoxes stops(hb, key::Enter);
                keys(s.keys);
                ACTIONCODE = std::int16_t(s.action);
                try {
                    call(proc::ITEMFORM);
                } catch (const ScriptExhausted&) {
                    ADD_FAILURE() << "ITEMFORM still waits for a key";
                }
                EXPECT_EQ(hb.keysLeft(), 0u);
                EXPECT_EQ(ACTIONCODE, 0) << "the form is done";
                EXPECT_LE(stops.shown.size(), 1u);
                return stops.last();
            },
        .says =
            [&](int code) {
                if (code == 0) return std::vector<std::string>{""};
                return std::vector<std::string>{
                    ("Error: " + std::string(errorText(code)) + " " + s.operation).substr(0, 46)};
            },
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Saves, ItemFormFaults, testing::ValuesIn(kSaves), CaseName());

}  // namespace
}  // namespace dk::testing_support
