// SPDX-License-Identifier: MIT
#include "print/system_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "print/files.h"
#include "print/render.h"

extern char** environ;

namespace dk::print {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &local);
    return b;
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv) {
    RunResult result;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned == 0) {
        // Both pipes read as they fill, so that neither can stall the child.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* into[2] = {&result.out, &result.err};
        int open = 2;
        while (open > 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    into[i]->append(buf, std::size_t(n));
                } else if (n == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

std::optional<std::string> spoolerDestination() {
    for (const char* name : {"LPDEST", "PRINTER"})
        if (const char* v = std::getenv(name); v && *v) return std::string(v);
    const RunResult r = runProgram({"lpstat", "-d"});
    if (r.status != 0) return std::nullopt;
    // "system default destination: office"; "no system default destination"
    const std::string_view said = r.out;
    const std::string_view marker = "system default destination: ";
    const std::size_t at = said.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view dest = said.substr(at + marker.size());
    dest = dest.substr(0, dest.find_first_of("\r\n"));
    while (!dest.empty() && dest.back() == ' ') dest.remove_suffix(1);
    if (dest.empty()) return std::nullopt;
    return std::string(dest);
}

SystemPrinter::SystemPrinter(std::string folder) : folder_(std::move(folder)), prn_(folder_ + "/PRN") {}

bool SystemPrinter::print(std::string_view bytes, std::string& error) {
    if (route_ == Route::None) {
        struct stat st {};
        route_ = ::lstat((folder_ + "/PRN").c_str(), &st) == 0 ? Route::Prn : Route::Pdf;
        started_ = now();
        stream_.clear();
        kept_.reset();
    }
    if (route_ == Route::Prn) return prn_.print(bytes, error);
    stream_.append(bytes);
    return true;
}

bool SystemPrinter::printDone(std::string& error) {
    if (route_ == Route::None) return true;
    if (route_ == Route::Prn) {
        route_ = Route::None;
        return prn_.printDone(error);
    }
    if (!handOver(error)) return false;
    route_ = Route::None;
    stream_.clear();
    kept_.reset();
    return true;
}

void SystemPrinter::cancel() {
    if (route_ == Route::Prn) prn_.cancel();
    route_ = Route::None;
    stream_.clear();
    kept_.reset();
}

bool SystemPrinter::handOver(std::string& error) {
    const std::optional<std::string> destination = spoolerDestination();
    // The PDF goes to printouts/ when there is no spooler, and is kept there
    // when the spooler refuses it.
    auto keep = [this](std::string& why) -> bool {
        if (kept_) return true;
        std::string pdf, reason;
        if (!renderPdf(layout(stream_), title_, pdf, reason)) {
            why = reason;
            return false;
        }
        const std::string dir = folder_ + "/printouts";
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            why = systemError("cannot make the folder printouts");
            return false;
        }
        const std::string base = stamp(started_) + "-" + title_;
        for (int n = 1;; ++n) {
            std::string name = base;
            if (n > 1) name.append("-").append(std::to_string(n));
            name.append(".pdf");
            if (writeNewFile(dir + "/" + name, pdf)) {
                kept_ = "printouts/" + name;
                return true;
            }
            if (errno != EEXIST) {
                why = systemError("cannot save printouts/" + name);
                return false;
            }
        }
    };
    std::string why;
    if (!destination) return keep(error);
    if (!keep(why)) {
        error = why;
        return false;
    }
    const RunResult r = runProgram({"lp", "-d", *destination, "-t", title_, folder_ + "/" + *kept_});
    if (r.status == 0) {
        // Handed over: the spooler has its own copy.
        ::unlink((folder_ + "/" + *kept_).c_str());
        return true;
    }
    std::string said = r.status < 0 ? "no lp to print with" : r.err.substr(0, r.err.find('\n'));
    if (said.empty()) said = "lp failed with status " + std::to_string(r.status);
    error = "KEPT IN " + *kept_ + " (" + said + ")";
    return false;
}

}  // namespace dk::print
