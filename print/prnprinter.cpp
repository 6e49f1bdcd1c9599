// SPDX-License-Identifier: MIT
#include "print/prnprinter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dk::print {

namespace {
std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }
}  // namespace

PrnPrinter::~PrnPrinter() { close(); }

bool PrnPrinter::print(std::string_view bytes, std::string& error) {
    if (fd_ < 0) {
        // Without a reader on a named pipe the open fails at once (ENXIO)
        // instead of hanging the program.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd_ < 0) {
            error = errno == ENXIO ? "the printer " + path_ + " is not listening"
                                   : reason("cannot open the printer " + path_);
            return false;
        }
        int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = reason("cannot write to the printer " + path_);
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        p += w;
        left -= std::size_t(w);
    }
    return true;
}

bool PrnPrinter::printDone(std::string&) {
    close();
    return true;
}

void PrnPrinter::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace dk::print
