// SPDX-License-Identifier: MIT
#include "menus/procedures.h"

#include "help/procedures.h"
#include "items/procedures.h"
#include "lookups/procedures.h"
#include "menus/menus.h"
#include "reports/procedures.h"

namespace dk {

void registerProcedures() {
    // Each folder's procedures join here as they are built.
    registerHelpProcedures();
    registerLookupProcedures();
    registerItemProcedures();
    registerReportProcedures();
    registerMenus();
}

}  // namespace dk
