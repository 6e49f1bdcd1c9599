// SPDX-License-Identifier: MIT
// The check of a keyed file at open (and after BUILD): are its keys as we
// make them, and does anything show damage? Damage to what can be made
// again from the records (the keys, the totals' indexes, the free-slot
// table) means "rebuild the keys" (46); damage to the records or the memo,
// "damaged" (90).
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>

#include "keyedfile_impl.h"

namespace dk {

namespace {

// The check is chosen by what it would cost, so that opening stays quick
// whatever the size of the file: the full check (SQLite's integrity check,
// every index entry against its record, and every record's key columns
// against its fields) when its estimated cost fits the budget, else the
// sampled check, whose cost hardly grows with the file. The estimate
// counts what the full check visits, at the costs measured for them (see
// "The check at open" in the README): every page once, every record once
// in the table and once in each index, and its key columns.
constexpr double kBudgetMicros = 10000;
constexpr double kMicrosPerPage = 1.0;
constexpr double kMicrosPerEntry = 0.55;
constexpr double kMicrosPerRecord = 1.5;
// The sampled check: the first and last entry of every index against their
// records, and this many records (the first, the last and the others at
// random) against their key columns, their entry in every index and their
// memo.
constexpr int kSamples = 32;

// Whether SQLite's failure is its finding of damage; any other (the file
// system failing, memory running out) is no finding about the file.
bool isDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }
bool isDamage(const sql::Error& e) { return isDamage(e.code()); }

// Whether two columns hold the same value, of the same type.
bool sameValue(const sql::Statement& a, const sql::Statement& b, int col) {
    if (a.type(col) != b.type(col)) return false;
    if (a.type(col) == sql::Type::Integer) return a.int64(col) == b.int64(col);
    return a.blob(col) == b.blob(col);
}

// Binds a column of a row as it is: a number, text or bytes.
void bindAsIs(sql::Statement& s, int n, const sql::Statement& row, int col) {
    switch (row.type(col)) {
    case sql::Type::Integer: s.bind(n, row.int64(col)); break;
    case sql::Type::Text: s.bindText(n, row.text(col)); break;
    case sql::Type::Null: s.bindNull(n); break;
    case sql::Type::Float:
    case sql::Type::Blob: s.bindBlob(n, row.blob(col)); break;
    }
}

}  // namespace

// Whether the keys can be used as they are: the free-slot table and every
// index as we make them, and no damage that the check finds.
bool KeyedFile::Impl::checkKeys() {
    const std::optional<std::string> f = objectSql("table", "freeslot");
    if (!f || *f != schema.freeSql) return needRebuild();
    for (std::size_t k = 0; k < schema.indexNames.size(); ++k) {
        const std::optional<std::string> i = objectSql("index", schema.indexNames[k]);
        if (!i || *i != schema.indexSql[k]) return needRebuild();
    }
    return damageCheck();
}

// The full check reads a file small enough for the page cache to hold; the
// sampled one reads a little of a large file, through a cache of its own
// so that the pages it visits once do not stay.
bool KeyedFile::Impl::damageCheck() {
    std::int64_t last = 0;
    try {
        last = queryInt("SELECT coalesce(max(pos), 0) FROM " + schema.table);
    } catch (const sql::Error& e) {
        if (!isDamage(e)) throw;
        return damaged();
    }
    const double perRecord = double(schema.indexNames.size() + 1) * kMicrosPerEntry + kMicrosPerRecord;
    const double cost = double(queryInt("PRAGMA page_count")) * kMicrosPerPage + double(last) * perRecord;
    if (cost <= kBudgetMicros) return fullCheck();
    keyed::OnePass pass(db);
    return sampleCheck(last);
}

bool KeyedFile::Impl::needRebuild() {
    setError(err::RebuildKeys);
    return false;
}

// SQLite's full check (every page, every index entry against its record),
// then every record's key columns against its fields.
bool KeyedFile::Impl::fullCheck() {
    if (checkedText("PRAGMA integrity_check(1)") != "ok") return damaged();
    return recordsAgree(std::numeric_limits<std::int64_t>::max(), 0);
}

// For a file whose full check would hold up the start: the free-slot table
// whole (it is small, and ADD reads it), each index at its ends, and
// sample records.
bool KeyedFile::Impl::sampleCheck(std::int64_t last) {
    try {
        sql::Statement(db, "SELECT count(*) FROM freeslot").run();
    } catch (const sql::Error& e) {
        if (!isDamage(e)) throw;
        return needRebuild();
    }
    return indexEndsAgree() && recordsAgree(kSamples, last);
}

// The first and last entry of every index must be those of a record that
// holds the same values.
bool KeyedFile::Impl::indexEndsAgree() {
    for (std::size_t k = 0; k < schema.indexNames.size(); ++k) {
        const std::vector<std::string>& keyCols = schema.indexCols[k];
        std::string cols, order, back;
        for (const std::string& c : keyCols) {
            cols += c + ", ";
            order += c + ", ";
            back += c + " DESC, ";
        }
        sql::Statement record(db, "SELECT " + cols + "pos FROM " + schema.table + " NOT INDEXED WHERE pos = ?1");
        for (const std::string& o : {order + "pos", back + "pos DESC"}) {
            sql::Statement end(db, "SELECT " + cols + "pos FROM " + schema.table + " INDEXED BY " +
                                       schema.indexNames[k] + " ORDER BY " + o + " LIMIT 1");
            const std::optional<bool> endRow = checkedStep(end);
            if (!endRow) return false;
            if (!*endRow) break;  // no records
            const int n = int(keyCols.size());
            record.reset();
            record.bind(1, end.int64(n));
            const std::optional<bool> recordRow = checkedStep(record);
            if (!recordRow) return false;
            if (!*recordRow) return needRebuild();
            for (int c = 0; c < n; ++c)
                if (!sameValue(end, record, c)) return needRebuild();
        }
    }
    return true;
}

// The key columns of records (all, or samples of the records up to
// position last) must be the folds of their fields; sampled records must
// also have their entry in every index and a readable memo (the full check
// has already seen to that for all of them).
bool KeyedFile::Impl::recordsAgree(std::int64_t samples, std::int64_t last) {
    const bool all = samples == std::numeric_limits<std::int64_t>::max();
    std::string sql = "SELECT pos";
    for (int f : schema.checkFields) {
        sql += ", " + schema.fieldCols[std::size_t(f)];
        if (!schema.foldCols[std::size_t(f)].empty()) sql += ", " + schema.foldCols[std::size_t(f)];
    }
    sql += " FROM " + schema.table + (all ? " ORDER BY pos" : " WHERE pos >= ?1 ORDER BY pos LIMIT 1");
    sql::Statement rows(db, sql);
    std::vector<sql::Statement> probes;
    for (std::size_t k = 0; !all && k < schema.indexNames.size(); ++k) {
        const std::vector<std::string>& cols = schema.indexCols[k];
        std::string w;
        for (std::size_t i = 0; i < cols.size(); ++i) w += cols[i] + " = ?" + std::to_string(i + 1) + " AND ";
        probes.emplace_back(db, "SELECT 1 FROM " + schema.table + " INDEXED BY " + schema.indexNames[k] + " WHERE " +
                                    w + "pos = ?" + std::to_string(cols.size() + 1));
    }
    if (!all && def.memoWidth > 0) probes.emplace_back(db, "SELECT notes FROM memo WHERE pos = ?1");
    std::mt19937_64 random(std::uint64_t(last) * 2654435761u + 1);
    std::vector<char> scratch(def.recordSize, ' ');
    for (std::int64_t done = 0;; ++done) {
        if (!all) {
            if (done >= samples || last == 0) break;
            std::int64_t at = done == 0 ? 1 : done == 1 ? last : std::int64_t(random() % std::uint64_t(last)) + 1;
            rows.reset();
            rows.bind(1, at);
        }
        const std::optional<bool> row = checkedStep(rows);
        if (!row) return false;
        if (!*row) break;
        if (!recordAgrees(rows, scratch, probes)) return false;
    }
    return true;
}

// One record as recordsAgree reads it.
bool KeyedFile::Impl::recordAgrees(const sql::Statement& row, std::vector<char>& scratch,
                                   std::vector<sql::Statement>& probes) {
    const std::vector<int>& fields = schema.checkFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& fd = def.fields[std::size_t(fields[i])];
        if (schema.foldCols[std::size_t(fields[i])].empty()) continue;
        const int col = schema.checkColumn[i];
        keyed::Codec::loadString(row, col, scratch.data() + fd.offset, fd.width);
        const std::string want = keyed::fold(scratch.data() + fd.offset, fd.width);
        if (row.type(col + 1) != sql::Type::Blob || row.blob(col + 1) != want) return needRebuild();
    }
    const std::int64_t pos = row.int64(0);
    for (std::size_t k = 0; k < probes.size(); ++k) {
        sql::Statement& p = probes[k];
        p.reset();
        int n = 1;
        if (k < schema.indexParts.size()) {
            for (const keyed::Schema::Part& part : schema.indexParts[k]) {
                const auto at = std::find(fields.begin(), fields.end(), part.field) - fields.begin();
                const int col = schema.checkColumn[std::size_t(at)] + (part.folded ? 1 : 0);
                bindAsIs(p, n++, row, col);
            }
        }
        p.bind(n, pos);
        const std::optional<bool> entry = checkedStep(p);
        if (!entry) return false;
        // A record without its memo has no row there.
        if (!*entry && k < schema.indexParts.size()) return needRebuild();
    }
    return true;
}

// A check failed: when every record and its memo can still be read,
// rebuilding the keys repairs the file (46); otherwise the records are
// damaged (90).
bool KeyedFile::Impl::damaged() {
    try {
        sql::Statement(db, "SELECT * FROM " + schema.table + " NOT INDEXED").run();
        if (def.memoWidth > 0) sql::Statement(db, "SELECT * FROM memo NOT INDEXED").run();
    } catch (const sql::Error& e) {
        if (!isDamage(e)) throw;
        setError(err::Damaged);
        return false;
    }
    return needRebuild();
}

// A step of the check: whether a row came; nullopt when SQLite found damage
// on the way, which damaged() has then judged. Any other failure is thrown.
std::optional<bool> KeyedFile::Impl::checkedStep(sql::Statement& s) {
    try {
        return s.step();
    } catch (const sql::Error& e) {
        if (e.primary() != SQLITE_CORRUPT) throw;
    }
    damaged();
    return std::nullopt;
}

// A value the check asks SQLite for; nullopt when SQLite finds damage
// giving it. SQLite's check reports a page it could not read among its
// findings, with the reason: when that is no damage (the file system
// failed) it is thrown, as any other failure.
std::optional<std::string> KeyedFile::Impl::checkedText(const std::string& sql) {
    std::string text;
    try {
        text = queryText(sql);
    } catch (const sql::Error& e) {
        if (!isDamage(e)) throw;
        return std::nullopt;
    }
    static constexpr std::string_view unread = "unable to get the page. error code=";
    if (const std::size_t at = text.find(unread); at != std::string::npos) {
        const int code = std::atoi(text.c_str() + at + unread.size());
        if (code != SQLITE_OK && !isDamage(code)) throw sql::Error(code, text);
    }
    return text;
}

}  // namespace dk
