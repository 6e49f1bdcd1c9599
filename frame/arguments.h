// SPDX-License-Identifier: MIT
// The command line: --help, --version and -C DIR, looked at before anything
// touches the terminal or the data folder.
#pragma once

#include <cstdio>
#include <optional>

namespace dk {

// Handles the program's arguments. With none, or with only -C DIR, it
// returns nothing and the program goes on (in DIR: the data folder becomes
// the current directory before any file is opened). Otherwise it prints the
// help or the version on out (exit status 0), or one line on err: naming
// --help for a wrong command line (exit status 2), or saying why the folder
// of -C cannot be entered (exit status 1); it returns the status the program
// ends with.
std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace dk
