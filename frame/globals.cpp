// SPDX-License-Identifier: MIT
#include "frame/globals.h"

#include "data/files.h"
#include "ui/runtime.h"

namespace dk {

// Holds the request code, message and report counters that procedures share, and resets them
// between the run time and the data files.
std::int16_t ACTIONCODE = 0;
Str<30> MESSAGELINE;
std::int16_t PAGENUMBER = 0;
std::int16_t LINENUMBER = 0;

void resetGlobals() {
    ACTIONCODE = 0;
    MESSAGELINE.clear();
    PAGENUMBER = 0;
    LINENUMBER = 0;
}

void resetProgramState() {
    resetRunTime();
    resetGlobals();
    resetDataFiles();
}

}  // namespace dk
