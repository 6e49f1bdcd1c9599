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
#include <map>
#include <regex>
#include <set>

#include "attachments/links.h"
#include "attachments/sha256.h"
#include "attachments/store.h"
#include "base/cp437.h"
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

// ITEMDOCS of a backup or of the data folder, opened through a file object
// of its own, its records read into rec.
struct DocsFile {
    DocRecord rec;
    KeyedFile file{kItemDocs, &rec};
};

const std::string& docsName() {
    static const std::string name = kItemDocs.diskName;
    return name;
}

bool isDataFile(std::string_view name) {
    for (KeyedFile* f : dataFiles())
        if (f->NAME() == name) return true;
    return name == docsName();
}

bool isHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Whether a path names a file of the store as the store names them:
// attachments/3f/3fa9...e1.jpg (the SHA-256 in the folder of its first two
// digits, with an extension of 1-10 lower-case letters and digits or none).
bool isAttachmentPath(std::string_view p) {
    const std::string root = std::string(attach::kFolder) + "/";
    if (p.substr(0, root.size()) != root) return false;
    p.remove_prefix(root.size());
    if (p.size() < 3 + 64 || p[2] != '/' || !isHex(p.substr(0, 2)) || !isHex(p.substr(3, 64)) ||
        p.substr(0, 2) != p.substr(3, 2))
        return false;
    const std::string_view ext = p.substr(3 + 64);
    return ext.empty() || (ext.size() >= 2 && std::string(ext) == attach::storedExtension("x" + std::string(ext)));
}

// The SHA-256 an attachment's path names it by.
std::string hashOfPath(std::string_view p) { return std::string(p.substr(attach::kFolder.size() + 4, 64)); }

// The link's own words in a message: "item 3, attachment 2 (receipt.pdf)".
std::string linkShown(const attach::Link& l) {
    return "item " + std::to_string(l.rin) + ", attachment " + std::to_string(l.seq) + " (" + cp437::toUtf8(l.name) +
           ")";
}

// Every link of an open ITEMDOCS, in record order; the error of the last
// read is cleared.
std::vector<attach::Link> linksIn(DocsFile& d) {
    std::vector<attach::Link> out;
    d.file.SET();
    for (;;) {
        d.file.NEXT();
        if (ERRORCODE()) break;
        out.push_back(attach::linkOf(d.rec));
    }
    clearError();
    return out;
}

// The folders of a relative path that has them, deepest first: a/b/c gives
// a/b, a.
std::vector<std::string> foldersOf(const std::string& path) {
    std::vector<std::string> out;
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1))
        out.push_back(path.substr(0, slash));
    return out;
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

// A hard link to a file (an attachment, which is never written again in
// place) where the file system allows one, else a copy, synced. Whether it
// was linked.
bool linkOrCopy(const std::string& from, const std::string& to, const std::string& shown) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    const int e = errno;
    if (e != EXDEV && e != EPERM && e != EMLINK && e != EOPNOTSUPP)
        throw Failed("cannot link " + shown + ": " + why(e));
    copyBytes(from, to, shown);
    return false;
}

// The folders made for the files put into a new folder, each made once
// and all synced at the end, deepest first.
class NewFolders {
public:
    explicit NewFolders(std::string root) : root_(std::move(root)) {}
    // Makes the folders of a path relative to the root.
    void makeFor(const std::string& path, const std::string& shown) {
        std::vector<std::string> folders = foldersOf(path);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            if (made_.count(*it)) continue;
            if (::mkdir((root_ + "/" + *it).c_str(), 0755) != 0)
                throw Failed("cannot make the folder " + *it + " in " + shown + ": " + why(errno));
            made_.insert(*it);
        }
    }
    void sync() const {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) syncFolder(root_ + "/" + *it);
        syncFolder(root_);
    }
    bool any() const { return !made_.empty(); }

private:
    std::string root_;
    std::set<std::string> made_;  // a folder sorts before those in it
};

// Each file of the MANIFEST that is there as it says (size and SHA-256,
// for the attachments their size alone unless hashed), before any is
// opened; one line for each that is not.
void checkSums(const Manifest& m, std::vector<std::string>& problems, bool hashAttachments) {
    auto sizeAndSum = [&](const std::string& name, const ManifestEntry& e, bool hash) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(name, ec);
        if (ec) return false;
        if (size != e.size)
            problems.push_back(name + ": " + std::to_string(size) + " bytes, and the MANIFEST says " +
                               std::to_string(e.size));
        else if (hash && attach::sha256File(name) != e.sha256)
            problems.push_back(name + ": its SHA-256 is not the one in the MANIFEST");
        return true;
    };
    for (const ManifestEntry& e : m.entries) {
        if (isDataFile(e.file)) continue;
        if (e.file.rfind(std::string(attach::kFolder) + "/", 0) == 0 && insideFolder(e.file)) {
            if (!isAttachmentPath(e.file)) {
                problems.push_back("MANIFEST names " + e.file + ", which is not a stored attachment");
                continue;
            }
            if (e.sha256 != hashOfPath(e.file)) {
                problems.push_back(e.file + ": the MANIFEST gives it another SHA-256 than its name");
                continue;
            }
            struct stat st;
            if (::lstat(e.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                problems.push_back(e.file + ": missing");
            else
                sizeAndSum(e.file, e, hashAttachments);
            continue;
        }
        problems.push_back("MANIFEST names " + e.file + ", which is not a data file");
    }
    for (KeyedFile* f : dataFiles()) {
        const ManifestEntry* e = m.find(f->NAME());
        if (!e) {
            problems.push_back(f->NAME() + ": not in the MANIFEST");
            continue;
        }
        sizeAndSum(f->NAME(), *e, true);  // a missing file is told when the files are opened
    }
    if (const ManifestEntry* e = m.find(docsName()))
        sizeAndSum(docsName(), *e, true);
    else if (there(docsName()))
        problems.push_back(docsName() + ": not in the MANIFEST");
}

// What a link names must be there with the link's size: one line for each
// link whose file is not. size(sha256) gives the file's size, -1 when it is
// not there.
void checkTargets(const std::vector<attach::Link>& links, const std::function<std::int64_t(const std::string&)>& size,
                  const std::string& where, std::vector<std::string>& problems) {
    for (const attach::Link& l : links) {
        const std::int64_t s = size(l.sha256);
        if (s < 0)
            problems.push_back(docsName() + ": " + linkShown(l) + " names the file " + l.sha256 + ", which is not in " +
                               where);
        else if (s != l.size)
            problems.push_back(docsName() + ": " + linkShown(l) + " is of " + std::to_string(l.size) +
                               " bytes, and its file in " + where + " of " + std::to_string(s));
    }
}

}  // namespace

std::string Counts::line() const {
    auto n = [](long v, const char* one, const char* many) { return std::to_string(v) + " " + (v == 1 ? one : many); };
    return n(records[3], "item", "items") + ", " + n(records[1], "category", "categories") + ", " +
           n(records[0], "location", "locations") + ", " + n(records[2], "owner", "owners") +
           (attachments < 0 ? "" : ", " + n(attachments, "attachment", "attachments"));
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
    if (!::mkdtemp(scratch.data())) {
        // The folder it goes in is the user's to make: said, not made.
        if (errno == ENOENT || errno == ENOTDIR) {
            const fs::path s = fs::path(shown).lexically_normal();
            const std::string in = s.has_parent_path() ? s.parent_path().string() : ".";
            throw Failed("the folder " + in + ", where " + shown + " would go, " +
                         (errno == ENOENT ? "is not there" : "is not a folder"));
        }
        throw Failed("cannot make the folder " + shown + ": " + std::strerror(errno));
    }
    try {
        for (KeyedFile* f : dataFiles()) {
            f->COPY(scratch + "/" + f->NAME(), [&](long done, long total) {
                if (progress) progress("copying " + f->NAME() + ", pages", done, total);
            });
            if (ERRORCODE()) throw Failed("cannot copy " + f->NAME() + " to " + shown + ": " + ERROR());
        }
        // ITEMDOCS, when the folder has one: while the five are held no
        // other program can change it.
        const bool docs = ITEMDOCS.isOpen() || there(docsName());
        if (docs) {
            DocsFile own;
            KeyedFile& f = ITEMDOCS.isOpen() ? ITEMDOCS : own.file;
            if (!f.isOpen()) {
                f.OPEN();
                if (ERRORCODE()) throw Failed("cannot back up " + openProblem(f));
            }
            f.COPY(scratch + "/" + docsName(), [&](long done, long total) {
                if (progress) progress("copying " + docsName() + ", pages", done, total);
            });
            if (ERRORCODE()) throw Failed("cannot copy " + docsName() + " to " + shown + ": " + ERROR());
        }
        // The attachments, linked where they can be: a stored file is never
        // written again in place, so the backup and the store may share it.
        std::vector<ManifestEntry> attached;
        NewFolders folders(scratch);
        const std::vector<std::string> stored = attach::storedFiles();
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (progress) progress("linking the attachments", long(i), long(stored.size()));
            const std::string& path = stored[i];
            folders.makeFor(path, shown);
            const std::string to = scratch + "/" + path;
            linkOrCopy(path, to, path + " to " + shown);
            struct stat st;
            if (::lstat(to.c_str(), &st) != 0) throw Failed("cannot read " + path + " in " + shown);
            attached.push_back(
                {.file = path, .size = std::uint64_t(st.st_size), .sha256 = hashOfPath(path), .records = -1});
        }
        if (progress && !stored.empty()) progress("linking the attachments", long(stored.size()), long(stored.size()));
        folders.sync();

        Manifest m{.madeBy = madeBy, .made = stamp("%Y-%m-%d %H:%M:%S"), .automatic = automatic};
        Counts counts;
        {
            InFolder in(scratch, shown);
            // Each copy opened as a backup's file, checked and counted.
            auto checkCopy = [&](KeyedFile& copy) {
                copy.OPEN(KeyedFile::Access::Read);
                if (ERRORCODE()) throw Failed("the copy in " + shown + " does not check out: " + openProblem(copy));
                const std::vector<std::string> problems = copy.QUICKCHECK();
                if (!problems.empty())
                    throw Failed("the copy in " + shown + " does not check out: " + copy.NAME() + ": " +
                                 problems.front());
                const long records = copy.RECORDS();
                copy.CLOSE();
                const std::optional<std::string> sum = attach::sha256File(copy.NAME());
                std::error_code ec;
                const std::uintmax_t size = fs::file_size(copy.NAME(), ec);
                if (!sum || ec) throw Failed("cannot read " + copy.NAME() + " in " + shown);
                m.entries.push_back({.file = copy.NAME(), .size = size, .sha256 = *sum, .records = records});
                return records;
            };
            for (std::size_t i = 0; i < dataFiles().size(); ++i) {
                BackupFile copy(dataFiles()[i]->def());
                counts.records[i] = checkCopy(*copy);
            }
            if (docs) {
                DocsFile copy;
                counts.attachments = checkCopy(copy.file);
            }
            m.entries.insert(m.entries.end(), attached.begin(), attached.end());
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

namespace {

// A data file opened (to read only when readOnly) and checked through and
// through; its records, or -1 when it is missing or would not open (said).
long checkFile(KeyedFile& f, bool readOnly, std::vector<std::string>& problems) {
    if (!there(f.NAME())) {
        problems.push_back(f.NAME() + ": missing");
        return -1;
    }
    if (readOnly)
        f.OPEN(KeyedFile::Access::Read);
    else
        f.OPEN();
    if (ERRORCODE()) {
        problems.push_back(openProblem(f));
        return -1;
    }
    for (const std::string& line : f.VERIFY()) problems.push_back(f.NAME() + ": " + line);
    return f.RECORDS();
}

}  // namespace

Checked checkBackup(const std::string& folder, const std::string& shown) {
    InFolder in(folder, shown);
    const std::optional<std::string> text = readText(std::string(kManifestName));
    if (!text) throw Failed(shown + " is not a complete backup: it has no MANIFEST");
    Checked c;
    std::string why;
    const std::optional<Manifest> m = readManifest(*text, &why);
    if (m)
        checkSums(*m, c.problems, true);
    else
        c.problems.push_back(why);
    bool opened = true;
    for (std::size_t i = 0; i < dataFiles().size(); ++i) {
        BackupFile f(dataFiles()[i]->def());
        c.counts.records[i] = checkFile(*f, true, c.problems);
        opened = opened && c.counts.records[i] >= 0;
        f->CLOSE();
    }
    std::vector<attach::Link> links;
    if ((m && m->find(docsName())) || there(docsName())) {
        DocsFile d;
        c.counts.attachments = checkFile(d.file, true, c.problems);
        opened = opened && c.counts.attachments >= 0;
        if (c.counts.attachments >= 0) links = linksIn(d);
        d.file.CLOSE();
    }
    if (m && opened && c.problems.empty()) {
        for (std::size_t i = 0; i < dataFiles().size(); ++i) {
            const ManifestEntry* e = m->find(dataFiles()[i]->NAME());
            if (e && e->records != c.counts.records[i])
                c.problems.push_back(e->file + ": " + std::to_string(c.counts.records[i]) +
                                     " records, and the MANIFEST says " + std::to_string(e->records));
        }
        const ManifestEntry* e = m->find(docsName());
        if (e && e->records != c.counts.attachments)
            c.problems.push_back(e->file + ": " + std::to_string(c.counts.attachments) +
                                 " records, and the MANIFEST says " + std::to_string(e->records));
    }
    if (m) {
        // Each link names an attachment of the backup, which checkSums
        // found as the MANIFEST says.
        std::map<std::string, std::int64_t> sizes;
        for (const ManifestEntry& e : m->entries)
            if (isAttachmentPath(e.file)) sizes[hashOfPath(e.file)] = std::int64_t(e.size);
        checkTargets(
            links,
            [&](const std::string& sha) {
                const auto it = sizes.find(sha);
                return it == sizes.end() ? std::int64_t(-1) : it->second;
            },
            "the backup", c.problems);
    }
    return c;
}

Checked checkDataFolder() {
    Checked c;
    for (std::size_t i = 0; i < dataFiles().size(); ++i) {
        KeyedFile& f = *dataFiles()[i];
        c.counts.records[i] = std::max(checkFile(f, false, c.problems), 0L);
        f.CLOSE();
    }
    if (there(docsName())) {
        DocsFile d;
        const long records = checkFile(d.file, false, c.problems);
        c.counts.attachments = std::max(records, 0L);
        if (records >= 0) {
            checkTargets(
                linksIn(d),
                [](const std::string& sha) {
                    const std::optional<std::string> path = attach::storedPath(sha);
                    std::error_code ec;
                    const std::uintmax_t size = path ? fs::file_size(*path, ec) : 0;
                    return !path || ec ? std::int64_t(-1) : std::int64_t(size);
                },
                std::string(attach::kFolder) + "/", c.problems);
        }
        d.file.CLOSE();
    }
    // Every stored file is what its name says.
    for (const std::string& path : attach::storedFiles())
        if (attach::sha256File(path) != hashOfPath(path))
            c.problems.push_back(path + ": its SHA-256 is not the one in its name");
    return c;
}

// ---- Restoring --------------------------------------------------------------

std::string restoreFrom(const std::string& src, const StepHook& hook, const Progress& progress) {
    int step = 0;
    auto told = [&] {
        ++step;
        if (hook) hook(step);
    };
    // What the backup holds besides the five: ITEMDOCS and the attachments.
    const std::optional<std::string> text = readText(src + "/" + std::string(kManifestName));
    std::string problem;
    const std::optional<Manifest> m = text ? readManifest(*text, &problem) : std::nullopt;
    if (!m) throw Failed("cannot read the MANIFEST of the backup");
    const bool docs = m->find(docsName()) != nullptr;
    std::vector<std::string> attached;
    for (const ManifestEntry& e : m->entries)
        if (isAttachmentPath(e.file)) attached.push_back(e.file);

    const std::array<KeyedFile*, 5> five = dataFiles();
    std::vector<KeyedFile*> files(five.begin(), five.end());
    DocsFile docsFile;
    const std::string staged(kStagedAttachments);
    std::vector<std::string> made;
    auto removeStaged = [&] {
        std::error_code ec;
        fs::remove_all(staged, ec);
    };
    try {
        // Left by one cut short before its journal.
        for (KeyedFile* f : files) ::unlink((f->NAME() + kRestoring).c_str());
        ::unlink((docsName() + kRestoring).c_str());
        removeStaged();
        if (docs) files.push_back(&docsFile.file);
        for (KeyedFile* f : files) {
            if (progress) progress("copying " + f->NAME(), long(made.size()), long(files.size()));
            const std::string to = f->NAME() + kRestoring;
            copyBytes(src + "/" + f->NAME(), to, f->NAME() + " into the data folder");
            made.push_back(to);
            told();
        }
        if (!attached.empty()) {
            if (::mkdir(staged.c_str(), 0755) != 0)
                throw Failed("cannot make the folder " + staged + ": " + why(errno));
            NewFolders folders(staged);
            const std::size_t root = attach::kFolder.size() + 1;
            for (std::size_t i = 0; i < attached.size(); ++i) {
                if (progress) progress("linking the attachments", long(i), long(attached.size()));
                const std::string inside = attached[i].substr(root);
                folders.makeFor(inside, "the data folder");
                linkOrCopy(src + "/" + attached[i], staged + "/" + inside, attached[i] + " into the data folder");
                told();
            }
            folders.sync();
        }
        syncFolder(".");
    } catch (...) {
        for (const std::string& f : made) ::unlink(f.c_str());
        removeStaged();
        throw;
    }
    Journal j;
    std::vector<std::string> current;
    auto aside = [&](const std::string& name) {
        if (there(name)) current.push_back(name);
        for (const char* s : kBeside)
            if (there(name + s)) current.push_back(name + s);
    };
    for (KeyedFile* f : dataFiles()) aside(f->NAME());
    aside(docsName());
    if (there(std::string(attach::kFolder))) current.push_back(std::string(attach::kFolder));
    if (!current.empty()) {
        j.replaced = "replaced-" + stamp("%Y%m%d-%H%M%S");
        for (int n = 2; there(j.replaced); ++n)
            j.replaced = "replaced-" + stamp("%Y%m%d-%H%M%S") + "-" + std::to_string(n);
    }
    for (const std::string& name : current) j.moves.push_back({name, j.replaced + "/" + name});
    for (KeyedFile* f : files) j.moves.push_back({f->NAME() + kRestoring, f->NAME()});
    if (!attached.empty()) j.moves.push_back({staged, std::string(attach::kFolder)});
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
// MANIFEST, then the folders when nothing else is in them.
void removeAutomatic(const std::string& folder, const Manifest& m) {
    std::set<std::string> folders;
    for (const ManifestEntry& e : m.entries) {
        if (!insideFolder(e.file)) continue;
        ::unlink((folder + "/" + e.file).c_str());
        for (const std::string& f : foldersOf(e.file)) folders.insert(f);
    }
    // The folders of the attachments, those inside first, when emptied.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir((folder + "/" + *it).c_str());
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
        const ManifestEntry* docs = m->find(docsName());
        l.attachments = docs ? docs->records : 0;
        std::vector<std::string> problems;
        {
            InFolder in(l.folder, l.folder);
            checkSums(*m, problems, false);
            for (KeyedFile* f : dataFiles())
                if (!there(f->NAME())) problems.push_back(f->NAME() + ": missing");
            if (docs && !there(docsName())) problems.push_back(docsName() + ": missing");
        }
        l.state = problems.empty() ? "verified" : problems.front();
        out.push_back(l);
    }
    return out;
}

}  // namespace dk::backup
