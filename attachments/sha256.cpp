// SPDX-License-Identifier: MIT
#include "attachments/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace dk::attach {

// Computes SHA-256 sums by feeding pieces of data to one nettle context with update and writing
// the digest out with hex; sha256 does this for a string and sha256File for a file read in blocks.
void Sha256::update(const char* bytes, std::size_t n) {
    sha256_update(&ctx_, n, reinterpret_cast<const std::uint8_t*>(bytes));
}

std::string Sha256::hex() {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&ctx_, digest.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        // High half first, so the byte 0xAF becomes "af" and 32 bytes become 64 digits.
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string sha256(std::string_view bytes) {
    Sha256 h;
    h.update(bytes.data(), bytes.size());
    return h.hex();
}

std::optional<std::string> sha256File(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Sha256 h;
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        // A read interrupted by a signal has taken nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // Zero marks the end of the file; an empty file gets the sum of no bytes.
        if (n == 0) break;
        h.update(buf.data(), std::size_t(n));
    }
    ::close(fd);
    return h.hex();
}

}  // namespace dk::attach
