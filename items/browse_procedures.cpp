// SPDX-License-Identifier: MIT
#include "items/browse_procedures.h"

#include "items/itemform.h"
#include "items/viewall.h"

namespace dk {

void registerItemBrowseProcedures() {
    registerViewAll();
    // The filtered browses open ITEMVIEW as their form, so they need this too.
    registerItemForms();
}

}  // namespace dk
