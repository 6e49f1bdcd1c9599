// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "attachments/links.h"
#include "data/files.h"

namespace dk::cli {

namespace {

namespace fs = std::filesystem;

// A file as the system knows it, whatever its name.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> idOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}
std::optional<FileId> idOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

bool under(const fs::path& p, const fs::path& folder) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *q != *f) return false;
    return q != p.end();
}

// Whether the folder is a backup: its MANIFEST begins as ours do.
bool isBackup(const fs::path& folder) {
    std::ifstream in(folder / "MANIFEST", std::ios::binary);
    std::string head(10, '\0');
    return in.read(head.data(), std::streamsize(head.size())) && head == "# domustak";
}

// What of the data the output would be, or "" for none. `target` is the
// output's path with links and ".." resolved, `id` the file it names now.
std::string whatOfTheData(const Context& cx, const fs::path& target, const std::optional<FileId>& id) {
    const fs::path data = resolved(cx.dataDir);
    auto same = [&](const fs::path& p) { return target == p || (id && idOf(p) == id); };
    static constexpr std::array<const char*, 4> kBeside{"", "-wal", "-journal", "-shm"};
    // The five and the attachments' links, whether or not it is there yet.
    std::vector<std::string> names;
    for (KeyedFile* f : dataFiles()) names.push_back(f->NAME());
    names.emplace_back(kItemDocs.diskName);
    for (const std::string& file : names)
        for (const char* beside : kBeside) {
            const std::string name = file + beside;
            if (!same(data / name)) continue;
            return *beside ? name + ", the log of the data file " + file : "the data file " + name;
        }
    // The folder read is a backup when it has a MANIFEST: that is one of its files too.
    if (fs::exists(data / "MANIFEST") && same(data / "MANIFEST")) return "the MANIFEST of the backup being read";
    // Any other backup: a folder (the output's or one above it) whose
    // MANIFEST is one of ours.
    for (fs::path folder = target.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (isBackup(folder)) return "in the backup " + folder.string();
        if (folder == folder.root_path()) break;
    }
    // The folders of the data: what is in them, by any name.
    struct Kept {
        const char* folder;
        const char* what;
    };
    static constexpr std::array<Kept, 2> kKept{{{.folder = "backups", .what = "a file of a backup"},
                                                {.folder = "attachments", .what = "an attached file"}}};
    for (const Kept& k : kKept) {
        const fs::path folder = data / k.folder;
        if (under(target, folder)) return "in the data folder's " + std::string(k.folder) + "/";
        std::error_code ec;
        if (id && fs::is_directory(folder, ec))
            for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && idOf(it->path()) == id)
                    return "another name of " + it->path().lexically_relative(data).string() + ", " + k.what;
    }
    return {};
}

[[noreturn]] void cannotWrite(const std::string& given, const std::string& error) {
    // Named as the user gave it, with the reason.
    const std::size_t colon = error.rfind(": ");
    throw Refused("cannot write " + given + (colon == std::string::npos ? ": " + error : error.substr(colon)));
}

bool toStandardOutput(const std::string& given) { return given.empty() || given == "-"; }

}  // namespace

void refuseDataFiles(const Context& cx, const std::string& given) {
    const bool out = toStandardOutput(given);
    const fs::path target = out ? fs::path() : resolved(cx.path(given));
    const std::optional<FileId> id = out ? idOf(STDOUT_FILENO) : idOf(target);
    if (out && !id) return;
    const std::string what = whatOfTheData(cx, target, id);
    if (what.empty()) return;
    throw Refused("will not write " + (out ? std::string("standard output") : given) + ": it is " + what +
                  "; nothing was written");
}

void deliverBy(Context& cx, const std::string& given, const std::function<void(const print::Put&)>& produce) {
    refuseDataFiles(cx, given);
    if (toStandardOutput(given)) {
        produce([&](std::string_view bytes) {
            cx.out.write(bytes.data(), std::streamsize(bytes.size()));
            return bool(cx.out);
        });
        return;
    }
    std::string error;
    if (!print::replaceFileBy(
            cx.path(given),
            [&](const print::Put& put) {
                produce(put);
                return true;
            },
            error))
        cannotWrite(given, error);
}

void deliver(Context& cx, const std::string& given, const std::string& bytes) {
    deliverBy(cx, given, [&](const print::Put& put) { put(bytes); });
}

void deliverFile(Context& cx, const std::string& given, const std::function<bool(const std::string& part)>& write) {
    refuseDataFiles(cx, given);
    if (toStandardOutput(given)) throw UsageError("a spreadsheet is written into a file: -o FILE.xlsx");
    std::string error;
    if (!print::replaceFileWith(cx.path(given), write, error)) cannotWrite(given, error);
}

}  // namespace dk::cli
