// SPDX-License-Identifier: MIT
#include "print/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace dk::print {

bool writeNewFile(const std::string& path, std::string_view data) {
    // O_EXCL makes the check and the creation one step. The early return skips the unlink below,
    // so a file that was already there is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller.
            if (n == 0) errno = ENOSPC;
            ok = false;
            break;
        }
        // A write may take only some of the bytes; the loop goes on with the rest.
        data.remove_prefix(std::size_t(n));
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Kept now because close and unlink may change errno. A failing close counts only when nothing
    // failed earlier, so the first cause is reported.
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = saved;
    }
    return ok;
}

namespace {

// A new name beside the target, so that the rename stays in one file
// system and replaces the target in one step.
std::string partName(const std::filesystem::path& target) {
    // The process id separates processes and the atomic serial separates threads and calls: the
    // first name for out.pdf in process 812 is ./.out.pdf.812-1.part.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Built by appends: GCC 12 at -O3 takes "." + std::string for an overlapping copy.
    std::string name(1, '.');
    name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
    name.append("-").append(std::to_string(++serial)).append(".part");
    return (folder / name).string();
}

}  // namespace

// Nothing is cleaned up here on failure: the FileWriter's destructor removes the part file.
bool replaceFile(const std::string& path, std::string_view data, std::string& error) {
    FileWriter out(path);
    if (!out.write(data) || !out.commit()) {
        error = out.error();
        return false;
    }
    return true;
}

bool replaceFileBy(const std::string& path, const std::function<bool(const Put& put)>& produce, std::string& error) {
    FileWriter out(path);
    // A file that cannot even be made is said before anything is produced.
    if (!out.error().empty()) {
        error = out.error();
        return false;
    }
    // Small pieces are gathered into writes of some size.
    std::string pending;
    constexpr std::size_t kChunk = 1 << 16;
    // Pieces are held until 64 KiB have gathered: of two 40000-byte pieces the first only waits,
    // the second sends all 80000 in one write. A true result can therefore mean held, not yet
    // written.
    const Put put = [&](std::string_view data) {
        pending.append(data);
        if (pending.size() < kChunk) return out.error().empty();
        const bool ok = out.write(pending);
        pending.clear();
        return ok;
    };
    // Whatever produce throws goes on; the writer removes its part.
    const bool made = produce(put);
    // The remainder still pending must go out before commit. Should produce return true despite a
    // failed put, write refuses because the writer keeps its error, and path stays as it was.
    if (!made || !out.write(pending) || !out.commit()) {
        // When produce gives up by itself the writer has no error, so a general message stands in.
        error = out.error().empty() ? "cannot write " + path : out.error();
        return false;
    }
    return true;
}

bool replaceFileWith(const std::string& path, const std::function<bool(const std::string& part)>& make,
                     std::string& error) {
    const std::filesystem::path target(path);
    auto fail = [&](int e) {
        error = "cannot write " + path + ": " + std::generic_category().message(e);
        return false;
    };
    if (!target.has_filename()) {
        error = "cannot write " + path + ": not a file name";
        return false;
    }
    for (;;) {
        const std::string part = partName(target);
        struct stat st {};
        // lstat does not follow links, so even a dangling symbolic link counts as a taken name and
        // the next serial is tried.
        if (::lstat(part.c_str(), &st) == 0) continue;
        // Cleared so that a stale errno is not taken for the reason make failed; if make sets
        // none, EIO is reported.
        errno = 0;
        bool made = false;
        try {
            made = make(part);
        } catch (...) {
            ::unlink(part.c_str());
            throw;
        }
        if (!made) {
            const int e = errno;
            // The file under that name belongs to someone else, so it is not unlinked. The loop
            // calls make again with a new name, so make must bear being run more than once.
            if (e == EEXIST) continue;  // not ours: another took the name meanwhile
            ::unlink(part.c_str());
            return fail(e ? e : EIO);
        }
        // Every byte on the disk before the name is given to it.
        const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
        // The file was written through another descriptor, but fsync flushes the file itself, so a
        // read-only one will do.
        if (fd < 0 || ::fsync(fd) != 0) {
            const int e = errno;
            if (fd >= 0) ::close(fd);
            ::unlink(part.c_str());
            return fail(e);
        }
        ::close(fd);
        if (::rename(part.c_str(), target.c_str()) != 0) {
            const int e = errno;
            ::unlink(part.c_str());
            return fail(e);
        }
        return true;
    }
}

// The constructor reports failure through error_ rather than by throwing. From here on, fd_ >= 0
// means a descriptor to close and a non-empty part_ means a file to remove.
FileWriter::FileWriter(std::string path) : path_(std::move(path)) {
    const std::filesystem::path target(path_);
    if (!target.has_filename()) {
        error_ = "cannot write " + path_ + ": not a file name";
        return;
    }
    for (;;) {
        part_ = partName(target);
        fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0) return;
        if (errno != EEXIST) {
            // Nothing was created under this name, so the destructor must not unlink it.
            part_.clear();
            fail(errno);
            return;
        }
    }
}

FileWriter::~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!part_.empty()) ::unlink(part_.c_str());
}

bool FileWriter::fail(int e) {
    // The first failure is kept; later ones do not replace it, and write and commit refuse once it
    // is set.
    if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::generic_category().message(e);
    return false;
}

bool FileWriter::write(std::string_view data) {
    if (!error_.empty()) return false;
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n == 0 ? ENOSPC : errno);
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// This must be the last call on the writer, as it gives up the descriptor. The data is synced and
// closed before the rename, so path never names a half-written file.
bool FileWriter::commit() {
    if (!error_.empty()) return false;
    if (::fsync(fd_) != 0) return fail(errno);
    const int fd = fd_;
    // Given up before the close, so that the destructor does not close the same number again if
    // this close fails.
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(part_.c_str(), path_.c_str()) != 0) return fail(errno);
    // The part now lives under path; with the name cleared the destructor has nothing to unlink.
    part_.clear();
    return true;
}

}  // namespace dk::print
