// SPDX-License-Identifier: MIT
#include "base/fileerrors.h"
#include "ui/runtime.h"
#include "ui/screen.h"

namespace dk {

void resetRunTime() {
    rt().reset();
    resetScreens();
    clearError();
}

}  // namespace dk
