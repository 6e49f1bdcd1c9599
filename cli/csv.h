// SPDX-License-Identifier: MIT
// CSV as RFC 4180 has it: fields that hold the delimiter, a quote, CR or LF
// in quotes with their quotes doubled, records ending in CRLF.
#pragma once

#include <cstddef>
#include <istream>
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

// Records one at a time from a stream, holding no more of it than the
// record being read. Records end at CRLF, LF or CR outside quotes; blank
// lines are passed over; a UTF-8 byte order mark at the start is dropped.
class Reader {
public:
    Reader(std::istream& in, char delimiter = ',');
    // The next record; false at the end of the text or at the first error
    // in the syntax (then error() tells it).
    bool next(Record& r);
    const std::optional<Error>& error() const { return error_; }

private:
    int peek(std::size_t ahead = 0);
    void skip(std::size_t n = 1);
    bool readRecord(Record& r);
    bool readQuoted(std::string& value);
    void endOfLine();

    std::istream& in_;
    char d_;
    std::string buf_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    bool firstQuoted_ = false;
    std::optional<Error> error_;
};

// What a whole text reads as: its records up to the first error in the
// syntax, and that error.
struct Table {
    std::vector<Record> records;
    std::optional<Error> error;
};
Table read(std::string_view text, char delimiter = ',');

}  // namespace dk::cli::csv
