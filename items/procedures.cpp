#include "items/procedures.h"

#include "items/dialogs.h"
#include "items/picklists.h"

namespace dk {

void registerItemProcedures() {
    registerPickLists();
    registerDialogs();
}

}  // namespace dk
