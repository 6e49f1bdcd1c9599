// SPDX-License-Identifier: MIT
// Where a command's data goes: standard output, or a file written whole
// under a scratch name and renamed into place when complete.
#pragma once

#include <string>

#include "cli/command.h"

namespace dk::cli {

// given: the -o of the command line ("" or "-" for standard output), a
// path relative to where the command was started.
void deliver(Context& cx, const std::string& given, const std::string& bytes);

}  // namespace dk::cli
