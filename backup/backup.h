// SPDX-License-Identifier: MIT
// Backups of the data folder: a new folder with a copy of each of the five
// files, of ITEMDOCS.DAT when the folder has it, and of every file in the
// store of attachments (a hard link to it where the backup is on the same
// file system), and a MANIFEST (backup/manifest.h), made complete or not at
// all;
// the check of a backup or of a data folder; a restore, all or nothing
// (backup/journal.h); and the program's own automatic backups, kept in
// backups/ in the data folder.
//
// Every function works in the current directory as the data folder; the
// files of a backup are opened to read only and nothing is ever written
// into a backup.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/journal.h"
#include "backup/manifest.h"

namespace dk {
class KeyedFile;
}

namespace dk::backup {

// The automatic backups' folder in the data folder, and how many are kept.
inline constexpr std::string_view kBackupsFolder = "backups";
inline constexpr std::size_t kAutomaticKept = 10;

// Told what is being done ("copying ITEMFILE.DAT") and how far it is.
using Progress = std::function<void(const std::string& what, long done, long total)>;

// The records of the five files, in dataFiles() order, and the links of
// ITEMDOCS (-1 when there is no such file).
struct Counts {
    std::array<long, 5> records{};
    long attachments = -1;
    // "4 items, 3 categories, 3 locations, 2 owners", and ", 3 attachments"
    // when there is an ITEMDOCS.
    std::string line() const;
};

struct Checked {
    std::vector<std::string> problems;
    Counts counts;
};

// Makes a backup of the data folder in the new folder dest: it is written
// under a scratch name beside dest, each copy checked (SQLite's quick check
// and its SHA-256) and synced with the MANIFEST, and only then renamed to
// dest, so that dest is a complete backup or is not there. The five files
// must be open; they stay open. ITEMDOCS is copied when it is there (opened
// for the copy when it is not open, and closed again). Each stored
// attachment is linked into the backup's attachments/ (copied and synced
// where a link cannot be made, another file system say), listed in the
// MANIFEST with the SHA-256 the store names it by. Messages name the
// folder as shown; madeBy goes into the MANIFEST.
Counts makeBackup(const std::string& dest, const std::string& shown, const std::string& madeBy, bool automatic,
                  const Progress& progress = {});

// The message for a data file that would not open: its name and the
// error, with what to do about it where that helps (the program that holds
// a file in use named as it is).
std::string openProblem(const KeyedFile& f);

// The whole check of a backup: its MANIFEST (a folder without one is not a
// complete backup: Failed), each file's size and SHA-256 against it, then
// each file opened to read only and checked through and through, and its
// records counted against the MANIFEST; every link of its ITEMDOCS must
// name an attachment of the backup, of the link's size.
Checked checkBackup(const std::string& folder, const std::string& shown);
// The whole check of the data folder: each file there opened and checked
// through and through, then closed; the same for ITEMDOCS when it is there,
// each link's stored file found with its size, and each stored file's
// content against the SHA-256 of its name.
Checked checkDataFolder();

// Puts the backup src (which checkBackup found sound) in place of the data
// files: the backup's files are copied in beside them (ITEMDOCS too when it
// has one) and its attachments linked or copied into a new
// attachments.restoring/, then the journal names the moves (the files
// there, ITEMDOCS and the attachments/ folder into a new
// replaced-YYYYMMDD-HHMMSS/, the copies into their places) and they are
// made. A backup without ITEMDOCS leaves the folder without one, and
// without attachments/. The data files must not be open. Returns the
// replaced folder, "" when there were no files to replace. hook is told
// each step once it is on the disk (for the tests): each copy, each
// attachment staged, then the journal's steps.
std::string restoreFrom(const std::string& src, const StepHook& hook = {}, const Progress& progress = {});

// An automatic backup of the data folder (its five files open) into
// backups/YYYYMMDD-HHMMSS/, and the automatic backups there beyond the
// newest kAutomaticKept removed. Never throws and never touches the data:
// a failure is returned as the line to say.
std::optional<std::string> automaticBackup(const std::string& madeBy);

// What backups/ holds, newest first.
struct Listed {
    std::string folder;  // "backups/20260102-101112"
    std::string made;    // from the MANIFEST, "" when it has none
    long items = -1;     // -1: not known
    long attachments = -1;  // links in its ITEMDOCS; 0 without one; -1 not known
    bool automatic = false;
    // "verified" (every data file as its MANIFEST says, each attachment
    // there with its size), "not a complete backup" (no MANIFEST) or what
    // is wrong.
    std::string state;
};
std::vector<Listed> listBackups();

// The attachments' staging folder of a restore, in the data folder.
inline constexpr std::string_view kStagedAttachments = "attachments.restoring";

}  // namespace dk::backup
