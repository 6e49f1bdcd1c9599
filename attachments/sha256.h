// SPDX-License-Identifier: MIT
// SHA-256 (through nettle) in lower-case hexadecimal: the names of the
// stored attachments and the sums of a backup's MANIFEST.
#pragma once

#include <nettle/sha2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dk::attach {

// A SHA-256 taken over bytes given piece by piece.
class Sha256 {
public:
    Sha256() { sha256_init(&ctx_); }
    void update(const char* bytes, std::size_t n);
    // The sum of what was given; the hash then starts again.
    std::string hex();

private:
    sha256_ctx ctx_;
};

std::string sha256(std::string_view bytes);
// Of a whole file; nullopt when it cannot be read.
std::optional<std::string> sha256File(const std::string& path);

}  // namespace dk::attach
