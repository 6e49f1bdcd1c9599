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

namespace {

// Every byte of data into fd; false with errno when a write fails.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// A new file at path filled by produce (through put), synced and closed;
// removed again on any failure, with errno telling why (0: produce said no).
bool writeNewFileBy(const std::string& path, const std::function<bool(const Put&)>& produce) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int failed = 0;  // errno of the first failed write
    std::string pending;
    constexpr std::size_t kChunk = 1 << 16;
    const Put put = [&](std::string_view data) {
        if (failed) return false;
        pending.append(data);
        if (pending.size() >= kChunk) {
            if (!writeAll(fd, pending)) failed = errno;
            pending.clear();
        }
        return failed == 0;
    };
    bool ok = false;
    try {
        ok = produce(put);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    int saved = ok ? 0 : failed;
    if (ok && failed) ok = false;
    if (ok && !writeAll(fd, pending)) ok = false, saved = errno;
    if (ok && ::fsync(fd) != 0) ok = false, saved = errno;
    if (::close(fd) != 0 && ok) ok = false, saved = errno;
    if (!ok) {
        ::unlink(path.c_str());
        errno = saved;
    }
    return ok;
}

}  // namespace

bool writeNewFile(const std::string& path, std::string_view data) {
    return writeNewFileBy(path, [&](const Put& put) { return put(data); });
}

bool replaceFile(const std::string& path, std::string_view data, std::string& error) {
    return replaceFileBy(
        path, [&](const Put& put) { return put(data); }, error);
}

bool replaceFileBy(const std::string& path, const std::function<bool(const Put& put)>& produce, std::string& error) {
    return replaceFileWith(
        path, [&](const std::string& part) { return writeNewFileBy(part, produce); }, error);
}

bool replaceFileWith(const std::string& path, const std::function<bool(const std::string& part)>& make,
                     std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    auto fail = [&](int e) {
        error = "cannot write " + path + ": " + std::generic_category().message(e);
        return false;
    };
    if (!target.has_filename()) {
        error = "cannot write " + path + ": not a file name";
        return false;
    }
    // A new name beside the target, so that the rename stays in one file
    // system and replaces the target in one step.
    static std::atomic<unsigned> serial{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (;;) {
        // Built by appends: GCC 12 at -O3 takes "." + std::string for an overlapping copy.
        std::string name(1, '.');
        name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
        name.append("-").append(std::to_string(++serial)).append(".part");
        const std::string part = (folder / name).string();
        struct stat st {};
        if (::lstat(part.c_str(), &st) == 0) continue;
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
            if (e == EEXIST) continue;  // not ours: another took the name meanwhile
            ::unlink(part.c_str());
            return fail(e ? e : EIO);
        }
        // Every byte on the disk before the name is given to it.
        const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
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

}  // namespace dk::print
