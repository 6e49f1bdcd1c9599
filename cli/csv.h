// SPDX-License-Identifier: MIT
// CSV as RFC 4180 has it: fields that hold the delimiter, a quote, CR or LF
// in quotes with their quotes doubled, records ending in CRLF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::cli::csv {

// One field, quoted when it must be.
std::string field(std::string_view text, char delimiter = ',');
// One record with its CRLF. A record of one empty field is written as ""
// so that it does not read back as a blank line.
std::string record(const std::vector<std::string>& fields, char delimiter = ',');

struct Record {
    std::size_t line = 0;  // the line it starts on, the first line being 1
    std::vector<std::string> fields;
};

struct Error {
    std::size_t line = 0;
    std::string what;
};

// What a text reads as: its records up to the first error in the syntax,
// and that error. Records end at CRLF, LF or CR outside quotes; blank
// lines are passed over; a UTF-8 byte order mark at the start is dropped.
struct Table {
    std::vector<Record> records;
    std::optional<Error> error;
};
Table read(std::string_view text, char delimiter = ',');

}  // namespace dk::cli::csv
