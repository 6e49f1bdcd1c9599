// SPDX-License-Identifier: MIT
// Fuzzes the CSV reader of the companion command: any bytes, either
// delimiter. It must not crash, must give line numbers that stay within
// the text and grow, and whatever records it reads must come back the same
// through the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/csv.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char delimiter = (data[0] & 1) ? '\t' : ',';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r';
    const dk::cli::csv::Table t = dk::cli::csv::read(text, delimiter);
    std::size_t last = 0;
    for (const auto& r : t.records) {
        check(r.line > last && r.line <= lines);
        check(!r.fields.empty());
        last = r.line;
    }
    if (t.error) check(t.error->line >= 1 && t.error->line <= lines);
    std::string again;
    for (const auto& r : t.records) again += dk::cli::csv::record(r.fields, delimiter);
    const dk::cli::csv::Table u = dk::cli::csv::read(again, delimiter);
    check(!u.error);
    check(u.records.size() == t.records.size());
    for (std::size_t i = 0; i < t.records.size(); ++i) check(u.records[i].fields == t.records[i].fields);
    return 0;
}
