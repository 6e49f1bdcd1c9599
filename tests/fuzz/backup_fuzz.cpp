// SPDX-License-Identifier: MIT
// Fuzzes the check of a backup, as verify and restore make it: the
// MANIFEST and the files of the folder. An input is the MANIFEST, then
// files, each after a line "--- NAME" (a plain file name; others are left
// out); an input that begins with "!" has no MANIFEST. It must not crash,
// and a backup it finds sound must hold the five files the MANIFEST names,
// with the records it says.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "backup/backup.h"
#include "data/files.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok) {
    if (!ok) std::abort();
}

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 40 || name == "." || name == "..") return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

void put(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The scratch folder of this process, emptied for each input.
const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string t = (fs::temp_directory_path() / "domustak-backup-fuzz-XXXXXX").string();
        check(::mkdtemp(t.data()) != nullptr);
        return fs::path(t);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path& dir = scratch();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const bool withManifest = !input.starts_with("!");
    std::string_view rest = withManifest ? input : input.substr(1);
    std::string name = withManifest ? "MANIFEST" : "";
    for (;;) {
        const std::size_t marker = rest.starts_with("--- ") ? 0 : rest.find("\n--- ");
        const std::string_view part = rest.substr(0, marker);
        if (!name.empty() && plainName(name)) put(dir / name, part);
        if (marker == std::string_view::npos) break;
        rest.remove_prefix(marker + (marker == 0 ? 4 : 5));
        const std::size_t eol = rest.find('\n');
        name = std::string(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    }
    try {
        const dk::backup::Checked c = dk::backup::checkBackup(dir.string(), "fuzz");
        if (c.problems.empty()) {
            std::ifstream in(dir / "MANIFEST", std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            std::string why;
            const auto m = dk::backup::readManifest(text, &why);
            check(m.has_value());
            for (std::size_t i = 0; i < dk::dataFiles().size(); ++i) {
                const dk::backup::ManifestEntry* e = m->find(dk::dataFiles()[i]->NAME());
                check(e != nullptr && e->records == c.counts.records[i]);
                check(fs::file_size(dir / e->file) == e->size);
            }
        }
    } catch (const dk::backup::Failed&) {
        check(!fs::exists(dir / "MANIFEST"));  // a folder without one is no complete backup
    }
    return 0;
}
