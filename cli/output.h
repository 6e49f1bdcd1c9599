// SPDX-License-Identifier: MIT
// Where a command's data goes: standard output, or a file written under a
// scratch name beside it, piece by piece, and renamed into place when
// complete. Never over the data: not over one of the five data files or
// their logs, a file under the folder's backups/, or a file of a backup
// that is being read.
#pragma once

#include <functional>
#include <string>

#include "cli/command.h"
#include "print/files.h"

namespace dk::cli {

// Refused (nothing written) when the output `given` (a path relative to
// where the command was started; "" or "-" for standard output) is, or
// leads to by links, "..", or another name of the same file, one that
// holds the data.
void refuseDataFiles(const Context& cx, const std::string& given);

// What produce puts, on standard output or into the file `given` (after
// refuseDataFiles), which it replaces only when produce has returned.
void deliverBy(Context& cx, const std::string& given, const std::function<void(const print::Put&)>& produce);
void deliver(Context& cx, const std::string& given, const std::string& bytes);

// A file that a library writes by its name (the spreadsheet), under a
// scratch name beside `given`: write(part) makes it, true when it did.
void deliverFile(Context& cx, const std::string& given, const std::function<bool(const std::string& part)>& write);

}  // namespace dk::cli
