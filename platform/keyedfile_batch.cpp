// Several writes as one transaction: BEGIN, COMMIT, ROLLBACK. The writes
// themselves see the open transaction and each make a savepoint in it.
#include <sqlite3.h>

#include "platform/keyedfile.h"

namespace dk {

void KeyedFile::BEGIN() {
    if (!isOpen()) return setError(err::FileNotOpen);
    const int rc = sqlite3_exec(handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return setSqliteError(handle(), rc);
    clearError();
}

void KeyedFile::COMMIT() {
    if (!isOpen()) return setError(err::FileNotOpen);
    const int rc = sqlite3_exec(handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return clearError();
    // A commit that failed may leave the transaction open: it is undone, so
    // that the file is as it was at BEGIN.
    setSqliteError(handle(), rc);
    const int code = ERRORCODE();
    if (!sqlite3_get_autocommit(handle())) sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    SET();
    setError(code, code == err::Other ? sqlite3_errstr(rc) : "");
}

void KeyedFile::ROLLBACK() {
    if (!isOpen()) return setError(err::FileNotOpen);
    const int rc = sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // What was read inside the transaction may be gone: reading starts afresh.
    SET();
    if (rc != SQLITE_OK) setSqliteError(handle(), rc);
}

}  // namespace dk
