// SPDX-License-Identifier: MIT
// A backup of a data folder with its attachments on one file system, where
// every stored file is a hard link, against the bare work of linking the
// same files in the same run:
//
//   backup   the backup engine (the six data files copied and checked,
//            each stored file linked into the backup and listed in the
//            MANIFEST, every folder synced, the rename into place);
//   link(2)  a bare loop of link(2) over the stored files into a new
//            folder of the same shape;
//   cp -al   the same made by cp.
//
//   build/bench/attachments_backup_bench [GB]
//
// makes GB (default 3) gigabytes of attachments, files of 3 MB each (1,000
// of them for 3 GB) linked from 1,000 items, and times the best of two runs
// of each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "attachments/links.h"
#include "attachments/store.h"
#include "backup/backup.h"
#include "bench_support.h"

extern char** environ;

namespace dk::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 3'000'000;

// The store: n files of 3 MB, each different, under their SHA-256, and a
// link to each from the items in turn.
std::vector<std::string> makeStore(long n, long items) {
    std::vector<std::string> paths;
    std::string bytes(kFileSize, '\0');
    std::mt19937_64 random(7);
    for (char& c : bytes) c = char(random());
    if (!attach::openLinks(true)) die("ITEMDOCS: " + ERROR());
    ITEMDOCS.BEGIN();
    for (long i = 0; i < n; ++i) {
        std::snprintf(bytes.data(), 32, "photo %ld", i);
        const std::string sha = attach::sha256(bytes);
        const std::string folder = std::string(attach::kFolder) + "/" + sha.substr(0, 2);
        fs::create_directories(folder);
        const std::string path = folder + "/" + sha + ".jpg";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0)
            die("cannot write " + path);
        paths.push_back(path);
        ITEMDOCS.CLEAR();
        HDF.RIN = std::int32_t(i % items + 1);
        HDF.DOCSEQ = std::int32_t(i / items + 1);
        HDF.DOCKIND = "photo";
        HDF.FILENAME = "IMG_" + std::to_string(i) + ".jpg";
        HDF.FILESIZE = std::int32_t(bytes.size());
        HDF.SHA256 = sha;
        HDF.DATEADDED = 80000;
        ITEMDOCS.ADD();
        if (ERRORCODE()) die("ITEMDOCS: " + ERROR());
    }
    ITEMDOCS.COMMIT();
    attach::closeLinks();
    ::sync();
    return paths;
}

void linkLoop(const std::vector<std::string>& paths, const std::string& into) {
    fs::create_directories(into + "/" + std::string(attach::kFolder));
    for (const std::string& p : paths) {
        const std::string to = into + "/" + p;
        const std::string folder = fs::path(to).parent_path().string();
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) die("mkdir " + folder);
        if (::link(p.c_str(), to.c_str()) != 0) die("link " + p);
    }
}

void cpAl(const std::string& into) {
    std::vector<std::string> args{"cp", "-al", std::string(attach::kFolder), into};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) die("cp");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("cp -al failed");
}

}  // namespace
}  // namespace dk::bench

int main(int argc, char** argv) {
    using namespace dk;
    using namespace dk::bench;
    const double gb = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (!(gb > 0)) die("the size is a number of gigabytes, such as 3 or 0.5");
    const long files = std::max(1L, long(gb * 1e9 / double(kFileSize) + 0.5));
    const long items = 1000;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-attachments-bench-XXXXXX";
    if (!::mkdtemp(base.data())) die("mkdtemp");
    const fs::path old = fs::current_path();
    fs::current_path(base);
    std::fprintf(stderr, "%ld items, %ld attachments of 3 MB: making them...\n", items, files);
    fill(items);
    createOtherFiles();
    ITEMFILE.OPEN();
    const std::vector<std::string> paths = makeStore(files, items);
    closeDataFiles();

    std::fprintf(stderr, "  timing...\n");
    const double bare = bestOfTwo([] { fs::remove_all("bare"); }, [&] { linkLoop(paths, "bare"); });
    const double cp = bestOfTwo([] { fs::remove_all("cp"); }, [] { cpAl("cp"); });
    openDataFiles();
    const double ours = bestOfTwo([] { fs::remove_all("ours"); },
                                  [] { backup::makeBackup(fs::absolute("ours").string(), "ours", "bench", false); });
    closeDataFiles();
    const backup::Checked c = backup::checkBackup("ours", "ours");
    if (!c.problems.empty()) die("the backup does not check out: " + c.problems.front());
    if (c.counts.attachments != files) die("the backup lacks links");
    struct stat st;
    if (::stat(("ours/" + paths.front()).c_str(), &st) != 0 || st.st_nlink < 2)
        die("the backup's attachments are not hard links");

    fs::current_path(old);
    fs::remove_all(base);
    std::printf("| attachments | measure | seconds | ratio to link(2) |\n|---|---|---:|---:|\n");
    const std::string size = std::to_string(files) + " x 3 MB";
    std::printf("| %s | backup | %.3f | %.2f |\n", size.c_str(), ours, ours / bare);
    std::printf("| %s | link(2) loop | %.3f | 1.00 |\n", size.c_str(), bare);
    std::printf("| %s | cp -al | %.3f | %.2f |\n", size.c_str(), cp, cp / bare);
    return 0;
}
