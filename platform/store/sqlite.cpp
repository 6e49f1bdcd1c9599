// SPDX-License-Identifier: MIT
#include "store/sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace dk::sql {

// Statement::type casts SQLite's number straight to Type, which is right only while these values
// agree.
static_assert(int(Type::Integer) == SQLITE_INTEGER && int(Type::Float) == SQLITE_FLOAT &&
              int(Type::Text) == SQLITE_TEXT && int(Type::Blob) == SQLITE_BLOB && int(Type::Null) == SQLITE_NULL);

namespace {

// What Connection::control runs, by number.
constexpr const char* kControl[] = {"BEGIN", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE", "COMMIT", "ROLLBACK"};
// These are places in kControl. Transaction passes its Behavior as such a place too, so the BEGIN
// forms must stay in the order of that enumeration.
constexpr std::size_t kCommit = 3, kRollback = 4;

// The file system's reason behind a failure of the disk: SQLite keeps it
// only for a failure inside a statement, not for one while it commits (in
// WAL mode the writes are made then), so errno, which the failed call left
// and the successful calls since have not changed, tells it otherwise.
int systemErrno(sqlite3* db, int rc) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_FSYNC is 1034, and 1034 &
    // 0xFF is 10, SQLITE_IOERR. For codes that do not concern the disk, errno could be left from
    // anything, so 0 is returned.
    const int primary = rc & 0xFF;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_CANTOPEN) return 0;
    const int kept = db ? sqlite3_system_errno(db) : 0;
    return kept != 0 ? kept : errno;
}

[[noreturn]] void throwFor(sqlite3* db, int rc) {
    // Taken first, because making the message could change errno.
    const int e = systemErrno(db, rc);
    throw Error(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), e);
}

// A path as a file: URI, with what a URI gives a meaning to escaped.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        // Bytes are taken unsigned so that those above 0x7F index kHex properly. A space (0x20)
        // becomes %20, and a raw % must be escaped or it would start an escape itself.
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += char(c);
        }
    }
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must not
    // be written by anyone while it is open this way.
    return uri + "?immutable=1";
}

int length(std::string_view s) { return int(s.size()); }

// Compiles sql into *stmt; it must be one statement, so that nothing in it
// goes unrun.
int compile(sqlite3* db, std::string_view sql, unsigned flags, sqlite3_stmt** stmt, std::string& why) {
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), length(sql), flags, stmt, &tail);
    if (rc != SQLITE_OK) return rc;
    const std::string_view rest = sql.substr(std::size_t(tail - sql.data()));
    // White space and semicolons may follow the statement: "SELECT 1; " passes, "SELECT 1; SELECT
    // 2" does not. In the second case *stmt is already set, and the caller has to finalize it.
    // Empty SQL compiles without an error but leaves *stmt null.
    if (*stmt && rest.find_first_not_of(" \t\r\n;") == std::string_view::npos) return SQLITE_OK;
    why = std::string(*stmt ? "more than one statement in: " : "no statement in: ") + std::string(sql);
    return SQLITE_MISUSE;
}

}  // namespace

// ---- Prepared ---------------------------------------------------------------

void Prepared::finalize() noexcept {
    // SQLite ignores a null statement, so this may be called at any time, and the null left behind
    // makes the next use compile again.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

// ---- Connection -------------------------------------------------------------

void Connection::open(const std::string& path, Open mode) {
    close();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // once. Without the CREATE flag a missing file is an error and is not made.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (mode == Open::Create) flags |= SQLITE_OPEN_CREATE;
    if (mode == Open::ReadOnly)
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const std::string name = mode == Open::ReadOnly ? fileUri(path) : path;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message and must be closed.
        // The error is therefore built before the close, and db_ stays null.
        const int sys = systemErrno(db, rc);
        Error e(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), sys);
        sqlite3_close_v2(db);
        throw e;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
}

void Connection::close() noexcept {
    for (Prepared& p : control_) p.finalize();
    // A statement the owner failed to finalize keeps the connection alive
    // until it is, instead of leaking it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Connection::exec(std::string_view sql) { Statement(*this, sql).run(); }

bool Connection::readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }
// SQLite ends a transaction by itself after some errors, so this asks the connection and keeps no
// flag of its own.
bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
std::int64_t Connection::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }
std::int64_t Connection::totalChanges() const { return sqlite3_total_changes64(db_); }

void Connection::fail(int rc) const { throwFor(db_, rc); }

void Connection::backupTo(const std::string& path, std::string_view journalMode,
                          const std::function<void(long, long)>& progress) const {
    Connection dest;
    // The side files go too, since a journal or WAL left behind could be applied to a later file
    // of the same name. Those that do not exist are passed over.
    auto removeAll = [&path] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
    };
    try {
        dest.open(path, Open::Create);
        dest.exec("PRAGMA synchronous = FULL");
        sqlite3_backup* b = sqlite3_backup_init(dest.db_, "main", db_, "main");
        if (!b) dest.fail(sqlite3_extended_errcode(dest.db_));
        int rc = SQLITE_OK, waits = 0;
        do {
            // Copies up to 256 pages a step, so 1000 pages take four steps. The source is not
            // locked between steps, which lets writers in.
            rc = sqlite3_backup_step(b, 256);
            if (progress)
                progress(long(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b)),
                         long(sqlite3_backup_pagecount(b)));
            // The waits are counted over the whole copy and not started again after a good step:
            // 199 pauses of 10 ms, about two seconds, and the next busy answer ends it.
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 200)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                break;
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        // Finishing frees the backup object and so comes before any throw. It does not report that
        // a step was busy, which is why rc is checked as well.
        const int finished = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) dest.fail(rc);
        if (finished != SQLITE_OK) dest.fail(finished);
        // In the journal mode its owner opens it in, so that opening the
        // copy later changes none of its bytes.
        Statement(dest, "PRAGMA journal_mode = " + std::string(journalMode)).step();
        // Closed before the fsync, so that all SQLite still has to write is in the file when it is
        // forced to disk.
        dest.close();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        // Saved at once, because the close below could change errno.
        const int e = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) throw Error(e == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_FSYNC, std::strerror(e), e);
    } catch (...) {
        dest.close();
        removeAll();
        throw;
    }
}

void Connection::control(std::size_t which) { Statement(*this, control_[which], kControl[which]).run(); }

// ---- Statement --------------------------------------------------------------

Statement::Statement(Connection& db, std::string_view sql) {
    std::string why;
    // A filled why means that compile itself refused the text, so SQLite has no message for it.
    // When SQLite refused it, stmt_ is null and finalizing it leaves the connection's message
    // untouched.
    if (const int rc = compile(db.handle(), sql, 0, &stmt_, why); rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        if (!why.empty()) throw Error(rc, why);
        db.fail(rc);
    }
}

Statement::Statement(Connection& db, Prepared& kept, std::string_view sql) {
    // A compiled statement has one position and one set of bindings, so a second user would
    // disturb the first.
    if (kept.inUse_) throw std::logic_error("a kept statement used twice at once: " + std::string(sql));
    // The SQL is compiled only the first time; afterwards the text passed in is not looked at, so
    // one Prepared must always be given the same SQL.
    if (!kept.stmt_) {
        std::string why;
        if (const int rc = compile(db.handle(), sql, SQLITE_PREPARE_PERSISTENT, &kept.stmt_, why); rc != SQLITE_OK) {
            kept.finalize();
            if (!why.empty()) throw Error(rc, why);
            db.fail(rc);
        }
    }
    stmt_ = kept.stmt_;
    kept_ = &kept;
    kept.inUse_ = true;
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), kept_(std::exchange(other.kept_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        release();
        stmt_ = std::exchange(other.stmt_, nullptr);
        kept_ = std::exchange(other.kept_, nullptr);
    }
    return *this;
}

void Statement::release() noexcept {
    if (!stmt_) return;
    if (kept_) {
        // The reset ends the statement's read, which could otherwise hold a lock, and clearing the
        // bindings keeps old values out of the next use. Only a statement that is not kept is
        // finalized.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        kept_->inUse_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
    kept_ = nullptr;
}

void Statement::fail(int rc) const { throwFor(sqlite3_db_handle(stmt_), rc); }

Statement& Statement::bind(int n, std::int64_t value) {
    if (int rc = sqlite3_bind_int64(stmt_, n, value); rc != SQLITE_OK) fail(rc);
    return *this;
}

// An empty view may have no data at all, which SQLite would bind as NULL.
Statement& Statement::bindText(int n, std::string_view value) {
    const char* p = value.data() ? value.data() : "";
    if (int rc = sqlite3_bind_text(stmt_, n, p, length(value), SQLITE_TRANSIENT); rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bindBlob(int n, std::string_view value) {
    // A null pointer would be bound as NULL, which a NOT NULL column refuses. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, so the caller's buffer may change right after the call.
    const char* p = value.data() ? value.data() : "";
    if (int rc = sqlite3_bind_blob(stmt_, n, p, length(value), SQLITE_TRANSIENT); rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bindNull(int n) {
    if (int rc = sqlite3_bind_null(stmt_, n); rc != SQLITE_OK) fail(rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(rc);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // The result can be ignored: it only repeats an error that step() has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Type Statement::type(int col) const { return Type(sqlite3_column_type(stmt_, col)); }

std::int64_t Statement::int64(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string_view Statement::text(int col) const {
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the result. The view lasts only until the next step, reset or release.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    const std::size_t n = std::size_t(sqlite3_column_bytes(stmt_, col));
    return p ? std::string_view(p, n) : std::string_view();
}

std::string_view Statement::blob(int col) const {
    const char* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    const std::size_t n = std::size_t(sqlite3_column_bytes(stmt_, col));
    // NULL and an empty blob both come back as an empty view; type() tells them apart.
    return p ? std::string_view(p, n) : std::string_view();
}

// ---- Transaction ------------------------------------------------------------

Transaction::Transaction(Connection& db, Behavior behavior) : db_(db) { db_.control(std::size_t(behavior)); }

Transaction::~Transaction() {
    // If SQLite has already rolled back after an error, another ROLLBACK would itself fail, hence
    // the question first.
    if (committed_ || !db_.inTransaction()) return;
    try {
        db_.control(kRollback);
    } catch (...) {
        // Nothing more can be done here; SQLite rolls back when the
        // connection closes.
    }
}

void Transaction::commit() {
    db_.control(kCommit);
    // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back what is
    // open.
    committed_ = true;
}

}  // namespace dk::sql
