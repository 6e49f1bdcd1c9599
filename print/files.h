// SPDX-License-Identifier: MIT
// Files written whole: every byte on the disk before the call returns, or
// nothing left behind. The printouts, and the companion command's exports,
// reports and manifests, are written through these.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dk::print {

// A new file at path, never over one that is there: false with errno
// EEXIST when one is; on any other failure the part written is removed
// and errno tells why.
bool writeNewFile(const std::string& path, std::string_view data);

// The file at path replaced by data: written under a new name beside it
// and renamed over it once complete, so that a failure leaves path as it
// was. False with the reason in error ("cannot write PATH: ...").
bool replaceFile(const std::string& path, std::string_view data, std::string& error);

// The same for data made piece by piece: `produce` is handed `put`, which
// writes the bytes it is given into the new file (false once a write has
// failed); the file is renamed over path only when produce returns true
// and every put has succeeded. Whatever produce throws is thrown on, the
// part written removed.
using Put = std::function<bool(std::string_view)>;
bool replaceFileBy(const std::string& path, const std::function<bool(const Put& put)>& produce, std::string& error);
// The same for a file that another library writes by its name: make(part)
// writes the new file at part (a name beside path that is free) and says
// whether it did; it is then synced and renamed over path.
bool replaceFileWith(const std::string& path, const std::function<bool(const std::string& part)>& make,
                     std::string& error);

}  // namespace dk::print
