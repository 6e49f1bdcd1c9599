// SPDX-License-Identifier: MIT
// What the benchmarks share: timing, bare SQLite calls that stop the
// benchmark when they fail, and ITEMFILE.DAT filled with n items as the
// service would have written them.
#pragma once

#include <errno.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/files.h"

namespace dk::bench {

using Clock = std::chrono::steady_clock;

// Times work, formats the results and builds the data files that the timings run on. fill() comes
// first and writes ITEMFILE.DAT through a raw SQLite connection; createOtherFiles() adds the
// remaining files, and openDataFiles() then needs all of them to exist. The SQLite helpers pass
// their result codes to check(), which ends the process through die() on an error, so callers have
// no failures to handle. File names are relative, so the current folder decides where the data
// lands.
inline double secondsOf(const std::function<void()>& work) {
    auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The shorter of two runs of work, each after before (which is not timed).
inline double bestOfTwo(const std::function<void()>& before, const std::function<void()>& work) {
    // Starts above any real timing, so the first run always replaces it.
    double t = 1e300;
    for (int i = 0; i < 2; ++i) {
        before();
        t = std::min(t, secondsOf(work));
    }
    return t;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // v must not be empty. With an even count this is the upper of the two middle values: index 2
    // of 4. The vector is a copy, so the caller's order stays as it was.
    return v[v.size() / 2];
}

// Seconds as a table shows them: "0.51 s", "18.50 ms", "7.3 us"; "-" for
// a side that was not run (below 0).
inline std::string shownTime(double seconds) {
    char b[32];
    if (seconds < 0) return "-";
    if (seconds >= 0.1)
        std::snprintf(b, sizeof b, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(b, sizeof b, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(b, sizeof b, "%.1f us", seconds * 1e6);
    return b;
}

// std::exit does not unwind the stack, so destructors of the callers' locals do not run, nor does
// any cleanup that stands later in main.
[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

inline void check(int rc, sqlite3* db, const char* what) {
    // SQLITE_ROW and SQLITE_DONE are the normal answers of sqlite3_step, so one check serves steps
    // as well as opens, prepares and binds.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) die(std::string(what) + ": " + sqlite3_errmsg(db));
}

inline void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// The caller owns the statement and must finalize it before closing db.
inline sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
    return s;
}

// Cuts or pads to exactly width bytes and folds only ASCII letters: "Den" at width 5 becomes "DEN"
// and two blanks.
inline std::string padFold(const std::string& s, std::size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

inline const char* const kRoomNames[] = {"Kitchen",   "Den",       "Attic", "Garage",
                                         "Bedroom 1", "Bedroom 2", "Hall",  "Cellar"};
inline const char* const kOwnerNames[] = {"Alice", "Bob", "Carol", "Dave", "Eve"};
inline const char* const kCategoryNames[] = {"Electronics", "Furniture",   "Tools", "Books",
                                             "Jewelry",     "Kitchenware", "Art"};

inline std::string itemName(std::mt19937& r) {
    static const char* const words[] = {"lamp", "Chair", "TV", "table", "Drill", "ring", "Vase", "clock", "Sofa"};
    return std::string(words[r() % 9]) + " " + std::to_string(r() % 1000000);
}

// Fills ITEMFILE.DAT with n items in one bulk transaction (exactly as the
// service would have written them), keys made afterwards.
inline void fill(long n) {
    ITEMFILE.CREATE();
    if (ERRORCODE()) die("CREATE: " + ERROR());
    // Closed before the raw connection opens the same file, which by now has its tables and
    // indexes.
    ITEMFILE.CLOSE();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2("ITEMFILE.DAT", &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    exec(db, "PRAGMA journal_mode = DELETE");
    // No waiting for the disk: a power cut could damage the file, which matters little for data
    // that can be made again.
    exec(db, "PRAGMA synchronous = OFF");
    exec(db, "BEGIN");
    std::vector<std::string> schema = KeyedFile::schemaSql(kItemFile);
    // Dropping the indexes spares updating them at each insert; they are built once, over all the
    // rows, further down. The name lies between "INDEX " and " ON ": in "CREATE INDEX byname ON
    // itemfile" those stand at 7 and 19, so it starts at 13 and has 19 - 7 - 6 = 6 characters.
    for (const std::string& sql : schema)
        if (sql.rfind("CREATE INDEX", 0) == 0 || sql.rfind("CREATE UNIQUE INDEX", 0) == 0)
            exec(db, "DROP INDEX " + sql.substr(sql.find("INDEX ") + 6, sql.find(" ON ") - sql.find("INDEX ") - 6));
    sqlite3_stmt* ins =
        prepare(db,
                "INSERT INTO itemfile (pos, itemname, itemmodel, itemcolor, itemserialno, itemcategory, "
                "purchasedate, itemcost, ownername, itemlocation, rin, itemname_key, itemcategory_key, "
                "ownername_key, itemlocation_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                "?12, ?13, ?14, ?15)");
    sqlite3_stmt* memo = prepare(db, "INSERT INTO memo (pos, notes) VALUES (?1, ?2)");
    // The fixed seed gives each run the same sequence of random numbers, which keeps timings
    // comparable.
    std::mt19937 r(1);
    for (long i = 1; i <= n; ++i) {
        std::string name = itemName(r), cat = kCategoryNames[r() % 7], owner = kOwnerNames[r() % 5],
                    room = kRoomNames[r() % 8];
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; many arguments are temporaries
        // that are gone before the step.
        auto text = [&](int k, const std::string& s) { sqlite3_bind_text(ins, k, s.c_str(), -1, SQLITE_TRANSIENT); };
        auto blob = [&](int k, const std::string& s) {
            sqlite3_bind_blob(ins, k, s.data(), int(s.size()), SQLITE_TRANSIENT);
        };
        sqlite3_bind_int64(ins, 1, i);
        text(2, name);
        text(3, "Model " + std::to_string(r() % 100));
        text(4, "Grey");
        text(5, "SN" + std::to_string(r()));
        text(6, cat);
        // About one item in eight gets 0 as its date, the others a value from 60000 to 79999.
        sqlite3_bind_int64(ins, 7, (r() % 8) ? std::int64_t(60000 + r() % 20000) : 0);
        sqlite3_bind_int64(ins, 8, std::int64_t(r() % 10000000));
        text(9, owner);
        text(10, room);
        sqlite3_bind_int64(ins, 11, i);
        // The key columns hold the padded, upper-case form of the texts bound above, 25 bytes wide
        // except for the location's 20.
        blob(12, padFold(name, 25));
        blob(13, padFold(cat, 25));
        blob(14, padFold(owner, 25));
        blob(15, padFold(room, 20));
        check(sqlite3_step(ins), db, "insert");
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but each round binds all fifteen anew.
        sqlite3_reset(ins);
        // Every third item gets a note, under the item's own pos: with n = 10, items 3, 6 and 9.
        if (i % 3 == 0) {
            sqlite3_bind_int64(memo, 1, i);
            std::string note = "Bought at the fair; receipt in the blue folder " + std::to_string(i);
            sqlite3_bind_text(memo, 2, note.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(memo), db, "memo");
            sqlite3_reset(memo);
        }
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(memo);
    // Runs the schema's index statements again, still inside the transaction, so the commit covers
    // rows and indexes together.
    for (const std::string& sql : schema)
        if (sql.find("INDEX") != std::string::npos) exec(db, sql);
    exec(db, "COMMIT");
    // SQLite cannot switch to or from WAL inside a transaction, so this follows the COMMIT. The
    // mode is stored in the file and holds for later connections.
    exec(db, "PRAGMA journal_mode = WAL");
    sqlite3_close(db);
}

// Makes the data files other than ITEMFILE.DAT (which fill() made), empty
// and closed.
inline void createOtherFiles() {
    for (KeyedFile* f : dataFiles())
        if (f != &ITEMFILE) {
            f->CREATE();
            if (ERRORCODE()) die(f->NAME() + ": " + ERROR());
            f->CLOSE();
        }
}

// Opens the five data files, as the program does at its start.
inline void openDataFiles() {
    for (KeyedFile* f : dataFiles()) {
        f->OPEN();
        if (ERRORCODE()) die(f->NAME() + ": " + ERROR());
    }
}

}  // namespace dk::bench
