// SPDX-License-Identifier: MIT
// The command line: --help and --version, looked at before anything
// touches the terminal or the data folder.
#pragma once

#include <cstdio>
#include <optional>

namespace dk {

// Handles the program's arguments. With none it returns nothing and the
// program goes on; otherwise it prints the help or the version on out (exit
// status 0), or one line naming --help on err (exit status 2), and returns
// the status the program ends with.
std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace dk
