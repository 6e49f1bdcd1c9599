// SPDX-License-Identifier: MIT
// backup, verify and restore: the commands over the backup engine
// (backup/backup.h), which makes a backup complete or not at all, checks
// one without writing into it, and restores one all or nothing.
#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iomanip>

#include "attachments/links.h"
#include "backup/backup.h"
#include "base/fileerrors.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "cli/store.h"
#include "data/files.h"

namespace dk::cli {

namespace {

namespace fs = std::filesystem;

// Compares what the paths lead to, not their spelling, so a link to the folder matches as well.
// With the error code given, a path that is not there yields false instead of an exception.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Signals that would end the program half-way through a swap of files wait
// until it is done (a kill that cannot wait is what the journal is for).
class HoldSignals {
public:
    HoldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        // A blocked signal is not lost but stays pending. The former mask is kept in old_ for the
        // destructor.
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    // Puts back the former mask rather than unblocking the four, so a signal blocked before stays
    // blocked. One that came in meanwhile is delivered now, also when an exception ends the scope.
    ~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    // A copy would restore the mask when it ends, while the first hold is still meant to last.
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    sigset_t old_;
};

class BackupCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        // Not marked as required, because --list goes without it; run() tells a missing DEST
        // itself.
        sub.add_option("DEST", dest_, "The new folder for the backup (relative to the current directory)");
        sub.add_flag("--list", list_,
                     "List the backups in backups/ of the data folder: folder, date, items, attachments, kind, "
                     "and whether their files are as their MANIFEST says");
    }

    int run(Context& cx) override {
        if (list_ && !dest_.empty()) throw UsageError("--list takes no DEST");
        if (list_) return listAll(cx);
        if (dest_.empty()) throw UsageError("backup needs DEST, the new folder for the backup (or --list)");
        // Declared before the copy starts and kept until the return, so the Store spans the whole
        // backup.
        Store store(Store::Need::All, cx.dataDir, cx.err);
        Progress progress(cx.err, cx.errIsTerminal, "copying");
        const backup::Counts counts = backup::makeBackup(cx.path(dest_), dest_, versionLine(), false,
                                                         [&](const std::string& what, long done, long total) {
                                                             progress.label(what);
                                                             progress.update(std::uint64_t(done), std::uint64_t(total));
                                                         });
        cx.out << "backed up to " << dest_ << ": " << counts.line() << '\n';
        return kOk;
    }

private:
    static int listAll(Context& cx) {
        finishRestoreFirst(cx.err);
        // Takes no path: it relies on run() having made the data folder the current directory.
        const std::vector<backup::Listed> all = backup::listBackups();
        if (all.empty()) {
            cx.say("no backups in " + std::string(backup::kBackupsFolder) + "/ of " + cx.dataDir);
            return kOk;
        }
        std::size_t width = 0;
        for (const backup::Listed& l : all) width = std::max(width, l.folder.size());
        for (const backup::Listed& l : all) {
            // A negative count means there is none to show: -1 gives "-", 1 gives "1 item", 12
            // gives "12 items".
            const std::string items = l.items < 0 ? "-" : std::to_string(l.items) + (l.items == 1 ? " item" : " items");
            const std::string attached =
                l.attachments < 0 ? "-"
                                  : std::to_string(l.attachments) + (l.attachments == 1 ? " attachment" : " attachments");
            // setw holds for one field only and is repeated, while left stays set. The widths are
            // minimums: a longer text pushes the rest of its line to the right and is not cut.
            cx.out << std::left << std::setw(int(width)) << l.folder << "  " << std::setw(19)
                   << (l.made.empty() ? "-" : l.made) << "  " << std::setw(13) << items << "  " << std::setw(15)
                   << attached << "  " << std::setw(9)
                   << (l.automatic ? "automatic" : "by hand") << "  " << l.state << '\n';
        }
        return kOk;
    }

    std::string dest_;
    bool list_ = false;
};

class VerifyCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("PATH", path_, "A backup (default: check the data folder itself)");
    }

    int run(Context& cx) override {
        finishRestoreFirst(cx.err);
        // The check opens ITEMDOCS of its own.
        attach::closeLinks();
        const std::string shown = path_.empty() ? cx.dataDir : path_;
        backup::Checked c;
        // A PATH that leads to the data folder is checked as a data folder, not as a backup, just
        // as if no PATH had been given.
        if (path_.empty() || sameFolder(cx.path(path_), cx.dataDir)) {
            if (!presence().any()) throw Refused("no data files in " + shown);
            c = backup::checkDataFolder();
        } else {
            c = backup::checkBackup(cx.path(path_), shown);
        }
        // Problems are the result of this command, so they go to the output, one a line; the count
        // goes to the error stream, and kRefused lets a script tell the outcome.
        for (const std::string& p : c.problems) cx.out << p << '\n';
        if (!c.problems.empty()) {
            cx.say(std::to_string(c.problems.size()) + (c.problems.size() == 1 ? " problem in " : " problems in ") +
                   shown);
            return kRefused;
        }
        cx.out << "ok: " << c.counts.line() << '\n';
        return kOk;
    }

private:
    std::string path_;
};

// The order matters: refuse files in use, check the source, back up what is there, close
// everything, swap, then open the result. The data files are not replaced before the source has
// checked out.
class RestoreCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("SRC", src_, "The backup to restore (relative to the current directory)")->required();
    }

    int run(Context& cx) override {
        finishRestoreFirst(cx.err);
        const std::string src = cx.path(src_);
        if (sameFolder(src, cx.dataDir)) throw Refused(src_ + " is the data folder itself");
        // The files in place may be damaged (that is what a restore is for),
        // but not in use; when they are sound they are backed up first.
        bool all = true;
        // Taken once before the loop; there[i] belongs to dataFiles()[i], so both must keep the
        // same order.
        const Presence before = presence();
        for (std::size_t i = 0; i < dataFiles().size(); ++i) {
            KeyedFile& f = *dataFiles()[i];
            if (!before.there[i]) {
                // A missing file does not stop the restore; it only means there is no full set to
                // back up first.
                all = false;
                continue;
            }
            f.OPEN();
            if (ERRORCODE() == err::FileInUse) {
                // The message is built before the files are closed, while the error from OPEN is
                // still the latest one.
                const std::string message = backup::openProblem(f);
                closeDataFiles();
                throw Refused(message + "; nothing was restored");
            }
            // Any other error, such as damage, only rules out the automatic backup.
            if (ERRORCODE()) all = false;
        }
        const backup::Checked source = backup::checkBackup(src, src_);
        if (!source.problems.empty()) {
            closeDataFiles();
            for (const std::string& p : source.problems) cx.err << src_ << ": " << p << '\n';
            throw Refused(src_ + " does not check out; nothing was restored");
        }
        // Needs the files still open from the loop above, so it comes before the closing. If it
        // fails, the message is shown and the restore goes on.
        if (all)
            if (const auto failed = backup::automaticBackup(versionLine())) cx.say(*failed);
        // Nothing of ours may keep the old files open while they are swapped for the restored
        // ones.
        closeDataFiles();
        attach::closeLinks();

        std::string replaced;
        {
            // Built before progress and so destroyed after it: signals held back arrive only once
            // the swap is over and the progress display has ended.
            HoldSignals hold;
            Progress progress(cx.err, cx.errIsTerminal, "restoring");
            replaced = backup::restoreFrom(src, {}, [&](const std::string& what, long done, long total) {
                progress.label(what);
                progress.update(std::uint64_t(done), std::uint64_t(total));
            });
        }
        // An empty name means that no files were replaced. The text is made now because both the
        // failure message and the success line below need it.
        const std::string kept = replaced.empty() ? std::string("there were no data files to replace")
                                                  : "the files it replaced are in " + replaced + "/";
        try {
            // Opening a Store is the test of the restored files, and it is dropped at once. If it
            // refuses them, the message also tells where the replaced files are, so that they can
            // be brought back.
            Store store(Store::Need::All, cx.dataDir, cx.err);
        } catch (const Refused& e) {
            throw Refused(std::string("the restored files do not check out: ") + e.what() + "; " + kept);
        }
        cx.out << "restored from " << src_ << ": " << source.counts.line() << "; " << kept << '\n';
        return kOk;
    }

private:
    std::string src_;
};

}  // namespace

// Entries of the command table in cli/app.cpp; each call gives the caller a new command to own.
std::unique_ptr<Command> makeBackup() { return std::make_unique<BackupCommand>(); }
std::unique_ptr<Command> makeVerify() { return std::make_unique<VerifyCommand>(); }
std::unique_ptr<Command> makeRestore() { return std::make_unique<RestoreCommand>(); }

}  // namespace dk::cli
