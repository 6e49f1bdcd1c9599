// SPDX-License-Identifier: MIT
// The lookup record forms' add, change and delete with the file system
// failing at each call in turn (support/faultsweep.h): each failed write
// shows the stop box naming DISK ERROR or DISK FULL and the operation, the
// form is done when the user goes on, and the file is left sound, as it
// was or as the write makes it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "case_name.h"
#include "lookups/session.h"
#include "support/faultsweep.h"
#include "support/stopbox.h"

namespace dk::testing_support {
namespace {

struct Write {
    const char* name;
    int action;
    Keys keys;  // what the user does on the form: a name typed, or the deletion confirmed
    const char* operation;
};
const Write kWrites[] = {
    {"add", 1, {'A', 'T', 'T', 'I', 'C', key::Enter}, "Adding to "},
    {"change", 2, {'H', 'A', 'L', 'L', key::Enter}, "Changing "},
    {"delete", 3, {key::Enter}, "Deleting from "},
};

struct PathCase {
    std::string name;
    const ListPlace* place;
    Write write;
};

std::vector<PathCase> paths() {
    std::vector<PathCase> out;
    for (const ListPlace* p : {&kLocations, &kCategories, &kOwners})
        for (const Write& w : kWrites) out.push_back({std::string(p->form.view()) + " " + w.name, p, w});
    return out;
}

class LookupFormFaults : public Session, public testing::WithParamInterface<PathCase> {};

TEST_P(LookupFormFaults, EveryFailedWriteStopsAndLeavesASoundFile) {
    const PathCase& c = GetParam();
    const ListPlace& p = *c.place;
    const Key& key = p.file == &ITEMCATS ? HIC.CATEGORIZE : p.file == &OWNERS ? HOF.OWNERIDENT : HLF.LOCATOR;
    faultvfs::WritePath path{
        .name = c.name,
        .files = {&LOCATION, &ITEMCATS, &OWNERS},
        .makeFiles =
            [&] {
                for (KeyedFile* f : {&LOCATION, &ITEMCATS, &OWNERS}) {
                    f->CREATE();
                    ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
                }
                fillNumbered(p, 10);
                add(p, "KITCHEN");
            },
        // The files open, the record to change or delete loaded as the
        // browse would, the file's pages not in memory.
        .prepare =
            [&] {
                for (KeyedFile* f : {&LOCATION, &ITEMCATS, &OWNERS}) {
                    f->OPEN();
                    ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
                }
                p.file->CLEAR();
                if (c.write.action == 1) {
                    p.file->GET(0);
                } else {
                    nameOf(p).setText("KITCHEN");
                    p.file->GET(key);
                    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
                }
                sqlite3_db_release_memory(p.file->handle());
            },
        .run =
            [&] {
                StopBoxes stops(hb, key::Enter);
                keys(c.write.keys);
                ACTIONCODE = std::int16_t(c.write.action);
                try {
                    call(p.form);
                } catch (const ScriptExhausted&) {
                    ADD_FAILURE() << p.form << " still waits for a key";
                }
                EXPECT_EQ(hb.keysLeft(), 0u);
                EXPECT_EQ(ACTIONCODE, 0) << "the form is done";
                EXPECT_LE(stops.shown.size(), 1u);
                return stops.last();
            },
        .says =
            [&](int code) {
                if (code == 0) return std::vector<std::string>{""};
                return std::vector<std::string>{("Error: " + std::string(errorText(code)) + " " + c.write.operation +
                                                 p.file->NAME().substr(0, p.file->NAME().find('.')))
                                                    .substr(0, 46)};
            },
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Forms, LookupFormFaults, testing::ValuesIn(paths()), CaseName());

}  // namespace
}  // namespace dk::testing_support
