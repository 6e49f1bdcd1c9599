// SPDX-License-Identifier: MIT
#include "faultsweep.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "base/fileerrors.h"

namespace dk::faultvfs {

namespace fs = std::filesystem;

namespace {

// No path of the program comes near this many calls of one kind.
constexpr long kMostPoints = 20000;

// The files of the folder, by name.
using Folder = std::map<std::string, std::string>;

// Takes in the bytes of each regular file in the current folder; subfolders are skipped, so
// restore() could not bring one back. The files must be closed first, or bytes still held by an
// open connection would be missing.
Folder snapshot() {
    Folder out;
    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

// Empties the folder before it writes, so a journal or scratch file of the last run cannot reach
// the next. An empty map just empties the folder. No connection may be open here: it would go on
// with a file that is no longer in the folder.
void restore(const Folder& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const auto& [name, bytes] : folder) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
}

void closeAll(const WritePath& path) {
    for (KeyedFile* f : path.files) f->CLOSE();
}

// One value as the content shows it, with its type.
std::string valueText(sqlite3_stmt* s, int col) {
    // The type is asked before the value is fetched, since fetching may convert it. It also keeps
    // apart values that print alike: the number 1 gives 1, the text gives '1'.
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(s, col));
    case SQLITE_NULL: return "NULL";
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        // The length comes from SQLite, not from a closing zero, so a text with a zero byte inside
        // is compared whole.
        return "'" + std::string(p, std::size_t(sqlite3_column_bytes(s, col))) + "'";
    }
    // Blobs and floating point numbers both end here. SQLite hands a number over as the bytes of
    // its text, so 1.5 shows as x'312E35'.
    default: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, col));
        std::string hex = "x'";
        for (int i = 0; i < sqlite3_column_bytes(s, col); ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", p[i]);
            hex += two;
        }
        return hex + "'";
    }
    }
}

// Every row of a query, one line each; false (with SQLite's words in
// out) when it fails.
bool rowsOf(sqlite3* db, const std::string& sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves the statement null, so there is nothing to finalize on this way out.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        out += "cannot read: " + std::string(sqlite3_errmsg(db)) + "\n";
        return false;
    }
    int rc;
    // Rows are added to what out already holds, so a caller can gather several queries in one
    // text. A row of 1 and the text a becomes 1|'a' and a line end.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) out += (i ? "|" : "") + valueText(s, i);
        out += "\n";
    }
    sqlite3_finalize(s);
    // Any end but SQLITE_DONE is a failure. The rows read before it stay in out, with the error
    // after them.
    if (rc == SQLITE_DONE) return true;
    out += "cannot read: " + std::string(sqlite3_errmsg(db)) + "\n";
    return false;
}

// A plain connection to a closed data file.
struct Raw {
    explicit Raw(const std::string& name) {
        // Without SQLITE_OPEN_CREATE a missing file is an error and is not made. The connection
        // uses the default file system, so after install() its calls pass through the shim too.
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // A failed open mostly still gives a connection, which holds the message and has to be
            // closed. The words are copied first because they go with it.
            why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
        }
    }
    // Closing null does nothing, so this also holds after a failed open.
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    sqlite3* db = nullptr;
    std::string why;
};

}  // namespace

const std::vector<Kind>& kinds() {
    // Built at the first call and kept, so the environment is read once for the whole process. The
    // fixed vector also lets sweep() know the last kind by its address.
    static const std::vector<Kind> all = [] {
        std::vector<Kind> k{
            {.name = "read error",
             .call = Call::Read,
             .error = SQLITE_IOERR_READ,
             .lasting = false,
             .code = err::DiskError,
             .passable = true},
            {.name = "write error",
             .call = Call::Write,
             .error = SQLITE_IOERR_WRITE,
             .lasting = false,
             .code = err::DiskError},
            {.name = "disk full", .call = Call::Write, .error = SQLITE_FULL, .lasting = true, .code = err::DiskFull},
            {.name = "sync error",
             .call = Call::Sync,
             .error = SQLITE_IOERR_FSYNC,
             .lasting = false,
             .code = err::DiskError},
            {.name = "lock error",
             .call = Call::Lock,
             .error = SQLITE_IOERR_LOCK,
             .lasting = false,
             .code = err::DiskError,
             .passable = true},
            {.name = "truncate error",
             .call = Call::Truncate,
             .error = SQLITE_IOERR_TRUNCATE,
             .lasting = false,
             .code = err::DiskError},
        };
        // The long form, by hand: errors that stay, of every kind.
        if (const char* all = std::getenv("DOMUSTAK_FAULTS"); all && std::string(all) == "all") {
            k.push_back({.name = "lasting read error",
                         .call = Call::Read,
                         .error = SQLITE_IOERR_READ,
                         .lasting = true,
                         .code = err::DiskError,
                         .passable = true});
            k.push_back({.name = "lasting write error",
                         .call = Call::Write,
                         .error = SQLITE_IOERR_WRITE,
                         .lasting = true,
                         .code = err::DiskError});
            k.push_back({.name = "lasting sync error",
                         .call = Call::Sync,
                         .error = SQLITE_IOERR_FSYNC,
                         .lasting = true,
                         .code = err::DiskError});
            k.push_back({.name = "lasting lock error",
                         .call = Call::Lock,
                         .error = SQLITE_IOERR_LOCK,
                         .lasting = true,
                         .code = err::DiskError,
                         .passable = true});
            k.push_back({.name = "disk full at a truncation",
                         .call = Call::Truncate,
                         .error = SQLITE_FULL,
                         .lasting = true,
                         .code = err::DiskFull});
        }
        return k;
    }();
    return all;
}

std::string contentOf(sqlite3* db) {
    std::string out;
    // The two header numbers and the schema go first, so a lost index or a changed version shows
    // up even when all rows are the same. The fixed order makes two texts comparable.
    if (!rowsOf(db, "PRAGMA application_id", out) || !rowsOf(db, "PRAGMA user_version", out) ||
        !rowsOf(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", out))
        return out;
    std::string tables;
    if (!rowsOf(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", tables)) return out + tables;
    std::size_t at = 0;
    while (at < tables.size()) {
        // For the list 'items' and 'log', at is 0 and end is 7, so the name is the 5 characters
        // from 1: items. The next round starts at 8. The end is found each time, as rowsOf closes
        // every row with a line end.
        const std::size_t end = tables.find('\n', at);
        // The names came back quoted as text: 'things'.
        const std::string name = tables.substr(at + 1, end - at - 2);
        at = end + 1;
        out += "table " + name + ":\n";
        // Sorting by rowid gives the same text for the same rows however they are reached. When a
        // table cannot be read, the error text closes the content.
        if (!rowsOf(db, "SELECT * FROM \"" + name + "\" ORDER BY rowid", out)) break;
    }
    return out;
}

std::string contentOf(const FileDef& def) {
    // Asked before opening, so that a file not there reads as "absent" and not as one that cannot
    // be opened. A path that makes or removes a file is compared by this word.
    if (!fs::exists(def.diskName)) return "absent\n";
    Raw raw(def.diskName);
    if (!raw.db) return "cannot open: " + raw.why + "\n";
    return contentOf(raw.db);
}

std::string integrityOf(const std::string& diskName) {
    Raw raw(diskName);
    if (!raw.db) return "cannot open: " + raw.why;
    std::string out;
    // The result may be ignored: on a failure out holds the error text, which is not 'ok' and so
    // goes back as a finding.
    rowsOf(raw.db, "PRAGMA integrity_check", out);
    if (out == "'ok'\n") return "ok";
    return out;
}

namespace {

// Closes the path's files and opens each again as the program would:
// each must pass the check at open (or be absent), or, for a path that
// repairs, be repaired by BUILD. Returns what each then holds; nothing
// may be left beside the files.
std::vector<std::string> settle(const WritePath& path, const std::set<std::string>& allowed) {
    // Closing comes first so that the files are judged by what a new connection finds. The fault
    // must be disarmed by now, because the opens, BUILD and the checks go through the shim as
    // well.
    closeAll(path);
    std::vector<std::string> out;
    for (KeyedFile* f : path.files) {
        f->OPEN();
        int code = ERRORCODE();
        // For a path that does not repair, a call for new keys stays an error and is reported
        // below.
        if (code == err::RebuildKeys && path.repairs) {
            f->BUILD();
            code = ERRORCODE();
        }
        if (code != 0 && code != err::FileNotFound)
            ADD_FAILURE() << f->NAME() << " fails to open after the run: " << code << " " << ERROR();
        // Closed again before the checks, which open the file with a connection of their own.
        f->CLOSE();
        if (code == 0) {
            const std::string check = integrityOf(f->NAME());
            EXPECT_EQ(check, "ok") << f->NAME();
        }
        // One entry for each file, failed or absent ones too, so that index i means the same file
        // here, in path.files and in the lists of sweep().
        out.push_back(contentOf(f->def()));
    }
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        if (!allowed.count(e.path().filename().string()))
            ADD_FAILURE() << "left beside the files: " << e.path().filename().string();
    return out;
}

std::string shown(const std::string& s) { return s.empty() ? "(nothing)" : "\"" + s + "\""; }

// Whether the program said one of the things it may say; if not, a
// failure saying what it said instead.
::testing::AssertionResult saidOneOf(const std::string& told, const std::vector<std::string>& may) {
    for (const std::string& m : may)
        if (told == m) return ::testing::AssertionSuccess();
    auto out = ::testing::AssertionFailure() << "the program said " << shown(told) << ", not";
    // The addresses are compared, not the texts, to find the first entry, so a text listed twice
    // still gets its "or".
    for (const std::string& m : may) out << (&m == &may.front() ? " " : " or ") << shown(m);
    return out;
}

}  // namespace

std::vector<long> sweep(const WritePath& path) {
    // The folder is emptied again and again: only a test's own scratch folder.
    if (fs::current_path().filename().string().rfind("domustak-", 0) != 0) {
        ADD_FAILURE() << "the sweep runs in a scratch folder only, not in " << fs::current_path();
        return {};
    }
    // The shim must be the default before makeFiles opens anything, since a connection keeps the
    // file system it was opened with. A fault left armed by an earlier test is taken off before
    // the files are made.
    install();
    disarm();
    closeAll(path);
    restore({});
    path.makeFiles();
    closeAll(path);
    const Folder start = snapshot();
    std::set<std::string> allowed;
    for (const auto& [name, bytes] : start) allowed.insert(name);
    // A file the path itself creates is not in the snapshot, so the names of the path's files are
    // allowed as well.
    for (KeyedFile* f : path.files) allowed.insert(f->NAME());
    const std::size_t n = path.files.size();
    // For a silent path the only answer is "", whatever the code, and path.says is not called.
    auto says = [&](int code) { return path.silent ? std::vector<std::string>{""} : path.says(code); };
    // When set, the old content no longer counts as a good outcome, only what the path gives.
    const bool onlyAfter = path.repairs || path.silent;

    std::vector<std::string> before;
    for (KeyedFile* f : path.files) before.push_back(contentOf(f->def()));

    // Without a fault: what the path gives.
    restore(start);
    path.prepare();
    // Call number 0 fails nothing, but arming sets the counts to zero, so the checks below see the
    // calls of run() and not those of prepare().
    arm({Call::Read, 0, SQLITE_OK});
    const std::string said = path.run();
    disarm();
    EXPECT_TRUE(saidOneOf(said, says(0))) << path.name << " without a fault";
    // Every write path writes and syncs, through the shim.
    EXPECT_GT(calls(Call::Write), 0) << path.name << ": no write came to the shim";
    EXPECT_GT(calls(Call::Sync), 0) << path.name << ": no sync came to the shim";
    const std::vector<std::string> after = settle(path, allowed);
    // Each later run is measured against this one, so without a sound result here the sweep stops.
    // HasFailure looks at the whole test: a failure from before the sweep ends it too.
    if (::testing::Test::HasFailure()) return {};
    bool changes = false;
    for (std::size_t i = 0; i < n; ++i) changes = changes || after[i] != before[i];
    // (A repair may give back what the files showed: only their keys change.)
    EXPECT_TRUE(changes || path.repairs || path.silent) << path.name << " writes nothing";

    std::vector<long> points;
    std::string line = "fault points of " + path.name + ":";
    for (const Kind& kind : kinds()) {
        // Here at is the number of the call to fail, counted from 1, and passed counts the faults
        // the path got over.
        long at = 1, passed = 0;
        for (;; ++at) {
            SCOPED_TRACE(path.name + ", " + kind.name + " at call " + std::to_string(at));
            // The count is taken for each point, because HasFailure would stay true after one bad
            // kind and cut all the later kinds short.
            const int failuresBefore =
                ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            // The order matters: the files are put back while closed, prepare() runs without a
            // fault, and only run() is armed. After disarm() the hit can still be asked for.
            restore(start);
            path.prepare();
            arm({kind.call, at, kind.error, kind.lasting});
            const std::string told = path.run();
            disarm();
            const bool hit = fired();
            // Two ways to get through: the path made fewer than at calls of this kind, or it met a
            // fault it may pass over and said what it says on success. Either way the files must
            // hold all the path gives.
            if (!hit || (kind.passable && saidOneOf(told, says(0)))) {
                // Got through: all done.
                EXPECT_TRUE(saidOneOf(told, says(0))) << "the path got through";
                const std::vector<std::string> now = settle(path, allowed);
                for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(now[i], after[i]) << path.files[i]->NAME();
                // A run without a hit ends the kind. One that got past the fault goes on, since
                // later calls may still fail.
                if (!hit) break;
                ++passed;
                continue;
            }
            EXPECT_TRUE(saidOneOf(told, says(kind.code)));

            // What the program goes on with: each open file as it shows itself.
            std::vector<std::optional<std::string>> seen(n);
            for (std::size_t i = 0; i < n; ++i) {
                // A file the program closed after the fault stays without a value here and is
                // judged after settle() instead.
                if (!path.files[i]->isOpen()) continue;
                // Read through the program's own connection before settle() closes it, so this is
                // what the program would go on working with.
                seen[i] = contentOf(path.files[i]->handle());
                if (*seen[i] != after[i] && (onlyAfter || *seen[i] != before[i]))
                    ADD_FAILURE() << path.files[i]->NAME() << " open after the fault holds neither what it held "
                                  << "nor what the path gives:\n"
                                  << *seen[i];
            }
            bool anyOpen = false;
            for (KeyedFile* f : path.files) anyOpen = anyOpen || f->isOpen();
            if (path.goOn && anyOpen) {
                // Further work changes the files, so what they show is read anew. Otherwise
                // settle() would be compared with the content from before it.
                path.goOn();
                for (std::size_t i = 0; i < n; ++i)
                    if (path.files[i]->isOpen()) seen[i] = contentOf(path.files[i]->handle());
            }

            const std::vector<std::string> now = settle(path, allowed);
            for (std::size_t i = 0; i < n; ++i) {
                const std::string& name = path.files[i]->NAME();
                // An open file has already been held against the old and new content, so now it
                // must only match what was seen. This catches a program that shows one state while
                // the disk keeps another.
                if (seen[i]) {
                    EXPECT_EQ(now[i], *seen[i]) << name << " opened again is not what the program saw in it";
                } else if (now[i] != after[i] && (onlyAfter || now[i] != before[i])) {
                    ADD_FAILURE() << name << " holds neither what it held nor what the path gives:\n" << now[i];
                }
            }
            // One failing point says what is wrong; the next kind goes on.
            if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
                break;
            if (at >= kMostPoints) {
                ADD_FAILURE() << "more than " << kMostPoints << " fault points";
                break;
            }
        }
        // The last call number tried is not counted. With 7 writes in the path, calls 1 to 7 fire,
        // the run for call 8 does not, and 7 is noted. After a failing point the number is that of
        // the points before it.
        points.push_back(at - 1);
        line += " " + std::to_string(at - 1) + " " + kind.name;
        if (passed) line += " (" + std::to_string(passed) + " got past)";
        if (&kind != &kinds().back()) line += ",";
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    closeAll(path);
    return points;
}

}  // namespace dk::faultvfs
