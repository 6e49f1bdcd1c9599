// SPDX-License-Identifier: MIT
// The keyed-file service against bare SQLite on the same ITEMFILE.DAT, at
// 1,000, 100,000 and 1,000,000 items. Run by hand:
//
//   build/keyedfile_bench [largest]      (largest defaults to 1000000)
//
// It works in a scratch directory under $TMPDIR (or /tmp) and removes it.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/files.h"

using namespace dk;
using namespace dk::bench;

namespace {

// A bare connection set up as the service sets its own.
sqlite3* bareOpen() {
    // Without SQLITE_OPEN_CREATE a missing ITEMFILE.DAT is an error here, not a new empty database
    // that would then be timed.
    sqlite3* db = nullptr;
    check(sqlite3_open_v2("ITEMFILE.DAT", &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    // Set before the first access in WAL mode, this keeps the WAL index in private memory instead
    // of a shared file. The lock then lasts until the connection closes, so the service and a bare
    // connection must take turns on the file.
    exec(db, "PRAGMA locking_mode = EXCLUSIVE");
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = FULL");
    // Makes SQLite read the schema now, so that cost falls inside the open and not on the first
    // statement prepared later.
    exec(db, "SELECT count(*) FROM sqlite_master");
    return db;
}

// The aliases t and m are those of kFrom, so the two strings must be used together. An item with
// no memo row yields empty notes instead of NULL.
const std::string kColumns =
    "t.pos, t.itemname, t.itemmodel, t.itemcolor, t.itemserialno, t.itemcategory, t.purchasedate, t.itemcost, "
    "t.ownername, t.itemlocation, t.rin, coalesce(m.notes, '')";
const std::string kFrom = " FROM itemfile t LEFT JOIN memo m ON m.pos = t.pos";

// Reads every column of the row, as loading a record buffer would.
std::size_t touch(sqlite3_stmt* s) {
    // The text call has to come before the byte count: it converts numbers to text, and the count
    // is then the length of that text.
    std::size_t n = 0;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        sqlite3_column_text(s, c);
        n += std::size_t(sqlite3_column_bytes(s, c));
    }
    return n;
}

struct Row {
    long items;
    std::string what;
    double ours, bare;  // seconds per operation; bare < 0: no counterpart
};
// Filled by report() over all sizes and printed by main() at the end, so standard output carries
// just the finished table while progress goes to stderr.
std::vector<Row> table;

// Takes total seconds for ops operations and stores the time of one: 0.002 s over 1000 operations
// is shown as 2.0 us. A negative bare is kept as -1 and not divided.
void report(long items, const std::string& what, double ours, double bare, long ops) {
    table.push_back({items, what, ours / double(ops), bare < 0 ? -1 : bare / double(ops)});
    std::fprintf(stderr, "  %-34s %12.1f us  %12.1f us\n", what.c_str(), 1e6 * ours / double(ops),
                 bare < 0 ? -1.0 : 1e6 * bare / double(ops));
}

// Expects the scratch directory to be current and n to be above zero, since n is used as a
// modulus. Every section closes its side before the other opens the file.
void run(long n) {
    std::fprintf(stderr, "%ld items: filling...\n", n);
    double fillTime = secondsOf([&] { fill(n); });
    std::fprintf(stderr, "  filled in %.1f s, %ld MiB\n", fillTime,
                 long(std::filesystem::file_size("ITEMFILE.DAT") >> 20));
    // The fixed seed gives the same sequence of names and positions on every run with the same n.
    std::mt19937 r(7);

    // OPEN, with its checks, against opening and setting up a bare connection.
    const int opens = n >= 1000000 ? 3 : 10;
    double ours = secondsOf([&] {
        for (int i = 0; i < opens; ++i) {
            ITEMFILE.OPEN();
            if (ERRORCODE()) die("OPEN: " + ERROR());
            ITEMFILE.CLOSE();
        }
    });
    double bare = secondsOf([&] {
        for (int i = 0; i < opens; ++i) sqlite3_close(bareOpen());
    });
    report(n, "OPEN (schema and key checks)", ours, bare, opens);
    // What the damage checks would cost, for the choice of check at open.
    {
        sqlite3* db = bareOpen();
        double full = secondsOf([&] { exec(db, "PRAGMA integrity_check(1)"); });
        report(n, "  PRAGMA integrity_check", full, -1, 1);
        double quick = secondsOf([&] { exec(db, "PRAGMA quick_check(1)"); });
        report(n, "  PRAGMA quick_check", quick, -1, 1);
        sqlite3_close(db);
    }

    ITEMFILE.OPEN();
    if (ERRORCODE()) die("OPEN: " + ERROR());
    // A positioned SET and ten NEXTs at random key values.
    std::vector<std::string> names;
    // Drawn ahead of the timing, so both sides look up the same names and generating them costs
    // neither side anything.
    for (int i = 0; i < 1000; ++i) names.push_back(itemName(r));
    ours = secondsOf([&] {
        for (const std::string& name : names) {
            CLEAR(ITEMFILE);
            HIF.ITEMNAME = name;
            ITEMFILE.SET(HIF.NAMEORDER, HIF.NAMEORDER);
            for (int k = 0; k < 10; ++k) ITEMFILE.NEXT();
        }
    });
    ITEMFILE.CLOSE();
    sqlite3* db = bareOpen();
    // The row comparison goes key by key: a greater name matches whatever its location, and an
    // equal name needs a location at or above ?2. Position breaks ties, and LIMIT 10 matches the
    // ten NEXTs.
    sqlite3_stmt* s = prepare(db, "SELECT " + kColumns + kFrom +
                                      " WHERE (t.itemname_key, t.itemlocation_key) >= (?1, ?2) ORDER BY "
                                      "t.itemname_key, t.itemlocation_key, t.pos LIMIT 10");
    bare = secondsOf([&] {
        for (const std::string& name : names) {
            std::string k = padFold(name, 25), blank(20, ' ');
            // Bound as blobs like the stored keys in the INSERT below. SQLite sorts all text
            // before any blob, so a text value here would not compare byte by byte with them.
            sqlite3_bind_blob(s, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(s, 2, blank.data(), int(blank.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) touch(s);
            // A stepped statement must be reset before it can be bound again; otherwise the next
            // bind fails.
            sqlite3_reset(s);
        }
    });
    sqlite3_finalize(s);
    report(n, "SET(key,key) + 10 NEXT", ours, bare, long(names.size()));

    // GET by pointer.
    std::vector<long> pointers;
    // The remainder plus one lies in 1..n: with n = 1000, a draw of 2500 gives 501. Both sides
    // read this same list.
    for (int i = 0; i < 10000; ++i) pointers.push_back(long(r() % std::uint64_t(n)) + 1);
    // The bare side goes first here because its connection is still open from the previous
    // section.
    s = prepare(db, "SELECT " + kColumns + kFrom + " WHERE t.pos = ?1");
    bare = secondsOf([&] {
        for (long p : pointers) {
            sqlite3_bind_int64(s, 1, p);
            if (sqlite3_step(s) == SQLITE_ROW) touch(s);
            sqlite3_reset(s);
        }
    });
    sqlite3_finalize(s);
    sqlite3_close(db);
    ITEMFILE.OPEN();
    ours = secondsOf([&] {
        for (long p : pointers) ITEMFILE.GET(p);
    });
    report(n, "GET(file, pointer)", ours, bare, long(pointers.size()));

    ITEMFILE.CLOSE();

    // ADD and PUT, each its own transaction with synchronous FULL. Each side
    // runs twice, taking turns, on a fresh connection; the better run counts
    // (the WAL checkpoints fall where they fall).
    const int writes = 200;
    // Starting values larger than any real timing, so the first turn always replaces them.
    double addOurs = 1e9, putOurs = 1e9, addBare = 1e9, putBare = 1e9;
    // Shared by both sides and both turns, and raised before each use, so the added items get n +
    // 1, n + 2 and so on without repeats.
    std::int32_t rin = std::int32_t(n);
    for (int turn = 0; turn < 2; ++turn) {
        ITEMFILE.OPEN();
        if (ERRORCODE()) die("OPEN: " + ERROR());
        addOurs = std::min(addOurs, secondsOf([&] {
                               for (int i = 0; i < writes; ++i) {
                                   CLEAR(ITEMFILE);
                                   HIF.ITEMNAME = itemName(r);
                                   HIF.ITEMLOCATION = kRoomNames[i % 8];
                                   HIF.RIN = ++rin;
                                   HIF.NOTES = "added";
                                   ITEMFILE.ADD();
                                   if (ERRORCODE()) die("ADD: " + ERROR());
                               }
                           }));
        putOurs = std::min(putOurs, secondsOf([&] {
                               for (int i = 0; i < writes; ++i) {
                                   // The record is read before it is changed and written back, so
                                   // this timing includes a GET. The bare update below goes
                                   // straight to the position without reading first.
                                   ITEMFILE.GET(long(r() % std::uint64_t(n)) + 1);
                                   HIF.ITEMCOST = Money(std::int64_t(i));
                                   HIF.ITEMNAME = itemName(r);
                                   ITEMFILE.PUT();
                                   if (ERRORCODE()) die("PUT: " + ERROR());
                               }
                           }));
        ITEMFILE.CLOSE();

        db = bareOpen();
        // A NULL pos lets SQLite assign the position, which the memo statement picks up through
        // last_insert_rowid(). ?5 serves twice, as the blank key of both category and owner.
        sqlite3_stmt* ins = prepare(db,
                                    "INSERT INTO itemfile (pos, itemname, itemmodel, itemcolor, itemserialno, "
                                    "itemcategory, purchasedate, itemcost, ownername, itemlocation, rin, itemname_key, "
                                    "itemcategory_key, ownername_key, itemlocation_key) VALUES (NULL, ?1, '', '', '', "
                                    "'', 0, 0, '', ?2, ?3, ?4, ?5, ?5, ?6)");
        sqlite3_stmt* memo = prepare(db, "INSERT INTO memo (pos, notes) VALUES (last_insert_rowid(), 'added')");
        addBare = std::min(addBare, secondsOf([&] {
                               for (int i = 0; i < writes; ++i) {
                                   std::string name = itemName(r), room = kRoomNames[i % 8];
                                   std::string nk = padFold(name, 25), blank(25, ' '), rk = padFold(room, 20);
                                   // Takes the write lock at the start and puts the item and its
                                   // memo in one transaction, so each added item costs a single
                                   // commit.
                                   exec(db, "BEGIN IMMEDIATE");
                                   sqlite3_bind_text(ins, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                                   sqlite3_bind_text(ins, 2, room.c_str(), -1, SQLITE_TRANSIENT);
                                   sqlite3_bind_int64(ins, 3, ++rin);
                                   sqlite3_bind_blob(ins, 4, nk.data(), int(nk.size()), SQLITE_TRANSIENT);
                                   sqlite3_bind_blob(ins, 5, blank.data(), int(blank.size()), SQLITE_TRANSIENT);
                                   sqlite3_bind_blob(ins, 6, rk.data(), int(rk.size()), SQLITE_TRANSIENT);
                                   check(sqlite3_step(ins), db, "insert");
                                   sqlite3_reset(ins);
                                   // Must follow the item's insert directly: another insert on
                                   // this connection in between would change last_insert_rowid()
                                   // and attach the notes to the wrong row.
                                   check(sqlite3_step(memo), db, "memo");
                                   sqlite3_reset(memo);
                                   exec(db, "COMMIT");
                               }
                           }));
        sqlite3_finalize(ins);
        sqlite3_finalize(memo);
        // The name and its folded key change together; otherwise the item would keep its old place
        // in name order.
        sqlite3_stmt* upd =
            prepare(db, "UPDATE itemfile SET itemcost = ?2, itemname = ?3, itemname_key = ?4 WHERE pos = ?1");
        putBare = std::min(putBare, secondsOf([&] {
                               for (int i = 0; i < writes; ++i) {
                                   std::string name = itemName(r), nk = padFold(name, 25);
                                   exec(db, "BEGIN IMMEDIATE");
                                   sqlite3_bind_int64(upd, 1, long(r() % std::uint64_t(n)) + 1);
                                   sqlite3_bind_int64(upd, 2, i);
                                   sqlite3_bind_text(upd, 3, name.c_str(), -1, SQLITE_TRANSIENT);
                                   sqlite3_bind_blob(upd, 4, nk.data(), int(nk.size()), SQLITE_TRANSIENT);
                                   check(sqlite3_step(upd), db, "update");
                                   sqlite3_reset(upd);
                                   exec(db, "COMMIT");
                               }
                           }));
        sqlite3_finalize(upd);
        // The second turn leaves its connection open for the full pass below, which closes it when
        // done.
        if (turn == 0) sqlite3_close(db);
    }
    report(n, "ADD", addOurs, addBare, writes);
    report(n, "PUT", putOurs, putBare, writes);

    // A full pass in record order.
    s = prepare(db, "SELECT " + kColumns + kFrom + " ORDER BY t.pos");
    long bareRows = 0;
    bare = secondsOf([&] {
        while (sqlite3_step(s) == SQLITE_ROW) {
            touch(s);
            ++bareRows;
        }
    });
    sqlite3_finalize(s);
    sqlite3_close(db);
    ITEMFILE.OPEN();
    long rows = 0;
    ours = secondsOf([&] {
        ITEMFILE.SET();
        // Any error code ends the loop, a failure as well as the end of the file; the row count
        // comparison below catches a pass that stopped early.
        for (ITEMFILE.NEXT(); ERRORCODE() == 0; ITEMFILE.NEXT()) ++rows;
    });
    if (rows != bareRows) die("the passes read " + std::to_string(rows) + " and " + std::to_string(bareRows));
    // One operation, so the table shows the time of the whole pass and not of one row.
    report(n, "full pass, record order (whole)", ours, bare, 1);
    ITEMFILE.CLOSE();
}

}  // namespace

int main(int argc, char** argv) {
    // An upper limit, not a size to run: 50000 runs just the 1,000 item case.
    long largest = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/domustak-bench-XXXXXX";
    // mkdtemp replaces the six X characters in place, so base then holds the real directory name.
    if (!::mkdtemp(base.data())) die("mkdtemp");
    const std::filesystem::path old = std::filesystem::current_path();
    // The data file is named without a path throughout, so the current directory decides where it
    // is created.
    std::filesystem::current_path(base);
    for (long n : {1000L, 100000L, 1000000L}) {
        if (n > largest) break;
        run(n);
        resetDataFiles();
        std::filesystem::remove("ITEMFILE.DAT");
    }
    // Leave the scratch directory before it is deleted, so the process does not stand in a removed
    // directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(base);

    std::printf("| items | operation | DOMUSTAK | bare SQLite | ratio |\n|---:|---|---:|---:|---:|\n");
    for (const Row& row : table) {
        char ratio[32] = "-";
        // Above 1 the service is the slower side. From 10 up the decimals are dropped: 12.34
        // prints as 12, 3.456 as 3.46. Rows without a counterpart keep the dash.
        if (row.bare > 0)
            std::snprintf(ratio, sizeof ratio, row.ours / row.bare >= 10 ? "%.0f" : "%.2f", row.ours / row.bare);
        std::printf("| %ld | %s | %s | %s | %s |\n", row.items, row.what.c_str(), shownTime(row.ours).c_str(),
                    shownTime(row.bare).c_str(), ratio);
    }
    return 0;
}
