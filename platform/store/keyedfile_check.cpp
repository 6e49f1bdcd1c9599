// The check of a keyed file at open (and after BUILD): are its keys as we
// make them, and does anything show damage? Damage to the keys alone means
// "rebuild the keys" (46); damage to the records themselves, "damaged" (90).
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>

#include "keyedfile_impl.h"

namespace dk {

namespace {

// The check, by the size of the file (pages of 4 KiB): up to
// kFullCheckPages (some 4,000 items) SQLite's full integrity check and all
// key columns; up to kQuickCheckPages (some 120,000 items) SQLite's quick
// check of every page; above that, and in the middle band too, the ends of
// every key and a sample of records. Each band costs at most some 70 ms.
constexpr long kFullCheckPages = 512;
constexpr long kQuickCheckPages = 16384;
constexpr int kSamplesPerKey = 32;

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

bool KeyedFile::Impl::damageCheck() {
    const std::int64_t pages = queryInt("PRAGMA page_count");
    if (pages <= kFullCheckPages) return fullCheck();
    if (pages <= kQuickCheckPages && checkedText("PRAGMA quick_check(1)") != "ok") return damaged();
    return sampleCheck();
}

bool KeyedFile::Impl::needRebuild() {
    setError(err::RebuildKeys);
    return false;
}

// SQLite's full check (every page, every index entry against its record),
// then every record's key columns against its fields.
bool KeyedFile::Impl::fullCheck() {
    if (checkedText("PRAGMA integrity_check(1)") != "ok") return damaged();
    return foldsAgree(std::numeric_limits<std::int64_t>::max());
}

// For a big file, where SQLite's full check would hold up the start: each
// key is probed at its ends and at sample records.
bool KeyedFile::Impl::sampleCheck() { return indexEndsAgree() && foldsAgree(kSamplesPerKey); }

// The first and last entry of every index must be those of a record that
// holds the same key values.
bool KeyedFile::Impl::indexEndsAgree() {
    for (std::size_t k = 0; k < def.keys.size(); ++k) {
        std::string cols, order, back;
        for (const std::string& c : schema.keyCols[k]) {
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
            const int n = int(schema.keyCols[k].size());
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

// The key columns of records (all, or a sample) must be the folds of their
// fields; sampled records must also have their entry in every index (the
// full check has already seen to that for all of them).
bool KeyedFile::Impl::foldsAgree(std::int64_t samples) {
    const bool all = samples == std::numeric_limits<std::int64_t>::max();
    std::string sql = "SELECT pos";
    for (int f : schema.checkFields) {
        sql += ", " + schema.fieldCols[std::size_t(f)];
        if (!schema.foldCols[std::size_t(f)].empty()) sql += ", " + schema.foldCols[std::size_t(f)];
    }
    sql += " FROM " + schema.table + (all ? " ORDER BY pos" : " WHERE pos >= ?1 ORDER BY pos LIMIT 1");
    sql::Statement rows(db, sql);
    std::vector<sql::Statement> probes;
    for (std::size_t k = 0; !all && k < def.keys.size(); ++k) {
        const std::vector<std::string>& cols = schema.keyCols[k];
        std::string w;
        for (std::size_t i = 0; i < cols.size(); ++i) w += cols[i] + " = ?" + std::to_string(i + 1) + " AND ";
        probes.emplace_back(db, "SELECT 1 FROM " + schema.table + " INDEXED BY " + schema.indexNames[k] + " WHERE " +
                                    w + "pos = ?" + std::to_string(cols.size() + 1));
    }
    std::int64_t last = 0;
    if (!all) {
        try {
            last = queryInt("SELECT coalesce(max(pos), 0) FROM " + schema.table);
        } catch (const sql::Error& e) {
            if (!isDamage(e)) throw;
            return damaged();
        }
    }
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

// One record as foldsAgree reads it.
bool KeyedFile::Impl::recordAgrees(const sql::Statement& row, std::vector<char>& scratch,
                                   std::vector<sql::Statement>& probes) {
    const std::vector<int>& fields = schema.checkFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& fd = def.fields[std::size_t(fields[i])];
        if (fd.type != FieldType::String) continue;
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
        for (int c : def.keys[k].components) {
            const int col =
                schema.checkColumn[std::size_t(std::find(fields.begin(), fields.end(), c) - fields.begin())];
            if (def.fields[std::size_t(c)].type == FieldType::String)
                p.bindBlob(n++, row.blob(col + 1));
            else
                p.bind(n++, row.int64(col));
        }
        p.bind(n, pos);
        const std::optional<bool> entry = checkedStep(p);
        if (!entry) return false;
        if (!*entry) return needRebuild();
    }
    return true;
}

// A check failed: when every record can still be read, rebuilding the keys
// repairs the file (46); otherwise the records are damaged (90). A failure
// to read them that is no damage is thrown.
bool KeyedFile::Impl::damaged() {
    try {
        sql::Statement(db, "SELECT * FROM " + schema.table + " NOT INDEXED").run();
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
