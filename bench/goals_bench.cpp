// SPDX-License-Identifier: MIT
// The program's own steps that grow with the data, each side by side with
// SQLite doing the same work in the same run, at 1,000, 100,000 and
// 1,000,000 items. The counterparts are SQLite's library called in this
// process, and the sqlite3 command run as a process of its own:
//
//   start     start to the main menu (the five files opened and checked),
//             as a process of its own, against opening the five files and
//             counting their records
//   browse    opening the item browse and the category browse (the totals
//             pass and the first page), against a full-table
//             SUM(itemcost) ... NOT INDEXED over the same rows
//   report    the master list (every item) to the printer, against
//             reading the same items in the same order and making the
//             same lines (checked to be the same bytes)
//   memory    the peak memory of a process that starts and opens the item
//             browse, against ones that open the five files and sum
//
// The program's side runs on the headless backend, which is also its
// printer; the dialogs in front of the browses are stand-ins that leave a
// date range and a category. Run by hand:
//
//   build/bench/goals_bench [largest [parts]]
//
// largest (1000000 by default) is the largest size run: the 1,000,000 run
// takes some ten minutes, mostly filling the file and the master lists,
// and 100000 leaves it out. parts, a list of start, browse, report and
// memory (all by default), picks some, e.g. for a profiler:
//
//   perf record -g build/bench/goals_bench 100000 report
//
// It works in a scratch directory under $TMPDIR (or /tmp) and removes it.
// Times are medians of repeated runs; each row ends in the goal it is for.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/values.h"
#include "bench_support.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/domustak.h"
#include "frame/globals.h"
#include "frame/procedure_names.h"
#include "menus/procedures.h"
#include "program_support.h"
#include "term/headless.h"
#include "ui/runtime.h"

extern char** environ;

using namespace dk;
using namespace dk::bench;

namespace {

// The date range of the browses: every dated item (an eighth have none).
constexpr Day kFrom = 60000, kTo = 79999;
constexpr const char* kCategory = "Tools";

// ---- The data -------------------------------------------------------------------

// The lookup files with the names the items use, and an empty date file.
void fillLookups() {
    auto add = [](KeyedFile& f, auto& field, const char* const* names, int n) {
        f.CREATE();
        if (ERRORCODE()) die(f.NAME() + ": " + ERROR());
        for (int i = 0; i < n; ++i) {
            f.CLEAR();
            field = names[i];
            f.ADD();
            if (ERRORCODE()) die(f.NAME() + ": " + ERROR());
        }
        f.CLOSE();
    };
    add(ITEMCATS, HIC.CATEGORY, kCategoryNames, 7);
    add(LOCATION, HLF.LOCATION, kRoomNames, 8);
    add(OWNERS, HOF.OWNERNAME, kOwnerNames, 5);
    HOMETEMP.CREATE();
    HOMETEMP.CLOSE();
}

sqlite3* bareConnect(const char* file) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr), db, file);
    return db;
}

std::int64_t queryInt(sqlite3* db, const std::string& sql, std::initializer_list<std::int64_t> params = {}) {
    sqlite3_stmt* s = prepare(db, sql);
    int n = 1;
    for (std::int64_t p : params) sqlite3_bind_int64(s, n++, p);
    const int rc = sqlite3_step(s);
    check(rc, db, sql.c_str());
    const std::int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return v;
}

// ---- The program's side, on the headless backend ----------------------------------

// The display, keyboard and printer of the program's side.
HeadlessBackend hb;

// The program as at its start, with nothing printed.
void freshProgram() {
    hb.printed.clear();
    rt().attach(&hb, &hb);
    resetProgramState();
}

std::string shownTotal() {
    std::string row;
    const Cells& c = hb.screen();
    for (int col = 67; col <= 76; ++col) row += char(c[std::size_t(21 * kCols + col - 1)].ch);
    return row;
}

// ---- Bare SQLite ------------------------------------------------------------------

const char* const kFiles[] = {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"};
const char* const kTables[] = {"location", "itemcats", "owners", "itemfile", "hometemp"};

// Opens the five files and counts the records of each.
std::int64_t bareStart() {
    std::int64_t records = 0;
    for (int i = 0; i < 5; ++i) {
        sqlite3* db = bareConnect(kFiles[i]);
        records += queryInt(db, std::string("SELECT count(*) FROM ") + kTables[i]);
        sqlite3_close(db);
    }
    return records;
}

const std::string kAllSum = "SELECT sum(itemcost) FROM itemfile NOT INDEXED WHERE purchasedate BETWEEN ?1 AND ?2";
const std::string kCategorySum =
    "SELECT sum(itemcost) FROM itemfile NOT INDEXED WHERE itemcategory_key = ?3 AND "
    "purchasedate BETWEEN ?1 AND ?2";

std::int64_t bareSum(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = prepare(db, sql);
    sqlite3_bind_int64(s, 1, kFrom);
    sqlite3_bind_int64(s, 2, kTo);
    const std::string key = padFold(kCategory, 25);
    if (sqlite3_bind_parameter_count(s) >= 3) sqlite3_bind_blob(s, 3, key.data(), int(key.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(s), db, sql.c_str());
    const std::int64_t v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

// A day number as @D1 shows it, " 6/15/90"; blanks for none.
void appendDate(std::string& out, std::int64_t day) {
    if (day <= 0) {
        out.append(8, ' ');
        return;
    }
    // Days since 28 December 1800 to a civil date (H. Hinnant's algorithm,
    // which counts from 1 March of year 0: 657,738 days before day 0).
    const std::int64_t z = day + 657738;
    const std::int64_t era = z / 146097, doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    char b[16];
    std::snprintf(b, sizeof b, "%2d/%02d/%02d", int(m), int(d), int(y % 100));
    out += b;
}

// Cents as @N10.2 shows them, "  1,234.50".
void appendCost(std::string& out, std::int64_t cents) {
    char digits[32], grouped[48];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(cents / 100));
    int g = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped[g++] = ',';
        grouped[g++] = digits[i];
    }
    g += std::snprintf(grouped + g, sizeof grouped - std::size_t(g), ".%02d", int(cents % 100));
    if (g < 10) out.append(std::size_t(10 - g), ' ');
    out.append(grouped, std::size_t(g));
}

void appendPadded(std::string& out, const unsigned char* text, std::size_t width) {
    const std::size_t n = text ? std::min(std::strlen(reinterpret_cast<const char*>(text)), width) : 0;
    out.append(reinterpret_cast<const char*>(text), n);
    out.append(width - n, ' ');
}

// The master list's item blocks, from the items in name order.
std::string bareMasterList() {
    sqlite3* db = bareConnect("ITEMFILE.DAT");
    sqlite3_stmt* s = prepare(db,
                              "SELECT itemname, itemcategory, itemmodel, itemserialno, purchasedate, itemlocation, "
                              "ownername, itemcost FROM itemfile ORDER BY itemname_key, itemlocation_key, pos");
    std::string out;
    const std::string rule = "    " + std::string(71, '-') + "\r\n\r";
    while (sqlite3_step(s) == SQLITE_ROW) {
        out += "    ";
        appendPadded(out, sqlite3_column_text(s, 0), 25);
        out += "   ";
        appendPadded(out, sqlite3_column_text(s, 1), 25);
        out += "\n\r               ";
        appendPadded(out, sqlite3_column_text(s, 2), 20);
        out += "  ";
        appendPadded(out, sqlite3_column_text(s, 3), 20);
        out += "         ";
        appendDate(out, sqlite3_column_int64(s, 4));
        out += "\n\r               ";
        appendPadded(out, sqlite3_column_text(s, 5), 20);
        out += "   ";
        appendPadded(out, sqlite3_column_text(s, 6), 25);
        out += "  ";
        appendCost(out, sqlite3_column_int64(s, 7));
        out += "\n\r";
        out += rule;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Whether every item block of the bare list is in the printout, in order.
void sameLines(const std::string& printout, const std::string& blocks) {
    std::size_t at = 0, from = 0, n = 0;
    while (from < blocks.size()) {
        const std::size_t end = blocks.find("\r\n\r", from) + 3;
        const std::string_view block(blocks.data() + from, end - from);
        const std::size_t found = printout.find(block, at);
        if (found == std::string::npos || found > at + 2000)
            die("the printout lacks item " + std::to_string(n + 1) + ":\n" + std::string(block));
        at = found + block.size();
        from = end;
        ++n;
    }
}

// ---- The sqlite3 command ------------------------------------------------------

// The master list's item blocks as the sqlite3 command makes them.
const char* const kCommandList =
    "SELECT printf('    %-25s   %-25s' || char(10, 13) || '               %-20s  %-20s         %s' || char(10, 13) || "
    "'               %-20s   %-25s  %10s' || char(10, 13) || '    ' || "
    "'-----------------------------------------------------------------------' || char(13, 10, 13), "
    "itemname, itemcategory, itemmodel, itemserialno, "
    "CASE WHEN purchasedate > 0 THEN printf('%2d/%s/%s', "
    "CAST(strftime('%m', date('1800-12-28', purchasedate || ' days')) AS INTEGER), "
    "strftime('%d', date('1800-12-28', purchasedate || ' days')), "
    "substr(strftime('%Y', date('1800-12-28', purchasedate || ' days')), 3)) ELSE '        ' END, "
    "itemlocation, ownername, printf('%,d.%02d', itemcost / 100, itemcost % 100)) "
    "FROM itemfile ORDER BY itemname_key, itemlocation_key, pos;";
// The five files opened and their records counted, in one sqlite3.
const char* const kCommandStart =
    "ATTACH 'LOCATION.DAT' AS l; ATTACH 'ITEMCATS.DAT' AS c; ATTACH 'OWNERS.DAT' AS o; ATTACH 'HOMETEMP.DAT' AS h; "
    "SELECT (SELECT count(*) FROM l.location) + (SELECT count(*) FROM c.itemcats) + "
    "(SELECT count(*) FROM o.owners) + (SELECT count(*) FROM itemfile) + (SELECT count(*) FROM h.hometemp);";

// A process that ran: how long it took from its start to its end, and its
// peak memory (which Linux counts from the memory of the process that
// started it, until its own program replaces that).
struct Ran {
    double seconds;
    double peakMiB;
};

// Runs a program (no shell) with its standard output into a file, and
// stops the benchmark when it fails.
Ran runProgram(std::vector<std::string> args, const char* output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = bench::Clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) die("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) die("wait4");
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die(args[0] + " " + args[1] + " failed");
    return {seconds, double(usage.ru_maxrss) / 1024.0};
}

std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The peak memory of a program, started from a small process of its own
// (this program before it has done anything), so that the benchmark's own
// memory is not counted.
double peakOf(std::vector<std::string> args) {
    args.insert(args.begin(), {self(), "--peak"});
    const std::string out = "peak.txt";
    runProgram(args, out.c_str());
    std::ifstream in(out);
    double mib = -1;
    in >> mib;
    std::filesystem::remove(out);
    return mib;
}

// This program as a child that does one step of the program's side and
// ends: --start (to the main menu), --browse (the start, then the item
// browse opened), or --library (the five files opened and summed with
// bare SQLite).
int child(const std::string& what) {
    if (what == "--library") {
        std::int64_t total = bareStart();
        sqlite3* db = bareConnect("ITEMFILE.DAT");
        total += bareSum(db, kAllSum);
        sqlite3_close(db);
        return total == 0;
    }
    registerProcedures();
    standInDialogs(kFrom, kTo, kCategory);
    freshProgram();
    startToMenu();
    if (what == "--browse") untilItWaits(proc::VIEWALL);
    closeDataFiles();
    return 0;
}

// ---- The table ----------------------------------------------------------------------

struct Row {
    long items;
    std::string what, library, command;  // the measure and its counterparts
    double ours, lib, cmd;               // seconds (or MiB); < 0: no counterpart
    std::string unit, goal;
};
std::vector<Row> rows;

// The median of `runs` runs of each side, taking turns; a side without
// its work gives -1.
struct Sides {
    double ours, lib = -1, cmd = -1;
};
Sides sideBySide(int runs, const std::function<double()>& ours, const std::function<double()>& lib,
                 const std::function<double()>& cmd = nullptr) {
    std::vector<double> a, b, c;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        if (lib) b.push_back(lib());
        if (cmd) c.push_back(cmd());
    }
    return {median(a), lib ? median(b) : -1, cmd ? median(c) : -1};
}
std::function<double()> timed(const std::function<void()>& work) {
    return [work] { return secondsOf(work); };
}

void note(long n, Row r, Sides t) {
    r.items = n;
    r.ours = t.ours;
    r.lib = t.lib;
    r.cmd = t.cmd;
    if (r.unit.empty()) r.unit = "s";
    std::fprintf(stderr, "  %-44s %10.4f %10.4f %10.4f %s\n", r.what.c_str(), r.ours, r.lib, r.cmd, r.unit.c_str());
    rows.push_back(std::move(r));
}

std::string gParts = "start,browse,report,memory";
bool part(const char* name) { return gParts.find(name) != std::string::npos; }

void run(long n) {
    std::fprintf(stderr, "%ld items: filling...\n", n);
    const double fillTime = secondsOf([&] {
        fill(n);
        fillLookups();
    });
    std::fprintf(stderr, "  filled in %.1f s, %ld MiB\n", fillTime,
                 long(std::filesystem::file_size("ITEMFILE.DAT") >> 20));
    const int runs = n >= 1000000 ? 3 : n >= 100000 ? 5 : 9;

    if (part("start")) {
        // A file of the previous version: its first open makes the totals'
        // indexes, once.
        sqlite3* db = bareConnect("ITEMFILE.DAT");
        for (const TotalDef& t : kItemFile.totals) {
            std::string name = t.name;
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            exec(db, "DROP INDEX itemfile_total_" + name);
        }
        sqlite3_close(db);
        note(n, {.what = "first OPEN of a file without the totals' indexes"}, {secondsOf([] {
                 ITEMFILE.OPEN();
                 if (ERRORCODE()) die("OPEN: " + ERROR());
                 ITEMFILE.CLOSE();
             })});

        note(n,
             {.what = "start to the main menu (a process)",
              .library = "open 5 files, count (in process)",
              .command = "open 5 files, count",
              .goal = "<= 2 x sqlite3 at 1M; 1M <= 1.5 x 1k"},
             sideBySide(
                 runs,
                 [] {
                     return runProgram({self(), "--start"}).seconds;
                 },
                 timed([] { bareStart(); }),
                 [] {
                     return runProgram({"sqlite3", "ITEMFILE.DAT", kCommandStart}).seconds;
                 }));
        note(n, {.what = "  the same in this process"},
             sideBySide(runs, timed([] {
                            freshProgram();
                            startToMenu();
                            closeDataFiles();
                        }),
                        nullptr));
    }

    // The browses, each from the main menu.
    for (const ProcedureName browse : {proc::VIEWALL, proc::ITEMCATS}) {
        if (!part("browse")) break;
        const bool all = browse == proc::VIEWALL;
        const std::string& sql = all ? kAllSum : kCategorySum;
        std::vector<double> ours, sums, bares;
        std::int64_t want = 0;
        for (int i = 0; i < runs; ++i) {
            freshProgram();
            startToMenu();
            ours.push_back(secondsOf([&] { untilItWaits(browse); }));
            // The total alone, as the pass asks the file for it.
            Money total;
            HIF.ITEMCATEGORY = kCategory;
            Sum request{.of = &HIF.ITEMCOST, .over = &HIF.PURCHASEDATE, .from = kFrom, .to = kTo};
            if (!all) request.group = &HIF.CATEGORYORDR;
            sums.push_back(secondsOf([&] { total = ITEMFILE.SUM(request); }));
            const std::string shown = shownTotal();
            closeDataFiles();
            sqlite3* bare = bareConnect("ITEMFILE.DAT");
            bares.push_back(secondsOf([&] { want = bareSum(bare, sql); }));
            sqlite3_close(bare);
            if (total.cents != want) die(std::string(browse.view()) + ": the total differs from SQLite's");
            const std::string expected = formatMoney(Picture::parse("@N10.2"), Money(want));
            if (shown != expected)
                die(std::string(browse.view()) + " shows " + shown + " where the total is " + expected);
        }
        note(n,
             {.what = std::string(browse.view()) + " opened (totals pass, first page)",
              .library = "SUM ... NOT INDEXED"},
             {median(ours), median(bares)});
        note(n, {.what = "  its totals pass (SUM)", .library = "SUM ... NOT INDEXED", .goal = "<= 0.75"},
             {median(sums), median(bares)});
    }

    // The master list, every item in name order. Each side makes its
    // bytes from nothing: the program and the library into a string, the
    // command into a file.
    if (part("report")) {
        const int reportRuns = n >= 1000000 ? 3 : n >= 100000 ? 5 : 9;
        std::string blocks;
        const Sides t = sideBySide(
            reportRuns,
            [] {
                freshProgram();
                startToMenu();
                hb.printed = std::string();
                const double s = secondsOf([] { call(proc::PRTALLREG); });
                closeDataFiles();
                return s;
            },
            timed([&] { blocks = std::string(), blocks = bareMasterList(); }),
            [] {
                return runProgram({"sqlite3", "-list", "-newline", "", "ITEMFILE.DAT", kCommandList}, "list.txt")
                    .seconds;
            });
        sameLines(hb.printed, blocks);
        std::ifstream in("list.txt", std::ios::binary);
        const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (command != blocks) die("the sqlite3 command's lines differ from the library's");
        note(n,
             {.what = "master list to the printer",
              .library = "the same lines (in process)",
              .command = "the same lines",
              .goal = "<= 1.5 x sqlite3 at 100k, 1M"},
             t);
        hb.printed = std::string();
        std::filesystem::remove("list.txt");
    }

    if (part("memory")) {
        note(n,
             {.what = "peak memory: start, the item browse opened",
              .library = "5 files opened, a SUM",
              .command = "5 files opened, counted, a SUM",
              .unit = "MiB",
              .goal = "1M <= 1.5 x 1k"},
             {peakOf({self(), "--browse"}), peakOf({self(), "--library"}),
              peakOf({"sqlite3", "ITEMFILE.DAT",
                      std::string(kCommandStart) +
                          " SELECT sum(itemcost) FROM itemfile NOT INDEXED WHERE purchasedate "
                          "BETWEEN " +
                          std::to_string(kFrom) + " AND " + std::to_string(kTo) + ";"})});
    }
}

std::string shown(double v, const std::string& unit) {
    if (unit != "MiB") return shownTime(v);
    char b[32];
    std::snprintf(b, sizeof b, "%.1f MiB", v);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--peak") {
        std::printf("%.2f\n", runProgram(std::vector<std::string>(argv + 2, argv + argc)).peakMiB);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]).rfind("--", 0) == 0) return child(argv[1]);
    const long largest = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (argc > 2) gParts = argv[2];
    registerProcedures();
    standInDialogs(kFrom, kTo, kCategory);
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-bench-XXXXXX";
    if (!::mkdtemp(base.data())) die("mkdtemp");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(base);
    std::vector<long> sizes;
    for (long n : {1000L, 100000L, 1000000L})
        if (n <= largest) sizes.push_back(n);
    for (long n : sizes) {
        run(n);
        resetDataFiles();
        for (const char* f : kFiles) std::filesystem::remove(f);
    }
    rt().attach(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(base);

    std::printf(
        "| items | measure | DOMUSTAK | SQLite in this process | ratio | the sqlite3 command | ratio | goal |\n"
        "|---:|---|---:|---|---:|---|---:|---|\n");
    std::map<std::string, std::map<long, double>> ours;
    for (const Row& r : rows) {
        auto side = [&](double v, const std::string& what) {
            if (v < 0) return std::string("- | -");
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2f", r.ours / v);
            return shown(v, r.unit) + " " + what + " | " + ratio;
        };
        std::printf("| %ld | %s | %s | %s | %s | %s |\n", r.items, r.what.c_str(), shown(r.ours, r.unit).c_str(),
                    side(r.lib, r.library).c_str(), side(r.cmd, r.command).c_str(), r.goal.c_str());
        ours[r.what][r.items] = r.ours;
    }
    // The goals that compare sizes: the largest against 1,000 items.
    const long top = sizes.back();
    if (top > 1000) {
        std::printf("\n| measure | at %ld items over at 1000 | goal |\n|---|---:|---:|\n", top);
        for (const char* what : {"start to the main menu (a process)", "peak memory: start, the item browse opened"})
            if (ours.count(what)) std::printf("| %s | %.2f | 1.5 |\n", what, ours[what][top] / ours[what][1000]);
    }
    return 0;
}
