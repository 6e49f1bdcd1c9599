// SPDX-License-Identifier: MIT
// The backup and its check against bare SQLite in the same run:
//
//   backup  the backup engine (copies, quick check, SHA-256, MANIFEST,
//           syncs) against SQLite's online backup of the five files, as
//           the sqlite3 command's .backup makes it;
//   verify  the whole check of that backup against PRAGMA integrity_check
//           of its five files.
//
//   build/bench/backup_bench [SIZE]
//
// runs 100,000 and 1,000,000 items, or those up to SIZE (SIZE alone when it
// is smaller), each timing the best of two runs, and prints both sides and
// their ratio.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "bench_support.h"

namespace dk::bench {
namespace {

namespace fs = std::filesystem;

// SQLite's own backup of each file into the folder, page by page.
void bareBackup(const std::string& into) {
    fs::create_directory(into);
    for (KeyedFile* f : dataFiles()) {
        sqlite3 *src = nullptr, *dest = nullptr;
        check(sqlite3_open_v2(f->NAME().c_str(), &src, SQLITE_OPEN_READONLY, nullptr), src, "open");
        check(sqlite3_open_v2((into + "/" + f->NAME()).c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              dest, "open");
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
        if (!b) die(sqlite3_errmsg(dest));
        while (sqlite3_backup_step(b, 100) == SQLITE_OK) {
        }
        check(sqlite3_backup_finish(b), dest, "backup");
        sqlite3_close(dest);
        sqlite3_close(src);
    }
}

void bareIntegrityCheck(const std::string& folder) {
    for (KeyedFile* f : dataFiles()) {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2((folder + "/" + f->NAME()).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
        sqlite3_stmt* s = prepare(db, "PRAGMA integrity_check");
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

struct Row {
    long items;
    const char* what;
    double ours, bare;
    const char* goal;
};

void run(long n, std::vector<Row>& rows) {
    std::fprintf(stderr, "%ld items: filling...\n", n);
    fill(n);
    createOtherFiles();
    std::fprintf(stderr, "  backing up...\n");
    const double bare = bestOfTwo([] { fs::remove_all("bare"); }, [] { bareBackup("bare"); });
    openDataFiles();
    const double ours = bestOfTwo([] { fs::remove_all("ours"); },
                                  [] { backup::makeBackup(fs::absolute("ours").string(), "ours", "bench", false); });
    closeDataFiles();
    rows.push_back({n, "backup", ours, bare, "3"});
    std::fprintf(stderr, "  verifying...\n");
    const double bareCheck = bestOfTwo([] {}, [] { bareIntegrityCheck("ours"); });
    const double oursCheck = bestOfTwo([] {},
                                       [] {
                                           const backup::Checked c = backup::checkBackup("ours", "ours");
                                           if (!c.problems.empty())
                                               die("the backup does not check out: " + c.problems.front());
                                       });
    rows.push_back({n, "verify", oursCheck, bareCheck, "1.3"});
    fs::remove_all("ours");
    fs::remove_all("bare");
    resetDataFiles();
    for (KeyedFile* f : dataFiles()) fs::remove(f->NAME());
}

}  // namespace
}  // namespace dk::bench

int main(int argc, char** argv) {
    using namespace dk::bench;
    const long largest = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::vector<long> sizes;
    for (long n : {100000L, 1000000L})
        if (n <= largest) sizes.push_back(n);
    if (sizes.empty()) sizes.push_back(std::max(1L, largest));
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-backup-bench-XXXXXX";
    if (!::mkdtemp(base.data())) die("mkdtemp");
    const fs::path old = fs::current_path();
    fs::current_path(base);
    std::vector<Row> rows;
    for (long n : sizes) run(n, rows);
    fs::current_path(old);
    fs::remove_all(base);
    std::printf("| items | measure | DOMUSTAK | bare SQLite | ratio | goal |\n|---:|---|---:|---:|---:|---:|\n");
    for (const Row& r : rows)
        std::printf("| %ld | %s | %.3f s | %.3f s | %.2f | %s |\n", r.items, r.what, r.ours, r.bare, r.ours / r.bare,
                    r.goal);
    return 0;
}
