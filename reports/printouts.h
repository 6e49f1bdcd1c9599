// SPDX-License-Identifier: MIT
// The item printouts PRINTFORM and WORKSHEET: forms rather than lists,
// printed without page breaks.
#pragma once

#include <string_view>
#include <vector>

#include "frame/procedure_names.h"
#include "ui/report.h"

namespace dk {

struct Printout {
    ProcedureName procedure;
    const ReportDef& (*layout)();
    // Prints the stored item whose HIF.RIN is in the item record buffer.
    bool item = false;
};

const std::vector<Printout>& printouts();
void printOut(const Printout& p);

}  // namespace dk
