// SPDX-License-Identifier: MIT
#include "print/prnprinter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "print/waiting.h"

namespace dk::print {

namespace {
std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// How often the keyboard is asked while the device takes nothing.
constexpr int kAskEveryMs = 100;

// A pipe whose reader has gone fails the write (EPIPE) instead of ending
// the program: SIGPIPE is held while PRN is written and a pending one
// taken off before it is let go.
class NoBrokenPipeSignal {
public:
    NoBrokenPipeSignal() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~NoBrokenPipeSignal() {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

private:
    sigset_t pipe_, old_;
    bool wasPending_ = false;
};
}  // namespace

PrnPrinter::~PrnPrinter() { close(); }

bool PrnPrinter::open(std::string& error) {
    // A link is followed but never made into a file at its target: a
    // printer that is not there is said so.
    struct stat st {};
    const bool link = ::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (link && ::stat(path_.c_str(), &st) != 0 && errno == ENOENT) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(path_, ec);
        error = "there is no printer at " + (ec ? path_ : target.string());
        return false;
    }
    // Without a reader on a named pipe the open fails at once (ENXIO)
    // instead of hanging the program. The descriptor stays non-blocking.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    fd_ = link ? ::open(path_.c_str(), flags) : ::open(path_.c_str(), flags | O_CREAT | O_NOFOLLOW, 0644);
    if (fd_ >= 0) return true;
    if (errno == ENXIO)
        error = "the printer " + path_ + " is not listening";
    else if (link && errno == ENOENT)
        error = "there is no printer at " + path_;
    else
        error = reason("cannot open the printer " + path_);
    return false;
}

bool PrnPrinter::print(std::string_view bytes, std::string& error) {
    if (fd_ < 0 && !open(error)) return false;
    const double limit = waitSeconds("DOMUSTAK_PRN_TIMEOUT");
    Deadline quiet(limit);  // restarted by every byte the device takes
    const NoBrokenPipeSignal held;
    while (!bytes.empty()) {
        const ssize_t w = ::write(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
        if (w > 0) {
            bytes.remove_prefix(std::size_t(w));
            quiet.restart();
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = reason("cannot write to the printer " + path_);
            close();
            return false;
        }
        // The device is full: wait for room, a tenth of a second at a
        // time, asking the keyboard in between.
        if (givenUp()) {
            close();
            return false;
        }
        if (quiet.passed()) {
            error = "the printer " + path_ + " took nothing for " + secondsText(limit) + ": it is not taking data";
            close();
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, quiet.leftMs(kAskEveryMs)) < 0 && errno != EINTR) {
            error = reason("cannot write to the printer " + path_);
            close();
            return false;
        }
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
