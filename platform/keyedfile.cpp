// Keyed files on SQLite. One database per data file; the records in a
// table named after the file, each key an index over folded copies of its
// string components, the memo in a table "memo", deleted positions in a
// table "freeslot". See "How the data is kept" in the README.
#include "platform/keyedfile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string_view>

#include "platform/cp437.h"

namespace dk {

namespace {

constexpr int kApplicationId = 0x444F4D55;  // "DOMU"
// makeScratch() stores it as the database's user_version, and checkLayout() refuses a file that
// carries another number.
constexpr int kLayoutVersion = 1;
// The check at open, by the size of the file (pages of 4 KiB): up to
// kFullCheckPages (some 4,000 items) SQLite's full integrity check and all
// key columns; up to kQuickCheckPages (some 120,000 items) SQLite's quick
// check of every page; above that, and in the middle band too, the ends of
// every key and a sample of records. Each band costs at most some 70 ms.
constexpr long kFullCheckPages = 512;
constexpr long kQuickCheckPages = 16384;
// The number of probes foldsAgree() makes in a big file; the record each one lands on is looked up
// in every key.
constexpr int kSamplesPerKey = 32;

// Field and key names go into the SQL in this form. checkLayout() and checkKeys() compare that SQL
// byte for byte with what the file holds, so another spelling would make existing files fail.
std::string lower(const char* s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// ---- SQLite result codes to our codes --------------------------------------

int codeFor(int rc) {
    // The low byte of an extended result code is its primary code, so each case takes in a whole
    // family. The comparisons with rc itself pick out a single extended code, which works because
    // connect() and makeScratch() switch extended codes on.
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
        return err::NotADataFile;
    case SQLITE_CORRUPT:
        return err::Damaged;
    case SQLITE_FULL:
        return err::DiskFull;
    case SQLITE_NOMEM:
        return err::NoMemory;
    case SQLITE_IOERR:
        return rc == SQLITE_IOERR_NOMEM ? err::NoMemory : err::DiskError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return err::FileInUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return err::AccessDenied;
    // Only a clash in a unique index is a duplicate key. Other constraints, such as NOT NULL,
    // become Other and carry SQLite's own text.
    case SQLITE_CONSTRAINT:
        return rc == SQLITE_CONSTRAINT_UNIQUE ? err::DuplicateKey : err::Other;
    default:
        return err::Other;
    }
}

int codeForErrno(int e) {
    switch (e) {
    case ENOENT:
        return err::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return err::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return err::DiskFull;
    case ENOMEM:
        return err::NoMemory;
    default:
        return err::DiskError;
    }
}

// ---- Values of key components ---------------------------------------------

// A key component as SQLite compares it: a number, or the folded bytes of
// a string at its full width.
struct Val {
    // Tells which of i and b counts. The other keeps its default, so that the defaulted comparison
    // is not misled by it.
    bool isInt = true;
    std::int64_t i = 0;
    std::string b;
    bool operator==(const Val&) const = default;
};

// One entry of a key: its component values and the record position.
struct Entry {
    std::vector<Val> vals;
    std::int64_t pos = 0;
    bool operator==(const Entry&) const = default;
};

// Keeps all n bytes, trailing blanks included, so that the folded copies of one field are equally
// long. SQLite compares blobs byte by byte, so "Ab " and "AB " meet as the same key value.
std::string fold(const char* p, std::size_t n) {
    std::string out(p, n);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// ---- Prepared statements ----------------------------------------------------

class Stmt {
public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(s_); }
    // Two copies would finalize the same handle twice. As there is no move either, a vector of
    // Stmt has to be built at its full size and cannot grow.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // An earlier statement is finalized first, so a Stmt can be prepared again without a leak. The
    // length counts the closing zero byte, which spares SQLite a copy of the text.
    int prepare(sqlite3* db, const std::string& sql) {
        sqlite3_finalize(s_);
        s_ = nullptr;
        return sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    bool ready() const { return s_ != nullptr; }
    sqlite3_stmt* get() const { return s_; }
    // Must come before binding again, as SQLite refuses to bind to a statement that has been
    // stepped and not reset. It also ends the read that the statement holds open.
    void reset() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    void finalize() {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }
    void bind(int n, std::int64_t v) { sqlite3_bind_int64(s_, n, v); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so v may go away before the statement
    // is stepped.
    void bind(int n, const Val& v) {
        if (v.isInt)
            sqlite3_bind_int64(s_, n, v.i);
        else
            sqlite3_bind_blob(s_, n, v.b.data(), int(v.b.size()), SQLITE_TRANSIENT);
    }
    void bindText(int n, const std::string& t) { sqlite3_bind_text(s_, n, t.data(), int(t.size()), SQLITE_TRANSIENT); }
    void bindBlob(int n, const std::string& t) { sqlite3_bind_blob(s_, n, t.data(), int(t.size()), SQLITE_TRANSIENT); }
    void bindNull(int n) { sqlite3_bind_null(s_, n); }
    int step() { return sqlite3_step(s_); }

private:
    sqlite3_stmt* s_ = nullptr;
};

// The kinds of stepping statement, per key order (and record order).
enum Kind {
    // The order of these values counts. openStream() adds 0 to 4 to FwdAll or BwdAll, and
    // streamSql() treats everything from BwdAll on as backward and indexes a table with them.
    FwdAll,         // from the start
    FwdSameAfter,   // same key value, later position
    FwdSameFrom,    // same key value, this position or later
    FwdBeyond,      // greater key values
    FwdFromValue,   // key values not below
    BwdAll,         // from the end
    BwdSameBefore,  // same key value, earlier position
    BwdSameUpto,    // same key value, this position or earlier
    BwdBelow,       // smaller key values
    BwdUptoValue,   // key values not above
    kKinds
};

enum class BoundKind { Open, Closed, Exclusive, Inclusive, Value };

// Where the next read in one direction starts: anywhere (Open), nowhere
// (Closed), after or at an entry, or at a key value.
struct Bound {
    BoundKind kind = BoundKind::Open;
    // Left empty for Open and Closed. For Value only the key values count, not the position.
    Entry at;
};

// A statement (or two, one after the other) stepping through a key in one
// direction. It stays valid while the file's position and data are those
// it was opened for or has itself moved to.
struct Stream {
    // Points at statements owned by streamStmts. Two are needed because a key is read by value and
    // then by position: the first finishes the entries with an equal value, the second goes on to
    // the greater or smaller values.
    std::array<Stmt*, 2> phases{};
    // n is the number of phases opened and cur the one being stepped; cur == n means that nothing
    // is left.
    int n = 0, cur = 0;
    bool peeked = false;  // the current statement holds a row not yet taken
    // The file's counters as they were when the stream was opened or last moved. All bits set
    // marks a stream that is not open, so that fetch() opens it first.
    std::uint64_t posVersion = ~0ull, gen = ~0ull;

    void reset() {
        for (int i = 0; i < n; ++i) phases[std::size_t(i)]->reset();
        n = cur = 0;
        peeked = false;
        posVersion = gen = ~0ull;
    }
};

}  // namespace

// SQLite's message is passed on only with Other; the other codes get an empty text. It has to be
// called before another call on the connection replaces the message. Without a connection the text
// comes from rc alone.
void setSqliteError(sqlite3* db, int rc) {
    int code = codeFor(rc);
    setError(code, code == err::Other ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : "");
}

// ---- The file ---------------------------------------------------------------

struct KeyedFile::Impl {
    // Held by reference, so the definition must outlive the file object.
    const FileDef& def;
    // The caller's buffers, not owned here: reads fill them and writes take their values from
    // them. memo may be null; the memo table is then neither joined to reads nor written.
    char* rec;
    char* memo;

    // Names and SQL of the schema.
    std::string table;
    std::vector<std::string> fieldCols;                     // per field
    std::vector<std::string> foldCols;                      // per field, "" if none
    std::vector<int> foldFields;                            // fields with a folded column
    std::vector<std::vector<std::string>> keyCols;          // per key, its index columns
    std::vector<std::string> indexNames, indexSql;          // per key
    std::vector<int> checkFields, checkColumn;               // fields in keys, their column in the check
    std::string tableSql, memoSql, freeSql;

    sqlite3* db = nullptr;
    // Set only by ready(), once all checks have passed. While a file is being opened, created or
    // built, db can be set with open still false.
    bool open = false;

    std::vector<std::array<Stmt, kKinds>> streamStmts;  // per key, record order last
    std::vector<Stmt> getByKey;                         // per key
    Stmt getByPos, insert, update, remove, exists, memoPut, memoDel, slotFirst, slotDel, slotAdd, count;
    Stmt begin, commit, rollback;

    int order = 0;  // a key, or recordOrder()
    // Together these are the position in the sequence: where a forward and where a backward read
    // would start. They hold it without any running statement, so streams can be dropped at any
    // time and opened again from here.
    Bound fwd, bwd;
    // posVersion counts moves of the position and gen counts changes to the data. fetch() opens a
    // stream anew when either differs from its copy, so code that moves or writes must raise the
    // matching counter or a stale statement is read on.
    std::uint64_t posVersion = 0, gen = 0;
    Stream streams[2];  // forward, backward
    // The record that put() and del() work on, 0 for none. It is separate from the position in the
    // sequence: a GET or an ADD changes it without changing what NEXT reads.
    long current = 0;

    Impl(const FileDef& d, char* r, char* m) : def(d), rec(r), memo(m) { describe(); }

    // One past the last key, so it doubles as the order number for reading by position and as the
    // index of the last row of streamStmts.
    int recordOrder() const { return int(def.keys.size()); }
    bool hasMemo() const { return def.memoWidth > 0 && memo != nullptr; }
    // Column numbers follow selectList(): the position is 0, then come the fields, the memo if it
    // is joined, and the key's columns. With five fields and a memo, the memo is column 6 and the
    // key starts at 7.
    int memoColumn() const { return 1 + int(def.fields.size()); }
    int keyColumn() const { return memoColumn() + (hasMemo() ? 1 : 0); }

    // ---- Schema ---------------------------------------------------------

    void describe() {
        // The steps build on each other: the folded columns must be known before the check
        // columns, the table's SQL and the indexes are worked out from them.
        table = def.table;
        const std::size_t nf = def.fields.size();
        fieldCols.resize(nf);
        foldCols.assign(nf, "");
        for (std::size_t i = 0; i < nf; ++i) fieldCols[i] = lower(def.fields[i].name);
        for (const KeyDef& k : def.keys)
            for (int c : k.components)
                if (def.fields[std::size_t(c)].type == FieldType::String)
                    foldCols[std::size_t(c)] = fieldCols[std::size_t(c)] + "_key";
        // A field is entered once even when several keys use it. This order is also the binding
        // order of the folded columns in bindRecord(), insertSql() and updateSql().
        for (std::size_t i = 0; i < nf; ++i)
            if (!foldCols[i].empty()) foldFields.push_back(int(i));
        // Numbers the columns of the query in foldsAgree(), where column 0 is the position. If a
        // string field and then a number field are in keys, they get columns 1 and 3, since the
        // string brings its folded copy along as column 2.
        int col = 1;
        for (std::size_t i = 0; i < nf; ++i) {
            bool inKey = false;
            for (const KeyDef& k : def.keys)
                inKey = inKey || std::find(k.components.begin(), k.components.end(), int(i)) != k.components.end();
            if (!inKey) continue;
            checkFields.push_back(int(i));
            checkColumn.push_back(col);
            col += foldCols[i].empty() ? 1 : 2;
        }

        // checkLayout() compares this text byte for byte with the CREATE statement stored in the
        // file, so even the line breaks and blanks belong to the file format.
        tableSql = "CREATE TABLE " + table + " (\n  pos INTEGER PRIMARY KEY";
        for (std::size_t i = 0; i < nf; ++i)
            tableSql += ",\n  " + fieldCols[i] +
                        (def.fields[i].type == FieldType::String ? " TEXT NOT NULL" : " INTEGER NOT NULL");
        for (int f : foldFields) tableSql += ",\n  " + foldCols[std::size_t(f)] + " BLOB NOT NULL";
        tableSql += "\n)";
        memoSql = "CREATE TABLE memo (\n  pos INTEGER PRIMARY KEY,\n  notes TEXT NOT NULL\n)";
        freeSql = "CREATE TABLE freeslot (\n  pos INTEGER PRIMARY KEY\n)";

        for (const KeyDef& k : def.keys) {
            std::vector<std::string> cols;
            for (int c : k.components) {
                std::size_t f = std::size_t(c);
                cols.push_back(foldCols[f].empty() ? fieldCols[f] : foldCols[f]);
            }
            keyCols.push_back(cols);
            std::string name = table + "_" + lower(k.name);
            std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + name + " ON " +
                              table + " (";
            for (std::size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + cols[i];
            // With pos at the end, entries of equal value lie in position order and one of them
            // can be found by value and position. A unique index must do without it, or two
            // records with the same value would no longer clash.
            if (!k.unique) sql += ", pos";
            sql += ")";
            indexNames.push_back(name);
            indexSql.push_back(sql);
        }
    }

    // Goes by def.memoWidth and not by hasMemo(): the memo table belongs to the file even when no
    // memo buffer was given, as in schemaSql().
    std::vector<std::string> schema() const {
        std::vector<std::string> out{tableSql};
        if (def.memoWidth > 0) out.push_back(memoSql);
        out.push_back(freeSql);
        for (const std::string& s : indexSql) out.push_back(s);
        return out;
    }

    // The columns every read returns: position, fields, memo; then, for
    // key reads, the key's columns.
    std::string selectList(int key) const {
        std::string s = "t.pos";
        for (const std::string& c : fieldCols) s += ", t." + c;
        // A record without a memo row gives NULL in the join; it is read as empty text, which
        // loadString() fills up with blanks.
        if (hasMemo()) s += ", coalesce(m.notes, '')";
        // Reads by pointer or key value pass -1, and record order lies outside the range. Neither
        // needs key values, as only a stream in key order has to remember them.
        if (key >= 0 && key < recordOrder())
            for (const std::string& c : keyCols[std::size_t(key)]) s += ", t." + c;
        return s;
    }
    std::string from() const {
        return " FROM " + table + " t" + (hasMemo() ? " LEFT JOIN memo m ON m.pos = t.pos" : "");
    }

    std::string streamSql(int key, Kind kind) const {
        const bool back = kind >= BwdAll;
        const std::string dir = back ? " DESC" : "";
        std::string sql = "SELECT " + selectList(key) + from();
        if (key == recordOrder()) {
            // Indexed by Kind. In record order only the first three kinds of each direction are
            // opened, as there is no key value to compare; a bound by value is opened there as the
            // whole file.
            static const char* const rel[kKinds] = {"", ">", ">=", "", "", "", "<", "<=", "", ""};
            if (*rel[kind]) sql += std::string(" WHERE t.pos ") + rel[kind] + " ?1";
            return sql + " ORDER BY t.pos" + dir;
        }
        const std::vector<std::string>& cols = keyCols[std::size_t(key)];
        const std::size_t n = cols.size();
        // Row values compare component by component, in the same order as the index: (a, b) > (1,
        // 5) takes in both (1, 6) and (2, 0).
        auto tuple = [&] {
            std::string a = "(", b = "(";
            for (std::size_t i = 0; i < n; ++i) {
                a += (i ? ", t." : "t.") + cols[i];
                b += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            return std::make_pair(a + ")", b + ")");
        };
        // The position is parameter n + 1, after the key values, which is the order in which
        // openStream() binds them.
        auto same = [&](const char* rel) {
            std::string w = " WHERE ";
            for (std::size_t i = 0; i < n; ++i) w += "t." + cols[i] + " = ?" + std::to_string(i + 1) + " AND ";
            return w + "t.pos " + rel + " ?" + std::to_string(n + 1);
        };
        switch (kind) {
        case FwdSameAfter: sql += same(">"); break;
        case FwdSameFrom: sql += same(">="); break;
        case BwdSameBefore: sql += same("<"); break;
        case BwdSameUpto: sql += same("<="); break;
        case FwdBeyond: { auto [a, b] = tuple(); sql += " WHERE " + a + " > " + b; break; }
        case FwdFromValue: { auto [a, b] = tuple(); sql += " WHERE " + a + " >= " + b; break; }
        case BwdBelow: { auto [a, b] = tuple(); sql += " WHERE " + a + " < " + b; break; }
        case BwdUptoValue: { auto [a, b] = tuple(); sql += " WHERE " + a + " <= " + b; break; }
        default: break;
        }
        // With the key value fixed by the WHERE clause, the position is all that is left to sort
        // by.
        const bool sameValue = kind == FwdSameAfter || kind == FwdSameFrom || kind == BwdSameBefore || kind == BwdSameUpto;
        sql += " ORDER BY ";
        if (!sameValue)
            for (const std::string& c : cols) sql += "t." + c + dir + ", ";
        return sql + "t.pos" + dir;
    }

    // ---- Errors -----------------------------------------------------------

    // Records a failed SQLite call; returns false for use in conditions.
    bool fail(int rc) {
        setSqliteError(db, rc);
        return false;
    }
    // Statements are prepared at first use and kept until closeDb(). A Stmt must therefore be
    // asked for with the same SQL every time, since the text is ignored once it is ready.
    bool prepared(Stmt& s, const std::string& sql) {
        if (s.ready()) return true;
        int rc = s.prepare(db, sql);
        return rc == SQLITE_OK || fail(rc);
    }
    // Runs a statement that returns no rows.
    bool run(Stmt& s) {
        // The result is kept aside so that the reset can come before it is judged: after a failure
        // too, the statement is left ready to be bound again.
        int rc = s.step();
        s.reset();
        return rc == SQLITE_DONE || rc == SQLITE_ROW || fail(rc);
    }
    bool exec(const char* sql) {
        Stmt s;
        int rc = s.prepare(db, sql);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = s.step()) == SQLITE_ROW) {
        }
        return rc == SQLITE_DONE || fail(rc);
    }
    // Runs a one-value query; nullopt (with the error set) on failure.
    std::optional<std::string> queryText(const char* sql) {
        Stmt s;
        int rc = s.prepare(db, sql);
        if (rc != SQLITE_OK) {
            fail(rc);
            return std::nullopt;
        }
        rc = s.step();
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s.get(), 0);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        // No row gives an empty string, as does a NULL value; nullopt is kept for failure.
        if (rc == SQLITE_DONE) return std::string();
        fail(rc);
        return std::nullopt;
    }
    std::optional<std::int64_t> queryInt(const char* sql) {
        auto t = queryText(sql);
        if (!t) return std::nullopt;
        // An answer without digits, the empty one included, reads as 0.
        return std::int64_t(std::strtoll(t->c_str(), nullptr, 10));
    }

    // ---- Record buffer <-> columns ---------------------------------------

    char* at(const FieldDef& f) const { return rec + f.offset; }

    // The buffer is plain bytes at the field's offset, so values are copied with memcpy and need
    // no alignment. A Number field holds 32 bits, a date a Day, and money its cents.
    std::int64_t number(const FieldDef& f) const {
        switch (f.type) {
        case FieldType::Date: {
            Day d;
            std::memcpy(&d, at(f), sizeof d);
            return d;
        }
        case FieldType::Money: {
            Money m;
            std::memcpy(&m, at(f), sizeof m);
            return m.cents;
        }
        case FieldType::Number: {
            std::int32_t n;
            std::memcpy(&n, at(f), sizeof n);
            return n;
        }
        default:
            return 0;
        }
    }
    void setNumber(const FieldDef& f, std::int64_t v) const {
        switch (f.type) {
        case FieldType::Date: {
            Day d = Day(v);
            std::memcpy(at(f), &d, sizeof d);
            break;
        }
        case FieldType::Money: {
            Money m(v);
            std::memcpy(at(f), &m, sizeof m);
            break;
        }
        case FieldType::Number: {
            // The column can hold 64 bits but the record's field only 32, so a value outside that
            // range becomes the nearest limit: 3,000,000,000 is loaded as 2,147,483,647.
            std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
            std::int32_t n = std::int32_t(std::clamp(v, lo, hi));
            std::memcpy(at(f), &n, sizeof n);
            break;
        }
        default:
            break;
        }
    }

    // Strings are kept as UTF-8 text without the trailing blanks when that
    // converts back to the same bytes, else as the bytes themselves.
    static void bindString(Stmt& s, int n, const char* p, std::size_t width) {
        std::size_t len = width;
        while (len > 0 && p[len - 1] == ' ') --len;
        std::string bytes(p, len);
        std::string utf8 = cp437::toUtf8(bytes);
        auto back = cp437::fromUtf8Strict(utf8);
        if (back && *back == bytes)
            s.bindText(n, utf8);
        else
            s.bindBlob(n, bytes);
    }
    static void loadString(sqlite3_stmt* s, int col, char* p, std::size_t width) {
        std::string bytes;
        // The stored type tells which of its two forms bindString() chose for this value.
        if (sqlite3_column_type(s, col) == SQLITE_BLOB) {
            // SQLite gives a null pointer for an empty blob, and its length is then 0.
            const char* b = static_cast<const char*>(sqlite3_column_blob(s, col));
            bytes.assign(b ? b : "", std::size_t(sqlite3_column_bytes(s, col)));
        } else if (sqlite3_column_type(s, col) != SQLITE_NULL) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            std::string utf8(t ? t : "", std::size_t(sqlite3_column_bytes(s, col)));
            // Text that the strict conversion refuses still goes through fromUtf8(), so that one
            // odd value does not make the record unreadable.
            auto strict = cp437::fromUtf8Strict(utf8);
            bytes = strict ? *strict : cp437::fromUtf8(utf8);
        }
        // p gets exactly width bytes: a longer value is cut, a shorter one filled with blanks, and
        // a NULL, which left bytes empty, becomes all blanks.
        std::size_t n = std::min(bytes.size(), width);
        std::memcpy(p, bytes.data(), n);
        std::memset(p + n, ' ', width - n);
    }

    // Binds the fields as ?2... and then the folded key columns.
    void bindRecord(Stmt& s) const {
        // ?1 is the position in both the insert and the update. The numbering must follow
        // insertSql() and updateSql(). Folded copies are worked out from the buffer at each write,
        // which keeps the key columns in step with their fields.
        int n = 2;
        for (const FieldDef& f : def.fields) {
            if (f.type == FieldType::String)
                bindString(s, n, at(f), f.width);
            else
                s.bind(n, number(f));
            ++n;
        }
        for (int i : foldFields) {
            const FieldDef& f = def.fields[std::size_t(i)];
            s.bindBlob(n++, fold(at(f), f.width));
        }
    }
    void loadRecord(sqlite3_stmt* s) const {
        int col = 1;
        for (const FieldDef& f : def.fields) {
            if (f.type == FieldType::String)
                loadString(s, col, at(f), f.width);
            else
                setNumber(f, sqlite3_column_int64(s, col));
            ++col;
        }
        if (hasMemo()) loadString(s, memoColumn(), memo, def.memoWidth);
    }

    // The key value in the record buffer.
    std::vector<Val> keyValue(int key) const {
        // Strings must be folded at full width just as bindRecord() does it, because the result is
        // compared with the stored key columns.
        std::vector<Val> vals;
        for (int c : def.keys[std::size_t(key)].components) {
            const FieldDef& f = def.fields[std::size_t(c)];
            Val v;
            if (f.type == FieldType::String) {
                v.isInt = false;
                v.b = fold(at(f), f.width);
            } else {
                v.i = number(f);
            }
            vals.push_back(std::move(v));
        }
        return vals;
    }
    // The entry a read row stands for in the current order.
    Entry entryOf(sqlite3_stmt* s) const {
        // Taken from the row and not from the record buffer: SKIP moves without loading, so the
        // buffer may still hold another record.
        Entry e;
        e.pos = sqlite3_column_int64(s, 0);
        if (order == recordOrder()) return e;
        // Only rows selected by streamSql() for the current order carry these columns.
        int col = keyColumn();
        for (int c : def.keys[std::size_t(order)].components) {
            Val v;
            if (def.fields[std::size_t(c)].type == FieldType::String) {
                v.isInt = false;
                const char* b = static_cast<const char*>(sqlite3_column_blob(s, col));
                v.b.assign(b ? b : "", std::size_t(sqlite3_column_bytes(s, col)));
            } else {
                v.i = sqlite3_column_int64(s, col);
            }
            e.vals.push_back(std::move(v));
            ++col;
        }
        return e;
    }

    // ---- Position -----------------------------------------------------------

    void resetStreams() {
        streams[0].reset();
        streams[1].reset();
    }
    // Makes both streams stale. take() and ranOut() then bring the one they used up to date again.
    void moved() { ++posVersion; }
    // Streams of the former order are left alone; fetch() sees that posVersion has changed and
    // opens new ones.
    void setPosition(int o, Bound f, Bound b) {
        order = o;
        fwd = std::move(f);
        bwd = std::move(b);
        moved();
    }

    bool openStream(int d) {
        Stream& st = streams[d];
        // Has to come first, because the statements of a running stream could not be bound again.
        st.reset();
        const Bound& b = d == 0 ? fwd : bwd;
        const int base = d == 0 ? FwdAll : BwdAll;
        // One row of statements per order. The forward and the backward stream use different kinds
        // from it and so never share a statement.
        std::array<Stmt, kKinds>& stmts = streamStmts[std::size_t(order)];
        // Prepares and binds one statement and appends it as the next phase. The position is bound
        // last, after the key values, as streamSql() numbers it.
        auto use = [&](int kind, const std::vector<Val>* vals, const std::int64_t* pos) {
            Stmt& s = stmts[std::size_t(kind)];
            if (!prepared(s, streamSql(order, Kind(kind)))) return false;
            int n = 1;
            if (vals)
                for (const Val& v : *vals) s.bind(n++, v);
            if (pos) s.bind(n, *pos);
            st.phases[std::size_t(st.n++)] = &s;
            return true;
        };
        const bool keyed = order != recordOrder();
        bool ok = true;
        switch (b.kind) {
        case BoundKind::Open:
            ok = use(base + 0, nullptr, nullptr);
            break;
        // With no phase opened, fetch() answers None without asking SQLite.
        case BoundKind::Closed:
            break;
        case BoundKind::Exclusive:
        case BoundKind::Inclusive: {
            // base + 1 starts after the entry, base + 2 at the entry itself, and base + 3 goes on
            // with the next values. Take value 5 at positions 2 and 7 and value 8 at position 1:
            // after the entry 5 at 2, the first phase gives 5 at 7 and the second 8 at 1. In
            // record order the first phase already reaches the end.
            int same = base + (b.kind == BoundKind::Exclusive ? 1 : 2);
            ok = use(same, keyed ? &b.at.vals : nullptr, &b.at.pos);
            if (ok && keyed) ok = use(base + 3, &b.at.vals, nullptr);
            break;
        }
        // Equal values are included both ways: set to value 5, a forward read begins with the
        // first 5 and a backward read with the last.
        case BoundKind::Value:
            if (keyed) ok = use(base + 4, &b.at.vals, nullptr);
            else ok = use(base + 0, nullptr, nullptr);
            break;
        }
        if (!ok) {
            st.reset();
            return false;
        }
        // Stamped only when every phase was opened; after a failure the stream keeps the mark of
        // one that is not open.
        st.posVersion = posVersion;
        st.gen = gen;
        return true;
    }

    enum class Fetch { Row, None, Error };
    // The next row in direction d (0 forward, 1 backward), left in the
    // stream for the caller to take.
    Fetch fetch(int d, sqlite3_stmt** row) {
        Stream& st = streams[d];
        if (st.posVersion != posVersion || st.gen != gen)
            if (!openStream(d)) return Fetch::Error;
        while (st.cur < st.n) {
            Stmt* s = st.phases[std::size_t(st.cur)];
            // A row that atEnd() has looked at is still waiting here, so asking for the end of the
            // file does not skip a record.
            if (st.peeked) {
                *row = s->get();
                return Fetch::Row;
            }
            int rc = s->step();
            if (rc == SQLITE_ROW) {
                st.peeked = true;
                *row = s->get();
                return Fetch::Row;
            }
            if (rc != SQLITE_DONE) {
                fail(rc);
                // Dropped, so that the next call opens it again from the bound, which has not
                // moved.
                st.reset();
                return Fetch::Error;
            }
            // This phase has run out; the loop goes straight on with the next one, if there is
            // one.
            ++st.cur;
        }
        return Fetch::None;
    }
    // Takes the fetched row: the position is now on its entry.
    void take(int d, sqlite3_stmt* row) {
        // Both bounds exclude the entry, so neither direction returns it again: after NEXT has
        // read A and then B, PREVIOUS gives A.
        Entry e = entryOf(row);
        fwd = Bound{BoundKind::Exclusive, e};
        bwd = Bound{BoundKind::Exclusive, std::move(e)};
        moved();
        // The statement already stands right after the entry, so it is marked as fitting the new
        // position. A long run of NEXT is therefore one running query and not one query per
        // record.
        streams[d].peeked = false;
        streams[d].posVersion = posVersion;
        // The other direction's stream no longer fits.
    }
    // Nothing further in direction d: the position is past that end.
    void ranOut(int d) {
        // Past the end, a backward read starts from the very last entry, so PREVIOUS after a
        // failed NEXT gives the last record. The closed side stays closed until the position is
        // moved or set, even if a record is added beyond it.
        if (d == 0) {
            fwd = Bound{BoundKind::Closed, {}};
            bwd = Bound{BoundKind::Open, {}};
        } else {
            bwd = Bound{BoundKind::Closed, {}};
            fwd = Bound{BoundKind::Open, {}};
        }
        moved();
        // The used stream has no phases left, which is just what a closed bound means, so it can
        // be kept.
        streams[d].posVersion = posVersion;
    }

    // One step in direction d; reads into the buffer when load.
    void step(int d, bool load) {
        if (!open) {
            setError(err::FileNotOpen);
            return;
        }
        sqlite3_stmt* row = nullptr;
        switch (fetch(d, &row)) {
        case Fetch::Error:
            return;
        case Fetch::None:
            // The record buffer and current keep the last record read.
            ranOut(d);
            setError(err::RecordNotAvailable);
            return;
        case Fetch::Row:
            // SKIP passes load as false: the position moves on while the buffer and current stay
            // with the earlier record.
            if (load) {
                loadRecord(row);
                current = long(sqlite3_column_int64(row, 0));
            }
            take(d, row);
            clearError();
            return;
        }
    }
    bool atEnd(int d) {
        if (!open) {
            setError(err::FileNotOpen);
            return true;
        }
        sqlite3_stmt* row = nullptr;
        Fetch f = fetch(d, &row);
        // A failure counts as the end, so that a loop reading until the end stops. The error code
        // stays set and tells the two cases apart.
        if (f == Fetch::Error) return true;
        clearError();
        return f == Fetch::None;
    }

    // ---- Writing ------------------------------------------------------------

    // Runs body in one transaction; on any failure nothing is written.
    template <typename Body>
    bool transaction(Body body) {
        // Ends running reads and raises gen, so that the next read opens its statement on the
        // changed data. The position is not lost, as the bounds hold it.
        resetStreams();
        ++gen;
        // Inside BEGIN ... COMMIT: a savepoint, so that a failed write undoes itself alone.
        if (!sqlite3_get_autocommit(db)) {
            if (!exec("SAVEPOINT write")) return false;
            const bool ok = body();
            // ROLLBACK TO leaves the savepoint in place, so RELEASE follows on both paths. The
            // direct call does not touch the error that body() has set.
            if (!ok) sqlite3_exec(db, "ROLLBACK TO write", nullptr, nullptr, nullptr);
            return exec("RELEASE write") && ok;
        }
        // All three are prepared before anything begins, so that the rollback is at hand when it
        // is needed. IMMEDIATE takes the write lock at once, so a file in use shows before body()
        // runs.
        if (!prepared(begin, "BEGIN IMMEDIATE") || !prepared(commit, "COMMIT") || !prepared(rollback, "ROLLBACK"))
            return false;
        if (!run(begin)) return false;
        bool ok = body();
        if (ok) ok = run(commit);
        // A failed COMMIT can leave the transaction open, so it is rolled back as well. Some
        // errors make SQLite roll back by itself; autocommit is then on again and there is nothing
        // to undo. Stepping directly keeps the first error.
        if (!ok && !sqlite3_get_autocommit(db)) {
            rollback.step();
            rollback.reset();
        }
        return ok;
    }

    bool writeMemo(std::int64_t pos) {
        if (!hasMemo()) return true;
        std::size_t len = def.memoWidth;
        while (len > 0 && memo[len - 1] == ' ') --len;
        // A blank memo is kept as no row at all, so the row of a memo that has been emptied must
        // be deleted or its old text would come back.
        if (len == 0) {
            if (!prepared(memoDel, "DELETE FROM memo WHERE pos = ?1")) return false;
            memoDel.bind(1, pos);
            return run(memoDel);
        }
        if (!prepared(memoPut, "INSERT OR REPLACE INTO memo (pos, notes) VALUES (?1, ?2)")) return false;
        // The REPLACE form serves new and changed records alike, so nobody has to know whether a
        // memo row was there.
        memoPut.bind(1, pos);
        bindString(memoPut, 2, memo, def.memoWidth);
        return run(memoPut);
    }

    std::string insertSql() const {
        std::string cols = "pos", vals = "?1";
        int n = 2;
        for (const std::string& c : fieldCols) {
            cols += ", " + c;
            vals += ", ?" + std::to_string(n++);
        }
        for (int f : foldFields) {
            cols += ", " + foldCols[std::size_t(f)];
            vals += ", ?" + std::to_string(n++);
        }
        return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
    }
    std::string updateSql() const {
        std::string sets;
        int n = 2;
        for (const std::string& c : fieldCols) {
            sets += (n > 2 ? ", " : "") + c + " = ?" + std::to_string(n);
            ++n;
        }
        for (int f : foldFields) sets += ", " + foldCols[std::size_t(f)] + " = ?" + std::to_string(n++);
        return "UPDATE " + table + " SET " + sets + " WHERE pos = ?1";
    }

    // A free position for a new record, 0 for "the next after the last".
    bool takeSlot(std::int64_t& pos) {
        // Stays 0 when no slot is free. add() then binds NULL, for which SQLite gives the highest
        // position plus one.
        pos = 0;
        if (!prepared(slotFirst, "SELECT pos FROM freeslot ORDER BY pos LIMIT 1") ||
            !prepared(slotDel, "DELETE FROM freeslot WHERE pos = ?1") ||
            !prepared(exists, "SELECT 1 FROM " + table + " WHERE pos = ?1"))
            return false;
        for (;;) {
            int rc = slotFirst.step();
            if (rc == SQLITE_DONE) {
                slotFirst.reset();
                return true;
            }
            if (rc != SQLITE_ROW) {
                slotFirst.reset();
                return fail(rc);
            }
            std::int64_t slot = sqlite3_column_int64(slotFirst.get(), 0);
            // The slot number has been copied out; the read is ended before its row is deleted.
            slotFirst.reset();
            // Taken off the list before it is tested: a free slot is about to be used, and one in
            // use does not belong there. Each round removes a row, so the loop ends, and if the
            // insert fails later the transaction puts the slot back.
            slotDel.bind(1, slot);
            if (!run(slotDel)) return false;
            exists.bind(1, slot);
            rc = exists.step();
            exists.reset();
            if (rc == SQLITE_DONE) {
                pos = slot;
                return true;
            }
            if (rc != SQLITE_ROW) return fail(rc);
            // A slot still in use (the table was edited by hand): try the next.
        }
    }

    void add() {
        if (!open) {
            setError(err::FileNotOpen);
            return;
        }
        std::int64_t pos = 0;
        bool ok = transaction([&] {
            if (!takeSlot(pos) || !prepared(insert, insertSql())) return false;
            if (pos)
                insert.bind(1, pos);
            else
                insert.bindNull(1);
            bindRecord(insert);
            if (!run(insert)) return false;
            // For a record added at the end, the position is known only now, and the memo row has
            // to carry the same one.
            pos = sqlite3_last_insert_rowid(db);
            return writeMemo(pos);
        });
        // A failed add, for instance on a duplicate key, leaves current at the earlier record and
        // the error code as it was set.
        if (!ok) return;
        current = long(pos);
        clearError();
    }

    // PUT and DELETE work on the current record of an open file.
    bool haveCurrent() {
        if (!open) {
            setError(err::FileNotOpen);
            return false;
        }
        // This is so after opening, after a delete and after a GET that found nothing.
        if (current == 0) {
            setError(err::RecordNotAvailable);
            return false;
        }
        return true;
    }

    void put() {
        if (!haveCurrent()) return;
        bool missing = false;
        bool ok = transaction([&] {
            if (!prepared(update, updateSql())) return false;
            update.bind(1, std::int64_t(current));
            bindRecord(update);
            if (!run(update)) return false;
            // Updating a position that holds no record succeeds without changing anything, so only
            // the count shows it. Returning false then undoes the transaction.
            if (sqlite3_changes(db) == 0) {
                missing = true;
                return false;
            }
            return writeMemo(current);
        });
        // body() returned false without an error of its own in this case, so it is set here, after
        // the rollback.
        if (missing) setError(err::RecordNotAvailable);
        if (ok) clearError();
    }

    void del() {
        if (!haveCurrent()) return;
        bool missing = false;
        bool ok = transaction([&] {
            if (!prepared(remove, "DELETE FROM " + table + " WHERE pos = ?1") ||
                !prepared(slotAdd, "INSERT OR IGNORE INTO freeslot (pos) VALUES (?1)"))
                return false;
            remove.bind(1, std::int64_t(current));
            if (!run(remove)) return false;
            if (sqlite3_changes(db) == 0) {
                missing = true;
                return false;
            }
            if (hasMemo()) {
                if (!prepared(memoDel, "DELETE FROM memo WHERE pos = ?1")) return false;
                memoDel.bind(1, std::int64_t(current));
                if (!run(memoDel)) return false;
            }
            // takeSlot() gives out the lowest free position first, so a pointer kept to a deleted
            // record may later find a new record there.
            slotAdd.bind(1, std::int64_t(current));
            return run(slotAdd);
        });
        if (missing) setError(err::RecordNotAvailable);
        if (!ok) return;
        // A further PUT or DELETE then gives RecordNotAvailable and cannot hit a record that has
        // since taken the same position.
        current = 0;
        clearError();
    }

    // ---- Reading by pointer and by key ----------------------------------------

    void getPos(long pointer) {
        if (!open) {
            setError(err::FileNotOpen);
            return;
        }
        // Cleared before the read, so that a GET that fails leaves no record behind for put() or
        // del() to change.
        current = 0;
        if (pointer <= 0) {
            setError(err::RecordNotFound);
            return;
        }
        if (!prepared(getByPos, "SELECT " + selectList(-1) + from() + " WHERE t.pos = ?1")) return;
        getByPos.bind(1, std::int64_t(pointer));
        readOne(getByPos);
    }
    void getKey(int key) {
        if (!open) {
            setError(err::FileNotOpen);
            return;
        }
        current = 0;
        Stmt& s = getByKey[std::size_t(key)];
        std::string where;
        const std::vector<std::string>& cols = keyCols[std::size_t(key)];
        for (std::size_t i = 0; i < cols.size(); ++i)
            where += (i ? " AND t." : " WHERE t.") + cols[i] + " = ?" + std::to_string(i + 1);
        // Among records of equal value, the one at the lowest position is taken.
        if (!prepared(s, "SELECT " + selectList(-1) + from() + where + " ORDER BY t.pos LIMIT 1")) return;
        int n = 1;
        // The caller puts the wanted value into the key's fields of the buffer beforehand. A hit
        // overwrites the record; a miss leaves the buffer as it was.
        for (const Val& v : keyValue(key)) s.bind(n++, v);
        readOne(s);
    }
    void readOne(Stmt& s) {
        int rc = s.step();
        if (rc == SQLITE_ROW) {
            loadRecord(s.get());
            current = long(sqlite3_column_int64(s.get(), 0));
            clearError();
        } else if (rc == SQLITE_DONE) {
            setError(err::RecordNotFound);
        } else {
            fail(rc);
        }
        // Done on every path, so that no read stays open and the statement can be bound again next
        // time.
        s.reset();
    }

    // ---- Opening ------------------------------------------------------------------

    void closeDb() {
        // Statements go first, because sqlite3_close refuses a connection that still has any. It
        // also works after a connect() that stopped half-way, since finalizing an unprepared Stmt
        // does nothing.
        resetStreams();
        for (auto& kinds : streamStmts)
            for (Stmt& s : kinds) s.finalize();
        for (Stmt& s : getByKey) s.finalize();
        for (Stmt* s : {&getByPos, &insert, &update, &remove, &exists, &memoPut, &memoDel, &slotFirst, &slotDel,
                        &slotAdd, &count, &begin, &commit, &rollback})
            s->finalize();
        // SQLite usually hands out a connection even when opening fails, so it has to be closed on
        // that path too.
        if (db) sqlite3_close(db);
        db = nullptr;
        open = false;
        current = 0;
    }

    // Opens the connection and checks that the file is one of ours with our
    // record layout (and memo); keys are checked separately.
    bool connect() {
        struct stat st;
        // Asked before SQLite is, for a clearer answer: SQLite reports a missing file as CANTOPEN,
        // which codeFor() would turn into AccessDenied.
        if (::stat(def.diskName, &st) != 0) {
            setError(codeForErrno(errno));
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            setError(err::NotADataFile);
            return false;
        }
        // Without the CREATE flag a file that vanishes after the check above is not made anew and
        // empty. NOMUTEX means that two threads must not use the connection at the same time.
        int rc = sqlite3_open_v2(def.diskName, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        // One row of statements per key and one for record order. The vectors are replaced whole
        // because a single Stmt cannot be copied or moved.
        streamStmts = std::vector<std::array<Stmt, kKinds>>(def.keys.size() + 1);
        getByKey = std::vector<Stmt>(def.keys.size());
        // SQLite opens a write-protected file for reading only and reports no error, so this has
        // to be asked.
        if (sqlite3_db_readonly(db, "main") == 1) {
            setError(err::AccessDenied);
            return false;
        }
        // Held from the first read to the close: a second copy of the
        // program gets "in use" instead of sharing the file.
        auto lock = queryText("PRAGMA locking_mode = EXCLUSIVE");
        if (!lock) return false;
        if (*lock != "exclusive") {
            setError(err::Other, "exclusive locking refused");
            return false;
        }
        if (!exec("PRAGMA trusted_schema = OFF")) return false;
        // A number in the database header that makeScratch() sets. An empty file, or a database
        // made without one, answers 0.
        auto app = queryInt("PRAGMA application_id");
        if (!app) return false;
        if (*app != kApplicationId) {
            setError(err::NotADataFile);
            return false;
        }
        if (!checkLayout()) return false;
        // Only now that the file is known to be ours is anything written.
        auto mode = queryText("PRAGMA journal_mode = WAL");
        if (!mode) return false;
        // As with the locking mode, the answer is what counts: where WAL cannot be used, SQLite
        // stays with another mode and names that.
        if (*mode != "wal") {
            setError(err::AccessDenied);
            return false;
        }
        if (!exec("PRAGMA synchronous = FULL")) return false;
        auto sync = queryInt("PRAGMA synchronous");
        if (!sync) return false;
        // 2 is SQLite's number for FULL.
        if (*sync != 2) {
            setError(err::Other, "synchronous FULL refused");
            return false;
        }
        // Takes the write lock now, so that "in use" shows at open.
        if (!exec("BEGIN EXCLUSIVE") || !exec("COMMIT")) return false;
        return true;
    }

    // The SQL that sqlite_master holds for an object, nullopt if none.
    std::optional<std::optional<std::string>> objectSql(const char* type, const std::string& name) {
        Stmt s;
        int rc = s.prepare(db, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2");
        if (rc != SQLITE_OK) {
            fail(rc);
            return std::nullopt;
        }
        s.bindText(1, type);
        s.bindText(2, name);
        rc = s.step();
        // The two levels differ: here the query worked and the object does not exist, so the outer
        // value is there and the inner one empty. An outer nullopt means that the query failed, so
        // callers test !t before !*t.
        if (rc == SQLITE_DONE) return std::optional<std::string>();
        if (rc != SQLITE_ROW) {
            fail(rc);
            return std::nullopt;
        }
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        return std::optional<std::string>(std::string(t ? reinterpret_cast<const char*>(t) : ""));
    }

    // The stored SQL is compared as a whole, so a field added, renamed or moved in the definition
    // gives LayoutDiffers. Indexes are left to checkKeys(), because build() can make those anew
    // but cannot change the layout of records.
    bool checkLayout() {
        auto t = objectSql("table", table);
        if (!t) return false;
        if (!*t) {
            setError(err::NotADataFile);
            return false;
        }
        if (**t != tableSql) {
            setError(err::LayoutDiffers);
            return false;
        }
        if (def.memoWidth > 0) {
            auto m = objectSql("table", "memo");
            if (!m) return false;
            if (!*m) {
                setError(err::MemoNotFound);
                return false;
            }
            if (**m != memoSql) {
                setError(err::LayoutDiffers);
                return false;
            }
        }
        auto version = queryInt("PRAGMA user_version");
        if (!version) return false;
        if (*version != kLayoutVersion) {
            setError(err::LayoutDiffers);
            return false;
        }
        // Triggers would run on our writes: not in a file of ours.
        auto triggers = queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'");
        if (!triggers) return false;
        if (*triggers != 0) {
            setError(err::NotADataFile);
            return false;
        }
        return true;
    }

    // Whether the keys can be used as they are: the free-slot table and
    // every index as we make them, and no damage that the check finds.
    bool checkKeys() {
        auto f = objectSql("table", "freeslot");
        if (!f) return false;
        // No record is lost by this: rebuild() can make the free-slot table and the indexes from
        // the records alone.
        if (!*f || **f != freeSql) return needRebuild();
        for (std::size_t k = 0; k < indexNames.size(); ++k) {
            auto i = objectSql("index", indexNames[k]);
            if (!i) return false;
            if (!*i || **i != indexSql[k]) return needRebuild();
        }
        return damageCheck();
    }
    bool damageCheck() {
        auto pages = queryInt("PRAGMA page_count");
        if (!pages) return false;
        if (*pages <= kFullCheckPages) return fullCheck();
        // A file of 5,000 pages gets quick_check and then the sample, one of 20,000 pages the
        // sample alone. The sample is still needed in the middle band, because quick_check does
        // not compare an index's contents with the table.
        if (*pages <= kQuickCheckPages) {
            auto ok = queryText("PRAGMA quick_check(1)");
            if (!ok || *ok != "ok") return damaged();
        }
        return sampleCheck();
    }
    bool needRebuild() {
        setError(err::RebuildKeys);
        return false;
    }

    // SQLite's full check (every page, every index entry against its
    // record), then every record's key columns against its fields.
    bool fullCheck() {
        auto ok = queryText("PRAGMA integrity_check(1)");
        if (!ok) return damaged();
        if (*ok != "ok") return damaged();
        // The highest 64-bit value is the mark by which foldsAgree() knows that it is to read
        // every record.
        return foldsAgree(std::numeric_limits<std::int64_t>::max());
    }
    // For a big file, where SQLite's full check would hold up the start:
    // each key is probed at its ends and at sample records.
    bool sampleCheck() { return indexEndsAgree() && foldsAgree(kSamplesPerKey); }

    // The first and last entry of every index must be those of a record
    // that holds the same key values.
    bool indexEndsAgree() {
        for (std::size_t k = 0; k < def.keys.size(); ++k) {
            std::string cols, order, back;
            for (const std::string& c : keyCols[k]) {
                cols += c + ", ";
                order += c + ", ";
                back += c + " DESC, ";
            }
            Stmt record;
            // NOT INDEXED reads the record from the table itself, while INDEXED BY below takes the
            // values from the index. The two rows thus come from different places in the file and
            // can be compared.
            int rc = record.prepare(db, "SELECT " + cols + "pos FROM " + table + " NOT INDEXED WHERE pos = ?1");
            if (rc != SQLITE_OK) return fail(rc);
            for (const std::string& o : {order + "pos", back + "pos DESC"}) {
                Stmt end;
                rc = end.prepare(db, "SELECT " + cols + "pos FROM " + table + " INDEXED BY " + indexNames[k] +
                                         " ORDER BY " + o + " LIMIT 1");
                if (rc != SQLITE_OK) return fail(rc);
                rc = end.step();
                if (rc == SQLITE_DONE) break;  // no records
                if (rc != SQLITE_ROW) return damagedOr(rc);
                const int n = int(keyCols[k].size());
                record.reset();
                record.bind(1, sqlite3_column_int64(end.get(), n));
                rc = record.step();
                // The index names a position at which the table has no record.
                if (rc == SQLITE_DONE) return needRebuild();
                if (rc != SQLITE_ROW) return damagedOr(rc);
                for (int c = 0; c < n; ++c) {
                    sqlite3_value* a = sqlite3_column_value(end.get(), c);
                    sqlite3_value* b = sqlite3_column_value(record.get(), c);
                    // Type and length are compared first, so that memcmp below runs over two
                    // values of the same length.
                    if (sqlite3_value_type(a) != sqlite3_value_type(b) || sqlite3_value_bytes(a) != sqlite3_value_bytes(b))
                        return needRebuild();
                    if (sqlite3_value_type(a) == SQLITE_INTEGER ? sqlite3_value_int64(a) != sqlite3_value_int64(b)
                                                                : std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b),
                                                                              std::size_t(sqlite3_value_bytes(a))) != 0)
                        return needRebuild();
                }
            }
        }
        return true;
    }

    // The key columns of records (all, or a sample) must be the folds of
    // their fields; sampled records must also have their entry in every
    // index (the full check has already seen to that for all of them).
    bool foldsAgree(std::int64_t samples) {
        const bool all = samples == std::numeric_limits<std::int64_t>::max();
        std::string sql = "SELECT pos";
        for (int f : checkFields) {
            sql += ", " + fieldCols[std::size_t(f)];
            if (!foldCols[std::size_t(f)].empty()) sql += ", " + foldCols[std::size_t(f)];
        }
        // A sample position may be empty, so the next record from there on is taken: if 40 is free
        // and 41 is not, a probe at 40 checks 41.
        sql += " FROM " + table + (all ? " ORDER BY pos" : " WHERE pos >= ?1 ORDER BY pos LIMIT 1");
        Stmt rows;
        int rc = rows.prepare(db, sql);
        if (rc != SQLITE_OK) return fail(rc);
        std::vector<Stmt> probes(all ? 0 : def.keys.size());
        for (std::size_t k = 0; k < probes.size(); ++k) {
            std::string w;
            for (std::size_t i = 0; i < keyCols[k].size(); ++i)
                w += keyCols[k][i] + " = ?" + std::to_string(i + 1) + " AND ";
            rc = probes[k].prepare(db, "SELECT 1 FROM " + table + " INDEXED BY " + indexNames[k] + " WHERE " + w +
                                           "pos = ?" + std::to_string(keyCols[k].size() + 1));
            if (rc != SQLITE_OK) return fail(rc);
        }
        std::int64_t last = 0;
        if (!all) {
            auto m = queryInt(("SELECT coalesce(max(pos), 0) FROM " + table).c_str());
            // queryInt() does not hand on SQLite's result code. Passing CORRUPT has damaged()
            // decide, by reading the whole table, whether the records are still there.
            if (!m) return damagedOr(SQLITE_CORRUPT);
            last = *m;
        }
        // The seed depends only on the highest position, so as long as that stays the same each
        // check draws the same positions.
        std::mt19937_64 random(std::uint64_t(last) * 2654435761u + 1);
        // A buffer of its own with the record's layout, so that the check leaves the caller's
        // record alone.
        std::vector<char> scratch(def.recordSize, ' ');
        for (std::int64_t done = 0;; ++done) {
            if (!all) {
                if (done >= samples || last == 0) break;
                // The first round probes position 1, the second the last, and the rest are drawn
                // from 1 to last: with last at 500, a remainder of 499 gives position 500.
                std::int64_t at = done == 0 ? 1 : done == 1 ? last : std::int64_t(random() % std::uint64_t(last)) + 1;
                rows.reset();
                rows.bind(1, at);
            }
            rc = rows.step();
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return damagedOr(rc);
            if (!recordAgrees(rows.get(), scratch, probes)) return false;
        }
        return true;
    }

    // One record as foldsAgree reads it.
    bool recordAgrees(sqlite3_stmt* row, std::vector<char>& scratch, std::vector<Stmt>& probes) {
        for (std::size_t i = 0; i < checkFields.size(); ++i) {
            const FieldDef& fd = def.fields[std::size_t(checkFields[i])];
            // Numbers stand in the index as they are, with no folded copy that could disagree.
            if (fd.type != FieldType::String) continue;
            const int col = checkColumn[i];
            loadString(row, col, scratch.data() + fd.offset, fd.width);
            std::string want = fold(scratch.data() + fd.offset, fd.width);
            const char* have = static_cast<const char*>(sqlite3_column_blob(row, col + 1));
            std::size_t haveLen = std::size_t(sqlite3_column_bytes(row, col + 1));
            if (sqlite3_column_type(row, col + 1) != SQLITE_BLOB || haveLen != want.size() ||
                std::memcmp(have, want.data(), haveLen) != 0)
                return needRebuild();
        }
        const std::int64_t pos = sqlite3_column_int64(row, 0);
        // Looks each key up with the values stored in the record and its position. probes is empty
        // when all records are read, and this loop then does nothing.
        for (std::size_t k = 0; k < probes.size(); ++k) {
            Stmt& p = probes[k];
            p.reset();
            int n = 1;
            for (int c : def.keys[k].components) {
                // checkFields holds every field that is in a key, so the search finds c.
                const int col = checkColumn[std::size_t(std::find(checkFields.begin(), checkFields.end(), c) -
                                                        checkFields.begin())];
                if (def.fields[std::size_t(c)].type == FieldType::String) {
                    const char* b = static_cast<const char*>(sqlite3_column_blob(row, col + 1));
                    p.bindBlob(n++, std::string(b ? b : "", std::size_t(sqlite3_column_bytes(row, col + 1))));
                } else {
                    p.bind(n++, sqlite3_column_int64(row, col));
                }
            }
            p.bind(n, pos);
            int rc = p.step();
            p.reset();
            if (rc == SQLITE_DONE) return needRebuild();
            if (rc != SQLITE_ROW) return damagedOr(rc);
        }
        return true;
    }

    // A check failed: when every record can still be read, rebuilding the
    // keys repairs the file (46); otherwise the records are damaged (90).
    bool damaged() {
        Stmt s;
        // NOT INDEXED keeps a damaged index out of the test, so that only the table decides
        // whether the records can still be read.
        int rc = s.prepare(db, "SELECT * FROM " + table + " NOT INDEXED");
        if (rc == SQLITE_OK)
            while ((rc = s.step()) == SQLITE_ROW) {
            }
        if (rc != SQLITE_DONE) {
            setError(err::Damaged);
            return false;
        }
        return needRebuild();
    }
    bool damagedOr(int rc) {
        // The low byte is compared because corruption has extended codes too. Other failures, such
        // as a disk error, say nothing about the keys and keep their own code.
        if ((rc & 0xFF) == SQLITE_CORRUPT) return damaged();
        return fail(rc);
    }

    void openFile() {
        if (open) {
            setError(err::AlreadyOpen);
            return;
        }
        clearError();
        // Even where connect() returns false it may have opened the connection and taken the lock,
        // so both failures end in closeDb().
        if (!connect() || !checkKeys()) {
            closeDb();  // the error stays
            return;
        }
        ready();
    }
    void ready() {
        open = true;
        current = 0;
        // Default bounds are open both ways: the first NEXT gives the lowest position and the
        // first PREVIOUS the highest.
        setPosition(recordOrder(), {}, {});
        clearError();
    }

    // ---- Creating -------------------------------------------------------------------

    void create() {
        if (open) {
            setError(err::AlreadyOpen);
            return;
        }
        struct stat st;
        // lstat sees a symbolic link itself, so a link that points nowhere also counts as existing
        // and is not replaced by the rename below.
        if (::lstat(def.diskName, &st) == 0) {
            setError(err::FileExists);
            return;
        }
        // After any other failure it is not known whether the file exists, so nothing is made.
        if (errno != ENOENT) {
            setError(codeForErrno(errno));
            return;
        }
        // What a data file that was deleted may have left beside it: SQLite
        // would take its write-ahead log or journal for the new file's and
        // play the old pages into it. Without their file they are of no use.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const std::string leftover = std::string(def.diskName) + suffix;
            if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) {
                setError(codeForErrno(errno));
                return;
            }
        }
        // Made under a scratch name and renamed into place when complete, so
        // that a program stopped half-way leaves no half-made data file.
        const std::string scratch = std::string(def.diskName) + "-new";
        // What an earlier run that was stopped may have left goes first; CREATE TABLE would fail
        // on tables that are already there.
        const std::string scratchJournal = scratch + "-journal";
        ::unlink(scratch.c_str());
        ::unlink(scratchJournal.c_str());
        if (!makeScratch(scratch)) {
            ::unlink(scratch.c_str());
            ::unlink(scratchJournal.c_str());
            return;
        }
        if (::rename(scratch.c_str(), def.diskName) != 0) {
            setError(codeForErrno(errno));
            ::unlink(scratch.c_str());
            return;
        }
        // The new name is an entry in the directory, so the directory is synced as well. It is the
        // current one, where a diskName without a path lies. If it cannot be opened, the sync is
        // left out.
        int dir = ::open(".", O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        // The new file takes the ordinary way in, so it passes the same checks and gets its WAL
        // mode there.
        openFile();
    }
    bool makeScratch(const std::string& name) {
        int rc = sqlite3_open_v2(name.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
        bool ok = rc == SQLITE_OK || fail(rc);
        if (ok) {
            sqlite3_extended_result_codes(db, 1);
            static const std::string header = "PRAGMA application_id = " + std::to_string(kApplicationId);
            static const std::string version = "PRAGMA user_version = " + std::to_string(kLayoutVersion);
            ok = exec("PRAGMA synchronous = FULL") && exec(header.c_str()) && exec(version.c_str()) &&
                 exec("BEGIN");
            // The same strings that checkLayout() and checkKeys() later compare with the file, so
            // a new file matches them by construction.
            for (const std::string& sql : schema())
                if (ok) ok = exec(sql.c_str());
            if (ok) ok = exec("COMMIT");
        }
        // Needed on success too: the scratch file must be closed before it is renamed, and
        // openFile() puts its own connection in db.
        closeDb();
        return ok;
    }

    // ---- Rebuilding the keys ----------------------------------------------------------------

    void build() {
        clearError();
        const bool wasOpen = open;
        // connect() is used without checkKeys(), whose RebuildKeys is the very state that this
        // call is there to cure. A file already open keeps its connection.
        if (!wasOpen && !connect()) {
            keepErrorAndClose();
            return;
        }
        // The indexes that running statements read from are about to be dropped, so the streams
        // end here and gen makes later reads start anew.
        resetStreams();
        ++gen;
        bool ok = rebuild();
        if (ok) {
            // A file whose damage the rebuild did not cure is rewritten whole.
            ok = fullCheckQuiet();
            if (!ok && ERRORCODE() == err::RebuildKeys) ok = exec("VACUUM") && fullCheckQuiet();
            // Asking for yet another rebuild would send the caller round in circles, so what is
            // left after the VACUUM is reported as Damaged.
            if (!ok && ERRORCODE() == err::RebuildKeys) setError(err::Damaged);
        }
        if (!ok) {
            if (!wasOpen) keepErrorAndClose();
            return;
        }
        // A file that was open before keeps its order, position and current record; only one
        // opened here starts afresh.
        if (!wasOpen) ready();
        clearError();
    }
    // The check chosen by the file's size, the same as at open, so a big file gets the sample here
    // too.
    bool fullCheckQuiet() { return damageCheck(); }
    void keepErrorAndClose() { closeDb(); }

    bool rebuild() {
        if (rebuildOnce()) return true;
        // An index too damaged to be dropped is struck from the schema;
        // its pages are reclaimed by the VACUUM that the check then calls for.
        return ERRORCODE() == err::Damaged && forgetIndexes() && rebuildOnce();
    }
    bool forgetIndexes() {
        clearError();
        // SQLite lets the schema table be changed only while this is on. RESET turns it off again
        // and has the schema read anew, so that the connection forgets the struck indexes.
        if (!exec("PRAGMA writable_schema = ON")) return false;
        Stmt s;
        int rc = s.prepare(db, "DELETE FROM sqlite_master WHERE type = 'index' AND name = ?1");
        bool ok = rc == SQLITE_OK || fail(rc);
        for (const std::string& name : indexNames)
            if (ok) {
                s.bindText(1, name);
                ok = run(s);
                s.reset();
            }
        // Stands before ok in the condition so that it runs after a failed delete as well and the
        // schema does not stay writable.
        return exec("PRAGMA writable_schema = RESET") && ok;
    }
    bool rebuildOnce() {
        if (!exec("BEGIN IMMEDIATE")) return false;
        bool ok = true;
        // Dropped before refold() runs: its updates then have no index to keep up, and no unique
        // index can refuse a state in which only some records are folded.
        for (const std::string& name : indexNames)
            if (ok) {
                Stmt s;
                int rc = s.prepare(db, "DROP INDEX IF EXISTS " + name);
                ok = (rc == SQLITE_OK || fail(rc)) && run(s);
            }
        if (ok) ok = rebuildFreeSlots() && refold();
        // Memo rows whose record is gone are removed; otherwise a new record at the same position
        // would be joined to one of them.
        if (ok && def.memoWidth > 0) ok = execSql("DELETE FROM memo WHERE pos NOT IN (SELECT pos FROM " + table + ")");
        // Two records with the same value in a unique key make this fail with DuplicateKey. The
        // rollback then brings back the indexes as they were.
        for (const std::string& sql : indexSql)
            if (ok) ok = execSql(sql);
        if (ok) ok = exec("COMMIT");
        // Called directly, so that the error that stopped the work stays set.
        if (!ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    }
    bool execSql(const std::string& sql) { return exec(sql.c_str()); }

    // The free-slot table again: every position below the highest that no
    // record holds.
    bool rebuildFreeSlots() {
        auto f = objectSql("table", "freeslot");
        if (!f) return false;
        // A free-slot table of another form is dropped and made again below; one of the right form
        // is kept and only corrected.
        if (*f && **f != freeSql && !exec("DROP TABLE freeslot")) return false;
        if ((!*f || **f != freeSql) && !execSql(freeSql)) return false;
        // With records at 1, 2 and 5 the recursion counts from 1 to 5, and 3 and 4 are entered. In
        // a table without records max(pos) is NULL, no comparison with it holds, and nothing is
        // added.
        return execSql("DELETE FROM freeslot WHERE pos IN (SELECT pos FROM " + table + ")") &&
               execSql("INSERT OR IGNORE INTO freeslot (pos) "
                       "WITH RECURSIVE n(p) AS (SELECT 1 UNION ALL SELECT p + 1 FROM n WHERE p < (SELECT max(pos) FROM " +
                       table + ")) SELECT p FROM n WHERE p <= (SELECT max(pos) FROM " + table + ") AND NOT EXISTS (SELECT 1 FROM " +
                       table + " WHERE pos = p)");
    }

    // Every record's key columns from its fields, a batch at a time.
    bool refold() {
        if (foldFields.empty()) return true;
        std::string cols = "pos";
        for (int f : foldFields) cols += ", " + fieldCols[std::size_t(f)];
        Stmt read, write;
        // Read a batch at a time because the updates change the table being read. Each batch is
        // complete and its read ended before the first write, and the next one starts after its
        // last position.
        int rc = read.prepare(db, "SELECT " + cols + " FROM " + table + " WHERE pos > ?1 ORDER BY pos LIMIT 1000");
        if (rc != SQLITE_OK) return fail(rc);
        std::string sets;
        int n = 2;
        for (int f : foldFields) {
            sets += (n > 2 ? ", " : "") + foldCols[std::size_t(f)] + " = ?" + std::to_string(n);
            ++n;
        }
        rc = write.prepare(db, "UPDATE " + table + " SET " + sets + " WHERE pos = ?1");
        if (rc != SQLITE_OK) return fail(rc);
        std::vector<char> scratch(def.recordSize, ' ');
        std::int64_t after = std::numeric_limits<std::int64_t>::min();
        for (;;) {
            std::vector<std::pair<std::int64_t, std::vector<std::string>>> batch;
            read.reset();
            read.bind(1, after);
            while ((rc = read.step()) == SQLITE_ROW) {
                std::vector<std::string> folds;
                int col = 1;
                for (int f : foldFields) {
                    const FieldDef& fd = def.fields[std::size_t(f)];
                    // Folding starts from the value as a read would deliver it, cut or filled to
                    // the field's width, so the result is the same as when bindRecord() writes the
                    // record.
                    loadString(read.get(), col++, scratch.data() + fd.offset, fd.width);
                    folds.push_back(fold(scratch.data() + fd.offset, fd.width));
                }
                batch.emplace_back(sqlite3_column_int64(read.get(), 0), std::move(folds));
            }
            read.reset();
            if (rc != SQLITE_DONE) return fail(rc);
            // 2,500 records come as batches of 1000, 1000 and 500; the empty fourth one ends the
            // loop.
            if (batch.empty()) return true;
            for (auto& [pos, folds] : batch) {
                write.bind(1, pos);
                for (std::size_t i = 0; i < folds.size(); ++i) write.bindBlob(int(i) + 2, folds[i]);
                if (!run(write)) return false;
            }
            after = batch.back().first;
        }
    }
};

// ---- The operations -------------------------------------------------------------

KeyedFile::KeyedFile(const FileDef& def, void* record, char* memo)
    : def_(def), impl_(std::make_unique<Impl>(def, static_cast<char*>(record), memo)) {}

// Impl holds the connection as a plain pointer, so it is closed by hand. After a CLOSE this does
// nothing more.
KeyedFile::~KeyedFile() { impl_->closeDb(); }

void KeyedFile::OPEN() { impl_->openFile(); }
void KeyedFile::CREATE() { impl_->create(); }
void KeyedFile::BUILD() { impl_->build(); }
void KeyedFile::CLOSE() {
    impl_->closeDb();
    clearError();
}

// Compares the address of the definition: the key must come from the very FileDef that this file
// was made with, and an equal copy is refused.
static bool ownKey(const FileDef& def, const Key& key) {
    if (key.file == &def && key.index >= 0 && std::size_t(key.index) < def.keys.size()) return true;
    setError(err::WrongKey);
    return false;
}

void KeyedFile::SET(const Key& key) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    // Both bounds are open, so NEXT gives the first entry of the key and PREVIOUS the last.
    impl_->setPosition(key.index, {}, {});
    clearError();
}

void KeyedFile::SET(const Key& key, const Key& value) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    if (value.file != key.file || value.index != key.index) return setError(err::WrongKey);
    // The value argument only has to name the same key; the value itself is copied from the record
    // buffer now, so later changes to the buffer do not move the position.
    Entry at{impl_->keyValue(key.index), 0};
    impl_->setPosition(key.index, Bound{BoundKind::Value, at}, Bound{BoundKind::Value, at});
    clearError();
}

void KeyedFile::SET(const Key& key, const Key& value, long pointer) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    if (value.file != key.file || value.index != key.index) return setError(err::WrongKey);
    Entry at{impl_->keyValue(key.index), pointer};
    // Both directions include the entry, so the first read, whether NEXT or PREVIOUS, returns that
    // very record if it exists, else the nearest one in its direction.
    impl_->setPosition(key.index, Bound{BoundKind::Inclusive, at}, Bound{BoundKind::Inclusive, at});
    clearError();
}

void KeyedFile::SET() {
    if (!impl_->open) return setError(err::FileNotOpen);
    impl_->setPosition(impl_->recordOrder(), {}, {});
    clearError();
}

void KeyedFile::NEXT() { impl_->step(0, true); }
void KeyedFile::PREVIOUS() { impl_->step(1, true); }
bool KeyedFile::EOF_() { return impl_->atEnd(0); }
bool KeyedFile::BOF() { return impl_->atEnd(1); }

void KeyedFile::SKIP(long n) {
    if (!impl_->open) return setError(err::FileNotOpen);
    clearError();
    const int d = n < 0 ? 1 : 0;
    // Steps without loading, so SKIP(3) followed by NEXT reads the fourth record from here.
    for (long i = 0, count = n < 0 ? -n : n; i < count; ++i) {
        impl_->step(d, false);
        // Running off the end is no error for SKIP. The position then stays past that end, and the
        // next read in the same direction reports it.
        if (ERRORCODE() == err::RecordNotAvailable) {
            clearError();
            break;
        }
        if (ERRORCODE()) break;
    }
}

void KeyedFile::GET(long pointer) { impl_->getPos(pointer); }

void KeyedFile::GET(const Key& key) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    impl_->getKey(key.index);
}

void KeyedFile::ADD() { impl_->add(); }
void KeyedFile::PUT() { impl_->put(); }
void KeyedFile::DELETE() { impl_->del(); }
long KeyedFile::POINTER() const { return impl_->open ? impl_->current : 0; }

// SQLite reads a negative cache_size as KiB: a share of 0.2 or more gives 64 MiB, a smaller one 16
// MiB.
void KeyedFile::BUFFER(double share) {
    if (!impl_->open) return setError(err::FileNotOpen);
    // A larger page cache for as long as the heavy reading lasts.
    impl_->exec(share >= 0.2 ? "PRAGMA cache_size = -65536" : "PRAGMA cache_size = -16384");
    clearError();
}
void KeyedFile::CACHE(const Key& key, double share) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    BUFFER(share);
}
void KeyedFile::FLUSH() {
    if (!impl_->open) return setError(err::FileNotOpen);
    // Goes back to 2000 KiB, SQLite's usual cache. Nothing is written here; writes are committed
    // by transaction().
    impl_->exec("PRAGMA cache_size = -2000");
    clearError();
}

std::string KeyedFile::NAME() const { return def_.diskName; }

void KeyedFile::CLEAR(int direction) {
    // Works on the buffers alone, whether the file is open or not. current stays, so a PUT after
    // this writes the cleared values over the current record.
    Impl& m = *impl_;
    for (const FieldDef& f : def_.fields) {
        if (f.type == FieldType::String) {
            std::memset(m.at(f), direction < 0 ? 0x00 : direction > 0 ? 0xFF : ' ', f.width);
            continue;
        }
        std::int64_t lo = 0, hi = 0;
        switch (f.type) {
        case FieldType::Date:
            lo = std::numeric_limits<Day>::min();
            hi = std::numeric_limits<Day>::max();
            break;
        case FieldType::Money:
            // In cents: 9,999,999.99, the same limits as the CLEAR for a single Money value.
            lo = -999999999;
            hi = 999999999;
            break;
        default:
            lo = -9999999;
            hi = 9999999;
            break;
        }
        m.setNumber(f, direction < 0 ? lo : direction > 0 ? hi : 0);
    }
    // The memo is in no key and so has no lowest or highest value; it is made blank whatever the
    // direction.
    if (m.memo && def_.memoWidth) std::memset(m.memo, ' ', def_.memoWidth);
}

long KeyedFile::RECORDS() {
    Impl& m = *impl_;
    if (!m.open) {
        setError(err::FileNotOpen);
        return 0;
    }
    if (!m.prepared(m.count, "SELECT count(*) FROM " + m.table)) return 0;
    int rc = m.count.step();
    // Read before the reset, which ends the row.
    long n = rc == SQLITE_ROW ? long(sqlite3_column_int64(m.count.get(), 0)) : 0;
    m.count.reset();
    if (rc != SQLITE_ROW) {
        m.fail(rc);
        return 0;
    }
    clearError();
    return n;
}

// Needs a file that is open, as fullCheck() uses the connection without testing for one. A success
// does not clear an earlier error code.
bool KeyedFile::checkFully() { return impl_->fullCheck(); }

bool KeyedFile::isOpen() const { return impl_->open; }
// Still owned here and gone after CLOSE. A transaction begun on it makes the writes of this class
// use savepoints inside it.
sqlite3* KeyedFile::handle() const { return impl_->db; }

std::vector<std::string> KeyedFile::schemaSql(const FileDef& def) {
    // Null buffers will do, because the constructor only builds names and SQL text from the
    // definition.
    Impl scratch(def, nullptr, nullptr);
    return scratch.schema();
}

}  // namespace dk
