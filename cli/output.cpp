// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include "print/files.h"

namespace dk::cli {

void deliver(Context& cx, const std::string& given, const std::string& bytes) {
    if (given.empty() || given == "-") {
        cx.out.write(bytes.data(), std::streamsize(bytes.size()));
        return;
    }
    std::string error;
    // Named as the user gave it, with the reason.
    if (!print::replaceFile(cx.path(given), bytes, error))
        throw Refused("cannot write " + given + error.substr(error.rfind(": ")));
}

}  // namespace dk::cli
