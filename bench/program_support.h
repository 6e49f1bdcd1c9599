// SPDX-License-Identifier: MIT
// What the benchmarks that run the program share: running it on the
// headless backend until it waits for a key, and the dialogs in front of
// the item browses as stand-ins that leave a date range and a category.
#pragma once

#include <string>

#include "bench_support.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/globals.h"
#include "frame/procedure_names.h"
#include "term/headless.h"
#include "ui/runtime.h"

namespace dk::bench {

// Runs a procedure until it waits for a key the script does not have.
inline void untilItWaits(ProcedureName procedure) {
    try {
        call(procedure);
        die(std::string(procedure.view()) + " returned instead of waiting for a key");
    } catch (const ScriptExhausted&) {
    }
}

// The program from its start to the main menu, waiting there.
inline void startToMenu() {
    try {
        DOMUSTAK();
        die("DOMUSTAK returned instead of waiting at the main menu");
    } catch (const ScriptExhausted&) {
    }
}

// The date dialog leaves the range from..to, the category dialog that
// range and the category.
inline void standInDialogs(Day from, Day to, const char* category) {
    registerProcedure(proc::ASKDATES, [from, to] {
        HTF.STARTDATE = from;
        HTF.ENDDATE = to;
        rt().lastKey = key::Enter;
    });
    registerProcedure(proc::ASKCATEGORY, [from, to, category] {
        HTF.STARTDATE = from;
        HTF.ENDDATE = to;
        HIF.ITEMCATEGORY = category;
        HIC.CATEGORY = category;
        rt().lastKey = key::Enter;
    });
}

}  // namespace dk::bench
