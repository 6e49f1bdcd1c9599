// SPDX-License-Identifier: MIT
// How long a key takes in the item browses: from the moment the program
// takes the key to the moment it has redrawn the bar and asks for the next
// one, in VIEWALL (which has the name locator) against the category
// browse ITEMCATS (which has none), with SQLite reading the same rows
// through the same index in this process beside them:
//
//   Down      at the page's end: the list scrolls by one row
//   PgDn      the next page
//   a letter  typed on VIEWALL's list: the locator waits for a pause in
//             the typing (half a second) and then searches, once
//
// The keys come one at a time, each only when the program asks for one,
// as from a user who presses them slowly; while the program waits for a
// key with a time limit and none comes, the time really passes, as it
// does on a terminal. The program runs on the headless backend; the date
// and category dialogs are stand-ins that leave the whole range and one
// category. Run by hand:
//
//   build/bench/browse_keys_bench [largest]
//
// largest (100000 by default) is the largest size run, of 1,000 and
// 100,000 items. It works in a scratch directory under $TMPDIR (or /tmp)
// and removes it. Times are medians over the keys of a run.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

using namespace dk;
using namespace dk::bench;

namespace {

constexpr Day kFrom = 60000, kTo = 79999;  // every dated item
constexpr const char* kCategory = "Tools";
constexpr int kKeys = 15;  // keys timed per row

// The headless backend with a keyboard that answers in real time: a key
// of the script is given only when the program asks to take one, and a
// wait with a time limit that finds no key lasts that long. It notes when
// each key was taken and when the program asked for the next.
class SlowKeyboard : public HeadlessBackend {
public:
    std::vector<KeyCode> script;
    std::vector<bench::Clock::time_point> asked;

    KeyCode nextKey(int timeoutMs, Take take) override {
        if (take == Take::No) {
            const KeyCode waiting = HeadlessBackend::nextKey(0, Take::No);
            if (waiting != key::None || timeoutMs <= 0) return waiting;
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return HeadlessBackend::nextKey(timeoutMs, Take::No);
        }
        if (timeoutMs < 0 && keysLeft() == 0) {
            asked.push_back(bench::Clock::now());
            if (next_ < script.size()) key(script[next_++]);
        }
        return HeadlessBackend::nextKey(timeoutMs, take);
    }

    void start(std::vector<KeyCode> keys) {
        script = std::move(keys);
        next_ = 0;
        asked.clear();
    }

private:
    std::size_t next_ = 0;
};

SlowKeyboard kb;

// The lookup files and the date file, empty: the browses only open them.
void emptyOtherFiles() {
    for (KeyedFile* f : {&ITEMCATS, &LOCATION, &OWNERS, &HOMETEMP}) {
        f->CREATE();
        if (ERRORCODE()) die(f->NAME() + ": " + ERROR());
        f->CLOSE();
    }
}

// The times of the last `count` keys of the script, from the ask that
// took each to the ask after it, in seconds.
double keyTimes(std::size_t count) {
    std::vector<double> t;
    const std::vector<bench::Clock::time_point>& a = kb.asked;
    if (a.size() < count + 1) die("the browse asked for fewer keys than it was given");
    for (std::size_t i = a.size() - count - 1; i + 1 < a.size(); ++i)
        t.push_back(std::chrono::duration<double>(a[i + 1] - a[i]).count());
    return median(t);
}

// The item name on the list's first row (display row 9 in VIEWALL, 7 in
// ITEMCATS: both are read, as one text).
std::string firstRow() {
    std::string s;
    for (int row : {7, 9})
        for (int col = 5; col < 30; ++col) s += char(kb.screen()[std::size_t((row - 1) * kCols + col - 1)].ch);
    return s;
}

// The browse opened from the main menu, the leading keys given, then
// kKeys of `timed`; the median time of those.
double browseKeys(ProcedureName browse, const std::vector<KeyCode>& leading, KeyCode timed) {
    kb.printed.clear();
    rt().attach(&kb, &kb);
    resetProgramState();
    kb.start({});
    startToMenu();
    std::vector<KeyCode> keys = leading;
    keys.insert(keys.end(), kKeys, timed);
    kb.start(keys);
    std::string before;
    kb.onRead = [&](int read) {
        if (read == int(leading.size())) before = firstRow();
    };
    untilItWaits(browse);
    kb.onRead = nullptr;
    // A typed letter may find the item the list already starts with.
    if (firstRow() == before && timed != 'm') die(std::string(browse.view()) + ": the keys did not move the list");
    closeDataFiles();
    return keyTimes(kKeys);
}

// ---- SQLite in this process ---------------------------------------------------------

// Reads, through the name order's index, the `rows` items in the range
// that follow the one at a key position, kKeys times from the start of
// the order, each read starting after the last one found; the median
// time of a read.
double bareReads(int rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2("ITEMFILE.DAT", &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    const std::string order = "(itemname_key, itemlocation_key, pos)";
    const std::string sql =
        "SELECT pos, itemname, itemmodel, itemlocation, itemcost, itemname_key, itemlocation_key FROM itemfile "
        "INDEXED BY itemfile_nameorder WHERE " +
        order + " > (?1, ?2, ?3) AND purchasedate BETWEEN " + std::to_string(kFrom) + " AND " + std::to_string(kTo) +
        " ORDER BY itemname_key, itemlocation_key, pos LIMIT ?4";
    sqlite3_stmt* s = prepare(db, sql);
    std::string name, location;
    std::int64_t pos = 0;
    std::vector<double> t;
    for (int k = 0; k < kKeys; ++k) {
        t.push_back(secondsOf([&] {
            sqlite3_reset(s);
            sqlite3_bind_blob(s, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(s, 2, location.data(), int(location.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 3, pos);
            sqlite3_bind_int(s, 4, rows);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                pos = sqlite3_column_int64(s, 0);
                name.assign(static_cast<const char*>(sqlite3_column_blob(s, 5)),
                            std::size_t(sqlite3_column_bytes(s, 5)));
                location.assign(static_cast<const char*>(sqlite3_column_blob(s, 6)),
                                std::size_t(sqlite3_column_bytes(s, 6)));
            }
            check(rc, db, sql.c_str());
        }));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return median(t);
}

struct Row {
    long items;
    std::string key;
    double viewAll, category, bare;
};

}  // namespace

int main(int argc, char** argv) {
    const long largest = argc > 1 ? std::atol(argv[1]) : 100000;
    registerProcedures();
    standInDialogs(kFrom, kTo, kCategory);
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-keys-bench-XXXXXX";
    if (!::mkdtemp(base.data())) die("mkdtemp");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(base);

    std::vector<Row> rows;
    for (long n : {1000L, 100000L}) {
        if (n > largest) break;
        std::fprintf(stderr, "%ld items: filling...\n", n);
        fill(n);
        emptyOtherFiles();
        // End puts the bar on the page's last row, where each Down scrolls.
        const Row down{n, "Down at the page's end", browseKeys(proc::VIEWALL, {key::End}, key::Down),
                       browseKeys(proc::ITEMCATS, {key::End}, key::Down), bareReads(1)};
        const Row pgDn{n, "PgDn", browseKeys(proc::VIEWALL, {}, key::PgDn), browseKeys(proc::ITEMCATS, {}, key::PgDn),
                       bareReads(10)};
        // Each letter is searched on its own: the next one comes only
        // after the pause.
        const Row letter{n, "a letter typed (the pause, then the search)", browseKeys(proc::VIEWALL, {}, 'm'), -1,
                         bareReads(10)};
        for (const Row& r : {down, pgDn, letter}) {
            std::fprintf(stderr, "  %-44s %s %s %s\n", r.key.c_str(), shownTime(r.viewAll).c_str(),
                         shownTime(r.category).c_str(), shownTime(r.bare).c_str());
            rows.push_back(r);
        }
        resetDataFiles();
        for (const char* f : {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"})
            std::filesystem::remove(f);
    }
    rt().attach(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(base);

    std::printf(
        "| items | key | VIEWALL | ITEMCATS (no locator) | VIEWALL / ITEMCATS | SQLite: the rows by the index | "
        "VIEWALL / SQLite |\n|---:|---|---:|---:|---:|---:|---:|\n");
    for (const Row& r : rows) {
        char ratio[32] = "-";
        if (r.category > 0) std::snprintf(ratio, sizeof ratio, "%.2f", r.viewAll / r.category);
        std::printf("| %ld | %s | %s | %s | %s | %s | %.1f |\n", r.items, r.key.c_str(), shownTime(r.viewAll).c_str(),
                    shownTime(r.category).c_str(), ratio, shownTime(r.bare).c_str(), r.viewAll / r.bare);
    }
    return 0;
}
