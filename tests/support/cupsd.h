// SPDX-License-Identifier: MIT
// For the printing tests: a private CUPS scheduler of the test's own, with
// its configuration, spool, cache, state and log under a temporary folder
// and a Unix socket to reach it (CUPS_SERVER), queues whose device is a
// file there; and a locale generated into a private folder (LOCPATH).
//
//     DOMUSTAK_NEED_CUPSD();                       // skips where cupsd is missing
//     testing_support::Cupsd& cups = testing_support::sharedCupsd();
//     cups.addQueue("office", true);               // the default destination
//     ... print with CUPS_SERVER = cups.socket() ...
//     EXPECT_TRUE(cups.waitForJob("office", "worksheet"));
//
// The scheduler is started once for a test program and ended when the
// program ends, however it ends: it is killed by the kernel should the
// test program die first (setpriv --pdeathsig).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace dk::testing_support {

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
// A driver whose filters turn the PDF into PostScript for the file device.
inline constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

// What is missing for a private scheduler, "" when nothing is.
inline std::string cupsdMissing() {
    for (const char* f : {kCupsd, kLpadmin, kPdfDriver})
        if (::access(f, R_OK) != 0) return std::string(f) + " is not installed (tools/setup --test installs it)";
    return {};
}

#define DOMUSTAK_NEED_CUPSD()                                                                          \
    do {                                                                                               \
        if (const std::string why = ::dk::testing_support::cupsdMissing(); !why.empty()) GTEST_SKIP() << why; \
    } while (0)

// Runs a program with the argument vector and the environment plus extra
// "NAME=value" entries; gives its exit status (-1: it did not run).
inline int runWith(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                   pid_t* started = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    if (started) {
        *started = pid;
        return 0;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string slurpFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Cupsd {
public:
    Cupsd() {
        namespace fs = std::filesystem;
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-cupsd-XXXXXX";
        if (!::mkdtemp(t.data())) {
            why_ = "no temporary folder";
            return;
        }
        dir_ = t;
        // The scheduler runs the filters as its own user: they must reach in.
        ::chmod(dir_.c_str(), 0755);
        for (const char* d : {"conf", "spool", "cache", "state", "log", "out"}) fs::create_directories(dir_ / d);
        ::chmod((dir_ / "out").c_str(), 0777);
        const std::string d = dir_.string();
        const std::string cupsdConf = "Listen " + socket() +
                                      "\n"
                                      "LogLevel info\n"
                                      "Browsing No\n"
                                      "WebInterface No\n"
                                      "DefaultAuthType None\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const std::string filesConf = "ServerRoot " + d + "/conf\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                      "/cache\nStateDir " + d + "/state\nTempDir " + d + "/spool\nErrorLog " + d +
                                      "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                                      "/log/page_log\nPrintcap " + d + "/printcap\nFileDevice Yes\n";
        std::ofstream(dir_ / "cupsd.conf") << cupsdConf;
        std::ofstream(dir_ / "conf" / "cupsd.conf") << cupsdConf;
        std::ofstream(dir_ / "cups-files.conf") << filesConf;
        std::vector<std::string> argv = {kCupsd, "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"};
        // Ended by the kernel should this program die without its destructor.
        if (::access("/usr/bin/setpriv", X_OK) == 0)
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--pdeathsig", "KILL"});
        if (runWith(argv, {}, &pid_) != 0) {
            why_ = "cupsd did not start";
            pid_ = -1;
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!answers()) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                why_ = "cupsd ended at start: " + slurpFile(dir_ / "log" / "error_log");
                return;
            }
            if (std::chrono::steady_clock::now() > until) {
                why_ = "cupsd did not listen on " + socket();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Cupsd() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Cupsd(const Cupsd&) = delete;
    Cupsd& operator=(const Cupsd&) = delete;

    // "" when the scheduler is running, else why not.
    const std::string& why() const { return why_; }
    std::string socket() const { return (dir_ / "cups.sock").string(); }
    std::string server() const { return "CUPS_SERVER=" + socket(); }
    const std::filesystem::path& dir() const { return dir_; }

    // A queue printing into out/NAME.ps through the PDF driver, the default
    // destination when asked. True when lpadmin did it.
    bool addQueue(const std::string& name, bool makeDefault) {
        const std::string device = "file:" + output(name).string();
        if (runWith({kLpadmin, "-p", name, "-E", "-v", device, "-P", kPdfDriver}, {server()}) != 0) return false;
        return !makeDefault || runWith({kLpadmin, "-d", name}, {server()}) == 0;
    }
    std::filesystem::path output(const std::string& queue) const { return dir_ / "out" / (queue + ".ps"); }

    // Waits until the queue's device has a whole job with that title; the
    // file is then removed for the next job.
    bool waitForJob(const std::string& queue, const std::string& title, int seconds = 60) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            const std::string ps = slurpFile(output(queue));
            if (ps.rfind("%!PS", 0) == 0 && ps.find("%%EOF") != std::string::npos) {
                std::error_code ec;
                std::filesystem::remove(output(queue), ec);
                return ps.find("%%Title: (" + title + ")") != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Whether any job reached the queue's device.
    bool anyOutput(const std::string& queue) const { return std::filesystem::exists(output(queue)); }

    // The scheduler stopped (it hangs: it takes connections and answers
    // nothing) and let go again.
    void pause() {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    void resume() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 250 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    std::string log() const { return slurpFile(dir_ / "log" / "error_log"); }

private:
    bool answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket().c_str(), sizeof a.sun_path - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::string why_;
};

// The one scheduler of the test program, started when first asked for.
inline Cupsd& sharedCupsd() {
    static Cupsd cupsd;
    return cupsd;
}

// A locale (e.g. "de_DE") generated as NAME.UTF-8 into a folder of the
// test's own: the LOCPATH to run under, "" when it could not be made.
inline std::string privateLocale(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path at = folder / (name + ".UTF-8");
    if (std::filesystem::exists(at / "LC_CTYPE")) return folder.string();
    std::filesystem::create_directories(folder);
    const int status = runWith({"/usr/bin/localedef", "-i", name, "-f", "UTF-8", at.string()});
    return (status == 0 || status == 1) && std::filesystem::exists(at / "LC_CTYPE") ? folder.string() : "";
}

}  // namespace dk::testing_support
