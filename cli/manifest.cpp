// SPDX-License-Identifier: MIT
#include "cli/manifest.h"

#include <sstream>

#include "cli/command.h"

namespace dk::cli {

// Writes a backup's list of files as lines of four fields parted by blanks, and reads such a list
// back strictly. The reader skips empty lines and those starting with '#', which covers the header
// the writer puts first. A file name must hold no white space, since the fields are split on it.
std::string writeManifest(const std::vector<ManifestEntry>& entries, std::string_view made) {
    std::string out = "# domustak backup, made by " + versionLine() + " on " + std::string(made) + "\n";
    out += "# file size sha256 records\n";
    for (const ManifestEntry& e : entries)
        out += e.file + " " + std::to_string(e.size) + " " + e.sha256 + " " + std::to_string(e.records) + "\n";
    return out;
}

std::optional<std::vector<ManifestEntry>> readManifest(std::string_view text, std::string* why) {
    std::vector<ManifestEntry> entries;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ManifestEntry e;
        std::string rest;
        const bool hex = [&] {
            // The last read has to fail: a fifth field makes the line wrong.
            if (!(fields >> e.file >> e.size >> e.sha256 >> e.records) || (fields >> rest)) return false;
            if (e.sha256.size() != 64 || e.records < 0) return false;
            for (char c : e.sha256)
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
            return true;
        }();
        if (!hex) {
            *why = "MANIFEST line " + std::to_string(n) + " is not \"file size sha256 records\"";
            return std::nullopt;
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace dk::cli
