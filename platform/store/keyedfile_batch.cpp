// SPDX-License-Identifier: MIT
// Several writes as one transaction: BEGIN, COMMIT, ROLLBACK. The writes
// themselves see the open transaction and each make a savepoint in it, so
// that one that fails undoes itself alone (Impl::transaction).
#include "keyedfile_impl.h"

namespace dk {

void KeyedFile::BEGIN() {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (impl_->run("BEGIN IMMEDIATE")) clearError();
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
}

void KeyedFile::ROLLBACK() {
    if (!impl_->open) return setError(err::FileNotOpen);
    const bool ok = impl_->run("ROLLBACK");
    const int code = ERRORCODE();
    const std::string text = ERROR();
    // What was read inside the transaction may be gone: reading starts afresh.
    SET();
    if (!ok) setError(code, code == err::Other ? text : "");
}

}  // namespace dk
