// SPDX-License-Identifier: MIT
// BUILD: every key of a keyed file made again from its records (and the
// free positions and the memo's orphans seen to), in one transaction.
#include <sqlite3.h>

#include <limits>
#include <utility>

#include "keyedfile_impl.h"

namespace dk {

void KeyedFile::Impl::build() {
    clearError();
    const bool wasOpen = open;
    if (!wasOpen && !attempt([&] { return connect(); })) {
        closeDb();  // the error stays
        return;
    }
    resetStreams();
    forgetMemos();
    ++gen;
    bool forgot = false;
    bool ok = rebuild(forgot);
    if (ok) {
        // A file whose damage the rebuild did not cure is rewritten whole,
        // as is one whose damaged parts were struck out (their pages are
        // reclaimed so).
        ok = (!forgot || run("VACUUM")) && checked();
        if (!ok && ERRORCODE() == err::RebuildKeys) ok = run("VACUUM") && checked();
        if (!ok && ERRORCODE() == err::RebuildKeys) setError(err::Damaged);
    }
    if (!ok) {
        if (!wasOpen) closeDb();
        return;
    }
    if (!wasOpen) ready();
    clearError();
}

bool KeyedFile::Impl::checked() {
    return attempt([&] { return damageCheck(); });
}

// forgot: whether damaged parts had to be struck from the schema.
bool KeyedFile::Impl::rebuild(bool& forgot) {
    if (rebuildOnce()) return true;
    // An index or free-slot table too damaged to be dropped is struck from
    // the schema and made anew; its pages are reclaimed by a VACUUM.
    forgot = ERRORCODE() == err::Damaged && forgetDerived();
    return forgot && rebuildOnce();
}

// Strikes from the schema what BUILD makes from the records: every index
// and the free-slot table.
bool KeyedFile::Impl::forgetDerived() {
    clearError();
    if (!run("PRAGMA writable_schema = ON")) return false;
    const bool struck = attempt([&] {
        sql::Prepared strike;
        auto forget = [&](const char* type, const std::string& name) {
            sql::Statement(db, strike, "DELETE FROM sqlite_master WHERE type = ?1 AND name = ?2")
                .bindText(1, type)
                .bindText(2, name)
                .run();
        };
        for (const std::string& name : schema.indexNames) forget("index", name);
        forget("table", "freeslot");
        return true;
    });
    return run("PRAGMA writable_schema = RESET") && struck;
}

bool KeyedFile::Impl::rebuildOnce() {
    return attempt([&] {
        sql::Transaction t(db, sql::Transaction::Immediate);
        for (const std::string& name : schema.indexNames) db.exec("DROP INDEX IF EXISTS " + name);
        rebuildFreeSlots();
        refold();
        if (def.memoWidth > 0) db.exec("DELETE FROM memo WHERE pos NOT IN (SELECT pos FROM " + schema.table + ")");
        for (const std::string& sql : schema.indexSql) db.exec(sql);
        t.commit();
        return true;
    });
}

// The free-slot table made anew: every position below the highest that no
// record holds, among the lowest kSpareSlots positions beyond the number of
// records. What it held before is not read, so that a damaged one is no
// obstacle. A file of ours has no more gaps; one whose records were
// numbered by hand far beyond the others would otherwise have the rebuild
// count to its highest, a position maybe billions on; such gaps stay unused.
void KeyedFile::Impl::rebuildFreeSlots() {
    constexpr int kSpareSlots = 100000;
    db.exec("DROP TABLE IF EXISTS freeslot");
    db.exec(schema.freeSql);
    const std::string& t = schema.table;
    const std::string upTo = "(SELECT min(max(pos), count(*) + " + std::to_string(kSpareSlots) + ") FROM " + t + ")";
    db.exec(
        "INSERT OR IGNORE INTO freeslot (pos) "
        "WITH RECURSIVE n(p) AS (SELECT 1 UNION ALL SELECT p + 1 FROM n WHERE p < " +
        upTo + ") SELECT p FROM n WHERE p <= (SELECT max(pos) FROM " + t + ") AND NOT EXISTS (SELECT 1 FROM " + t +
        " WHERE pos = p)");
}

// Every record's key columns from its fields, a batch at a time.
void KeyedFile::Impl::refold() {
    if (schema.foldFields.empty()) return;
    std::string cols = "pos", sets;
    int n = 2;
    for (int f : schema.foldFields) {
        cols += ", " + schema.fieldCols[std::size_t(f)];
        sets += (n > 2 ? ", " : "") + schema.foldCols[std::size_t(f)] + " = ?" + std::to_string(n);
        ++n;
    }
    sql::Statement read(db, "SELECT " + cols + " FROM " + schema.table + " WHERE pos > ?1 ORDER BY pos LIMIT 1000");
    sql::Statement write(db, "UPDATE " + schema.table + " SET " + sets + " WHERE pos = ?1");
    std::vector<char> scratch(def.recordSize, ' ');
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        std::vector<std::pair<std::int64_t, std::vector<std::string>>> batch;
        read.reset();
        read.bind(1, after);
        while (read.step()) {
            // Each row above the one before: a records table whose order is
            // broken would give the same rows again and again.
            if (read.int64(0) <= (batch.empty() ? after : batch.back().first))
                throw sql::Error(SQLITE_CORRUPT, "the records are out of order");
            std::vector<std::string> folds;
            int col = 1;
            for (int f : schema.foldFields) {
                const FieldDef& fd = def.fields[std::size_t(f)];
                keyed::Codec::loadString(read, col++, scratch.data() + fd.offset, fd.width);
                folds.push_back(keyed::fold(scratch.data() + fd.offset, fd.width));
            }
            batch.emplace_back(read.int64(0), std::move(folds));
        }
        read.reset();
        if (batch.empty()) return;
        for (auto& [pos, folds] : batch) {
            write.bind(1, pos);
            for (std::size_t i = 0; i < folds.size(); ++i) write.bindBlob(int(i) + 2, folds[i]);
            write.run();
            write.reset();
        }
        after = batch.back().first;
    }
}

}  // namespace dk
