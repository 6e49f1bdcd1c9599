#include "menus/procedures.h"

namespace dk {

void registerProcedures() {
    // Each folder's procedures join here as they are built.
}

}  // namespace dk
