// SPDX-License-Identifier: MIT
#include "help/messages.h"

namespace dk {

// Maps action codes to string literals, so the returned view stays valid for the whole run.
std::string_view actionMessage(int actionCode) {
    switch (actionCode) {
    case 1: return "Record will be Added";
    case 2: return "Record will be Changed";
    case 3: return "Press Enter to Delete";
    default: return {};
    }
}

}  // namespace dk
