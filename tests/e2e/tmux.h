// SPDX-License-Identifier: MIT
// End-to-end tests in tmux: a program runs in a detached tmux session of
// 80 x 25 on a server of its own (a socket name no other test uses), with
// a fresh temporary directory as its working directory. The test sends keys,
// reads the screen with capture-pane and waits for text to appear.
//
//     DOMUSTAK_NEED_TMUX();
//     TmuxSession s(DOMUSTAK_BINARY);
//     ASSERT_TRUE(s.waitForText("Property File"));
//     s.sendKeys({"Down", "Enter"});
//     s.sendText("LAMP");
//
// The session ends, its server is killed and the directory removed when
// the TmuxSession goes out of scope. A pane whose program has ended stays
// (remain-on-exit), so its last screen and exit status can be read.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

// Skips the test when tmux is not installed.
#define DOMUSTAK_NEED_TMUX()                                                               \
    do {                                                                                   \
        if (!::dk::e2e::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"; \
    } while (0)

namespace dk::e2e {

// Runs a command (no shell) and gives its exit status; its standard output
// goes to *out when given, else to /dev/null (a tmux server started by the
// command must not hold our pipe open).
inline int run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Not inside any tmux the tests themselves may run in.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 5) != "TMUX=") env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        if (rc == 0) {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, std::size_t(n));
        }
        ::close(pipeFds[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Quotes a word for the shell that tmux starts the command with.
inline std::string shellQuote(std::string_view word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The path of a program built from tools/ (next to build/domustak).
inline std::string toolPath(std::string_view name) {
    std::string binary = DOMUSTAK_BINARY;
    return binary.substr(0, binary.rfind('/')) + "/tools/" + std::string(name);
}

class TmuxSession {
public:
    static bool available() { return run({"tmux", "-V"}) == 0; }

    // Starts command (a shell command line; quote paths with shellQuote)
    // in a new session of cols x rows.
    explicit TmuxSession(const std::string& command, int cols = 80, int rows = 25) {
        static std::atomic<int> counter{0};
        socket_ = "domustak-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        std::string rootTemplate = (std::filesystem::temp_directory_path() / "domustak-e2e-XXXXXX").string();
        if (!mkdtemp(rootTemplate.data())) throw std::runtime_error("cannot make a temporary directory");
        root_ = rootTemplate;
        dir_ = root_ + "/work";
        config_ = root_ + "/tmux.conf";
        status_ = root_ + "/status";
        std::filesystem::create_directory(dir_);
        if (FILE* f = std::fopen(config_.c_str(), "w")) {
            // No status line (the pane is the whole cols x rows), the pane
            // stays after its program ends, and modified keys are passed on
            // to programs that ask for them.
            std::fputs(
                "set -g status off\n"
                "set -g remain-on-exit on\n"
                "set -g extended-keys on\n"
                "set -g escape-time 0\n"
                "set -g default-terminal tmux-256color\n",
                f);
            std::fclose(f);
        }
        // The shell around the command notes its exit status (tmux's own
        // pane_dead_status is not always filled in).
        std::string wrapped = command + "\necho $? > " + shellQuote(status_);
        int rc = tmux({"new-session", "-d", "-s", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows), "-c",
                       dir_, wrapped});
        if (rc != 0) throw std::runtime_error("tmux could not start the session");
        socketPath_ = format("#{socket_path}");
    }

    ~TmuxSession() {
        tmux({"kill-server"});
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ec);  // tmux leaves it behind
    }

    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The program's working directory.
    const std::string& dir() const { return dir_; }

    // Keys by tmux's names: "Enter", "Escape", "Up", "F1", "C-e", "M-a", ...
    void sendKeys(std::initializer_list<std::string> keys) {
        std::vector<std::string> args = {"send-keys", "-t", "e2e"};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }
    // Text typed as it stands (UTF-8).
    void sendText(std::string_view text) { tmux({"send-keys", "-t", "e2e", "-l", std::string(text)}); }

    // What capture() reads: the screen as text, one line a row (UTF-8); the
    // screen with its colours and attributes as SGR sequences; or the
    // scrolled-off history and the screen (what a program printed after it
    // left the full screen: when a pane dies, tmux scrolls its screen into
    // the history).
    enum class Capture { Screen, ScreenWithColours, All };

    std::string capture(Capture what = Capture::Screen) {
        std::string out;
        std::vector<std::string> args = {"capture-pane", "-p", "-t", "e2e"};
        if (what == Capture::ScreenWithColours) args.push_back("-e");
        if (what == Capture::All) args.insert(args.end(), {"-S", "-"});
        tmux(args, &out);
        return out;
    }
    std::vector<std::string> lines(Capture what = Capture::Screen) {
        std::vector<std::string> rows;
        std::string all = capture(what);
        std::size_t start = 0, nl;
        while ((nl = all.find('\n', start)) != std::string::npos) {
            rows.push_back(all.substr(start, nl - start));
            start = nl + 1;
        }
        if (start < all.size()) rows.push_back(all.substr(start));
        return rows;
    }

    // Waits until the text shows, for a few seconds at most.
    bool waitForText(std::string_view text, Capture what = Capture::Screen,
                     std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
        return waitFor([&] { return capture(what).find(text) != std::string::npos; }, deadline);
    }
    // Waits until the text no longer shows, for a few seconds at most.
    bool waitForGone(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
        return waitFor([&] { return capture().find(text) == std::string::npos; }, deadline);
    }
    // Waits until the program in the pane has ended and its status is known.
    // What it wrote last may reach the screen a moment later: wait for that
    // text too.
    bool waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
        return waitFor([&] { return exitStatus().has_value() && format("#{pane_dead}") == "1"; }, deadline);
    }
    // The ended program's exit status (128 + n when signal n ended it).
    std::optional<int> exitStatus() const {
        FILE* f = std::fopen(status_.c_str(), "r");
        if (!f) return std::nullopt;
        int status = 0;
        bool got = std::fscanf(f, "%d", &status) == 1;
        std::fclose(f);
        if (!got) return std::nullopt;
        return status;
    }
    // Whether the pane's terminal is on its alternate screen.
    bool alternateScreen() { return format("#{alternate_on}") == "1"; }

    // A tmux format of the pane (see FORMATS in tmux(1)).
    std::string format(const std::string& f) {
        std::string out;
        tmux({"display-message", "-p", "-t", "e2e", f}, &out);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Runs a tmux command on this session's server.
    int tmux(std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), {"tmux", "-L", socket_, "-f", config_});
        return run(args, out);
    }

private:
    template <class Done>
    bool waitFor(Done done, std::chrono::milliseconds deadline) {
        auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }

    std::string socket_, socketPath_, root_, dir_, config_, status_;
};

// From the main menu through Property File and its first choice, the
// date range 1/01/90 to 12/31/26 typed: the item list of that range, or,
// when it holds nothing, the item form to add the first item.
inline void enterThePropertyFile(TmuxSession& s) {
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText("PROPERTY FILE MENU")) << s.capture();
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText("Enter the STARTING DATE")) << s.capture();
    s.sendText("010190");
    s.sendKeys({"Enter"});
    s.sendText("123126");
    s.sendKeys({"Enter"});
}

// From the main menu, the item form to add the first item: Property File,
// then ADD NEW ITEMS with a date range that holds nothing.
inline void openItemForm(TmuxSession& s) {
    ASSERT_NO_FATAL_FAILURE(enterThePropertyFile(s));
    ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();
}

}  // namespace dk::e2e
