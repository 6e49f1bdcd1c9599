// SPDX-License-Identifier: MIT
#include "items/procedures.h"

#include "items/browse_procedures.h"
#include "items/dialogs.h"
#include "items/filtered_procedures.h"
#include "items/picklists.h"

namespace dk {

// Puts the item procedures into the procedure directory by calling the registration functions of
// four groups in turn.
void registerItemProcedures() {
    registerPickLists();
    registerDialogs();
    registerFilteredBrowses();
    registerItemBrowseProcedures();
}

}  // namespace dk
