// SPDX-License-Identifier: MIT
#include "help/forms.h"

#include "frame/globals.h"
#include "help/messages.h"

namespace dk {

// Gives record forms and help pages a dimmed backdrop and one shared accept pass, which settles
// fields 1 and 4 itself and leaves the other fields to its caller.
ScreenDef dimmedScreen(std::uint8_t screenColor) {
    return ScreenDef(25, 80, 1, 1, screenColor).paint(1, 1, 25, 80, 0x79, Paint::Recolor);
}

Pass formPass(Screen& scr, bool confirms) {
    ALERT();
    ALERT(key::F10);
    ALERT(key::CtrlEsc);
    scr.ACCEPT();
    const KeyCode k = KEYCODE();
    if (k == key::CtrlEsc) return Pass::Leave;
    // Codes without a message, such as 0 or 5, leave MESSAGELINE as it was.
    if (const std::string_view m = actionMessage(ACTIONCODE); !m.empty()) MESSAGELINE = m;
    // F10 on field 4 falls through to the switch, which selects field 3.
    if (k == key::F10 && scr.FIELD() != 4) {
        scr.UPDATE();
        scr.SELECT(CURRENT);
        scr.SELECT();
        return Pass::Next;
    }
    switch (scr.FIELD()) {
    case 1:
        if (k == key::Esc) return Pass::Leave;
        if (confirms && ACTIONCODE == 3) scr.SELECT(4);
        return Pass::Next;
    case 4:
        if (k == key::Enter || k == key::F10)
            scr.SELECT(3);
        else
            rt().beep();
        return Pass::Next;
    default: return Pass::Field;
    }
}

}  // namespace dk
