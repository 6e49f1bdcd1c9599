#include "cli/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dk::cli {

void deliver(Context& cx, const std::string& given, const std::string& bytes) {
    if (given.empty() || given == "-") {
        cx.out.write(bytes.data(), std::streamsize(bytes.size()));
        return;
    }
    const std::string path = cx.path(given);
    const std::string scratch = path + ".partial";
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw Refused("cannot write " + given + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(scratch.c_str());
            throw Refused("cannot write " + given + ": " + std::strerror(e));
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(scratch.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(scratch.c_str());
        throw Refused("cannot write " + given + ": " + std::strerror(e));
    }
}

}  // namespace dk::cli
