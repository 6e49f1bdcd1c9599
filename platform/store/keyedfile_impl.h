// SPDX-License-Identifier: MIT
// The keyed file's insides, shared by its parts and by nothing else:
//
//   keyedfile_schema.cpp   names and SQL of a file's tables, keys and statements
//   keyedfile_codec.cpp    the record buffer to and from columns
//   keyedfile_open.cpp     opening, creating and closing
//   keyedfile_cursor.cpp   the position in key or record order; reads
//   keyedfile_write.cpp    ADD, PUT and DELETE
//   keyedfile_check.cpp    the check for damage at open
//   keyedfile_rebuild.cpp  BUILD
//   keyedfile_sum.cpp      SUM, through the indexes of the totals
//   keyedfile.cpp          the operations, and SQLite's failures as our codes
//
// Every SQLite call goes through the door in platform/sqlite.h. Its
// failures are thrown as sql::Error and become the file's error (fail) at
// the edge of each operation; the file's own findings (a key to rebuild,
// damage) are set where they are found and reported as false. So the
// operations (openFile, create, build, step, atEnd, getPos, getKey, add,
// put, del, sum) throw no sql::Error; the parts they call may.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/keyedfile.h"
#include "store/sqlite.h"

namespace dk::keyed {

// The record layout's number and the file's mark, in the database header.
constexpr int kApplicationId = 0x444F4D55;  // "DOMU"
constexpr int kLayoutVersion = 1;

// The kinds of stepping statement, per key order (and record order).
enum Kind {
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

// The names and SQL of one file: its tables, its keys' indexes and the
// statements that read and write it. Nothing here touches a database.
struct Schema {
    // readsMemo: reads join the memo (the file has one and a memo buffer).
    Schema(const FileDef& def, bool readsMemo);

    const FileDef& def;
    bool readsMemo;
    std::string table;
    std::vector<std::string> fieldCols;             // per field
    std::vector<std::string> foldCols;              // per field, "" if none
    std::vector<int> foldFields;                    // fields with a folded column
    std::vector<std::vector<std::string>> keyCols;  // per key, its index columns
    // Every index: one per key, then one per total.
    struct Part {
        int field;
        bool folded;  // the field's key column rather than the field itself
    };
    std::vector<std::string> indexNames, indexSql;
    std::vector<std::vector<std::string>> indexCols;
    std::vector<std::vector<Part>> indexParts;
    std::vector<int> checkFields, checkColumn;  // fields in indexes, their column in the check
    std::string tableSql, memoSql, freeSql;

    // The statements of reading and writing. The stepping statements come
    // in two sets: [0] reads the memo with the record, [1] leaves its
    // column NULL, for the reader to fetch (memoSelectSql) only where
    // there is one.
    std::vector<std::array<std::string, kKinds>> streamSql[2];  // per key, record order last
    std::vector<std::string> getByKeySql;                       // per key
    std::string getByPosSql, insertSql, updateSql, removeSql, existsSql, countSql, memoSelectSql;

    int recordOrder() const { return int(def.keys.size()); }
    // The index of total t.
    std::size_t totalIndex(std::size_t t) const { return def.keys.size() + t; }
    // The column of the memo in a read row, and of its first key column.
    int memoColumn() const { return 1 + int(def.fields.size()); }
    int keyColumn() const { return memoColumn() + (readsMemo ? 1 : 0); }

    // The statements that make a new file.
    std::vector<std::string> creation() const;
    // The columns every read returns: position, fields, memo (NULL when
    // not read with the record); then, for key reads, the key's columns.
    std::string selectList(int key, bool memo) const;
    std::string from(bool memo) const;
};

// A key component as SQLite compares it: a number, or the folded bytes of
// a string at its full width.
struct Val {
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

// A string's bytes with a-z made A-Z: how keys compare.
std::string fold(const char* p, std::size_t n);
void bind(sql::Statement& s, int n, const Val& v);

// The record buffer (and memo buffer) of a file, to and from columns.
struct Codec {
    const Schema& schema;
    char* rec;
    char* memo;

    const FileDef& def() const { return schema.def; }
    char* at(const FieldDef& f) const { return rec + f.offset; }
    std::int64_t number(const FieldDef& f) const;
    void setNumber(const FieldDef& f, std::int64_t v) const;

    // Strings are kept as UTF-8 text without the trailing blanks when that
    // converts back to the same bytes, else as the bytes themselves.
    static void bindString(sql::Statement& s, int n, const char* p, std::size_t width);
    static void loadString(const sql::Statement& s, int col, char* p, std::size_t width);

    // Binds the fields as ?2... and then the folded key columns.
    void bindRecord(sql::Statement& s) const;
    // The fields (and memo) of a read row into the buffers.
    void loadRecord(const sql::Statement& s) const;
    // The key value in the record buffer.
    std::vector<Val> keyValue(int key) const;
    // The entry a read row stands for in key order (or record order), into
    // e (whose storage it reuses).
    void entryOf(const sql::Statement& s, int order, Entry& e) const;
    // CLEAR: blanks and zeros (direction 0), lowest (-1) or highest (1) values.
    void clear(int direction) const;
};

enum class BoundKind { Open, Closed, Exclusive, Inclusive, Value };

// Where the next read in one direction starts: anywhere (Open), nowhere
// (Closed), after or at an entry, or at a key value.
struct Bound {
    BoundKind kind = BoundKind::Open;
    Entry at;
};

// A statement (or two, one after the other) stepping through a key in one
// direction. It stays valid while the file's position and data are those
// it was opened for or has itself moved to.
struct Stream {
    std::array<sql::Statement, 2> phases;
    int n = 0, cur = 0;
    bool peeked = false;   // the current statement holds a row not yet taken
    bool withMemo = true;  // its rows hold the memo (else it is read apart)
    long taken = 0;        // rows taken since it was opened
    std::uint64_t posVersion = ~0ull, gen = ~0ull;

    void reset() {
        for (int i = 0; i < n; ++i) phases[std::size_t(i)] = sql::Statement();
        n = cur = 0;
        peeked = false;
        taken = 0;
        posVersion = gen = ~0ull;
    }
};

// The statements an open file keeps compiled.
struct Kept {
    explicit Kept(const Schema& schema) : getByKey(schema.getByKeySql.size()) {
        for (auto& set : streams) set = std::vector<std::array<sql::Prepared, kKinds>>(schema.streamSql[0].size());
    }
    std::vector<std::array<sql::Prepared, kKinds>> streams[2];  // as Schema::streamSql
    std::vector<sql::Prepared> getByKey;                        // per key
    sql::Prepared getByPos, insert, update, remove, exists, memoPut, memoDel, memoGet, slotFirst, slotDel, slotAdd,
        count;
    sql::Prepared savepoint, rollbackTo, release;  // a write's own savepoint inside a batch
    std::map<std::string, sql::Prepared> sums;  // by their SQL
};

// For as long as it lives, a pass that reads much of a file once (the
// check at open, a total) reads through a page cache of its own small
// size, so that the pass does not grow the file's cache with pages it
// never reads again; the cache has its size back after.
class OnePass {
public:
    explicit OnePass(sql::Connection& db);
    ~OnePass();
    OnePass(const OnePass&) = delete;
    OnePass& operator=(const OnePass&) = delete;

private:
    sql::Connection& db_;
    std::int64_t size_;
};

// SQLite's result code as ours (with the file system's errno behind it,
// when known); errno as ours.
int codeFor(int sqliteCode, int systemErrno = 0);
int codeForErrno(int e);

}  // namespace dk::keyed

namespace dk {

struct KeyedFile::Impl {
    Impl(const FileDef& d, char* r, char* m) : def(d), schema(d, d.memoWidth > 0 && m), codec{schema, r, m} {}

    const FileDef& def;
    const keyed::Schema schema;
    const keyed::Codec codec;

    // Declared in this order so that the streams let go of their
    // statements before the kept ones end, and those before the connection.
    sql::Connection db;
    std::optional<keyed::Kept> kept;  // while the connection is open
    bool open = false;
    bool readOnly = false;  // opened to read only (OPEN(Access::Read))

    int order = 0;  // a key, or schema.recordOrder()
    keyed::Bound fwd, bwd;
    std::uint64_t posVersion = 0, gen = 0;
    keyed::Stream streams[2];  // forward, backward
    long current = 0;

    // Which positions have a memo: learnt once a stream has passed over
    // kPassRows records, so that a long pass reads a memo only where there
    // is one instead of looking for it at every record. It holds while
    // every change made on the connection since has been one of ours
    // (changesSeen: SQLite's count of changed rows when it last held).
    static constexpr long kPassRows = 256;
    std::vector<bool> memoAt;
    bool memosLearnt = false;
    std::int64_t changesSeen = 0;

    bool hasMemo() const { return schema.readsMemo; }

    // ---- Errors and plain queries (keyedfile.cpp) ----

    // An SQLite failure as the file's error; false for use in conditions.
    bool fail(const sql::Error& e);
    // Runs body; an SQLite failure in it becomes the file's error (false).
    template <typename Body>
    bool attempt(Body&& body) {
        try {
            return body();
        } catch (const sql::Error& e) {
            return fail(e);
        }
    }
    // Runs one statement; false (with the error set) when it fails.
    bool run(std::string_view sql);
    // The first column of the first row as text ("" when there is no row),
    // or as a number (0).
    std::string queryText(const std::string& sql);
    std::int64_t queryInt(const std::string& sql);

    // ---- Opening, creating, closing (keyedfile_open.cpp) ----

    void openFile(bool toRead = false);
    void ready();
    void create();
    bool makeScratch(const std::string& name);
    void closeDb();
    bool connect();
    bool checkLayout();
    bool makeMissingTotals();
    // The SQL that sqlite_master holds for an object; nullopt if none.
    std::optional<std::string> objectSql(const char* type, const std::string& name);

    // ---- Position and reading (keyedfile_cursor.cpp) ----

    enum class Fetch { Row, None, Error };
    void resetStreams();
    void moved() { ++posVersion; }
    void setPosition(int o, keyed::Bound f, keyed::Bound b);
    void openStream(int d);
    Fetch fetch(int d, sql::Statement** row);
    void take(int d, const sql::Statement& row);
    void ranOut(int d);
    void step(int d, bool load);
    bool atEnd(int d);
    void getPos(long pointer);
    void getKey(int key);
    void readOne(sql::Statement& s);
    bool knowsMemos() const;
    void learnMemos();
    void forgetMemos();
    void readMemo(std::int64_t pos);
    // After a write of ours that committed, which `known` (knowsMemos()
    // before it) found sound: whether pos now has a memo.
    void wroteMemo(bool known, std::int64_t pos, bool has);

    // ---- Writing (keyedfile_write.cpp) ----

    // Runs body in one transaction; on any failure nothing is written.
    // Inside a BEGIN ... COMMIT of the caller's, a savepoint, so that a
    // failed write undoes itself alone.
    template <typename Body>
    bool transaction(Body&& body) {
        resetStreams();
        ++gen;
        return attempt([&] {
            if (db.inTransaction()) {
                auto undo = [this] {
                    try {
                        sql::Statement(db, kept->rollbackTo, "ROLLBACK TO write").run();
                        sql::Statement(db, kept->release, "RELEASE write").run();
                    } catch (const sql::Error&) {
                        // The outer transaction is then rolled back by the caller.
                    }
                };
                sql::Statement(db, kept->savepoint, "SAVEPOINT write").run();
                bool ok = false;
                try {
                    ok = body();
                } catch (...) {
                    undo();
                    throw;
                }
                if (!ok) {
                    undo();
                    return false;
                }
                sql::Statement(db, kept->release, "RELEASE write").run();
                return true;
            }
            sql::Transaction t(db, sql::Transaction::Immediate);
            if (!body()) return false;
            t.commit();
            return true;
        });
    }
    // Whether there is a memo row now.
    bool writeMemo(std::int64_t pos);
    void deleteMemo(std::int64_t pos);
    std::int64_t takeSlot();
    bool haveCurrent();
    void add();
    void put();
    void del();

    // ---- The check for damage (keyedfile_check.cpp) ----

    bool checkKeys();
    bool damageCheck();
    bool needRebuild();
    bool fullCheck();
    bool sampleCheck(std::int64_t last);
    bool indexEndsAgree();
    bool recordsAgree(std::int64_t samples, std::int64_t last);
    bool recordAgrees(const sql::Statement& row, std::vector<char>& scratch, std::vector<sql::Statement>& probes);
    bool damaged();
    std::optional<bool> checkedStep(sql::Statement& s);
    std::optional<std::string> checkedText(const std::string& sql);

    // ---- Rebuilding the keys (keyedfile_rebuild.cpp) ----

    void build();
    bool checked();
    bool rebuild(bool& forgot);
    bool forgetDerived();
    bool rebuildOnce();
    void rebuildFreeSlots();
    void refold();

    // ---- Totals (keyedfile_sum.cpp) ----

    Money sum(const Sum& request);
    // The field at that place of the record buffer, of one of these types;
    // -1 when there is none.
    int fieldAt(const void* place, std::initializer_list<FieldType> types) const;
};

}  // namespace dk
