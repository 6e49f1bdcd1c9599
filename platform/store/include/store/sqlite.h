// SPDX-License-Identifier: MIT
// The one door to SQLite: a connection, statements and transactions. Every
// failure is thrown as an sql::Error carrying SQLite's extended result code
// and its words for it, so that a caller maps it to its own codes in one
// place.
//
//   sql::Connection db;
//   db.open("ITEMFILE.DAT", sql::Open::Existing);
//   sql::Prepared byPos;                         // kept, prepared on first use
//   {
//       sql::Transaction t(db, sql::Transaction::Immediate);
//       sql::Statement s(db, byPos, "SELECT itemname FROM itemfile WHERE pos = ?1");
//       s.bind(1, 7);
//       if (s.step()) name = s.text(0);
//       t.commit();
//   }   // s reset and its bindings cleared; t rolled back had it not committed
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dk::sql {

// A failed SQLite call.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message, int systemErrno = 0)
        : std::runtime_error(message), code_(code), systemErrno_(systemErrno) {}
    // The extended result code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_IOERR_NOMEM, ...).
    int code() const noexcept { return code_; }
    // The primary result code (SQLITE_CONSTRAINT, SQLITE_IOERR, ...).
    int primary() const noexcept { return code_ & 0xFF; }
    // The file system's errno behind it (ENOSPC, EFBIG, ...), 0 when none
    // is known.
    int systemErrno() const noexcept { return systemErrno_; }

private:
    int code_;
    int systemErrno_;
};

// A statement kept compiled for reuse on one connection: it is compiled the
// first time a Statement uses it and finalized by finalize() or its end,
// which must come before the connection closes. One Statement at a time
// uses it.
class Prepared {
public:
    Prepared() = default;
    ~Prepared() { finalize(); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    bool ready() const { return stmt_ != nullptr; }
    void finalize() noexcept;

private:
    friend class Statement;
    sqlite3_stmt* stmt_ = nullptr;
    bool inUse_ = false;
};

enum class Open {
    Existing,  // read and write a database that is there
    Create,    // the same, making it when it is not there
    // Read only, as a file that nothing changes while it is open (SQLite's
    // immutable=1): no lock is taken and nothing is written beside it, so
    // that files on read-only media, or read by several at once, open.
    ReadOnly,
};

class Connection {
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database at path, with extended result codes. Throws Error
    // (and stays closed) when SQLite refuses.
    void open(const std::string& path, Open mode);
    // Closes it; every Prepared of the connection must be finalized first.
    void close() noexcept;
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Runs one statement to its end; rows it returns are passed over.
    // SQL of more than one statement is refused (SQLITE_MISUSE), as by
    // every Statement, so that nothing in it goes unrun.
    void exec(std::string_view sql);
    // Whether the main database is opened read-only.
    bool readOnly() const;
    // Whether a transaction is open (SQLite is not in autocommit).
    bool inTransaction() const;
    std::int64_t lastInsertRowid() const;
    // Rows changed by the last INSERT, UPDATE or DELETE; by all of them
    // since the connection opened (those rolled back too).
    std::int64_t changes() const;
    std::int64_t totalChanges() const;

    // Throws the Error for result code rc with this connection's words.
    [[noreturn]] void fail(int rc) const;

    // Copies the main database, as one consistent whole, into a new
    // database at path (SQLite's online backup), in the journal mode
    // given, and syncs it to the disk. progress(done, total) is told the
    // pages as they are copied. Throws Error; whatever was made at path is
    // then removed again.
    void backupTo(const std::string& path, std::string_view journalMode,
                  const std::function<void(long, long)>& progress) const;

private:
    friend class Transaction;
    // Runs BEGIN (deferred, immediate, exclusive), COMMIT or ROLLBACK, by
    // their number in the table in sqlite.cpp. Each write runs them, so
    // they stay compiled.
    void control(std::size_t which);
    std::array<Prepared, 5> control_;
    sqlite3* db_ = nullptr;
};

// The value types of a column, as SQLite numbers them.
enum class Type { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

// One use of a statement: bind its parameters, step through its rows and
// read their columns. At the end of its scope the statement is reset and
// its bindings cleared (a kept one), or finalized (one made for this use).
class Statement {
public:
    Statement() = default;
    // A statement compiled for this use only.
    Statement(Connection& db, std::string_view sql);
    // A use of a kept statement, compiled from sql when it is not yet.
    Statement(Connection& db, Prepared& kept, std::string_view sql);
    ~Statement() { release(); }
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters by position, the first being 1. Strings are copied.
    Statement& bind(int n, std::int64_t value);
    Statement& bindText(int n, std::string_view value);
    Statement& bindBlob(int n, std::string_view value);
    Statement& bindNull(int n);

    // The next row: true when one came, false when there are no more.
    bool step();
    // Steps to the end, passing over any rows.
    void run();
    // Ready to run again from the start, with its bindings cleared, as at
    // the end of the use.
    void reset();

    // Columns of the row that step() brought, the first being 0. The views
    // last until the next step or the end of the use.
    Type type(int col) const;
    std::int64_t int64(int col) const;
    std::string_view text(int col) const;  // a BLOB's bytes as they are
    std::string_view blob(int col) const;  // a TEXT's bytes as they are; empty for NULL

    bool active() const { return stmt_ != nullptr; }

private:
    void release() noexcept;
    [[noreturn]] void fail(int rc) const;

    sqlite3_stmt* stmt_ = nullptr;
    Prepared* kept_ = nullptr;  // null: stmt_ is this use's own
};

// A transaction that rolls back at the end of its scope (an early return
// or an exception) unless commit() went through.
class Transaction {
public:
    enum Behavior { Deferred, Immediate, Exclusive };

    explicit Transaction(Connection& db, Behavior behavior = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // COMMIT. When it fails the Error is thrown and the transaction still
    // rolls back at the end of the scope.
    void commit();

private:
    Connection& db_;
    bool committed_ = false;
};

}  // namespace dk::sql
