// SPDX-License-Identifier: MIT
// Opening a keyed file (is it one of ours, with our layout and keys?),
// creating a new one, and closing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "keyedfile_impl.h"

namespace dk {

using keyed::kApplicationId;
using keyed::kLayoutVersion;

int keyed::codeForErrno(int e) {
    switch (e) {
    case ENOENT: return err::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return err::AccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return err::DiskFull;
    case ENOMEM: return err::NoMemory;
    default: return err::DiskError;
    }
}

void KeyedFile::Impl::openFile(bool toRead) {
    if (open) {
        setError(err::AlreadyOpen);
        return;
    }
    clearError();
    readOnly = toRead;
    if (!attempt([&] { return connect() && (readOnly || makeMissingTotals()) && checkKeys(); })) {
        closeDb();  // the error stays
        return;
    }
    ready();
}

void KeyedFile::Impl::ready() {
    open = true;
    current = 0;
    setPosition(schema.recordOrder(), {}, {});
    clearError();
}

void KeyedFile::Impl::closeDb() {
    resetStreams();
    forgetMemos();
    kept.reset();
    db.close();
    open = false;
    current = 0;
}

// Opens the connection and checks that the file is one of ours with our
// record layout (and memo); keys are checked separately.
bool KeyedFile::Impl::connect() {
    struct stat st;
    if (::stat(def.diskName, &st) != 0) {
        setError(keyed::codeForErrno(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(err::NotADataFile);
        return false;
    }
    db.open(def.diskName, readOnly ? sql::Open::ReadOnly : sql::Open::Existing);
    kept.emplace(schema);
    if (readOnly) {
        db.exec("PRAGMA trusted_schema = OFF");
        if (queryInt("PRAGMA application_id") != kApplicationId) {
            setError(err::NotADataFile);
            return false;
        }
        return checkLayout();
    }
    if (db.readOnly()) {
        setError(err::AccessDenied);
        return false;
    }
    // Held from the first read to the close: a second copy of the
    // program gets "in use" instead of sharing the file.
    if (queryText("PRAGMA locking_mode = EXCLUSIVE") != "exclusive") {
        setError(err::Other, "exclusive locking refused");
        return false;
    }
    db.exec("PRAGMA trusted_schema = OFF");
    if (queryInt("PRAGMA application_id") != kApplicationId) {
        setError(err::NotADataFile);
        return false;
    }
    if (!checkLayout()) return false;
    // Only now that the file is known to be ours is anything written.
    if (queryText("PRAGMA journal_mode = WAL") != "wal") {
        setError(err::AccessDenied);
        return false;
    }
    db.exec("PRAGMA synchronous = FULL");
    if (queryInt("PRAGMA synchronous") != 2) {
        setError(err::Other, "synchronous FULL refused");
        return false;
    }
    // Takes the write lock now, so that "in use" shows at open.
    sql::Transaction lock(db, sql::Transaction::Exclusive);
    lock.commit();
    return true;
}

std::optional<std::string> KeyedFile::Impl::objectSql(const char* type, const std::string& name) {
    sql::Statement s(db, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2");
    s.bindText(1, type).bindText(2, name);
    if (!s.step()) return std::nullopt;
    return std::string(s.text(0));
}

bool KeyedFile::Impl::checkLayout() {
    const std::optional<std::string> t = objectSql("table", schema.table);
    if (!t) {
        setError(err::NotADataFile);
        return false;
    }
    if (*t != schema.tableSql) {
        setError(err::LayoutDiffers);
        return false;
    }
    if (def.memoWidth > 0) {
        const std::optional<std::string> m = objectSql("table", "memo");
        if (!m) {
            setError(err::MemoNotFound);
            return false;
        }
        if (*m != schema.memoSql) {
            setError(err::LayoutDiffers);
            return false;
        }
    }
    if (queryInt("PRAGMA user_version") != kLayoutVersion) {
        setError(err::LayoutDiffers);
        return false;
    }
    // Triggers would run on our writes: not in a file of ours.
    if (queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'") != 0) {
        setError(err::NotADataFile);
        return false;
    }
    return true;
}

// A file made before its totals had indexes gets them now, once, made from
// the records in one transaction; the check that follows sees them as any
// other index.
bool KeyedFile::Impl::makeMissingTotals() {
    std::vector<std::size_t> missing;
    for (std::size_t t = 0; t < def.totals.size(); ++t)
        if (!objectSql("index", schema.indexNames[schema.totalIndex(t)])) missing.push_back(schema.totalIndex(t));
    if (missing.empty()) return true;
    sql::Transaction t(db, sql::Transaction::Immediate);
    for (std::size_t i : missing) db.exec(schema.indexSql[i]);
    t.commit();
    return true;
}

// ---- Creating ---------------------------------------------------------------

void KeyedFile::Impl::create() {
    if (open) {
        setError(err::AlreadyOpen);
        return;
    }
    struct stat st;
    if (::lstat(def.diskName, &st) == 0) {
        setError(err::FileExists);
        return;
    }
    if (errno != ENOENT) {
        setError(keyed::codeForErrno(errno));
        return;
    }
    // What a data file that was deleted may have left beside it: SQLite
    // would take its write-ahead log or journal for the new file's and
    // play the old pages into it. Without their file they are of no use.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string leftover = std::string(def.diskName) + suffix;
        if (::unlink(leftover.c_str()) != 0 && errno != ENOENT) {
            setError(keyed::codeForErrno(errno));
            return;
        }
    }
    // Made under a scratch name and renamed into place when complete, so
    // that a program stopped half-way leaves no half-made data file.
    const std::string scratch = std::string(def.diskName) + "-new";
    const std::string scratchJournal = scratch + "-journal";
    ::unlink(scratch.c_str());
    ::unlink(scratchJournal.c_str());
    if (!makeScratch(scratch)) {
        ::unlink(scratch.c_str());
        ::unlink(scratchJournal.c_str());
        return;
    }
    if (::rename(scratch.c_str(), def.diskName) != 0) {
        setError(keyed::codeForErrno(errno));
        ::unlink(scratch.c_str());
        return;
    }
    int dir = ::open(".", O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    openFile();
}

bool KeyedFile::Impl::makeScratch(const std::string& name) {
    static const std::string header = "PRAGMA application_id = " + std::to_string(kApplicationId);
    static const std::string version = "PRAGMA user_version = " + std::to_string(kLayoutVersion);
    const bool ok = attempt([&] {
        db.open(name, sql::Open::Create);
        db.exec("PRAGMA synchronous = FULL");
        db.exec(header);
        db.exec(version);
        sql::Transaction t(db);
        for (const std::string& sql : schema.creation()) db.exec(sql);
        t.commit();
        return true;
    });
    closeDb();
    return ok;
}

}  // namespace dk
