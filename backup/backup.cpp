// SPDX-License-Identifier: MIT
#include "backup/backup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>

#include "backup/sha256.h"
#include "base/fileerrors.h"
#include "data/files.h"
#include "print/files.h"
#include "store/keyedfile.h"

namespace dk::backup {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRestoring = ".restoring";
// What SQLite may keep beside a data file.
constexpr const char* kBeside[] = {"-wal", "-shm", "-journal"};

bool there(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string stamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

// An errno in the words the program uses for the disk.
std::string why(int e) {
    if (e == ENOSPC || e == EFBIG || e == EDQUOT) return errorText(err::DiskFull);
    return std::strerror(e);
}

// The folder as the current directory for as long as it lives; the one
// before comes back at its end.
class InFolder {
public:
    InFolder(const std::string& dir, const std::string& shown)
        : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (back_ < 0 || ::chdir(dir.c_str()) != 0) {
            const int e = errno;
            if (back_ >= 0) ::close(back_);
            throw Failed("cannot use the folder " + shown + ": " + std::strerror(e));
        }
    }
    ~InFolder() {
        if (::fchdir(back_) != 0) {
            // The folder went away meanwhile; nothing more can be done.
        }
        ::close(back_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    int back_;
};

// A data file of a backup, opened through a file object of its own (not
// the program's record buffers), to read only.
class BackupFile {
public:
    explicit BackupFile(const FileDef& def)
        : record_(def.recordSize, ' '), memo_(def.memoWidth + 1, ' '), file_(def, record_.data(), memo_.data()) {}
    KeyedFile& operator*() { return file_; }
    KeyedFile* operator->() { return &file_; }

private:
    std::vector<char> record_, memo_;
    KeyedFile file_;
};

bool isDataFile(std::string_view name) {
    for (KeyedFile* f : dataFiles())
        if (f->NAME() == name) return true;
    return false;
}

// A plain copy of a file, synced; nothing is left at `to` when it fails.
void copyBytes(const std::string& from, const std::string& to, const std::string& shown) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw Failed("cannot read " + from + ": " + std::strerror(errno));
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw Failed("cannot copy " + shown + ": " + why(e));
    }
    std::vector<char> buf(1 << 20);
    int e = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            e = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n && e == 0;) {
            const ssize_t w = ::write(out, buf.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                e = w == 0 ? ENOSPC : errno;
            else
                done += w;
        }
        if (e) break;
    }
    if (e == 0 && ::fsync(out) != 0) e = errno;
    if (::close(out) != 0 && e == 0) e = errno;
    ::close(in);
    if (e) {
        ::unlink(to.c_str());
        throw Failed("cannot copy " + shown + ": " + why(e));
    }
}

// Each file of the MANIFEST that is there as it says (size and SHA-256),
// before any is opened; one line for each that is not.
void checkSums(const Manifest& m, std::vector<std::string>& problems) {
    for (const ManifestEntry& e : m.entries)
        if (!isDataFile(e.file)) problems.push_back("MANIFEST names " + e.file + ", which is not a data file");
    for (KeyedFile* f : dataFiles()) {
        const ManifestEntry* e = m.find(f->NAME());
        if (!e) {
            problems.push_back(f->NAME() + ": not in the MANIFEST");
            continue;
        }
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(f->NAME(), ec);
        if (ec) continue;  // told as missing when the files are opened
        if (size != e->size)
            problems.push_back(f->NAME() + ": " + std::to_string(size) + " bytes, and the MANIFEST says " +
                               std::to_string(e->size));
        else if (sha256File(f->NAME()) != e->sha256)
            problems.push_back(f->NAME() + ": its SHA-256 is not the one in the MANIFEST");
    }
}

}  // namespace

std::string Counts::line() const {
    auto n = [](long v, const char* one, const char* many) { return std::to_string(v) + " " + (v == 1 ? one : many); };
    return n(records[3], "item", "items") + ", " + n(records[1], "category", "categories") + ", " +
           n(records[0], "location", "locations") + ", " + n(records[2], "owner", "owners");
}

std::string openProblem(const KeyedFile& f) {
    std::string text = f.NAME() + ": " + ERROR();
    switch (ERRORCODE()) {
    case err::RebuildKeys: return text + " (starting domustak in the folder rebuilds them)";
    case err::FileInUse: {
        const std::string holder = f.holder();
        if (holder == "domustak") return text + " (domustak is running on this folder; end it first)";
        if (holder == "domustak-cli")
            return text + " (another domustak-cli is working on this folder; let it finish first)";
        if (!holder.empty()) return text + " (" + holder + " has it open; end it first)";
        return text + " (another program has it open; end it first)";
    }
    default: return text;
    }
}

// ---- Making a backup --------------------------------------------------------

Counts makeBackup(const std::string& dest, const std::string& shown, const std::string& madeBy, bool automatic,
                  const Progress& progress) {
    const fs::path d = fs::path(dest).lexically_normal();
    const std::string name = d.filename().string();
    if (name.empty() || name == "." || name == "..") throw Failed("a backup goes into a new folder, not " + shown);
    const std::string parent = d.has_parent_path() ? d.parent_path().string() : ".";
    if (there(d.string())) throw Failed(shown + " is there already: a backup goes into a new folder");
    std::string scratch = parent + "/" + name + ".partial-XXXXXX";
    if (!::mkdtemp(scratch.data())) throw Failed("cannot make the folder " + shown + ": " + std::strerror(errno));
    try {
        for (KeyedFile* f : dataFiles()) {
            f->COPY(scratch + "/" + f->NAME(), [&](long done, long total) {
                if (progress) progress("copying " + f->NAME() + ", pages", done, total);
            });
            if (ERRORCODE()) throw Failed("cannot copy " + f->NAME() + " to " + shown + ": " + ERROR());
        }
        Manifest m{.madeBy = madeBy, .made = stamp("%Y-%m-%d %H:%M:%S"), .automatic = automatic};
        Counts counts;
        {
            InFolder in(scratch, shown);
            for (std::size_t i = 0; i < dataFiles().size(); ++i) {
                BackupFile copy(dataFiles()[i]->def());
                copy->OPEN(KeyedFile::Access::Read);
                if (ERRORCODE()) throw Failed("the copy in " + shown + " does not check out: " + openProblem(*copy));
                const std::vector<std::string> problems = copy->QUICKCHECK();
                if (!problems.empty())
                    throw Failed("the copy in " + shown + " does not check out: " + copy->NAME() + ": " +
                                 problems.front());
                counts.records[i] = copy->RECORDS();
                copy->CLOSE();
                const std::optional<std::string> sum = sha256File(copy->NAME());
                std::error_code ec;
                const std::uintmax_t size = fs::file_size(copy->NAME(), ec);
                if (!sum || ec) throw Failed("cannot read " + copy->NAME() + " in " + shown);
                m.entries.push_back({.file = copy->NAME(), .size = size, .sha256 = *sum, .records = counts.records[i]});
            }
            if (!print::writeNewFile(std::string(kManifestName), writeManifest(m)))
                throw Failed("cannot write the MANIFEST in " + shown + ": " + why(errno));
        }
        syncFolder(scratch);
        // Into place only when whole, and never over a folder that came
        // meanwhile (rename would take the place of an empty one).
        if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, d.c_str(), RENAME_NOREPLACE) != 0) {
            const int e = errno;
            if (e == EEXIST || e == ENOTEMPTY)
                throw Failed(shown + " is there already: a backup goes into a new folder");
            throw Failed("cannot put the backup in place as " + shown + ": " + std::strerror(e));
        }
        syncFolder(parent);
        return counts;
    } catch (...) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
        throw;
    }
}

// ---- Checking ---------------------------------------------------------------

Checked checkBackup(const std::string& folder, const std::string& shown) {
    InFolder in(folder, shown);
    const std::optional<std::string> text = readText(std::string(kManifestName));
    if (!text) throw Failed(shown + " is not a complete backup: it has no MANIFEST");
    Checked c;
    std::string why;
    const std::optional<Manifest> m = readManifest(*text, &why);
    if (m)
        checkSums(*m, c.problems);
    else
        c.problems.push_back(why);
    bool opened = true;
    for (std::size_t i = 0; i < dataFiles().size(); ++i) {
        BackupFile f(dataFiles()[i]->def());
        if (!there(f->NAME())) {
            c.problems.push_back(f->NAME() + ": missing");
            opened = false;
            continue;
        }
        f->OPEN(KeyedFile::Access::Read);
        if (ERRORCODE()) {
            c.problems.push_back(openProblem(*f));
            opened = false;
            continue;
        }
        for (const std::string& line : f->VERIFY()) c.problems.push_back(f->NAME() + ": " + line);
        c.counts.records[i] = f->RECORDS();
        f->CLOSE();
    }
    if (m && opened && c.problems.empty())
        for (std::size_t i = 0; i < dataFiles().size(); ++i) {
            const ManifestEntry* e = m->find(dataFiles()[i]->NAME());
            if (e && e->records != c.counts.records[i])
                c.problems.push_back(e->file + ": " + std::to_string(c.counts.records[i]) +
                                     " records, and the MANIFEST says " + std::to_string(e->records));
        }
    return c;
}

Checked checkDataFolder() {
    Checked c;
    for (std::size_t i = 0; i < dataFiles().size(); ++i) {
        KeyedFile& f = *dataFiles()[i];
        if (!there(f.NAME())) {
            c.problems.push_back(f.NAME() + ": missing");
            continue;
        }
        f.OPEN();
        if (ERRORCODE()) {
            c.problems.push_back(openProblem(f));
            continue;
        }
        for (const std::string& line : f.VERIFY()) c.problems.push_back(f.NAME() + ": " + line);
        c.counts.records[i] = f.RECORDS();
        f.CLOSE();
    }
    return c;
}

// ---- Restoring --------------------------------------------------------------

std::string restoreFrom(const std::string& src, const StepHook& hook, const Progress& progress) {
    int step = 0;
    auto told = [&] {
        ++step;
        if (hook) hook(step);
    };
    std::vector<std::string> made;
    try {
        for (KeyedFile* f : dataFiles()) ::unlink((f->NAME() + kRestoring).c_str());  // left by one cut short
        for (KeyedFile* f : dataFiles()) {
            if (progress) progress("copying " + f->NAME(), long(made.size()), long(dataFiles().size()));
            const std::string to = f->NAME() + kRestoring;
            copyBytes(src + "/" + f->NAME(), to, f->NAME() + " into the data folder");
            made.push_back(to);
            told();
        }
        syncFolder(".");
    } catch (...) {
        for (const std::string& f : made) ::unlink(f.c_str());
        throw;
    }
    Journal j;
    std::vector<std::string> current;
    for (KeyedFile* f : dataFiles()) {
        if (there(f->NAME())) current.push_back(f->NAME());
        for (const char* s : kBeside)
            if (there(f->NAME() + s)) current.push_back(f->NAME() + s);
    }
    if (!current.empty()) {
        j.replaced = "replaced-" + stamp("%Y%m%d-%H%M%S");
        for (int n = 2; there(j.replaced); ++n)
            j.replaced = "replaced-" + stamp("%Y%m%d-%H%M%S") + "-" + std::to_string(n);
    }
    for (const std::string& name : current) j.moves.push_back({name, j.replaced + "/" + name});
    for (KeyedFile* f : dataFiles()) j.moves.push_back({f->NAME() + kRestoring, f->NAME()});
    carryOut(j, [&](int s) {
        if (hook) hook(step + s);
    });
    return j.replaced;
}

// ---- Automatic backups ------------------------------------------------------

namespace {

// An automatic backup's folder, and the scratch folder of one cut short.
const std::regex kAutomaticName("[0-9]{8}-[0-9]{6}(-[0-9]+)?");
const std::regex kScratchName("[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.partial-[A-Za-z0-9]{6}");

// Removes an automatic backup: the files its MANIFEST names and the
// MANIFEST, then the folder when nothing else is in it.
void removeAutomatic(const std::string& folder, const Manifest& m) {
    for (const ManifestEntry& e : m.entries)
        if (insideFolder(e.file)) ::unlink((folder + "/" + e.file).c_str());
    ::unlink((folder + "/" + std::string(kManifestName)).c_str());
    ::rmdir(folder.c_str());
}

std::optional<Manifest> manifestOf(const std::string& folder) {
    const std::optional<std::string> text = readText(folder + "/" + std::string(kManifestName));
    std::string why;
    return text ? readManifest(*text, &why) : std::nullopt;
}

// The sub-folders of backups/, newest name first.
std::vector<std::string> backupFolders() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(std::string(kBackupsFolder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) names.push_back(it->path().filename().string());
    std::sort(names.rbegin(), names.rend());
    return names;
}

void prune() {
    std::size_t kept = 0;
    for (const std::string& name : backupFolders()) {
        const std::string folder = std::string(kBackupsFolder) + "/" + name;
        if (std::regex_match(name, kScratchName)) {
            std::error_code ec;
            fs::remove_all(folder, ec);
            continue;
        }
        if (!std::regex_match(name, kAutomaticName)) continue;
        const std::optional<Manifest> m = manifestOf(folder);
        if (!m || !m->automatic) continue;
        if (++kept > kAutomaticKept) removeAutomatic(folder, *m);
    }
}

}  // namespace

std::optional<std::string> automaticBackup(const std::string& madeBy) {
    try {
        const std::string folder(kBackupsFolder);
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            throw Failed("cannot make the folder " + folder + ": " + why(errno));
        const std::string now = stamp("%Y%m%d-%H%M%S");
        std::string dest = folder + "/" + now;
        for (int n = 2; there(dest); ++n) dest = folder + "/" + now + "-" + std::to_string(n);
        makeBackup(dest, dest, madeBy, true);
        prune();
        return std::nullopt;
    } catch (const std::exception& e) {
        ::rmdir(std::string(kBackupsFolder).c_str());  // only when it is empty: made for this one
        return std::string("no automatic backup was made: ") + e.what();
    }
}

std::vector<Listed> listBackups() {
    std::vector<Listed> out;
    for (const std::string& name : backupFolders()) {
        Listed l{.folder = std::string(kBackupsFolder) + "/" + name};
        if (!there(l.folder + "/" + std::string(kManifestName))) {
            l.state = "not a complete backup";
            out.push_back(l);
            continue;
        }
        const std::optional<Manifest> m = manifestOf(l.folder);
        if (!m) {
            l.state = "its MANIFEST cannot be read";
            out.push_back(l);
            continue;
        }
        l.made = m->made;
        l.automatic = m->automatic;
        if (const ManifestEntry* e = m->find(ITEMFILE.NAME())) l.items = e->records;
        std::vector<std::string> problems;
        {
            InFolder in(l.folder, l.folder);
            checkSums(*m, problems);
            for (KeyedFile* f : dataFiles())
                if (!there(f->NAME())) problems.push_back(f->NAME() + ": missing");
        }
        l.state = problems.empty() ? "verified" : problems.front();
        out.push_back(l);
    }
    return out;
}

}  // namespace dk::backup
