// SPDX-License-Identifier: MIT
// The memory of domustak-cli report and render as the inventory grows:
// the master list of 1,000 and of 100,000 items (and of SIZE when given,
// e.g. 1000000) made into the raw stream, text and a PDF, each run as its
// own process and measured by its peak resident size. A printout written a
// page at a time needs the same memory whatever its length, so the ratio
// to the run at 1,000 items stays near 1; the bare baseline in the same
// run is the command printing the one-page worksheet.
//
//   build/bench/report_bench [SIZE]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace dk::bench {
namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long peakKiB = 0;
};

// The command in the folder, its output thrown away; its peak RSS.
Run measure(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {DOMUSTAK_CLI_BINARY, "-C", folder.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> v;
    for (std::string& a : argv) v.push_back(a.data());
    v.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Run r;
    pid_t pid = 0;
    int status = 0;
    rusage use{};
    r.seconds = secondsOf([&] {
        if (posix_spawn(&pid, v[0], &actions, nullptr, v.data(), environ) != 0) die("cannot start domustak-cli");
        if (::wait4(pid, &status, 0, &use) < 0) die("wait4");
    });
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("domustak-cli " + args[0] + " " + args[1] + " failed");
    r.peakKiB = use.ru_maxrss;
    return r;
}

// A data folder of n items.
fs::path folderOf(const fs::path& root, long n) {
    fs::path folder = root / std::to_string(n);
    fs::create_directories(folder);
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    fill(n);
    for (KeyedFile* f : {&ITEMCATS, &LOCATION, &OWNERS, &HOMETEMP}) {
        f->CREATE();
        if (ERRORCODE()) die(f->NAME() + ": " + ERROR());
        f->CLOSE();
    }
    fs::current_path(here);
    return folder;
}

}  // namespace
}  // namespace dk::bench

int main(int argc, char** argv) {
    using namespace dk::bench;
    std::vector<long> sizes = {1000, 100000};
    if (argc > 1) sizes.push_back(std::atol(argv[1]));
    std::string t = (fs::temp_directory_path() / "domustak-report-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) die("no temporary folder");
    const fs::path root = t;
    std::printf("%-10s %-6s %10s %10s %12s %12s\n", "items", "form", "seconds", "peak MiB", "vs 1k", "vs worksheet");
    std::vector<std::pair<std::string, long>> small;  // the 1,000-item peaks by form
    for (const long n : sizes) {
        std::fprintf(stderr, "%ld items: filling...\n", n);
        const fs::path folder = folderOf(root, n);
        for (const char* form : {"prn", "txt", "pdf"}) {
            const std::string out = (root / (std::string("out.") + form)).string();
            const Run baseline = measure(folder, {"report", "worksheet", "-o", out});
            const Run run = measure(folder, {"report", "all", "-o", out});
            if (n == sizes.front()) small.emplace_back(form, run.peakKiB);
            long atSmall = run.peakKiB;
            for (const auto& [f, kib] : small)
                if (f == form) atSmall = kib;
            std::printf("%-10ld %-6s %10.2f %10.1f %12.2f %12.2f\n", n, form, run.seconds, double(run.peakKiB) / 1024,
                        double(run.peakKiB) / double(atSmall), double(run.peakKiB) / double(baseline.peakKiB));
            std::fflush(stdout);
            fs::remove(out);
        }
        fs::remove_all(folder);
    }
    fs::remove_all(root);
    return 0;
}
