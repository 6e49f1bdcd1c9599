// SPDX-License-Identifier: MIT
#include "frame/directory.h"

#include <map>
#include <string>
#include <utility>

#include "ui/runtime.h"

namespace dk {

namespace {
// Keeps each procedure under its name, with the names it calls, in one map that registration fills
// and call() looks up at the time of the call.
struct Registered {
    Procedure procedure;
    std::vector<ProcedureName> calls;
};

std::map<std::string, Registered, std::less<>>& directory() {
    // Built on first use, so registering works even from another file's static initialiser.
    // std::less<> lets find() take a view without making a string.
    static std::map<std::string, Registered, std::less<>> d;
    return d;
}
}  // namespace

void registerProcedure(ProcedureName name, Procedure p, std::vector<ProcedureName> calls) {
    // A name registered again replaces its earlier entry.
    directory()[std::string(name.view())] = {.procedure = std::move(p), .calls = std::move(calls)};
}

bool procedureExists(ProcedureName name) { return directory().find(name.view()) != directory().end(); }

void call(ProcedureName name) {
    auto it = directory().find(name.view());
    if (it == directory().end()) {
        rt().beep();
        return;
    }
    Procedure p = it->second.procedure;  // a copy: the directory may change meanwhile
    p();
}

std::vector<DirectoryEntry> directoryEntries() {
    std::vector<DirectoryEntry> out;
    for (const auto& [key, r] : directory()) out.push_back({.name = ProcedureName(key), .calls = r.calls});
    return out;
}

}  // namespace dk
