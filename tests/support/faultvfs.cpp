// SPDX-License-Identifier: MIT
#include "faultvfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace dk::faultvfs {

namespace {

// The name it is registered under, and the one by which real() knows the shim from the file system
// below.
constexpr const char* kName = "faultvfs";

// One state for the process, shared by all open files, so a fault counts calls across data files
// and journals together. It has no lock: arming and file calls belong on one thread.
struct State {
    std::array<long, kCalls> counts{};
    bool armed = false, fired = false;
    Fault fault{Call::Read, 0, SQLITE_OK, false};
};
State state;

// Whether this call fails, and with what.
int verdict(Call c) {
    // Counted before the armed test, so calls made while disarmed count too. With nth 3, calls 1
    // and 2 pass and 3 fails; call 4 passes again unless the fault is lasting.
    const long n = ++state.counts[std::size_t(c)];
    if (!state.armed || state.fault.call != c || state.fault.nth <= 0) return SQLITE_OK;
    if (n == state.fault.nth || (state.fault.lasting && n > state.fault.nth)) {
        state.fired = true;
        // Set last before the return, so nothing in between can change it; 0 leaves errno as it
        // was.
        if (state.fault.sysErrno) errno = state.fault.sysErrno;
        return state.fault.error;
    }
    return SQLITE_OK;
}

sqlite3_vfs* real() {
    // Looked up once and kept. The first lookup must come before the shim is the default, or the
    // shim would find itself and forward every call to itself; the name test stops that.
    static sqlite3_vfs* const vfs = [] {
        sqlite3_vfs* v = sqlite3_vfs_find(nullptr);
        if (!v || std::strcmp(v->zName, kName) == 0) throw std::logic_error("no file system under the shim");
        return v;
    }();
    return vfs;
}

// An open file: ours first, the real one's state right behind it.
struct File {
    // Must stay the first member: SQLite holds a pointer to this part and the casts below turn it
    // back into a File.
    sqlite3_file base;
    // The address just past this File. The room there exists because install() asks SQLite for
    // both sizes together.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(File) % 8 == 0, "the real file's state must stay aligned");
File* own(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* inner(sqlite3_file* f) { return own(f)->inner(); }
const sqlite3_io_methods& methods(sqlite3_file* f) { return *inner(f)->pMethods; }

int xClose(sqlite3_file* f) { return methods(f).xClose(inner(f)); }

int xRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    // The fault is returned before the real call, so a failed read leaves the buffer untouched.
    if (const int rc = verdict(Call::Read)) return rc;
    return methods(f).xRead(inner(f), buf, amount, offset);
}

int xWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    // A failed write puts none of its bytes in the file; a half-written page is not among the
    // faults.
    if (const int rc = verdict(Call::Write)) return rc;
    return methods(f).xWrite(inner(f), buf, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = verdict(Call::Truncate)) return rc;
    return methods(f).xTruncate(inner(f), size);
}

// Counted, not made: the tests lose no power, and thousands of runs
// would wait on the disk.
int xSync(sqlite3_file*, int) { return verdict(Call::Sync); }

int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return methods(f).xFileSize(inner(f), size); }

int xLock(sqlite3_file* f, int level) {
    // Each step up, as from shared to reserved, is a call of its own and so a fault point. On a
    // fault the real file keeps the lock it had.
    if (const int rc = verdict(Call::Lock)) return rc;
    return methods(f).xLock(inner(f), level);
}

int xUnlock(sqlite3_file* f, int level) { return methods(f).xUnlock(inner(f), level); }

int xCheckReservedLock(sqlite3_file* f, int* out) { return methods(f).xCheckReservedLock(inner(f), out); }

int xFileControl(sqlite3_file* f, int op, void* arg) { return methods(f).xFileControl(inner(f), op, arg); }

int xSectorSize(sqlite3_file* f) { return methods(f).xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return methods(f).xDeviceCharacteristics(inner(f)); }

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return methods(f).xShmMap(inner(f), region, size, extend, p);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Only taking a lock can fail; letting go of one cannot.
    if (flags & SQLITE_SHM_LOCK)
        if (const int rc = verdict(Call::Lock)) return rc;
    // Locks on the shared memory of a write-ahead log count in the same row as those of xLock, so
    // the nth lock may be of either sort.
    return methods(f).xShmLock(inner(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file* f) { methods(f).xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return methods(f).xShmUnmap(inner(f), deleteFlag); }

// No memory-mapped pages: SQLite then reads every page with xRead.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    // Success with a null page means that no mapping is to be had, and SQLite turns to xRead. An
    // error code here would fail the read instead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Every real file has all of these: the real file system is the unix one,
// whose files are of version 3.
const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = xClose,
    .xRead = xRead,
    .xWrite = xWrite,
    .xTruncate = xTruncate,
    .xSync = xSync,
    .xFileSize = xFileSize,
    .xLock = xLock,
    .xUnlock = xUnlock,
    .xCheckReservedLock = xCheckReservedLock,
    .xFileControl = xFileControl,
    .xSectorSize = xSectorSize,
    .xDeviceCharacteristics = xDeviceCharacteristics,
    .xShmMap = xShmMap,
    .xShmLock = xShmLock,
    .xShmBarrier = xShmBarrier,
    .xShmUnmap = xShmUnmap,
    .xFetch = xFetch,
    .xUnfetch = xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = own(f);
    // SQLite closes a file after a failed open if this pointer is set. It stays null until the
    // real open has worked, so xClose is not called on a file that was never opened.
    file->base.pMethods = nullptr;
    // The real functions get their own sqlite3_vfs, not the shim's, since they may look into it.
    const int rc = real()->xOpen(real(), name, file->inner(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // An older file lacks some of the methods that kMethods forwards to. It is closed here because
    // SQLite, seeing the null pointer, will not do it.
    if (file->inner()->pMethods->iVersion < 3) {
        file->inner()->pMethods->xClose(file->inner());
        return SQLITE_CANTOPEN;
    }
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

// From here on calls are passed down uncounted: there is no kind for them, so deleting a journal
// is not a fault point.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return real()->xDelete(real(), name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real()->xAccess(real(), name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real()->xFullPathname(real(), name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); }
void xDlError(sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); }
void (*xDlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return real()->xDlSym(real(), lib, sym); }
void xDlClose(sqlite3_vfs*, void* lib) { real()->xDlClose(real(), lib); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return real()->xRandomness(real(), n, out); }
int xSleep(sqlite3_vfs*, int us) { return real()->xSleep(real(), us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return real()->xCurrentTime(real(), out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return real()->xGetLastError(real(), n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real()->xCurrentTimeInt64(real(), out); }

}  // namespace

std::string_view nameOf(Call c) {
    // The order must follow that of the enum: Call::Sync has the value 2 and finds "sync". A new
    // kind needs its name here and a larger kCalls.
    static constexpr std::array<std::string_view, kCalls> names{"read", "write", "sync", "lock", "truncate"};
    return names[std::size_t(c)];
}

void install() {
    // SQLite keeps the pointer and links its list through pNext, so the object must outlive every
    // connection and cannot be const. Building it also calls real() before the shim is registered.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs* r = real();
        // Version 2 brought xCurrentTimeInt64, which the shim offers and forwards.
        if (r->iVersion < 2) throw std::logic_error("the real file system is too old for the shim");
        // SQLite sets aside szOsFile bytes for each file, so the size covers the shim's File and
        // the real state behind it.
        return sqlite3_vfs{
            .iVersion = 2,
            .szOsFile = int(sizeof(File)) + r->szOsFile,
            .mxPathname = r->mxPathname,
            .pNext = nullptr,
            .zName = kName,
            .pAppData = nullptr,
            .xOpen = xOpen,
            .xDelete = xDelete,
            .xAccess = xAccess,
            .xFullPathname = xFullPathname,
            .xDlOpen = xDlOpen,
            .xDlError = xDlError,
            .xDlSym = xDlSym,
            .xDlClose = xDlClose,
            .xRandomness = xRandomness,
            .xSleep = xSleep,
            .xCurrentTime = xCurrentTime,
            .xGetLastError = xGetLastError,
            .xCurrentTimeInt64 = xCurrentTimeInt64,
        };
    }();
    // The 1 makes it the default. Registering the same object again only puts it in front once
    // more.
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) throw std::runtime_error("cannot register the shim");
}

void arm(const Fault& fault) {
    // Counts and hit are cleared along with the new fault, so fired() and calls() speak of this
    // run and not of the last.
    state.counts = {};
    state.fault = fault;
    state.armed = true;
    state.fired = false;
}

// Only the flag is taken back. The hit stays for fired() to tell, so it can be asked after the run
// is over.
void disarm() { state.armed = false; }

bool fired() { return state.fired; }

// Calls made after disarm() are added as well, so a test that wants the count of its run asks
// before it opens further files.
long calls(Call c) { return state.counts[std::size_t(c)]; }

}  // namespace dk::faultvfs
