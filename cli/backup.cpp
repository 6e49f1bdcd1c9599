// SPDX-License-Identifier: MIT
// backup, verify and restore: copies of the five files made with SQLite's
// online backup, a MANIFEST of their sizes, checksums and record counts,
// and the whole check of a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/fileerrors.h"
#include "cli/command.h"
#include "cli/manifest.h"
#include "cli/progress.h"
#include "cli/sha256.h"
#include "cli/store.h"
#include "data/files.h"
#include "print/files.h"

namespace dk::cli {

namespace {

namespace fs = std::filesystem;

// What the five files hold, by dataFiles() place, as a line.
std::string counts(const std::array<long, 5>& records) {
    auto n = [](long v, const char* one, const char* many) { return std::to_string(v) + " " + (v == 1 ? one : many); };
    return n(records[3], "item", "items") + ", " + n(records[1], "category", "categories") + ", " +
           n(records[0], "location", "locations") + ", " + n(records[2], "owner", "owners");
}

void enter(const std::string& dir, const std::string& shown) {
    if (::chdir(dir.c_str()) != 0) throw Refused("cannot use the folder " + shown + ": " + std::strerror(errno));
}

void syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string stamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

struct Checked {
    std::vector<std::string> problems;
    std::array<long, 5> records{};
};

// Each of the five files in the current directory that is there, opened,
// checked through and through and closed again.
Checked checkFiles() {
    Checked c;
    const Presence p = presence();
    for (std::size_t i = 0; i < dataFiles().size(); ++i) {
        KeyedFile& f = *dataFiles()[i];
        if (!p.there[i]) {
            c.problems.push_back(f.NAME() + ": missing");
            continue;
        }
        f.OPEN();
        if (ERRORCODE()) {
            c.problems.push_back(openError(f));
            continue;
        }
        for (const std::string& line : f.VERIFY()) c.problems.push_back(f.NAME() + ": " + line);
        c.records[i] = f.RECORDS();
        f.CLOSE();
    }
    return c;
}

// The whole check of a folder, data folder or backup, by its MANIFEST when
// it has one: the checksums first, before any file is opened.
Checked checkFolder(const std::string& dir, const std::string& shown) {
    enter(dir, shown);
    const bool backup = fs::exists(std::string(kManifestName));
    if (!backup && !presence().any()) throw Refused("no data files in " + shown);
    Checked c;
    std::optional<std::vector<ManifestEntry>> manifest;
    if (backup) {
        std::string why;
        std::ifstream in{std::string(kManifestName), std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        manifest = readManifest(text.str(), &why);
        if (!manifest) c.problems.push_back(why);
    }
    if (manifest) {
        for (const ManifestEntry& e : *manifest) {
            const bool ours =
                std::any_of(dataFiles().begin(), dataFiles().end(), [&](KeyedFile* f) { return f->NAME() == e.file; });
            if (!ours) c.problems.push_back("MANIFEST names " + e.file + ", which is not a data file");
        }
        for (KeyedFile* f : dataFiles()) {
            auto e = std::find_if(manifest->begin(), manifest->end(),
                                  [&](const ManifestEntry& m) { return m.file == f->NAME(); });
            if (e == manifest->end()) {
                c.problems.push_back(f->NAME() + ": not in the MANIFEST");
                continue;
            }
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(f->NAME(), ec);
            if (ec) continue;  // told as missing below
            if (size != e->size)
                c.problems.push_back(f->NAME() + ": " + std::to_string(size) + " bytes, and the MANIFEST says " +
                                     std::to_string(e->size));
            else if (sha256File(f->NAME()) != e->sha256)
                c.problems.push_back(f->NAME() + ": its SHA-256 is not the one in the MANIFEST");
        }
    }
    Checked files = checkFiles();
    c.problems.insert(c.problems.end(), files.problems.begin(), files.problems.end());
    c.records = files.records;
    if (manifest && files.problems.empty())
        for (std::size_t i = 0; i < dataFiles().size(); ++i) {
            const std::string name = dataFiles()[i]->NAME();
            auto e = std::find_if(manifest->begin(), manifest->end(),
                                  [&](const ManifestEntry& m) { return m.file == name; });
            if (e != manifest->end() && e->records != c.records[i])
                c.problems.push_back(name + ": " + std::to_string(c.records[i]) + " records, and the MANIFEST says " +
                                     std::to_string(e->records));
        }
    return c;
}

// Signals that would end the program half-way through a swap of files wait
// until it is done.
class HoldSignals {
public:
    HoldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~HoldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    sigset_t old_;
};

// The five files copied, each at dir/<NAME><suffix>, from open files.
void copyFiles(Context& cx, const std::string& dir, const std::string& suffix, std::vector<std::string>& made) {
    Progress progress(cx.err, cx.errIsTerminal, "copying");
    for (KeyedFile* file : dataFiles()) {
        KeyedFile& f = *file;
        const std::string to = dir + "/" + f.NAME() + suffix;
        progress.label("copying " + f.NAME() + ", pages");
        f.COPY(to, [&](long done, long total) { progress.update(std::uint64_t(done), std::uint64_t(total)); });
        if (ERRORCODE()) throw Refused("cannot copy " + f.NAME() + " to " + to + ": " + ERROR());
        made.push_back(to);
    }
}

class BackupCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("DEST", dest_, "The new folder for the backup (relative to the current directory)")->required();
    }

    int run(Context& cx) override {
        const std::string dest = cx.path(dest_);
        std::vector<std::string> made;
        bool madeDir = false;
        try {
            {
                Store store(Store::Need::All, cx.dataDir);
                if (::mkdir(dest.c_str(), 0777) != 0)
                    throw Refused(errno == EEXIST ? dest_ + " is there already: a backup goes into a new folder"
                                                  : "cannot make the folder " + dest_ + ": " + std::strerror(errno));
                madeDir = true;
                copyFiles(cx, dest, "", made);
            }
            const Checked c = checkFolder(dest, dest_);
            if (!c.problems.empty())
                throw Refused("the copy in " + dest_ + " does not check out: " + c.problems.front());
            std::vector<ManifestEntry> entries;
            for (std::size_t i = 0; i < dataFiles().size(); ++i) {
                const std::string name = dataFiles()[i]->NAME();
                const auto sum = sha256File(name);
                if (!sum) throw Refused("cannot read " + name + " in " + dest_);
                entries.push_back({.file = name, .size = fs::file_size(name), .sha256 = *sum, .records = c.records[i]});
            }
            writeFile(std::string(kManifestName), writeManifest(entries, stamp("%Y-%m-%d %H:%M:%S")), dest_);
            made.push_back(dest + "/" + std::string(kManifestName));
            syncDir(dest);
            enter(cx.dataDir, cx.dataDir);
            cx.out << "backed up to " << dest_ << ": " << counts(c.records) << '\n';
            return kOk;
        } catch (...) {
            // A backup that is not whole is no backup: what it made goes.
            closeDataFiles();
            for (const std::string& f : made) ::unlink(f.c_str());
            if (madeDir) {
                for (KeyedFile* f : dataFiles())
                    for (const char* s : {"-journal", "-wal", "-shm"}) ::unlink((dest + "/" + f->NAME() + s).c_str());
                ::rmdir(dest.c_str());
            }
            throw;
        }
    }

private:
    static void writeFile(const std::string& name, const std::string& text, const std::string& shown) {
        std::string error;
        if (!print::replaceFile(name, text, error))
            throw Refused("cannot write the MANIFEST in " + shown + ": " + error.substr(error.rfind(": ") + 2));
    }

    std::string dest_;
};

class VerifyCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("PATH", path_, "A data folder or a backup (default: the data folder)");
    }

    int run(Context& cx) override {
        const std::string shown = path_.empty() ? cx.dataDir : path_;
        const Checked c = checkFolder(path_.empty() ? cx.dataDir : cx.path(path_), shown);
        enter(cx.dataDir, cx.dataDir);
        for (const std::string& p : c.problems) cx.out << p << '\n';
        if (!c.problems.empty()) {
            cx.say(std::to_string(c.problems.size()) + (c.problems.size() == 1 ? " problem in " : " problems in ") +
                   shown);
            return kRefused;
        }
        cx.out << "ok: " << counts(c.records) << '\n';
        return kOk;
    }

private:
    std::string path_;
};

class RestoreCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("SRC", src_, "The backup to restore (relative to the current directory)")->required();
    }

    int run(Context& cx) override {
        const std::string src = cx.path(src_);
        std::error_code ec;
        if (fs::equivalent(src, cx.dataDir, ec)) throw Refused(src_ + " is the data folder itself");
        // The files in place may be damaged (that is what a restore is for),
        // but not in use.
        const Presence before = presence();
        for (std::size_t i = 0; i < dataFiles().size(); ++i) {
            if (!before.there[i]) continue;
            KeyedFile& f = *dataFiles()[i];
            f.OPEN();
            if (ERRORCODE() == err::FileInUse) throw Refused(openError(f) + "; nothing was restored");
            f.CLOSE();
        }
        const Checked source = checkFolder(src, src_);
        if (!source.problems.empty()) {
            for (const std::string& p : source.problems) cx.err << src_ << ": " << p << '\n';
            throw Refused(src_ + " does not check out; nothing was restored");
        }
        // Opened again in the backup, to be copied from.
        for (KeyedFile* f : dataFiles()) {
            f->OPEN();
            if (ERRORCODE()) throw Refused(src_ + ": " + openError(*f));
        }
        enter(cx.dataDir, cx.dataDir);

        HoldSignals hold;
        std::string replaced;
        std::vector<std::pair<std::string, std::string>> moved;  // from, to
        std::vector<std::string> made;
        // The files in place, with what SQLite may keep beside them.
        std::vector<std::string> current;
        for (KeyedFile* f : dataFiles())
            for (const char* s : {"", "-wal", "-shm", "-journal"})
                if (fs::exists(fs::symlink_status(f->NAME() + s))) current.push_back(f->NAME() + s);
        try {
            if (!current.empty()) {
                replaced = "replaced-" + stamp("%Y%m%d-%H%M%S");
                for (int n = 2; ::mkdir(replaced.c_str(), 0777) != 0; ++n) {
                    if (errno != EEXIST || n > 99)
                        throw Refused("cannot make the folder " + replaced + ": " + std::strerror(errno));
                    replaced = "replaced-" + stamp("%Y%m%d-%H%M%S") + "-" + std::to_string(n);
                }
            }
            for (KeyedFile* f : dataFiles()) ::unlink((f->NAME() + ".restoring").c_str());  // left by one cut short
            copyFiles(cx, cx.dataDir, ".restoring", made);
            closeDataFiles();
            for (const std::string& name : current) {
                const std::string to = replaced + "/" + name;
                if (::rename(name.c_str(), to.c_str()) != 0)
                    throw Refused("cannot move " + name + " into " + replaced + ": " + std::strerror(errno));
                moved.emplace_back(name, to);
            }
            for (KeyedFile* f : dataFiles()) {
                const std::string from = f->NAME() + ".restoring";
                if (::rename(from.c_str(), f->NAME().c_str()) != 0)
                    throw Refused("cannot put " + f->NAME() + " in place: " + std::strerror(errno));
                made.erase(std::find(made.begin(), made.end(), cx.dataDir + "/" + from));
                made.push_back(cx.dataDir + "/" + f->NAME());
            }
            syncDir(cx.dataDir);
            if (!replaced.empty()) syncDir(replaced);
        } catch (...) {
            // Back as it was: the copies go, the files that were moved return.
            closeDataFiles();
            for (const std::string& f : made) ::unlink(f.c_str());
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) ::rename(it->second.c_str(), it->first.c_str());
            if (!replaced.empty()) ::rmdir(replaced.c_str());
            throw;
        }
        const Checked after = checkFolder(cx.dataDir, cx.dataDir);
        const std::string kept = replaced.empty() ? std::string("there were no data files to replace")
                                                  : "the files it replaced are in " + replaced + "/";
        if (!after.problems.empty()) {
            for (const std::string& p : after.problems) cx.err << p << '\n';
            throw Refused("the restored files do not check out; " + kept);
        }
        cx.out << "restored from " << src_ << ": " << counts(after.records) << "; " << kept << '\n';
        return kOk;
    }

private:
    std::string src_;
};

}  // namespace

std::unique_ptr<Command> makeBackup() { return std::make_unique<BackupCommand>(); }
std::unique_ptr<Command> makeVerify() { return std::make_unique<VerifyCommand>(); }
std::unique_ptr<Command> makeRestore() { return std::make_unique<RestoreCommand>(); }

}  // namespace dk::cli
