#include "frame/domustak.h"

#include "frame/directory.h"
#include "platform/runtime.h"

namespace dk {

void DOMUSTAK() {
    Display& d = rt().display;
    d.setColor(7, 0);
    d.blank();
    G_OPENFILES();
    d.clearColor();
    call("START");
}

void G_OPENFILES() {
    // The data files come with the keyed-file service.
    rt().display.blank();
}

}  // namespace dk
