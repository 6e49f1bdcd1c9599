// SPDX-License-Identifier: MIT
// Writing a keyed file: ADD, PUT and DELETE, each one transaction that
// either writes the record, its memo and the free positions together or
// writes nothing.
#include "keyedfile_impl.h"

namespace dk {

// A blank memo has no row.
bool KeyedFile::Impl::writeMemo(std::int64_t pos) {
    if (!hasMemo()) return false;
    std::size_t len = def.memoWidth;
    while (len > 0 && codec.memo[len - 1] == ' ') --len;
    if (len == 0) {
        deleteMemo(pos);
        return false;
    }
    sql::Statement s(db, kept->memoPut, "INSERT OR REPLACE INTO memo (pos, notes) VALUES (?1, ?2)");
    s.bind(1, pos);
    keyed::Codec::bindString(s, 2, codec.memo, def.memoWidth);
    s.run();
    return true;
}

void KeyedFile::Impl::deleteMemo(std::int64_t pos) {
    sql::Statement(db, kept->memoDel, "DELETE FROM memo WHERE pos = ?1").bind(1, pos).run();
}

// A free position for a new record, 0 for "the next after the last".
std::int64_t KeyedFile::Impl::takeSlot() {
    for (;;) {
        std::int64_t slot = 0;
        {
            sql::Statement first(db, kept->slotFirst, "SELECT pos FROM freeslot ORDER BY pos LIMIT 1");
            if (!first.step()) return 0;
            slot = first.int64(0);
        }
        sql::Statement(db, kept->slotDel, "DELETE FROM freeslot WHERE pos = ?1").bind(1, slot).run();
        sql::Statement exists(db, kept->exists, schema.existsSql);
        exists.bind(1, slot);
        if (!exists.step()) return slot;
        // A slot still in use (the table was edited by hand): try the next.
    }
}

void KeyedFile::Impl::add() {
    if (!open) {
        setError(err::FileNotOpen);
        return;
    }
    std::int64_t pos = 0;
    const bool known = knowsMemos();
    bool memo = false;
    bool ok = transaction([&] {
        pos = takeSlot();
        {
            sql::Statement s(db, kept->insert, schema.insertSql);
            if (pos)
                s.bind(1, pos);
            else
                s.bindNull(1);
            codec.bindRecord(s);
            s.run();
        }
        pos = db.lastInsertRowid();
        memo = writeMemo(pos);
        return true;
    });
    if (!ok) return;
    wroteMemo(known, pos, memo);
    current = long(pos);
    clearError();
}

// PUT and DELETE work on the current record of an open file.
bool KeyedFile::Impl::haveCurrent() {
    if (!open) {
        setError(err::FileNotOpen);
        return false;
    }
    if (current == 0) {
        setError(err::RecordNotAvailable);
        return false;
    }
    return true;
}

void KeyedFile::Impl::put() {
    if (!haveCurrent()) return;
    bool missing = false;
    const bool known = knowsMemos();
    bool memo = false;
    bool ok = transaction([&] {
        {
            sql::Statement s(db, kept->update, schema.updateSql);
            s.bind(1, std::int64_t(current));
            codec.bindRecord(s);
            s.run();
        }
        if (db.changes() == 0) {
            missing = true;
            return false;
        }
        memo = writeMemo(current);
        return true;
    });
    if (missing) setError(err::RecordNotAvailable);
    if (!ok) return;
    wroteMemo(known, current, memo);
    clearError();
}

void KeyedFile::Impl::del() {
    if (!haveCurrent()) return;
    bool missing = false;
    const bool known = knowsMemos();
    bool ok = transaction([&] {
        sql::Statement(db, kept->remove, schema.removeSql).bind(1, std::int64_t(current)).run();
        if (db.changes() == 0) {
            missing = true;
            return false;
        }
        if (hasMemo()) deleteMemo(current);
        sql::Statement(db, kept->slotAdd, "INSERT OR IGNORE INTO freeslot (pos) VALUES (?1)")
            .bind(1, std::int64_t(current))
            .run();
        return true;
    });
    if (missing) setError(err::RecordNotAvailable);
    if (!ok) return;
    wroteMemo(known, current, false);
    current = 0;
    clearError();
}

}  // namespace dk
