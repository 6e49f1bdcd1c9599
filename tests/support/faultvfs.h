// SPDX-License-Identifier: MIT
// A file system for the tests that fails when asked to: a shim over
// SQLite's default one, made the default of the test process by install().
// It counts the reads, writes, syncs, locks and truncations of every file
// SQLite opens (data files, their logs and journals, temporary files) and
// fails the one the armed fault names, with the error chosen:
//
//   faultvfs::install();
//   faultvfs::arm({faultvfs::Call::Write, 3, SQLITE_FULL, true});
//   file.ADD();                 // the third write finds the disk full, and every later one
//   faultvfs::disarm();
//   bool hit = faultvfs::fired();
//
// Disarmed it passes every call through unchanged but two: syncs are
// counted and not made (no test loses power, and a sweep makes thousands
// of them), and memory-mapped reads are declined, so that every read of a
// page is a counted read.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dk::faultvfs {

// The kinds of call that can be made to fail.
enum class Call { Read, Write, Sync, Lock, Truncate };
inline constexpr std::size_t kCalls = 5;
std::string_view nameOf(Call c);

struct Fault {
    Call call;
    long nth;              // the nth call of its kind after arm() fails; 1 is the next, 0 none
    int error;             // what that call returns: SQLITE_IOERR_WRITE, SQLITE_FULL ...
    bool lasting = false;  // every later call of the kind fails too (a disk that stays full)
    int sysErrno = 0;      // the errno the failed call leaves, as the file system's reason (ENOSPC, EFBIG...)
};

// Registers the shim as the default file system; again is harmless.
void install();
// Arms the fault and counts calls from zero.
void arm(const Fault& fault);
// Fails nothing more; the counts stay until the next arm().
void disarm();
// Whether the armed fault failed a call.
bool fired();
// The calls of a kind since the last arm().
long calls(Call c);

}  // namespace dk::faultvfs
