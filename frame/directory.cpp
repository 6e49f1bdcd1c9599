#include "frame/directory.h"

#include <map>

#include "ui/runtime.h"

namespace dk {

namespace {
std::map<std::string, Procedure, std::less<>>& directory() {
    static std::map<std::string, Procedure, std::less<>> d;
    return d;
}
}  // namespace

void registerProcedure(std::string_view name, Procedure p) { directory()[std::string(name)] = std::move(p); }

bool procedureExists(std::string_view name) { return directory().find(name) != directory().end(); }

void call(std::string_view name) {
    auto it = directory().find(name);
    if (it == directory().end()) {
        rt().beep();
        return;
    }
    Procedure p = it->second;  // a copy: the directory may change meanwhile
    p();
}

}  // namespace dk
