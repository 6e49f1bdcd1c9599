// SPDX-License-Identifier: MIT
// The procedure directory: every procedure is known by its name and
// called through it, so a layer can call procedures of the layers above.
#pragma once

#include <functional>
#include <vector>

#include "frame/procedure_names.h"

namespace dk {

using Procedure = std::function<void()>;

// Makes a procedure known by its name, with the names its table row says
// it calls (a menu's items, a dialog's pick lists, a browse's form), so
// that they can be checked to be there before anyone picks them.
void registerProcedure(ProcedureName name, Procedure p, std::vector<ProcedureName> calls = {});
// Whether a procedure of that name has been built.
bool procedureExists(ProcedureName name);
// Calls the procedure by name. A name not yet in the directory beeps and
// returns.
void call(ProcedureName name);

// A procedure in the directory and the names its table row calls.
struct DirectoryEntry {
    ProcedureName name;
    std::vector<ProcedureName> calls;
};
// Every procedure in the directory, in name order.
std::vector<DirectoryEntry> directoryEntries();

}  // namespace dk
