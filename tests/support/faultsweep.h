// SPDX-License-Identifier: MIT
// Every fault point of a write path, one run each, the way SQLite tests
// itself: the path is run with the first call of a kind failing, then the
// second, and so on until a run in which the fault no longer fires
// because the path got through. After every run:
//
//  - the program said what it says for that error (DISK ERROR, DISK FULL,
//    in its own words at each level), or, for a failed read or lock that
//    it could do without, said nothing and did all it does;
//  - each file still open shows the records it had before the path or
//    those it has after it, nothing between, and goes on working;
//  - closed and opened again, every file passes the store's check at
//    open and SQLite's integrity check, and holds exactly what it held
//    before the path or exactly what the path gives, as the open file
//    showed;
//  - nothing is left beside the files (journals, logs, scratch files).
//
// The sweep works in the current folder, which it empties and fills
// again for every run; the number of fault points of each kind goes to
// the test log. Each kind of failure happens once (a full disk stays
// full); DOMUSTAK_FAULTS=all in the environment adds failures of every
// kind that last, the long form, run by hand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "faultvfs.h"
#include "store/keyedfile.h"

namespace dk::faultvfs {

// A way for the file system to fail, and the store's code for it.
struct Kind {
    const char* name;
    Call call;
    int error;     // SQLite's result code for the failing call
    bool lasting;  // every later call of the kind fails too
    int code;      // what the store reports: err::DiskError, err::DiskFull
    // Whether a path may get past the failure and succeed, having done all
    // it does: a read failing in a rollback that a later step needs no more.
    // A failed write or sync is never passed over in silence.
    bool passable = false;
};

// The kinds every write path is run with.
const std::vector<Kind>& kinds();

struct WritePath {
    std::string name;
    // Every data file the path may write, as the program names it.
    std::vector<KeyedFile*> files;
    // Makes the files the path starts from, in the empty folder (once,
    // without faults; the files are closed after it).
    std::function<void()> makeFiles;
    // Readies the path in the folder as makeFiles left it: opens the
    // files, reads the record to change ... (without faults).
    std::function<void()> prepare;
    // The path, under the fault: what the program said, "" for nothing.
    std::function<std::string()> run;
    // What the program may say when the store reports this code: one of
    // these ("" for nothing).
    std::function<std::vector<std::string>(int code)> says;
    // What the program does next on its open files after a failed run,
    // without faults (a further record added, say); it must work. May be
    // empty; not run when the run left no file open.
    std::function<void()> goOn;
    // The files the path starts from need their keys rebuilt: only what
    // the path gives is a good outcome, reached by BUILD when the run
    // failed.
    bool repairs = false;
    // The path cannot report a failure (the close at the program's end):
    // it says nothing whatever fails, and what fails must be made good at
    // the next open, so only what the path gives is a good outcome.
    bool silent = false;
};

// Runs the path at every fault point of every kind, reporting what went
// wrong as test failures; returns the fault points per kind, in the order
// of kinds().
std::vector<long> sweep(const WritePath& path);

// The whole data of a file as text: every table's rows in order, and
// "absent" or why it cannot be read.
std::string contentOf(const FileDef& def);
// The same through an open connection of the program.
std::string contentOf(sqlite3* db);
// SQLite's full integrity check of a closed file: "ok" or its findings.
std::string integrityOf(const std::string& diskName);

}  // namespace dk::faultvfs
