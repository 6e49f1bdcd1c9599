// SPDX-License-Identifier: MIT
// A terminal the program cannot draw on: TERM unset, empty or dumb, or no
// terminal at all. The program says so in one line on standard error and
// ends with status 2, before it writes anything to the terminal or makes
// any file.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/testdir.h"

namespace dk {
namespace {

using testing_support::TestDir;

struct Ended {
    int status = -1;
    std::string screen;  // every byte written to the terminal
    std::string errors;  // standard error
};

// Runs build/domustak in dir with the environment given (TERM as given,
// or none), on a pseudo-terminal or, without one, with standard input and
// output on /dev/null; standard error goes to a pipe of its own.
Ended runWith(const std::string& dir, std::optional<std::string> term, bool terminal) {
    int master = -1, slave = -1;
    if (terminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        if (terminal) {
            ::close(master);
            if (login_tty(slave) != 0) _exit(120);
        } else {
            const int null = ::open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
        }
        dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        if (chdir(dir.c_str()) != 0) _exit(121);
        if (term) {
            ::setenv("TERM", term->c_str(), 1);
        } else {
            ::unsetenv("TERM");
        }
        execl(DOMUSTAK_BINARY, DOMUSTAK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(err[1]);
    if (terminal) ::close(slave);
    Ended e;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool errOpen = true, ptyOpen = terminal;
    while ((errOpen || ptyOpen) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{err[0], POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, terminal ? 2 : 1, 100) <= 0) continue;
        char buf[4096];
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(err[0], buf, sizeof buf);
            if (n > 0)
                e.errors.append(buf, std::size_t(n));
            else
                errOpen = false;
        }
        if (terminal && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                e.screen.append(buf, std::size_t(n));
            else
                ptyOpen = false;  // EIO: the program has closed its side
        }
    }
    if (errOpen || ptyOpen) kill(pid, SIGKILL);
    waitpid(pid, &e.status, 0);
    ::close(err[0]);
    if (terminal) ::close(master);
    return e;
}

TEST(Terminal, OneWhereNothingCanBeDrawnIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::optional<std::string> term;
        bool terminal;
        const char* says;
    } cases[] = {
        {"TERM unset", std::nullopt, true, "domustak: TERM is not set, so the terminal cannot be drawn on"},
        {"TERM empty", std::string(), true, "domustak: TERM is not set, so the terminal cannot be drawn on"},
        {"TERM=dumb", std::string("dumb"), true, "domustak: this terminal (TERM=dumb) cannot show a full screen"},
        {"no terminal", std::string("xterm"), false, "domustak: standard input and output must be a terminal"},
        {"no terminal, no TERM", std::nullopt, false, "domustak: standard input and output must be a terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const Ended e = runWith(dir.path(), c.term, c.terminal);
        EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 2) << e.status;
        EXPECT_EQ(e.screen, "");
        // One line, and it says what is wrong.
        EXPECT_EQ(e.errors.rfind(c.says, 0), 0u) << e.errors;
        ASSERT_FALSE(e.errors.empty());
        EXPECT_EQ(e.errors.find('\n'), e.errors.size() - 1) << e.errors;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file is made";
    }
    // The same program draws on a terminal that can show it.
    TestDir dir;
    std::string screen;
    {
        int master = -1, slave = -1;
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(master);
            if (login_tty(slave) != 0) _exit(120);
            if (chdir(dir.path().c_str()) != 0) _exit(121);
            ::setenv("TERM", "xterm-256color", 1);
            execl(DOMUSTAK_BINARY, DOMUSTAK_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(slave);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (screen.find("Property File") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            screen.append(buf, std::size_t(n));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ::close(master);
    }
    EXPECT_NE(screen.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(screen.find("Property File"), std::string::npos);
}

}  // namespace
}  // namespace dk
