// SPDX-License-Identifier: MIT
// For the tests of VIEWALL and the item forms: the item session with an
// empty item file and the browse and forms in the directory. A test may
// put stand-ins in the directory; they give way to the program's own
// procedures when it ends.
#pragma once

#include <gtest/gtest.h>

#include "data/files.h"
#include "items/browse_procedures.h"
#include "items/session.h"
#include "menus/procedures.h"

namespace dk::testing_support {

// The item form in its two variants: ITEMFORM, and ITEMVIEW, which stands
// one row higher.
struct Variant {
    const char* name;
    ProcedureName procedure;
    int shift;  // rows above ITEMFORM's
};
inline const Variant kItemForm{"ItemForm", proc::ITEMFORM, 0};
inline const Variant kItemView{"ItemView", proc::ITEMVIEW, 1};

class BrowseSession : public ItemSession {
protected:
    void SetUp() override {
        ItemSession::SetUp();
        ITEMFILE.CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        registerItemBrowseProcedures();
    }
    void TearDown() override {
        registerProcedures();
        registerItemBrowseProcedures();
        ItemSession::TearDown();
    }
};

}  // namespace dk::testing_support
