// SPDX-License-Identifier: MIT
// Memory tables: a list of entries kept in memory, filled from and read
// into the table's entry variables (a struct the procedure owns), with the
// run time's FREE, ADD, GET, DELETE and RECORDS. Every operation sets
// ERRORCODE() and ERROR().
//
//   struct Row { Str<20> name; long ptr = 0; } row;
//   MemTable<Row> page(row);
//   row.name = "KITCHEN"; row.ptr = 7;
//   page.ADD();              // appended as the last entry
//   page.ADD(1);             // inserted as the first entry
//   page.GET(2);             // entry 2 is now in row
//   page.DELETE();           // removes entry 2, the one GET loaded
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "base/fileerrors.h"

namespace dk {

template <typename Entry>
class MemTable {
public:
    explicit MemTable(Entry& vars) : vars_(&vars) {}

    // FREE: empties the table.
    void FREE() {
        rows_.clear();
        loaded_ = 0;
        clearError();
    }

    // ADD(table): appends the entry variables as the last entry.
    void ADD() { insertAt(rows_.size()); }
    // ADD(table, n): inserts them as entry n (1 is first); an n beyond the
    // end appends.
    void ADD(long n) {
        if (n < 1) n = 1;
        std::size_t at = std::size_t(n - 1);
        insertAt(at < rows_.size() ? at : rows_.size());
    }

    // GET(table, n): loads entry n (1 is first) into the entry variables.
    // Without such an entry: error 30, the variables unchanged.
    void GET(long n) {
        if (n < 1 || std::size_t(n) > rows_.size()) {
            setError(err::EntryNotFound);
            return;
        }
        *vars_ = rows_[std::size_t(n - 1)];
        loaded_ = std::size_t(n);
        clearError();
    }

    // DELETE(table): removes the entry last loaded by GET or added by ADD.
    void DELETE() {
        if (loaded_ == 0 || loaded_ > rows_.size()) {
            setError(err::EntryNotFound);
            return;
        }
        rows_.erase(rows_.begin() + std::ptrdiff_t(loaded_ - 1));
        loaded_ = 0;
        clearError();
    }

    // RECORDS(table): the number of entries.
    long RECORDS() const { return long(rows_.size()); }
    // POINTER(table): the number of the entry last loaded or added, 0 if none.
    long POINTER() const { return long(loaded_); }

private:
    void insertAt(std::size_t at) {
        try {
            rows_.insert(rows_.begin() + std::ptrdiff_t(at), *vars_);
        } catch (const std::bad_alloc&) {
            setError(err::NoMemory);
            return;
        }
        loaded_ = at + 1;
        clearError();
    }

    Entry* vars_;
    std::vector<Entry> rows_;
    std::size_t loaded_ = 0;
};

}  // namespace dk
