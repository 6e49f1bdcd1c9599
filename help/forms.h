// SPDX-License-Identifier: MIT
// What the record forms and the help pages have in common: the full
// screen they open over their caller, dimmed around them, and the pass of
// their accept loop.
//
// Their fields: 1 a placeholder, 2 what the user works on (an entry, a
// prompt, a menu), 3 a placeholder that finishes, 4 the delete
// confirmation (a pause field without a prompt).
#pragma once

#include <cstdint>

#include "ui/screen.h"

namespace dk {

// A 25 x 80 screen at row 1, column 1 that recolours the whole display to
// light blue on light grey: what it draws next stands over its dimmed
// caller.
ScreenDef dimmedScreen(std::uint8_t screenColor);

enum class Pass {
    Leave,  // Ctrl+Esc, or Esc out of the first field
    Next,   // the pass is done: accept again
    Field,  // the procedure acts on FIELD() (2 or 3)
};

// One pass: arms F10 and Ctrl+Esc and accepts; the message line follows
// the action code; F10 (but on the delete confirmation) completes the
// whole screen; with confirms, the first field goes on to the delete
// confirmation in delete mode, where Enter and F10 go on to field 3 and
// other keys beep.
Pass formPass(Screen& scr, bool confirms);

}  // namespace dk
