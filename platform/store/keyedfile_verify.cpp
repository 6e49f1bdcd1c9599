// SPDX-License-Identifier: MIT
// VERIFY: the whole check of one open file, for the companion command's
// verify, told as one line per problem.
#include <limits>
#include <string>
#include <vector>

#include "keyedfile_impl.h"

namespace dk {

namespace {

// No more lines than this of any one kind: a badly damaged file would give thousands.
constexpr int kMostOfAKind = 20;

// The first column of every row of a query, as text (at most one more
// than kMostOfAKind rows); false, with the error set, on failure.
bool column0(KeyedFile::Impl& f, const std::string& query, std::vector<std::string>& out) {
    return f.attempt([&] {
        sql::Statement s(f.db, query);
        while (int(out.size()) < kMostOfAKind + 1 && s.step()) out.emplace_back(s.text(0));
        return true;
    });
}

// Each row of the query as a problem: text before and after its value.
void each(KeyedFile::Impl& f, const std::string& query, const std::string& before, const std::string& after,
          std::vector<std::string>& problems) {
    std::vector<std::string> rows;
    if (!column0(f, query, rows)) {
        problems.push_back(ERROR());
        return;
    }
    for (std::size_t i = 0; i < rows.size() && int(i) < kMostOfAKind; ++i) problems.push_back(before + rows[i] + after);
    if (int(rows.size()) > kMostOfAKind) problems.push_back("(and more of the same)");
}

}  // namespace

std::vector<std::string> KeyedFile::QUICKCHECK() {
    if (!impl_->open) {
        setError(err::FileNotOpen);
        return {ERROR()};
    }
    std::vector<std::string> problems, pages;
    if (!column0(*impl_, "PRAGMA quick_check(" + std::to_string(kMostOfAKind) + ")", pages))
        problems.push_back(ERROR());
    else if (!(pages.size() == 1 && pages[0] == "ok"))
        problems = pages;
    if (problems.empty()) clearError();
    return problems;
}

std::vector<std::string> KeyedFile::VERIFY() {
    if (!impl_->open) {
        setError(err::FileNotOpen);
        return {ERROR()};
    }
    Impl& f = *impl_;
    const std::string table = def().table;
    std::vector<std::string> problems;
    // Every page, every key entry against its record: all that SQLite finds.
    std::vector<std::string> pages;
    if (!column0(f, "PRAGMA integrity_check(" + std::to_string(kMostOfAKind) + ")", pages))
        problems.push_back(ERROR());
    else if (!(pages.size() == 1 && pages[0] == "ok"))
        for (const std::string& p : pages) problems.push_back(p);
    // Every record's key columns against its fields, as start-up checks a
    // small file (SQLite's check above has seen every page already).
    if (problems.empty() && !f.attempt([&] { return f.recordsAgree(std::numeric_limits<std::int64_t>::max(), 0); }))
        problems.push_back(ERROR());
    if (def().memoWidth > 0) {
        each(f, "SELECT pos FROM memo WHERE pos NOT IN (SELECT pos FROM " + table + ") ORDER BY pos",
             "the memo at position ", " belongs to no item", problems);
        each(f,
             "SELECT pos FROM memo WHERE typeof(notes) NOT IN ('text', 'blob') OR length(notes) > " +
                 std::to_string(def().memoWidth) + " ORDER BY pos",
             "the memo of the item at position ",
             " is not text of at most " + std::to_string(def().memoWidth) + " characters", problems);
    }
    each(f, "SELECT pos FROM freeslot WHERE pos IN (SELECT pos FROM " + table + ") ORDER BY pos", "the free slot ",
         " holds a record", problems);
    if (problems.empty()) clearError();
    return problems;
}

}  // namespace dk
