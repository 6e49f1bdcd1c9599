// SPDX-License-Identifier: MIT
// SHA-256 (through nettle), in lower-case hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dk::backup {

std::string sha256(std::string_view bytes);
// Of a whole file; nullopt when it cannot be read.
std::optional<std::string> sha256File(const std::string& path);

}  // namespace dk::backup
