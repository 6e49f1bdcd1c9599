// SPDX-License-Identifier: MIT
// build/domustak in a tmux pane of 80 x 25, started again as often as a
// test likes in the same data folder, with its process id known so that a
// test can send it signals. The program is started through a shell that
// notes its own pid and then becomes the program; a wrapping shell notes
// the exit status.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/tmux.h"

namespace dk::reliability {

class Program {
public:
    Program() : s_(command()) {
        // The first start: TmuxSession started the command in its folder.
        pid_ = waitForPid();
    }

    e2e::TmuxSession& tmux() { return s_; }
    const std::string& dir() const { return s_.dir(); }
    pid_t pid() const { return pid_; }

    // Starts the program again in the same folder, once the last one has
    // ended.
    void restart() {
        std::error_code ec;
        std::filesystem::remove(pidFile(), ec);
        std::filesystem::remove(statusFile(), ec);
        s_.tmux(
            {"respawn-pane", "-t", "e2e", "-c", s_.dir(), command() + "; echo $? > " + e2e::shellQuote(statusFile())});
        pid_ = waitForPid();
    }

    void signal(int sig) const { ::kill(pid_, sig); }

    // Whether the program has ended (its pane is dead).
    bool ended() { return s_.format("#{pane_dead}") == "1"; }
    bool waitForEnd(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (!ended()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The exit status as the shell saw it (128 + n for signal n), once ended.
    std::optional<int> exitStatus() {
        if (!waitForFile(statusFile())) return std::nullopt;
        std::ifstream in(statusFile());
        int status = -1;
        in >> status;
        return in ? std::optional<int>(status) : std::nullopt;
    }

private:
    std::string root() const { return std::filesystem::path(s_.dir()).parent_path().string(); }
    std::string pidFile() const { return root() + "/pid"; }
    // The file TmuxSession's shell writes the first start's status to.
    std::string statusFile() const { return root() + "/status"; }

    static std::string command() {
        return "sh -c " + e2e::shellQuote("echo $$ > ../pid.new && mv ../pid.new ../pid && exec " +
                                          e2e::shellQuote(DOMUSTAK_BINARY));
    }

    static bool waitForFile(const std::string& path) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(path)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    pid_t waitForPid() const {
        if (!waitForFile(pidFile())) throw std::runtime_error("the program did not start");
        std::ifstream in(pidFile());
        pid_t pid = -1;
        in >> pid;
        if (!in || pid <= 0) throw std::runtime_error("no pid");
        return pid;
    }

    e2e::TmuxSession s_;
    pid_t pid_ = -1;
};

}  // namespace dk::reliability
