// SPDX-License-Identifier: MIT
// The fixture base of the procedure tests: the whole program as at its
// start, on the headless backend (or a test's own kind of it), which is
// also the printer.
#pragma once

#include <gtest/gtest.h>

#include "data/files.h"
#include "frame/globals.h"
#include "term/headless.h"
#include "ui/runtime.h"

namespace dk {

template <typename Backend = HeadlessBackend>
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt().attach(&hb, &hb);
        resetProgramState();
    }
    void TearDown() override {
        closeDataFiles();
        rt().attach(nullptr);
    }
    Backend hb;
};

}  // namespace dk
