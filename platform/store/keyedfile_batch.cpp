// SPDX-License-Identifier: MIT
// Several writes as one transaction: BEGIN, COMMIT, ROLLBACK. The writes
// themselves see the open transaction and each make a savepoint in it, so
// that one that fails undoes itself alone (Impl::transaction).
//
// For the length of a batch the connection keeps its temporary files in
// memory. What each write's savepoint keeps to undo itself (the statement
// journal: the pages it changes, some 25 of them for an item, about
// 100 KiB) then stays in memory and is emptied as the savepoint ends, so a
// batch of any length holds one write's worth; kept in a temporary file,
// past SQLite's limit of 64 KiB, every page a batch changed was written
// twice. That journal is never read after a crash, so where it is kept
// changes nothing that lasts. Outside a batch (a rebuild's sorting, VACUUM)
// temporary files stay files.
#include "keyedfile_impl.h"

namespace dk {

namespace {

// Changed only outside a transaction; a failure to change it changes
// nothing but the speed.
void tempStore(sql::Connection& db, const char* where) {
    try {
        db.exec(std::string("PRAGMA temp_store = ") + where);
    } catch (const sql::Error&) {
    }
}

}  // namespace

void KeyedFile::BEGIN() {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!impl_->db.inTransaction()) tempStore(impl_->db, "MEMORY");
    if (impl_->run("BEGIN IMMEDIATE")) return clearError();
    if (!impl_->db.inTransaction()) tempStore(impl_->db, "DEFAULT");
}

void KeyedFile::COMMIT() {
    if (!impl_->open) return setError(err::FileNotOpen);
    try {
        impl_->db.exec("COMMIT");
        clearError();
    } catch (const sql::Error& e) {
        // A commit that failed may leave the transaction open: it is undone,
        // so that the file is as it was at BEGIN.
        if (impl_->db.inTransaction()) {
            try {
                impl_->db.exec("ROLLBACK");
            } catch (const sql::Error&) {
                // The connection rolls back by itself when it closes.
            }
        }
        SET();
        impl_->fail(e);
    }
    if (!impl_->db.inTransaction()) tempStore(impl_->db, "DEFAULT");
}

void KeyedFile::ROLLBACK() {
    if (!impl_->open) return setError(err::FileNotOpen);
    const bool ok = impl_->run("ROLLBACK");
    const int code = ERRORCODE();
    const std::string text = ERROR();
    // What was read inside the transaction may be gone: reading starts afresh.
    SET();
    if (!impl_->db.inTransaction()) tempStore(impl_->db, "DEFAULT");
    if (!ok) setError(code, code == err::Other ? text : "");
}

}  // namespace dk
