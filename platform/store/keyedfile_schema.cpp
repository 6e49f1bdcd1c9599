// SPDX-License-Identifier: MIT
// The names and SQL of a keyed file, from its description: the records in
// a table named after the file, each key an index over folded copies of its
// string components, each total an index that holds what its sum reads,
// the memo in a table "memo", deleted positions in a table "freeslot". See
// "How the data is kept" in the README; what is made here is what every
// existing file holds (a file made before its totals had indexes gets them
// at open), so the tables and keys change only with the layout version.
#include <stdexcept>

#include "keyedfile_impl.h"

namespace dk::keyed {

namespace {

// Only the ASCII letters A to Z change, whatever the locale, so the same description gives the
// same column and index names on every machine.
std::string lower(const char* s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// The statement that steps through key (or record) order in one way, with
// the memo or without it.
std::string streamStatement(const Schema& s, int key, Kind kind, bool memo) {
    // The direction is read off the enumerator's value: every backward kind has to stand at or
    // after BwdAll in Kind. The table of operators below is indexed by the same values, so
    // reordering Kind changes both.
    const bool back = kind >= BwdAll;
    const std::string dir = back ? " DESC" : "";
    std::string sql = "SELECT " + s.selectList(key, memo) + s.from(memo);
    // In record order pos alone decides, and no two records share one, so a single comparison with
    // ?1 is enough. An empty entry in rel reads the whole table.
    if (key == s.recordOrder()) {
        static const char* const rel[kKinds] = {"", ">", ">=", "", "", "", "<", "<=", "", ""};
        if (*rel[kind]) sql += std::string(" WHERE t.pos ") + rel[kind] + " ?1";
        return sql + " ORDER BY t.pos" + dir;
    }
    const std::vector<std::string>& cols = s.keyCols[std::size_t(key)];
    const std::size_t n = cols.size();
    // Makes the two sides of a row value comparison, which SQLite decides from left to right as
    // the index is ordered. Key columns a and b give "(t.a, t.b)" and "(?1, ?2)".
    auto tuple = [&] {
        std::string a = "(", b = "(";
        for (std::size_t i = 0; i < n; ++i) {
            a += (i ? ", t." : "t.") + cols[i];
            b += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        return std::make_pair(a + ")", b + ")");
    };
    // Fixes every key column and moves only through pos, whose parameter follows those of the key.
    // For columns a and b and ">" this is " WHERE t.a = ?1 AND t.b = ?2 AND t.pos > ?3".
    auto same = [&](const char* rel) {
        std::string w = " WHERE ";
        for (std::size_t i = 0; i < n; ++i) w += "t." + cols[i] + " = ?" + std::to_string(i + 1) + " AND ";
        return w + "t.pos " + rel + " ?" + std::to_string(n + 1);
    };
    // The kinds complete each other: FwdSameAfter gives the later records with an equal key and
    // FwdBeyond those with a greater one, so the two run in turn give exactly what follows a
    // record in key and pos order. BwdSameBefore and BwdBelow do the same backwards.
    switch (kind) {
    case FwdSameAfter: sql += same(">"); break;
    case FwdSameFrom: sql += same(">="); break;
    case BwdSameBefore: sql += same("<"); break;
    case BwdSameUpto: sql += same("<="); break;
    case FwdBeyond: {
        auto [a, b] = tuple();
        sql += " WHERE " + a + " > " + b;
        break;
    }
    case FwdFromValue: {
        auto [a, b] = tuple();
        sql += " WHERE " + a + " >= " + b;
        break;
    }
    case BwdBelow: {
        auto [a, b] = tuple();
        sql += " WHERE " + a + " < " + b;
        break;
    }
    case BwdUptoValue: {
        auto [a, b] = tuple();
        sql += " WHERE " + a + " <= " + b;
        break;
    }
    case FwdAll:
    case BwdAll:
    case kKinds: break;
    }
    const bool sameValue = kind == FwdSameAfter || kind == FwdSameFrom || kind == BwdSameBefore || kind == BwdSameUpto;
    sql += " ORDER BY ";
    // With every key column held equal only pos can differ, so sorting by it is enough. Otherwise
    // each column and pos take the same direction, which makes the backward order the exact
    // reverse of the forward one, also among equal keys.
    if (!sameValue)
        for (const std::string& c : cols) sql += "t." + c + dir + ", ";
    return sql + "t.pos" + dir;
}

}  // namespace

// The steps depend on each other: the folded columns come before the index parts that refer to
// them, and keyCols is filled before the reading statements, which take their columns from it.
Schema::Schema(const FileDef& d, bool memo) : def(d), readsMemo(memo), table(d.table) {
    const std::size_t nf = def.fields.size();
    fieldCols.resize(nf);
    // An empty name means that the field has no folded copy, and later code tests for just that. A
    // string used in several keys still gets one copy: field NAME has the columns name and
    // name_key.
    foldCols.assign(nf, "");
    for (std::size_t i = 0; i < nf; ++i) fieldCols[i] = lower(def.fields[i].name);
    for (const KeyDef& k : def.keys)
        for (int c : k.components)
            if (def.fields[std::size_t(c)].type == FieldType::String)
                foldCols[std::size_t(c)] = fieldCols[std::size_t(c)] + "_key";
    for (std::size_t i = 0; i < nf; ++i)
        if (!foldCols[i].empty()) foldFields.push_back(int(i));

    // The indexes: the keys, then the totals.
    for (const KeyDef& k : def.keys) {
        std::vector<Part> parts;
        for (int c : k.components) parts.push_back({c, !foldCols[std::size_t(c)].empty()});
        indexParts.push_back(parts);
    }
    for (const TotalDef& t : def.totals) {
        std::vector<Part> parts;
        // The group is compared by its folded column, which exists only for a string that is part
        // of a key. Without this check the index would be made with an empty column name.
        if (t.group >= 0) {
            if (foldCols[std::size_t(t.group)].empty())
                throw std::logic_error(std::string("a total's group must be a string of a key: ") + t.name);
            parts.push_back({t.group, true});
        }
        // The order matters: with the group held equal, the entries of a range lie side by side in
        // the index. The value and the further fields follow only so that the sum finds them there
        // too.
        parts.push_back({t.range, false});
        parts.push_back({t.value, false});
        for (int f : t.also) parts.push_back({f, false});
        indexParts.push_back(parts);
    }
    for (const std::vector<Part>& parts : indexParts) {
        std::vector<std::string> cols;
        for (const Part& p : parts)
            cols.push_back(p.folded ? foldCols[std::size_t(p.field)] : fieldCols[std::size_t(p.field)]);
        indexCols.push_back(cols);
    }

    // Counts the columns a check of the records reads: a field in no index takes none, one with a
    // folded copy takes two, another takes one. With a folded string, an unindexed field and an
    // indexed date, checkColumn is 1 and 3.
    int col = 1;
    for (std::size_t i = 0; i < nf; ++i) {
        bool indexed = false;
        for (const std::vector<Part>& parts : indexParts)
            for (const Part& p : parts) indexed = indexed || p.field == int(i);
        if (!indexed) continue;
        checkFields.push_back(int(i));
        checkColumn.push_back(col);
        col += foldCols[i].empty() ? 1 : 2;
    }

    // An INTEGER PRIMARY KEY is SQLite's own rowid, so a record inserted with a NULL pos is given
    // a number, which add() then reads back with lastInsertRowid().
    tableSql = "CREATE TABLE " + table + " (\n  pos INTEGER PRIMARY KEY";
    for (std::size_t i = 0; i < nf; ++i)
        tableSql +=
            ",\n  " + fieldCols[i] + (def.fields[i].type == FieldType::String ? " TEXT NOT NULL" : " INTEGER NOT NULL");
    for (int f : foldFields) tableSql += ",\n  " + foldCols[std::size_t(f)] + " BLOB NOT NULL";
    tableSql += "\n)";
    memoSql = "CREATE TABLE memo (\n  pos INTEGER PRIMARY KEY,\n  notes TEXT NOT NULL\n)";
    freeSql = "CREATE TABLE freeslot (\n  pos INTEGER PRIMARY KEY\n)";

    // A key's index ends in pos, so that an entry names one record; a
    // total's needs no order among equal values.
    for (std::size_t i = 0; i < indexCols.size(); ++i) {
        // indexCols holds the keys first and the totals after them, so with two keys i = 2 is the
        // first total.
        const bool isKey = i < def.keys.size();
        const bool unique = isKey && def.keys[i].unique;
        const std::vector<std::string>& cols = indexCols[i];
        if (isKey) keyCols.push_back(cols);
        std::string name =
            table + "_" + (isKey ? lower(def.keys[i].name) : "total_" + lower(def.totals[i - def.keys.size()].name));
        std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + name + " ON " + table + " (";
        for (std::size_t c = 0; c < cols.size(); ++c) sql += (c ? ", " : "") + cols[c];
        // A unique index must not have pos: it would make every entry different, and equal keys
        // would no longer be refused.
        if (isKey && !unique) sql += ", pos";
        sql += ")";
        indexNames.push_back(name);
        indexSql.push_back(sql);
    }

    // Reading.
    for (bool memo : {true, false}) {
        // The last round, key == recordOrder(), makes the statements for record order. Slot 0 of
        // streamSql reads the memo and slot 1 does not; without readsMemo both hold the same text.
        for (int key = 0; key <= recordOrder(); ++key) {
            std::array<std::string, kKinds>& kinds = streamSql[memo ? 0 : 1].emplace_back();
            for (int kind = 0; kind < kKinds; ++kind)
                kinds[std::size_t(kind)] = streamStatement(*this, key, Kind(kind), memo && readsMemo);
        }
    }
    getByPosSql = "SELECT " + selectList(-1, readsMemo) + from(readsMemo) + " WHERE t.pos = ?1";
    for (const std::vector<std::string>& cols : keyCols) {
        // For a key that is not unique, the lowest position among the equal records is the one
        // returned.
        std::string where;
        for (std::size_t i = 0; i < cols.size(); ++i)
            where += (i ? " AND t." : " WHERE t.") + cols[i] + " = ?" + std::to_string(i + 1);
        getByKeySql.push_back("SELECT " + selectList(-1, readsMemo) + from(readsMemo) + where +
                              " ORDER BY t.pos LIMIT 1");
    }
    memoSelectSql = "SELECT notes FROM memo WHERE pos = ?1";
    countSql = "SELECT count(*) FROM " + table;

    // Writing.
    std::string cols = "pos", vals = "?1", sets;
    // Insert and update number their parameters alike, so one binding of the record serves both.
    // Fields a and b with a folded give ?2 and ?3 for the fields and ?4 for a_key, while ?1 is pos
    // in either statement.
    int n = 2;
    for (const std::string& c : fieldCols) {
        cols += ", " + c;
        vals += ", ?" + std::to_string(n);
        sets += (n > 2 ? ", " : "") + c + " = ?" + std::to_string(n);
        ++n;
    }
    for (int f : foldFields) {
        cols += ", " + foldCols[std::size_t(f)];
        vals += ", ?" + std::to_string(n);
        sets += ", " + foldCols[std::size_t(f)] + " = ?" + std::to_string(n);
        ++n;
    }
    insertSql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
    updateSql = "UPDATE " + table + " SET " + sets + " WHERE pos = ?1";
    removeSql = "DELETE FROM " + table + " WHERE pos = ?1";
    existsSql = "SELECT 1 FROM " + table + " WHERE pos = ?1";
}

// The record table has to come before the indexes, which name it.
std::vector<std::string> Schema::creation() const {
    std::vector<std::string> out{tableSql};
    if (def.memoWidth > 0) out.push_back(memoSql);
    out.push_back(freeSql);
    for (const std::string& s : indexSql) out.push_back(s);
    return out;
}

std::string Schema::selectList(int key, bool memo) const {
    std::string s = "t.pos";
    for (const std::string& c : fieldCols) s += ", t." + c;
    // When the memo is not wanted a NULL keeps its place, so the key columns after it have the
    // same numbers either way. A record without a memo row reads as an empty text instead.
    if (readsMemo) s += memo ? ", coalesce(m.notes, '')" : ", NULL";
    if (key >= 0 && key < recordOrder())
        for (const std::string& c : keyCols[std::size_t(key)]) s += ", t." + c;
    return s;
}

// The join has to be a LEFT JOIN, because a blank memo has no row and an inner join would drop its
// record.
std::string Schema::from(bool memo) const {
    return " FROM " + table + " t" + (memo ? " LEFT JOIN memo m ON m.pos = t.pos" : "");
}

}  // namespace dk::keyed
