// SPDX-License-Identifier: MIT
// The folder of attached files, attachments/ in the data folder: each file
// kept once, whatever the number of links to it, under its SHA-256 in a
// folder of the hash's first two digits with the original extension in
// lower case (attachments/3f/3fa9...e1.jpg). A file is copied in whole or
// not at all (a scratch file beside it, synced, renamed, the folder
// synced), byte for byte as it was given: a photo is never recompressed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "attachments/links.h"
#include "attachments/sha256.h"

namespace dk::attach {

// The folder, relative to the data folder.
inline constexpr std::string_view kFolder = "attachments";
// The largest file that may be attached: 100 MB (10^8 bytes).
inline constexpr std::int64_t kMaxSize = 100'000'000;

// A file refused or a store that could not be written; the text names the
// file and says why.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why a file may not be attached ("no such file", "is a folder", "cannot
// be read: ...", "is larger than 100 MB"), or "" when it may; its size.
std::string refusal(const std::string& path, std::int64_t* size = nullptr);

// The extension a stored file is given: that of the name, lower case,
// with its dot (".jpg"), or "" (none, or one that is not 1-10 letters and
// digits).
std::string storedExtension(std::string_view name);

struct Stored {
    std::string sha256;
    std::int64_t size = 0;
    std::string path;    // relative to the data folder
    bool added = false;  // false when the store had it already
};
// Copies a file into the store (nothing when the store has it already),
// hashing it on the way. Throws StoreError naming the file.
Stored store(const std::string& source, std::string_view originalName);
// The stored file of a SHA-256, relative to the data folder, or nullopt.
std::optional<std::string> storedPath(const std::string& sha256);
// Every stored file, relative to the data folder.
std::vector<std::string> storedFiles();
// Removes a file the store did not have before (undoing store()).
void unstore(const Stored& s);

// A name for an extracted file: "<rin>-<seq>-<name>", the name made safe
// (no '/', no NUL, no leading '.', never "." or ".."), in UTF-8.
std::string extractName(const Link& link);
// Copies a stored file to a new file at target, never over one that is
// there, checking its SHA-256 on the way. Throws StoreError.
void copyOut(const Link& link, const std::string& target);

// Attaches files to an item, all or none: every source is checked before
// anything is stored, the links are added as one transaction, and a
// failure removes what this call stored. ITEMFILE must be open; ITEMDOCS
// is made and opened when it is not. Returns the links added.
struct Source {
    std::string path;
    std::optional<Kind> kind;  // guessed from the content when not given
    std::string caption;       // code page 437, up to 60 characters
};
// progress(done, total) is told the files as they are stored.
std::vector<Link> attachFiles(std::int32_t rin, const std::vector<Source>& sources, Day today,
                              const std::function<void(std::size_t, std::size_t)>& progress = {});

// Removes one link; its file stays until prune. Throws StoreError.
void detach(std::int32_t rin, std::int32_t seq);

// Moves every stored file that no link names, and scratch files left by a
// copy cut short, into attachments/unlinked-<stamp>/ (stamp
// YYYYMMDD-HHMMSS); the folder, relative to the data folder, and the
// files moved. ITEMDOCS must be open, or not there at all.
struct Pruned {
    std::string folder;
    std::vector<std::string> moved;
};
Pruned prune(std::string_view stamp);

// The kind a file is given when none is asked for, by its content: a
// picture is a photo, a PDF a receipt, anything else other.
Kind guessKind(const std::string& path);

}  // namespace dk::attach
