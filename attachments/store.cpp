// SPDX-License-Identifier: MIT
// The folder of attached files and the operations that keep it and the
// links in step: attach (the files first, then the links), detach, prune
// and the copies out.
#include "attachments/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "attachments/media.h"
#include "attachments/sha256.h"
#include "base/cp437.h"
#include "base/fileerrors.h"
#include "data/files.h"

namespace dk::attach {

namespace {

// What the scratch files of copies into the store begin with.
constexpr std::string_view kScratch = ".incoming-";
// Copies go through a buffer of this size (1 MiB), so memory use does not grow with the file.
constexpr std::size_t kChunk = 1 << 20;

std::string why(int e) { return std::strerror(e); }

// Capital letters are refused, as the names in the store are lower case. A string that passes has
// no slash or dot in it and can be used in a path.
bool isHash(std::string_view s) {
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A file descriptor closed when it goes.
class Fd {
public:
    // A negative number means nothing to close, so the result of a failed open can be put in
    // directly and tested with get().
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes it, saying whether the close went well.
    bool close() {
        // The number is forgotten before closing: the system may hand it out again at once, and a
        // second close in the destructor would hit someone else's file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The folder's own entries on the disk: after a file is made or renamed
// in it, or a folder made in it.
bool syncFolder(const std::string& folder) {
    // Syncing a file does not secure its name; the directory holding the entry has to be synced
    // itself.
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// A folder that is there, made (and its parent synced) when it is not.
bool ensureFolder(const std::string& folder) {
    // Tries to make the folder before looking for it, so another process making it in between does
    // no harm.
    if (::mkdir(folder.c_str(), 0755) == 0) {
        const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
        // A bare name has an empty parent path, which stands for the current folder.
        return syncFolder(parent.empty() ? "." : parent.string());
    }
    struct stat st;
    if (errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // Something other than a folder has the name; ENOTDIR makes the caller's message say so.
    if (errno == EEXIST) errno = ENOTDIR;
    return false;
}

// write() may take less than it was given: if 4096 of 1048576 bytes go out, p moves on by 4096 and
// the loop goes round for the remaining 1044480.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of nothing sets no errno, so one is chosen here; giving up also keeps the
            // loop from spinning.
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// Copies from one descriptor to another, hashing what passes; false with
// errno set, *readFailed telling which side failed. At most limit bytes.
bool copyHashing(int from, int to, std::int64_t limit, std::string& sha, std::int64_t& size, bool& readFailed) {
    Sha256 hash;
    std::vector<char> buf(kChunk);
    size = 0;
    for (;;) {
        const ssize_t n = ::read(from, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            return false;
        }
        if (n == 0) break;
        size += n;
        // Counted while copying, because a file can grow after refusal() looked at its size. It is
        // reported as a failure of the reading side, and store() recognises EFBIG.
        if (size > limit) {
            readFailed = true;
            errno = EFBIG;
            return false;
        }
        hash.update(buf.data(), std::size_t(n));
        if (!writeAll(to, buf.data(), std::size_t(n))) {
            readFailed = false;
            return false;
        }
    }
    sha = hash.hex();
    return true;
}

// A new scratch file in folder, opened for writing; its path in path.
int scratchFile(const std::string& folder, std::string_view stem, std::string& path) {
    // The process number separates running programs and the counter separates calls within one,
    // giving names such as ".incoming-4242-1".
    static std::atomic<unsigned> serial{0};
    for (;;) {
        path = folder + "/" + std::string(stem) + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // EEXIST means a leftover from an earlier process with the same number, so the next serial
        // is tried. Other failures return -1 with errno set.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// Renames without replacing what is at to: EEXIST when something is.
bool renameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the call or its flag is not supported. Others, EEXIST among them,
    // are real answers and go to the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails in the same way
    // when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// The first two digits name the subfolder, so a sum starting "ab" lies in "ab" and the files
// spread over up to 256 folders.
std::string folderOf(const std::string& sha) { return std::string(kFolder) + "/" + sha.substr(0, 2); }

// The names in a folder (without . and ..); empty when it cannot be read.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes results the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// lstat does not follow symbolic links, so a link in the store is not taken for a stored file.
bool regularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Removes ITEMDOCS.DAT made by an attach that then failed, so that the
// folder is the five files again.
void removeNewLinksFile() {
    // Closed before its files are unlinked, along with the side files a SQLite database may have
    // beside it.
    closeLinks();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((std::string(kItemDocs.diskName) + suffix).c_str());
}

// The error of the last file operation as a message about ITEMDOCS.
[[noreturn]] void failLinks() { throw StoreError(linksError()); }

}  // namespace

// Returns the reason against attaching the file, or an empty string when there is none; *size is
// set only in the latter case. Symbolic links are followed, so a link to a regular file is
// accepted.
std::string refusal(const std::string& path, std::int64_t* size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such file" : "cannot be read: " + why(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder";
    // Has to come before the open below, which could wait forever on a named pipe.
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_size > kMaxSize) return "is larger than 100 MB";
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return "cannot be read: " + why(errno);
    char probe;
    // Some files open but fail on reading, so one byte is tried. An empty file returns 0 and
    // passes.
    if (::read(fd.get(), &probe, 1) < 0) return "cannot be read: " + why(errno);
    if (size) *size = st.st_size;
    return "";
}

// "Scan.PDF" gives ".pdf" and "a.tar.gz" gives ".gz". A name without a dot, one whose only dot
// comes first, such as ".profile", or an ending over 10 characters gives nothing.
std::string storedExtension(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return "";
    std::string ext(name.substr(dot + 1));
    if (ext.empty() || ext.size() > 10) return "";
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        // With letters and digits alone, nothing from the original name can alter the path in the
        // store.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return "";
    }
    return "." + ext;
}

// The final name depends on the content, so the file is copied to a scratch file and hashed on the
// way, then renamed. Throws StoreError; on failure the scratch file is removed.
Stored store(const std::string& source, std::string_view originalName) {
    auto fail = [&](const std::string& reason) -> Stored { throw StoreError(source + ": " + reason); };
    if (const std::string no = refusal(source); !no.empty()) return fail(no);
    if (!ensureFolder(std::string(kFolder)))
        return fail("cannot make the folder " + std::string(kFolder) + ": " + why(errno));
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail("cannot be read: " + why(errno));
    std::string scratch;
    Fd out(scratchFile(std::string(kFolder), kScratch, scratch));
    if (out.get() < 0) return fail("cannot be stored: " + why(errno));
    Stored s;
    bool readFailed = false;
    bool ok = copyHashing(in.get(), out.get(), kMaxSize, s.sha256, s.size, readFailed);
    // Saved now, as the calls that follow may change errno before the message is put together.
    int e = errno;
    // The data must be on the disk before the rename; otherwise a crash could leave a proper name
    // on an incomplete file.
    if (ok && ::fsync(out.get()) != 0) ok = false, e = errno;
    // The descriptor is closed whatever happened before, but a close error counts only when
    // nothing failed earlier.
    if (!out.close() && ok) ok = false, e = errno;
    auto drop = [&](const std::string& reason) -> Stored {
        ::unlink(scratch.c_str());
        return fail(reason);
    };
    if (!ok) {
        if (readFailed) return drop(e == EFBIG ? "is larger than 100 MB" : "cannot be read: " + why(e));
        return drop("cannot be stored: " + why(e));
    }
    // The same content is in the store already, perhaps under another extension, so the new copy
    // is dropped and the existing path returned.
    if (const auto there = storedPath(s.sha256)) {
        ::unlink(scratch.c_str());
        s.path = *there;
        return s;
    }
    const std::string folder = folderOf(s.sha256);
    if (!ensureFolder(folder)) return drop("cannot make the folder " + folder + ": " + why(errno));
    s.path = folder + "/" + s.sha256 + storedExtension(originalName);
    if (!renameNew(scratch, s.path)) return drop("cannot be stored: " + why(errno));
    // Set only once this call has put the file in place, so that unstore() leaves alone a file
    // that was there before.
    s.added = true;
    if (!syncFolder(folder)) {
        // unstore() makes system calls of its own, so the reason is kept first. The scratch name
        // is gone by now, hence fail and not drop.
        e = errno;
        unstore(s);
        return fail("cannot be stored: " + why(e));
    }
    return s;
}

std::optional<std::string> storedPath(const std::string& sha) {
    // folderOf() and the comparison below count on 64 digits, so anything else is turned away
    // here.
    if (!isHash(sha)) return std::nullopt;
    const std::string folder = folderOf(sha);
    // The extension comes from whichever name the content was first stored under, so a file is
    // found by its sum with or without one.
    for (const std::string& name : entries(folder))
        if ((name == sha || (name.size() > 64 && name.compare(0, 64, sha) == 0 && name[64] == '.')) &&
            regularFile(folder + "/" + name))
            return folder + "/" + name;
    return std::nullopt;
}

std::vector<std::string> storedFiles() {
    std::vector<std::string> out;
    for (const std::string& sub : entries(std::string(kFolder))) {
        // The padding brings two characters up to 64 so that isHash can judge them. Other folders
        // are passed over, among them the "unlinked-" ones made by prune(), whose files are thus
        // not found again.
        if (sub.size() != 2 || !isHash(sub + std::string(62, '0'))) continue;
        const std::string folder = std::string(kFolder) + "/" + sub;
        for (const std::string& name : entries(folder))
            if (name.size() >= 64 && isHash(name.substr(0, 64)) && name.compare(0, 2, sub) == 0 &&
                (name.size() == 64 || name[64] == '.') && regularFile(folder + "/" + name))
                out.push_back(folder + "/" + name);
    }
    return out;
}

void unstore(const Stored& s) {
    if (!s.added) return;
    ::unlink(s.path.c_str());
    std::string folder = folderOf(s.sha256);
    // rmdir succeeds only on an empty folder. When it does, the entry that changed is in the
    // store's root, so that is synced instead.
    if (::rmdir(folder.c_str()) == 0) folder = std::string(kFolder);  // it held that file alone
    syncFolder(folder);
}

// Builds a name that stays within the folder it is put in. Item 12, attachment 3, named
// "../a/b.pdf", becomes "12-3-__a_b.pdf": the leading dots turn into one underscore and each slash
// into another. The two numbers keep links with equal names apart.
std::string extractName(const Link& link) {
    // Control bytes, which code page 437 shows as pictures, go first; then
    // the separators, the leading dots and every run of dots.
    std::string bytes = link.name;
    for (char& c : bytes)
        if (std::uint8_t(c) < 0x20 || c == 0x7F) c = '_';
    const std::string name = cp437::toUtf8(bytes);
    std::string safe;
    std::size_t i = 0;
    while (i < name.size() && name[i] == '.') ++i;
    if (i > 0) safe += '_';
    for (; i < name.size(); ++i) {
        // Comparing single bytes works in UTF-8, where the bytes of longer characters are all 0x80
        // or above.
        const char c = name[i] == '/' || name[i] == '\\' ? '_' : name[i];
        if (c == '.' && !safe.empty() && safe.back() == '.') continue;
        safe += c;
    }
    if (safe.empty()) safe = "file";
    return std::to_string(link.rin) + "-" + std::to_string(link.seq) + "-" + safe;
}

// Writes a checked copy: the content goes to a scratch file, its sum is compared with the link's,
// and only then does it receive the target name. An existing target is left as it is.
void copyOut(const Link& link, const std::string& target) {
    const auto from = storedPath(link.sha256);
    const std::string what = "item " + std::to_string(link.rin) + " attachment " + std::to_string(link.seq) + " (" +
                             cp437::toUtf8(link.name) + ")";
    if (!from) throw StoreError(what + ": its stored file " + link.sha256 + " is missing");
    struct stat st;
    // An early answer before any copying; renameNew() settles it for good if the name is taken
    // meanwhile. With lstat a dangling symbolic link counts as taken too.
    if (::lstat(target.c_str(), &st) == 0) throw StoreError(target + ": is there already; it is not written over");
    Fd in(::open(from->c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) throw StoreError(what + ": " + *from + " cannot be read: " + why(errno));
    const std::filesystem::path t(target);
    // The scratch file goes in the target's own folder because a rename cannot cross file systems.
    const std::string folder = t.has_parent_path() ? t.parent_path().string() : ".";
    std::string scratch;
    Fd out(scratchFile(folder, "." + t.filename().string() + ".", scratch));
    if (out.get() < 0) throw StoreError(target + ": cannot be written: " + why(errno));
    std::string sha;
    std::int64_t size = 0;
    bool readFailed = false;
    bool ok = copyHashing(in.get(), out.get(), INT64_MAX, sha, size, readFailed);
    int e = errno;
    // Failures to sync or close concern the target, so readFailed is reset and the message names
    // the right file.
    if (ok && ::fsync(out.get()) != 0) ok = false, e = errno, readFailed = false;
    if (!out.close() && ok) ok = false, e = errno, readFailed = false;
    auto drop = [&](const std::string& message) {
        ::unlink(scratch.c_str());
        throw StoreError(message);
    };
    if (!ok && readFailed) drop(what + ": " + *from + " cannot be read: " + why(e));
    if (!ok) drop(target + ": cannot be written: " + why(e));
    if (sha != link.sha256)
        drop(what + ": " + *from + " is damaged (its SHA-256 is " + sha + ", not the " + link.sha256 + " recorded)");
    if (!renameNew(scratch, target)) {
        e = errno;
        drop(target + (e == EEXIST ? ": is there already; it is not written over" : ": cannot be written: " + why(e)));
    }
    syncFolder(folder);
}

// Judged by content and used by attachFiles when the source gives no kind; a PDF is taken for a
// receipt.
Kind guessKind(const std::string& path) {
    const Format f = formatOfFile(path);
    if (isPicture(f)) return Kind::Photo;
    if (f == Format::Pdf) return Kind::Receipt;
    return Kind::Other;
}

std::vector<Link> attachFiles(std::int32_t rin, const std::vector<Source>& sources, Day today,
                              const std::function<void(std::size_t, std::size_t)>& progress) {
    // The lookup uses the shared item buffer, so what HIF held before is replaced.
    ITEMFILE.CLEAR();
    HIF.RIN = rin;
    ITEMFILE.GET(HIF.AUTONUMBER);
    if (ERRORCODE() == err::RecordNotFound) throw StoreError("there is no item number " + std::to_string(rin));
    if (ERRORCODE()) throw StoreError(ITEMFILE.NAME() + ": " + ERROR());
    // All sources are checked before the first is stored, so a bad one in the list is normally
    // refused without anything having been written.
    for (const Source& s : sources) {
        if (const std::string no = refusal(s.path); !no.empty()) throw StoreError(s.path + ": " + no);
        if (s.caption.size() > HDF.CAPTION.width)
            throw StoreError("the caption is longer than " + std::to_string(HDF.CAPTION.width) + " characters");
    }

    std::vector<Stored> stored;
    // Noted before anything is made, so that undo removes only what this call has added.
    const bool linksThere = regularFile(kItemDocs.diskName) || ITEMDOCS.isOpen();
    struct stat st;
    const bool folderThere = ::stat(std::string(kFolder).c_str(), &st) == 0;
    auto undo = [&] {
        for (const Stored& s : stored) unstore(s);
        // A folder that still holds something is left, since rmdir refuses it.
        if (!folderThere && ::rmdir(std::string(kFolder).c_str()) == 0) syncFolder(".");
        if (!linksThere) removeNewLinksFile();
    };
    try {
        // Files come before links: if the program stops in between, what remains is an unlinked
        // file that prune() can move away, not a link to a missing file.
        for (const Source& s : sources) {
            const std::string name = std::filesystem::path(s.path).filename().string();
            stored.push_back(store(s.path, name));
            // Called after each file with the number done and the total: (1, 3), (2, 3), (3, 3).
            if (progress) progress(stored.size(), sources.size());
        }
        if (!openLinks(true)) failLinks();
        // The next sequence numbers follow the item's highest.
        ITEMDOCS.CLEAR(1);
        HDF.RIN = rin;
        ITEMDOCS.SET(HDF.DOCORDER, HDF.DOCORDER);
        ITEMDOCS.PREVIOUS();
        // PREVIOUS may land on another item's link, hence the test of RIN. With links 1 and 2
        // present the first new one gets 3, with none it gets 1. If the highest was detached, its
        // number is given out again.
        std::int32_t seq = ERRORCODE() == 0 && HDF.RIN == rin ? HDF.DOCSEQ : 0;
        std::vector<Link> added;
        // One transaction for the whole list, so the links are added together or not at all.
        ITEMDOCS.BEGIN();
        if (ERRORCODE()) failLinks();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const Source& s = sources[i];
            ITEMDOCS.CLEAR();
            HDF.RIN = rin;
            HDF.DOCSEQ = ++seq;
            HDF.DOCKIND = kindName(s.kind.value_or(guessKind(s.path)));
            HDF.CAPTION = s.caption;
            // The original name, cut to the field keeping its extension.
            std::string name = cp437::fromUtf8(std::filesystem::path(s.path).filename().string());
            const std::size_t width = HDF.FILENAME.width;
            if (name.size() > width) {
                const std::string ext = storedExtension(name);
                // With a field of 80 characters and the ending ".jpeg", the first 75 are kept and
                // the ending put back. The cut is made after conversion to code page 437, where
                // one byte is one character.
                name = name.substr(0, width - ext.size()) + ext;
            }
            HDF.FILENAME = name;
            // The store takes files up to 100 MB, far below the 2147483647 that the field can
            // hold.
            HDF.FILESIZE = std::int32_t(stored[i].size);
            HDF.SHA256 = stored[i].sha256;
            HDF.DATEADDED = today;
            ITEMDOCS.ADD();
            if (ERRORCODE()) {
                // The message is built before ROLLBACK, which may replace the error.
                const std::string message = linksError();
                ITEMDOCS.ROLLBACK();
                throw StoreError(message);
            }
            // Read back from the record buffer, so the caller sees the name as cut and the caption
            // as held in the record.
            added.push_back(linkOf(HDF.RECORD));
        }
        ITEMDOCS.COMMIT();
        if (ERRORCODE()) failLinks();
        return added;
    } catch (...) {
        // Covers failures from any step above; the original exception then goes on to the caller.
        undo();
        throw;
    }
}

// Removes the link alone. The stored file stays, as other links may name the same content, until
// prune() finds it without any.
void detach(std::int32_t rin, std::int32_t seq) {
    const std::string what = "item " + std::to_string(rin) + " has no attachment " + std::to_string(seq);
    if (!openLinks(false)) {
        // No ITEMDOCS file means no attachments at all, so the message is the same as for a
        // missing one.
        if (ERRORCODE() == err::FileNotFound) throw StoreError(what);
        failLinks();
    }
    ITEMDOCS.CLEAR();
    HDF.RIN = rin;
    HDF.DOCSEQ = seq;
    ITEMDOCS.GET(HDF.DOCORDER);
    if (ERRORCODE() == err::RecordNotFound) throw StoreError(what);
    if (ERRORCODE() == 0) ITEMDOCS.DELETE();
    if (ERRORCODE()) failLinks();
}

// Moves files that no link names, and leftover scratch files, into a new folder inside the store;
// nothing is deleted. The caller must open ITEMDOCS first if it exists, because while it is closed
// every stored file counts as unlinked.
Pruned prune(std::string_view stamp) {
    const std::string root(kFolder);
    std::vector<std::string> unlinked;
    for (const std::string& path : storedFiles()) {
        const std::string sha = std::filesystem::path(path).filename().string().substr(0, 64);
        if (!ITEMDOCS.isOpen() || !linked(sha)) unlinked.push_back(path);
    }
    for (const std::string& name : entries(root))
        if (name.compare(0, kScratch.size(), kScratch) == 0 && regularFile(root + "/" + name))
            unlinked.push_back(root + "/" + name);
    Pruned p;
    // Returns before a folder is made, so p.folder is left unset when there is nothing to move.
    if (unlinked.empty()) return p;
    // A folder of its own, never one made before.
    for (int n = 1;; ++n) {
        p.folder = root + "/unlinked-" + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "");
        // mkdir itself is the test for a free name: if "unlinked-" plus the stamp is taken, the
        // same name with "-2" is tried, then "-3".
        if (::mkdir(p.folder.c_str(), 0755) == 0) break;
        if (errno != EEXIST) throw StoreError("cannot make the folder " + p.folder + ": " + why(errno));
    }
    syncFolder(root);
    for (const std::string& path : unlinked) {
        const std::filesystem::path from(path);
        const std::string to = p.folder + "/" + from.filename().string();
        if (!renameNew(path, to)) throw StoreError("cannot move " + path + " to " + p.folder + ": " + why(errno));
        // Recorded after the move has succeeded, and under the path the file had before.
        p.moved.push_back(path);
        const std::string folder = from.parent_path().string();
        syncFolder(folder);
        // A two-digit folder that has lost its last file is removed. The root is left out, as
        // scratch files come straight from it.
        if (folder != root && entries(folder).empty() && ::rmdir(folder.c_str()) == 0) syncFolder(root);
    }
    syncFolder(p.folder);
    return p;
}

}  // namespace dk::attach
