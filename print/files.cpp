// SPDX-License-Identifier: MIT
#include "print/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace dk::print {

bool writeNewFile(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            ok = false;
            break;
        }
        data.remove_prefix(std::size_t(n));
    }
    if (ok && ::fsync(fd) != 0) ok = false;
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

bool replaceFile(const std::string& path, std::string_view data, std::string& error) {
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
        if (!writeNewFile(part, data)) {
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        if (::rename(part.c_str(), target.c_str()) != 0) {
            const int e = errno;
            ::unlink(part.c_str());
            return fail(e);
        }
        return true;
    }
}

}  // namespace dk::print
