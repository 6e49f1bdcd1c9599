// SPDX-License-Identifier: MIT
#include "backup/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backup/manifest.h"
#include "print/files.h"

namespace dk::backup {

namespace {

// Carries out a restore as a list of renames that can be taken up again after a stop at any point.
// carryOut puts the journal on the disk and then runs the moves; finishRestore reads a journal
// left behind and either runs the same moves again or takes them back. No progress is stored:
// which moves are done is read from which paths exist, so the order of the moves matters and the
// journal must be the last thing removed.
constexpr std::string_view kFirstLine = "domustak restore journal 1";

// Uses lstat, so a symbolic link counts as there even when its target is gone. Any error counts as
// not there.
bool there(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A rename made to last: both folders synced.
void move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw Failed("cannot move " + from + " to " + to + ": " + std::strerror(errno));
    // The folder that gains the name is synced before the one that loses it. Two paths with the
    // same parent need one sync.
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to)) syncFolder(folderOf(from));
}

void removeJournal() {
    // A journal already gone is no failure.
    if (::unlink(std::string(kJournalName).c_str()) != 0 && errno != ENOENT)
        throw Failed("cannot remove " + std::string(kJournalName) + ": " + std::strerror(errno));
    syncFolder(".");
}

// Each move done or still to do (its source there): the journal can be
// finished.
bool canFinish(const Journal& j) {
    for (const Move& m : j.moves)
        if (!there(m.to) && !there(m.from)) return false;
    return true;
}

// step is the number last told to the hook: from 1, a journal of two moves tells 2 and 3, then 4
// for the removal.
void finish(const Journal& j, const StepHook& hook, int step) {
    if (!j.replaced.empty() && !there(j.replaced)) {
        if (::mkdir(j.replaced.c_str(), 0777) != 0 && errno != EEXIST)
            throw Failed("cannot make the folder " + j.replaced + ": " + std::strerror(errno));
        syncFolder(".");
    }
    for (const Move& m : j.moves) {
        // Every move before this one is done, so a target that is there
        // is this move's own work.
        if (!there(m.to)) move(m.from, m.to);
        if (hook) hook(++step);
    }
    removeJournal();
    if (hook) hook(++step);
}

void undo(const Journal& j) {
    // Last move first: the copy must leave ITEMFILE.DAT before the old file can come back to that
    // name. In forward order the old file would be passed over, its place still taken.
    for (auto it = j.moves.rbegin(); it != j.moves.rend(); ++it)
        if (there(it->to) && !there(it->from)) move(it->to, it->from);
    if (!j.replaced.empty()) ::rmdir(j.replaced.c_str());  // only when empty
    removeJournal();
}

}  // namespace

void syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Fields are parted by spaces and read back the same way, so a path must hold no white space.
std::string writeJournal(const Journal& j) {
    std::string out = std::string(kFirstLine) + "\n";
    if (!j.replaced.empty()) out += "replaced " + j.replaced + "\n";
    for (const Move& m : j.moves) out += "move " + m.from + " " + m.to + "\n";
    return out + "end\n";
}

// why must not be null; it is set only on failure.
std::optional<Journal> readJournal(std::string_view text, std::string* why) {
    std::istringstream in{std::string(text)};
    std::string line;
    Journal j;
    if (!std::getline(in, line) || line != kFirstLine) {
        *why = line.rfind("domustak restore journal ", 0) == 0 ? "it was written by a newer domustak"
                                                               : "it is not a restore journal";
        return std::nullopt;
    }
    for (int n = 2; std::getline(in, line); ++n) {
        std::istringstream fields(line);
        std::string word, a, b, rest;
        fields >> word;
        // Only a line "end" gives a journal, so one that lost its tail is never acted on.
        if (word == "end" && !(fields >> rest)) {
            if (std::getline(in, rest)) break;  // anything after the end is wrong
            return j;
        }
        // The replaced folder must be a single name, given at most once and before the first move.
        // A further word on either kind of line is refused.
        const bool good =
            word == "replaced" ? (fields >> a) && !(fields >> rest) && insideFolder(a) &&
                                     a.find('/') == std::string::npos && j.replaced.empty() && j.moves.empty()
            : word == "move" ? (fields >> a >> b) && !(fields >> rest) && insideFolder(a) && insideFolder(b) && a != b
                             : false;
        if (!good) {
            *why = "its line " + std::to_string(n) + " is not understood";
            return std::nullopt;
        }
        if (word == "replaced")
            j.replaced = a;
        else
            j.moves.push_back({a, b});
    }
    *why = "it was cut short";
    return std::nullopt;
}

void carryOut(const Journal& j, const StepHook& hook) {
    std::string error;
    const std::string name(kJournalName);
    if (!print::replaceFile(name, writeJournal(j), error)) throw Failed(error);
    syncFolder(".");
    if (hook) hook(1);
    finish(j, hook, 1);
}

// An empty file gives an empty string, not nullopt.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<std::string> finishRestore() {
    const std::string name(kJournalName);
    if (!there(name)) return std::nullopt;
    const std::optional<std::string> text = readText(name);
    if (!text) throw Failed("cannot read " + name + ", the journal of a restore cut short");
    std::string why;
    const std::optional<Journal> j = readJournal(*text, &why);
    // Thrown before anything is moved, and the journal stays, so the next start stops here too.
    if (!j) throw Failed(name + ", the journal of a restore cut short, cannot be used: " + why);
    const std::string kept = j->replaced.empty() ? "" : "; the files it replaced are in " + j->replaced + "/";
    if (canFinish(*j)) {
        finish(*j, {}, 1);
        return "finished a restore that was cut short" + kept;
    }
    undo(*j);
    return "undid a restore that was cut short, for a file it would have put in place is gone; the files are as "
           "before it";
}

}  // namespace dk::backup
