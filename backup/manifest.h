// SPDX-License-Identifier: MIT
// The MANIFEST of a backup: a header line that says who made it and when,
// then for each file of the backup its path within the backup, its size,
// its SHA-256 and its number of records ("-" for a file that holds no
// records), one line each:
//
//   # domustak backup, made by domustak-cli 2.0 on 2026-01-02 10:11:12
//   # file size sha256 records
//   LOCATION.DAT 8192 9f86d081... 6
//
// An automatic backup says so in its header ("# domustak automatic
// backup, made by domustak 2.0 on ..."). Any file of the folder may be
// listed, a path with folders too, so that what a backup holds can grow
// without a new format; what a reader makes of a path it does not know is
// its own affair.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::backup {

inline constexpr std::string_view kManifestName = "MANIFEST";

struct ManifestEntry {
    std::string file;  // relative to the backup folder
    std::uint64_t size = 0;
    std::string sha256;
    long records = 0;  // -1: a file without records ("-")
    bool operator==(const ManifestEntry&) const = default;
};

struct Manifest {
    std::string madeBy;      // "domustak-cli 2.0"
    std::string made;        // "2026-01-02 10:11:12"
    bool automatic = false;  // made by the program by itself
    std::vector<ManifestEntry> entries;
    bool operator==(const Manifest&) const = default;

    // The entry of a file, or null.
    const ManifestEntry* find(std::string_view file) const;
};

std::string writeManifest(const Manifest& manifest);
// The manifest, or nullopt with the line that is wrong in *why. A header
// that is not ours leaves madeBy and made empty.
std::optional<Manifest> readManifest(std::string_view text, std::string* why);

// Whether a path from a MANIFEST or a journal stays inside its folder: relative,
// no empty, "." or ".." part, no blank or control characters.
bool insideFolder(std::string_view path);

}  // namespace dk::backup
