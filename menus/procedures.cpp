#include "menus/procedures.h"

#include "menus/menus.h"

namespace dk {

void registerProcedures() {
    // Each folder's procedures join here as they are built.
    registerMenus();
}

}  // namespace dk
