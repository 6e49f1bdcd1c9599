// SPDX-License-Identifier: MIT
#include "backup/sha256.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>
#include <fstream>

namespace dk::backup {

namespace {

// Hashes a byte string or a file. Both public functions feed a context of their own and leave the
// ending to hex, which writes each digest byte as two digits, high half first: 0xA5 becomes "a5".
std::string hex(sha256_ctx& ctx) {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&ctx, digest.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace

std::string sha256(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return hex(ctx);
}

std::optional<std::string> sha256File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    sha256_ctx ctx;
    sha256_init(&ctx);
    std::array<char, 1 << 16> buf;
    // The last read comes up short and sets failbit, yet gcount still tells its bytes: 70,000
    // bytes arrive as 65,536 and 4,464.
    while (in) {
        in.read(buf.data(), buf.size());
        sha256_update(&ctx, std::size_t(in.gcount()), reinterpret_cast<const std::uint8_t*>(buf.data()));
    }
    // Reaching the end sets eofbit and failbit, so only badbit tells a read error.
    if (in.bad()) return std::nullopt;
    return hex(ctx);
}

}  // namespace dk::backup
