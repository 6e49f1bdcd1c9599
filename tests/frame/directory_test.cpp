// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "frame/directory.h"
#include "term/headless.h"
#include "ui/runtime.h"

namespace dk {
namespace {

// Procedures are called by name; a name the directory does not know
// beeps and returns, so a menu item whose procedure is missing is offered
// again instead of ending the program.
TEST(Directory, CallsByNameAndBeepsForAnUnknownName) {
    HeadlessBackend backend;
    rt().attach(&backend, &backend);
    int calls = 0;
    registerProcedure(ProcedureName{"DIRECTORYTEST"}, [&] { ++calls; });
    EXPECT_TRUE(procedureExists(ProcedureName{"DIRECTORYTEST"}));
    call(ProcedureName{"DIRECTORYTEST"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(backend.beeps(), 0);
    EXPECT_FALSE(procedureExists(ProcedureName{"NO SUCH PROCEDURE"}));
    call(ProcedureName{"NO SUCH PROCEDURE"});
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(calls, 1);
    // A procedure registered again under its name replaces the first.
    registerProcedure(ProcedureName{"DIRECTORYTEST"}, [&] { calls += 10; });
    call(ProcedureName{"DIRECTORYTEST"});
    EXPECT_EQ(calls, 11);
    rt().attach(nullptr);
}

}  // namespace
}  // namespace dk
