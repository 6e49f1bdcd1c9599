// SPDX-License-Identifier: MIT
// Keyed files on SQLite: the operations, and SQLite's failures as our
// error codes. The file itself is in parts, listed in keyedfile_impl.h.
#include "store/keyedfile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "keyedfile_impl.h"

namespace dk {

using keyed::Bound;
using keyed::BoundKind;
using keyed::Entry;

// ---- SQLite result codes to our codes --------------------------------------

int keyed::codeFor(int rc, int systemErrno) {
    // A disk that is full, or a file at its size limit, is a full disk
    // whichever call of SQLite's found it.
    if (systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT)
        if ((rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_FULL)
            return err::DiskFull;
    switch (rc & 0xFF) {
    case SQLITE_NOTADB: return err::NotADataFile;
    case SQLITE_CORRUPT: return err::Damaged;
    case SQLITE_FULL: return err::DiskFull;
    case SQLITE_NOMEM: return err::NoMemory;
    case SQLITE_IOERR: return rc == SQLITE_IOERR_NOMEM ? err::NoMemory : err::DiskError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return err::FileInUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return err::AccessDenied;
    case SQLITE_CONSTRAINT: return rc == SQLITE_CONSTRAINT_UNIQUE ? err::DuplicateKey : err::Other;
    default: return err::Other;
    }
}

bool KeyedFile::Impl::fail(const sql::Error& e) {
    const int code = keyed::codeFor(e.code(), e.systemErrno());
    setError(code, code == err::Other ? e.what() : "");
    return false;
}

bool KeyedFile::Impl::run(std::string_view sql) {
    return attempt([&] {
        db.exec(sql);
        return true;
    });
}

// Each runs its statement to the end: a pragma that changes the file
// (journal_mode = WAL) gives its answer first and commits the change only
// then, and a failure of that commit must not be lost.
std::string KeyedFile::Impl::queryText(const std::string& sql) {
    sql::Statement s(db, sql);
    if (!s.step()) return std::string();
    std::string value(s.text(0));
    s.run();
    return value;
}

std::int64_t KeyedFile::Impl::queryInt(const std::string& sql) {
    sql::Statement s(db, sql);
    if (!s.step()) return 0;
    const std::int64_t value = s.int64(0);
    s.run();
    return value;
}

// The page cache of a pass: 512 KiB.
keyed::OnePass::OnePass(sql::Connection& db) : db_(db), size_(0) {
    sql::Statement s(db_, "PRAGMA cache_size");
    size_ = s.step() ? s.int64(0) : -2000;
    s.reset();
    db_.exec("PRAGMA cache_size = -512");
}

keyed::OnePass::~OnePass() {
    try {
        db_.exec("PRAGMA cache_size = " + std::to_string(size_));
    } catch (const sql::Error&) {
        // The smaller cache stays; nothing read is any different for it.
    }
}

// ---- The operations -------------------------------------------------------------

KeyedFile::KeyedFile(const FileDef& def, void* record, char* memo)
    : def_(def), impl_(std::make_unique<Impl>(def, static_cast<char*>(record), memo)) {}

KeyedFile::~KeyedFile() { impl_->closeDb(); }

void KeyedFile::OPEN() { impl_->openFile(); }
void KeyedFile::OPEN(Access access) { impl_->openFile(access == Access::Read); }
void KeyedFile::CREATE() { impl_->create(); }
void KeyedFile::BUILD() { impl_->build(); }
void KeyedFile::CLOSE() {
    impl_->closeDb();
    clearError();
}

static bool ownKey(const FileDef& def, const Key& key) {
    if (key.file == &def && key.index >= 0 && std::size_t(key.index) < def.keys.size()) return true;
    setError(err::WrongKey);
    return false;
}

void KeyedFile::SET(const Key& key) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    impl_->setPosition(key.index, {}, {});
    clearError();
}

void KeyedFile::SET(const Key& key, const Key& value) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    if (value.file != key.file || value.index != key.index) return setError(err::WrongKey);
    Entry at{impl_->codec.keyValue(key.index), 0};
    impl_->setPosition(key.index, Bound{BoundKind::Value, at}, Bound{BoundKind::Value, at});
    clearError();
}

void KeyedFile::SET(const Key& key, const Key& value, long pointer) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    if (value.file != key.file || value.index != key.index) return setError(err::WrongKey);
    Entry at{impl_->codec.keyValue(key.index), pointer};
    impl_->setPosition(key.index, Bound{BoundKind::Inclusive, at}, Bound{BoundKind::Inclusive, at});
    clearError();
}

void KeyedFile::SET() {
    if (!impl_->open) return setError(err::FileNotOpen);
    impl_->setPosition(impl_->schema.recordOrder(), {}, {});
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
    for (long i = 0, count = n < 0 ? -n : n; i < count; ++i) {
        impl_->step(d, false);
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

// The reading these hints announce is a pass, which reads each page once,
// or a browse, which reads the same few pages again and again: a larger
// page cache helps neither, and a pass would fill any size with pages it
// never reads again. So the cache keeps its size, and FLUSH gives back
// what the reading gathered in it.
void KeyedFile::BUFFER(double /*share*/) {
    if (!impl_->open) return setError(err::FileNotOpen);
    clearError();
}
void KeyedFile::CACHE(const Key& key, double share) {
    if (!impl_->open) return setError(err::FileNotOpen);
    if (!ownKey(def_, key)) return;
    BUFFER(share);
}
void KeyedFile::FLUSH() {
    if (!impl_->open) return setError(err::FileNotOpen);
    impl_->run("PRAGMA shrink_memory");
    clearError();
}

std::string KeyedFile::NAME() const { return def_.diskName; }

void KeyedFile::CLEAR(int direction) { impl_->codec.clear(direction); }

long KeyedFile::RECORDS() {
    Impl& m = *impl_;
    if (!m.open) {
        setError(err::FileNotOpen);
        return 0;
    }
    long n = 0;
    if (!m.attempt([&] {
            sql::Statement s(m.db, m.kept->count, m.schema.countSql);
            n = s.step() ? long(s.int64(0)) : 0;
            return true;
        }))
        return 0;
    clearError();
    return n;
}

bool KeyedFile::isOpen() const { return impl_->open; }
bool KeyedFile::written() const { return impl_->open && impl_->db.totalChanges() > 0; }

// SQLite holds its locks as the file system's record locks, which say the
// process that holds them; the process says its name.
std::string KeyedFile::holder() const {
    const int fd = ::open(def_.diskName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    if (!asked || lock.l_type == F_UNLCK || lock.l_pid <= 0) return {};
    std::ifstream comm("/proc/" + std::to_string(lock.l_pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}
sqlite3* KeyedFile::handle() const { return impl_->db.handle(); }

std::vector<std::string> KeyedFile::schemaSql(const FileDef& def) { return keyed::Schema(def, false).creation(); }

}  // namespace dk
