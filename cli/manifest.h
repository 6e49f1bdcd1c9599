// SPDX-License-Identifier: MIT
// The MANIFEST of a backup: for each file its size, its SHA-256 and its
// number of records, one line each after a comment header.
//
//   # domustak backup, made by domustak-cli 2.0 on 2026-01-02 10:11:12
//   # file size sha256 records
//   LOCATION.DAT 8192 9f86d081... 6
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::cli {

inline constexpr std::string_view kManifestName = "MANIFEST";

struct ManifestEntry {
    std::string file;
    std::uint64_t size = 0;
    std::string sha256;
    long records = 0;
    bool operator==(const ManifestEntry&) const = default;
};

std::string writeManifest(const std::vector<ManifestEntry>& entries, std::string_view made);
// The entries, or nullopt with the line that is wrong in *why.
std::optional<std::vector<ManifestEntry>> readManifest(std::string_view text, std::string* why);

}  // namespace dk::cli
