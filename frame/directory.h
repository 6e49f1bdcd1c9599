// The procedure directory: every procedure is known by its name and
// called through it, so a layer can call procedures of the layers above.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dk {

using Procedure = std::function<void()>;

// Makes a procedure known by its name.
void registerProcedure(std::string_view name, Procedure p);
// Whether a procedure of that name has been built.
bool procedureExists(std::string_view name);
// Calls the procedure by name. A name not yet in the directory beeps and
// returns.
void call(std::string_view name);

}  // namespace dk
