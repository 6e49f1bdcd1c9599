// SPDX-License-Identifier: MIT
// The journal of a restore, RESTORE.JOURNAL in the data folder: every move
// of a file (or folder) that the restore makes, written and synced before
// the first of them, removed after the last. Whoever opens the folder next
// finishes the moves a restore cut short (by a kill or a power cut), or
// undoes them when they cannot be finished, before a data file is opened:
//
//   domustak restore journal 1
//   replaced replaced-20260102-101112
//   move ITEMFILE.DAT replaced-20260102-101112/ITEMFILE.DAT
//   move ITEMFILE.DAT.restoring ITEMFILE.DAT
//   end
//
// "replaced" names the folder the restore makes first for the files it
// moves aside (absent when there were none). The moves are made in order;
// one is done when its target is there. Paths are relative to the data
// folder and stay inside it.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dk::backup {

inline constexpr std::string_view kJournalName = "RESTORE.JOURNAL";

// A backup, check or restore that cannot go on; the text says why.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Move {
    std::string from, to;
    bool operator==(const Move&) const = default;
};

struct Journal {
    std::string replaced;  // the folder made first, or ""
    std::vector<Move> moves;
    bool operator==(const Journal&) const = default;
};

std::string writeJournal(const Journal& journal);
// The journal, or nullopt with what is wrong in *why (a journal cut short,
// one of a newer program, a path that leaves the folder).
std::optional<Journal> readJournal(std::string_view text, std::string* why);

// Told after each step of a restore that is on the disk: 1 the journal
// written, then one for each move, and last the journal removed (the
// tests stop the restore there).
using StepHook = std::function<void(int step)>;

// In the current directory (the data folder): writes the journal and
// syncs it, makes the moves one by one, syncing the folders after each,
// and removes the journal. Throws Failed when a step fails; the journal
// then stays for the next start to finish or undo.
void carryOut(const Journal& journal, const StepHook& hook = {});

// At the start of every program that opens the data folder (the current
// directory): a journal left there is finished or, when a file it would
// put in place is gone, undone, and removed. Nothing when there is none;
// else the line that says what was done. Throws Failed when it can be
// neither finished nor undone (the folder must then not be opened).
std::optional<std::string> finishRestore();

// The folder synced, so that the names made or moved in it last.
void syncFolder(const std::string& dir);

// The whole of a small file (a MANIFEST, a journal); nullopt when it is
// not there or cannot be read.
std::optional<std::string> readText(const std::string& path);

}  // namespace dk::backup
