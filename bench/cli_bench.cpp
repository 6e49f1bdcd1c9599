// SPDX-License-Identifier: MIT
// The companion command at 1,000, 100,000 and 1,000,000 items (or the sizes
// given): the peak memory of export (CSV, JSON, Homebox, spreadsheet),
// import and find, which must not grow with the inventory (at the largest
// size within 2x of the smallest, and under 64 MiB), and the time of an
// import against bare SQLite doing the same import in the same run (the
// same schema and keys, one transaction, the same journal and syncing):
// within 1.5x.
//
//   build/bench/cli_bench [SIZE...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench_support.h"

extern char** environ;

namespace dk {
namespace {

namespace fs = std::filesystem;

struct Ran {
    double seconds;
    double peakMiB;
};

// A program (no shell) from a process that has done nothing yet, so that
// its peak memory is its own; its standard output into `output`.
Ran run(std::vector<std::string> args, const std::string& output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = bench::Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) bench::die("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) bench::die("wait4");
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string all;
        for (const std::string& a : args) all += " " + a;
        bench::die("failed:" + all);
    }
    return {seconds, double(usage.ru_maxrss) / 1024.0};
}

std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

std::string cli() { return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "domustak-cli").string(); }

// The five files of a folder of n items, and lists that hold their names.
void makeFolder(const std::string& dir, long n) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    bench::fill(n);
    {
        // Every item as the form saves it: with a date and a cost.
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2("ITEMFILE.DAT", &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
        bench::exec(db, "UPDATE itemfile SET purchasedate = 70000 WHERE purchasedate = 0");
        bench::exec(db, "UPDATE itemfile SET itemcost = 1 WHERE itemcost = 0");
        sqlite3_close(db);
    }
    auto add = [](KeyedFile& f, auto& field, const auto& names) {
        f.CREATE();
        for (const char* name : names) {
            f.CLEAR();
            field = bench::padFold(name, field.width);
            f.ADD();
        }
        f.CLOSE();
    };
    add(ITEMCATS, HIC.CATEGORY, bench::kCategoryNames);
    add(LOCATION, HLF.LOCATION, bench::kRoomNames);
    add(OWNERS, HOF.OWNERNAME, bench::kOwnerNames);
    HOMETEMP.CREATE();
    HOMETEMP.CLOSE();
    fs::current_path(back);
}

std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// Bare SQLite doing the import: the CSV read line by line, each item and
// memo inserted with its key columns, in one transaction, into a file of
// the same schema, journal and syncing as the item file.
double bareImport(const std::string& csv, const std::string& file) {
    fs::remove(file);
    return bench::secondsOf([&] {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
                     "open");
        bench::exec(db, "PRAGMA locking_mode = EXCLUSIVE");
        bench::exec(db, "PRAGMA journal_mode = WAL");
        bench::exec(db, "PRAGMA synchronous = FULL");
        for (const std::string& sql : KeyedFile::schemaSql(kItemFile)) bench::exec(db, sql);
        bench::exec(db, "BEGIN");
        sqlite3_stmt* ins = bench::prepare(
            db,
            "INSERT INTO itemfile (pos, itemname, itemmodel, itemcolor, itemserialno, itemcategory, purchasedate, "
            "itemcost, ownername, itemlocation, rin, itemname_key, itemcategory_key, ownername_key, "
            "itemlocation_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        sqlite3_stmt* memo = bench::prepare(db, "INSERT INTO memo (pos, notes) VALUES (?1, ?2)");
        std::ifstream in(csv);
        std::string line;
        std::getline(in, line);  // the header
        long pos = 0;
        while (std::getline(in, line)) {
            const std::vector<std::string> f = splitCsv(line);
            if (f.size() < 11) bench::die("a row of " + std::to_string(f.size()) + " fields");
            ++pos;
            auto text = [&](int k, const std::string& s) {
                sqlite3_bind_text(ins, k, s.c_str(), -1, SQLITE_TRANSIENT);
            };
            auto blob = [&](int k, const std::string& s) {
                sqlite3_bind_blob(ins, k, s.data(), int(s.size()), SQLITE_TRANSIENT);
            };
            sqlite3_bind_int64(ins, 1, pos);
            text(2, f[1]);
            text(3, f[2]);
            text(4, f[3]);
            text(5, f[4]);
            text(6, f[5]);
            sqlite3_bind_int64(ins, 7, f[8].empty() ? 0 : 70000);
            sqlite3_bind_int64(ins, 8, std::int64_t(std::stod(f[9]) * 100));
            text(9, f[7]);
            text(10, f[6]);
            sqlite3_bind_int64(ins, 11, pos);
            blob(12, bench::padFold(f[1], 25));
            blob(13, bench::padFold(f[5], 25));
            blob(14, bench::padFold(f[7], 25));
            blob(15, bench::padFold(f[6], 20));
            bench::check(sqlite3_step(ins), db, "insert");
            sqlite3_reset(ins);
            if (!f[10].empty()) {
                sqlite3_bind_int64(memo, 1, pos);
                sqlite3_bind_text(memo, 2, f[10].c_str(), -1, SQLITE_TRANSIENT);
                bench::check(sqlite3_step(memo), db, "memo");
                sqlite3_reset(memo);
            }
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(memo);
        bench::exec(db, "COMMIT");
        sqlite3_close(db);
    });
}

struct Size {
    long items;
    std::map<std::string, double> peak;  // MiB, by command
    double importSeconds = 0, bareSeconds = 0;
};

Size measure(long n) {
    Size s{.items = n};
    const std::string data = "bench-data", empty = "bench-empty", out = "bench-out";
    // The work of bare SQLite is done by children of its own, so that this
    // process stays small: a program it starts begins with its peak memory.
    std::fprintf(stderr, "%ld items: making the folder...\n", n);
    run({self(), "--make", data, std::to_string(n)});
    fs::create_directories(out);
    for (const char* format : {"csv", "json", "homebox", "xlsx"}) {
        const Ran r = run({cli(), "-C", data, "export", "--format", format, "-o", out + "/items." + format});
        s.peak[std::string("export ") + format] = r.peakMiB;
    }
    s.peak["find"] = run({cli(), "-C", data, "find", "lamp"}).peakMiB;
    fs::remove_all(empty);
    fs::create_directories(empty);
    const Ran imported = run({cli(), "-C", empty, "import", out + "/items.csv", "--create-lookups"});
    s.peak["import"] = imported.peakMiB;
    s.importSeconds = imported.seconds;
    run({self(), "--bare", out + "/items.csv", out + "/bare.db"}, out + "/bare.txt");
    std::ifstream(out + "/bare.txt") >> s.bareSeconds;
    // Again, into the folder it went to: every row is there already, found by its name.
    s.peak["import again"] = run({cli(), "-C", empty, "import", out + "/items.csv"}).peakMiB;
    fs::remove_all(data);
    fs::remove_all(empty);
    fs::remove_all(out);
    return s;
}

}  // namespace
}  // namespace dk

int main(int argc, char** argv) {
    using namespace dk;
    if (argc == 4 && std::string(argv[1]) == "--make") {
        makeFolder(argv[2], std::atol(argv[3]));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--bare") {
        std::printf("%.6f\n", bareImport(argv[2], argv[3]));
        return 0;
    }
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000, 100000, 1000000};
    const fs::path work = fs::temp_directory_path() / ("cli-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::current_path(work);
    std::vector<Size> all;
    for (long n : sizes) all.push_back(measure(n));
    fs::current_path("/");
    fs::remove_all(work);

    const Size& small = all.front();
    const Size& large = all.back();
    bool met = true;
    std::printf("%-14s", "peak MiB");
    for (const Size& s : all) std::printf(" %10ld", s.items);
    std::printf("  %8s  goal\n", "ratio");
    for (const auto& [what, mib] : small.peak) {
        std::printf("%-14s", what.c_str());
        for (const Size& s : all) std::printf(" %10.1f", s.peak.at(what));
        const double ratio = large.peak.at(what) / mib;
        const bool ok = ratio <= 2.0 && large.peak.at(what) < 64.0;
        met = met && ok;
        std::printf("  %7.2fx  <= 2x and < 64 MiB %s\n", ratio, ok ? "met" : "NOT MET");
    }
    std::printf("\n%-14s", "import s");
    for (const Size& s : all) std::printf(" %10.2f", s.importSeconds);
    std::printf("\n%-14s", "bare SQLite s");
    for (const Size& s : all) std::printf(" %10.2f", s.bareSeconds);
    std::printf("\n%-14s", "ratio");
    for (const Size& s : all) {
        const double ratio = s.importSeconds / s.bareSeconds;
        if (s.items >= 100000) met = met && ratio <= 1.5;
        std::printf(" %9.2fx", ratio);
    }
    std::printf("  goal <= 1.5x at 100,000 and more\n");
    return met ? 0 : 1;
}
