// SPDX-License-Identifier: MIT
// Every report by the name it goes by outside the program: the title of
// its PDF and of its print job, and the name `domustak-cli report` takes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/procedure_names.h"

namespace dk {

// What a report needs chosen before it prints (what its selection dialog
// asks for in the program).
enum Needs : std::uint8_t {
    NeedsNothing = 0,
    NeedsCategory = 1,
    NeedsLocation = 2,
    NeedsOwner = 4,
    NeedsDates = 8,  // the purchase-date range
    NeedsItem = 16,  // one item, by its number
};

struct ReportName {
    std::string_view name;    // "by-category"
    ProcedureName procedure;  // proc::PRTCATEGORY
    std::uint8_t needs = NeedsNothing;
    std::string_view about;  // one line for `report --list`
};

std::span<const ReportName> reportNames();
// The entry of a name or a procedure; null when there is none.
const ReportName* reportByName(std::string_view name);
const ReportName* reportByProcedure(ProcedureName procedure);

}  // namespace dk
