// SPDX-License-Identifier: MIT
#include "backup/manifest.h"

#include <sstream>

namespace dk::backup {

namespace {

// Writes a Manifest as text, reads it back, and judges paths. The writer and readHeader share
// these phrases, so changing one changes both the text produced and the headers recognized.
// readManifest goes line by line, offers the first line to readHeader, then parses the entries and
// stops at the first malformed one. It does not call insideFolder, so the path in a returned entry
// has been split off but not judged.
constexpr std::string_view kHeader = "# domustak ";
constexpr std::string_view kAutomatic = "automatic backup";
constexpr std::string_view kBy = ", made by ";
constexpr std::string_view kOn = " on ";

bool isHex(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// "12", not "+12", "-1" or "1e3".
bool isCount(const std::string& s) {
    // Eighteen digits stay below 2^63, so std::stoull, and std::stol with a 64-bit long, cannot
    // throw out of range in readManifest.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void readHeader(const std::string& line, Manifest& m) {
    if (line.rfind(kHeader, 0) != 0) return;
    // Taking the first ", made by " and the last " on " keeps a maker such as "tool on arm" whole.
    // If either is absent the fields keep their defaults and the entries are still read.
    const std::size_t by = line.find(kBy), on = line.rfind(kOn);
    if (by == std::string::npos || on == std::string::npos || on < by) return;
    m.automatic = line.compare(kHeader.size(), kAutomatic.size(), kAutomatic) == 0;
    m.madeBy = line.substr(by + kBy.size(), on - by - kBy.size());
    m.made = line.substr(on + kOn.size());
}

}  // namespace

const ManifestEntry* Manifest::find(std::string_view file) const {
    for (const ManifestEntry& e : entries)
        if (e.file == file) return &e;
    return nullptr;
}

bool insideFolder(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // As unsigned char, UTF-8 bytes above 0x7F do not turn negative and get refused as control
    // characters.
    for (const unsigned char c : path)
        if (c <= ' ' || c == 0x7F) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        // For "a/../b" the parts are "a" and then "..", which refuses the path; "a//b" fails on
        // its empty middle part.
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string writeManifest(const Manifest& m) {
    std::string out = std::string(kHeader) + (m.automatic ? std::string(kAutomatic) : "backup") + std::string(kBy) +
                      m.madeBy + std::string(kOn) + m.made + "\n";
    out += "# file size sha256 records\n";
    for (const ManifestEntry& e : m.entries)
        out += e.file + " " + std::to_string(e.size) + " " + e.sha256 + " " +
               (e.records < 0 ? std::string("-") : std::to_string(e.records)) + "\n";
    return out;
}

std::optional<Manifest> readManifest(std::string_view text, std::string* why) {
    Manifest m;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == 1) readHeader(line, m);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ManifestEntry e;
        std::string size, records, rest;
        const bool good = [&] {
            // A fifth field makes the line wrong, so a file name must hold no blank to be read
            // back.
            if (!(fields >> e.file >> size >> e.sha256 >> records) || (fields >> rest)) return false;
            if (!isCount(size) || !isHex(e.sha256) || !(records == "-" || isCount(records))) return false;
            e.size = std::stoull(size);
            e.records = records == "-" ? -1 : std::stol(records);
            return true;
        }();
        if (!good) {
            *why = "MANIFEST line " + std::to_string(n) + " is not \"file size sha256 records\"";
            return std::nullopt;
        }
        m.entries.push_back(e);
    }
    return m;
}

}  // namespace dk::backup
