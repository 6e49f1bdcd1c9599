// SPDX-License-Identifier: MIT
// The global variables through which the procedures talk.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace dk {

// The request passed from a browse or dialog to the procedure it calls,
// and that procedure's answer: 1 add, 2 change, 3 delete, 4 select from a
// list, 5 the list is empty; 0 once the called procedure has done it.
extern std::int16_t ACTIONCODE;
// The status message of a record form or dialog.
extern Str<30> MESSAGELINE;
// The page and line counters of whichever report is printing.
extern std::int16_t PAGENUMBER;
extern std::int16_t LINENUMBER;

// Puts the globals back as at program start.
void resetGlobals();

// Puts the whole program back as at its start: the run time (display,
// screens, armed keys, error code), the globals, and the data files closed
// with every record buffer cleared. The procedure directory is kept.
void resetProgramState();

}  // namespace dk
