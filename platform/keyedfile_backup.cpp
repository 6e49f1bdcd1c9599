// COPY: a consistent copy of an open file through SQLite's online backup.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/keyedfile.h"

namespace dk {

// Copies the database page by page into a file that must not exist yet, switches the copy to WAL,
// closes it and syncs it to disk. The result is left in the error state, and a copy that fails is
// removed.
void KeyedFile::COPY(const std::string& path, const std::function<void(long, long)>& progress) {
    if (!isOpen()) return setError(err::FileNotOpen);
    struct stat st;
    // lstat does not follow links, so even a dangling symlink counts as existing. Past this check,
    // fail may delete whatever is at path.
    if (::lstat(path.c_str(), &st) == 0) return setError(err::FileExists);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    // The error is taken from dest before closing it; the empty suffix removes the database
    // itself.
    auto fail = [&](int code) {
        setSqliteError(dest, code);
        sqlite3_close(dest);
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_exec(dest, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", handle(), "main");
    // SQLite leaves the error of a failed init in the destination connection.
    if (!b) return fail(sqlite3_extended_errcode(dest));
    int waits = 0;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (progress) progress(long(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b)), long(sqlite3_backup_pagecount(b)));
        // waits is never reset: the whole copy sleeps at most 199 times, about 2 seconds, and the
        // 200th busy step gives up.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            break;
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finishing comes before any fail, since it releases the backup's hold on dest.
    const int finished = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return fail(rc);
    if (finished != SQLITE_OK) return fail(finished);
    // Kept in the journal mode the service opens its files in, so that
    // opening the copy later changes none of its bytes.
    rc = sqlite3_exec(dest, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_close(dest);
    if (rc != SQLITE_OK) return fail(rc);
    dest = nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
        return setError(errno == ENOSPC ? err::DiskFull : err::DiskError);
    }
    ::close(fd);
    clearError();
}

}  // namespace dk
