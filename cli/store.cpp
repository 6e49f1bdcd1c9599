// SPDX-License-Identifier: MIT
#include "cli/store.h"

#include <sys/stat.h>

#include "backup/backup.h"
#include "base/fileerrors.h"
#include "cli/command.h"

namespace dk::cli {

// Finds which data files are in the current directory and opens them for as long as a Store lives.
// The constructor has a cut-short restore settled first, then takes one Presence, refuses on
// missing files if all are needed, and opens those present. Presence keeps its flags by position
// in dataFiles(), so the two must be walked with the same index.
bool Presence::any() const {
    for (bool b : there)
        if (b) return true;
    return false;
}

bool Presence::all() const {
    for (bool b : there)
        if (!b) return false;
    return true;
}

std::vector<std::string> Presence::missing() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < there.size(); ++i)
        if (!there[i]) out.push_back(dataFiles()[i]->NAME());
    return out;
}

Presence presence() {
    Presence p;
    for (std::size_t i = 0; i < p.there.size(); ++i) {
        struct stat st;
        // lstat does not follow a link, so a dangling link counts as there and is opened, not
        // taken for a missing file.
        p.there[i] = ::lstat(dataFiles()[i]->NAME().c_str(), &st) == 0;
    }
    return p;
}

std::string openError(const KeyedFile& f) { return backup::openProblem(f); }

void finishRestoreFirst(std::ostream& err) {
    try {
        if (const auto done = backup::finishRestore()) err << "domustak-cli: " << *done << '\n';
    } catch (const backup::Failed& e) {
        throw Refused(std::string(e.what()) + "; no data file was opened");
    }
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s;
}

}  // namespace

Store::Store(Need need, const std::string& folder, std::ostream& err) : folder_(folder) {
    finishRestoreFirst(err);
    // Taken only once the restore is settled, since that may change which files are there.
    const Presence p = presence();
    if (need == Need::All && !p.any())
        throw Refused("no data files in " + folder + " (it holds none of " + joined(p.missing()) + ")");
    if (need == Need::All && !p.all()) throw Refused(folder + " lacks " + joined(p.missing()));
    // Every file that is there is opened before anything is made, so that a
    // folder in use or with a bad file is left exactly as it was.
    for (std::size_t i = 0; i < p.there.size(); ++i) {
        if (!p.there[i]) continue;
        KeyedFile& f = *dataFiles()[i];
        f.OPEN();
        if (ERRORCODE()) {
            const std::string message = openError(f);
            // A constructor that throws gets no destructor call, so the files already opened are
            // closed here. The message is built first, while the failed OPEN is still the latest
            // operation.
            closeDataFiles();
            throw Refused(message);
        }
    }
}

Store::~Store() { closeDataFiles(); }

void Store::createMissing() {
    for (KeyedFile* f : dataFiles()) {
        // Passes over the files the constructor opened.
        if (f->isOpen()) continue;
        f->CREATE();
        if (ERRORCODE()) throw Refused("cannot create " + f->NAME() + " in " + folder_ + ": " + ERROR());
    }
}

}  // namespace dk::cli
