// SPDX-License-Identifier: MIT
#include "cli/csv.h"

#include <sstream>

namespace dk::cli::csv {

std::string field(std::string_view text, char delimiter) {
    // A field that begins like a byte order mark is quoted too, so that the
    // reader does not take it for one.
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos &&
        text.substr(0, 3) != "\xEF\xBB\xBF")
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Each quote goes out twice: 5" pipe becomes "5"" pipe".
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string record(const std::vector<std::string>& fields, char delimiter) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"\r\n";
    // No fields at all give a bare CRLF, which read() passes over as a blank line.
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += delimiter;
        out += field(fields[i], delimiter);
    }
    return out + "\r\n";
}

Reader::Reader(std::istream& in, char delimiter) : in_(in), d_(delimiter) {
    if (peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) skip(3);
}

// The byte `ahead` places on, or -1 past the end; the buffer is refilled
// from the stream as it empties.
int Reader::peek(std::size_t ahead) {
    while (i_ + ahead >= buf_.size()) {
        if (i_ > 0) {
            buf_.erase(0, i_);
            i_ = 0;
        }
        char chunk[65536];
        in_.read(chunk, sizeof chunk);
        const std::streamsize n = in_.gcount();
        if (n <= 0) return -1;
        buf_.append(chunk, std::size_t(n));
    }
    return static_cast<unsigned char>(buf_[i_ + ahead]);
}

void Reader::skip(std::size_t n) { i_ += n; }

bool Reader::next(Record& r) {
    while (!error_ && peek() >= 0) {
        r = Record{.line = line_};
        if (!readRecord(r)) return false;
        // A blank line is no record.
        if (!(r.fields.size() == 1 && r.fields[0].empty() && !firstQuoted_)) return true;
    }
    return false;
}

// Reads one record and its line end; false after an error (recorded).
bool Reader::readRecord(Record& r) {
    firstQuoted_ = false;
    for (;;) {
        std::string value;
        bool quoted = false;
        if (peek() == '"') {
            quoted = true;
            if (!readQuoted(value)) return false;
        } else {
            for (int c = peek(); c >= 0 && c != static_cast<unsigned char>(d_) && c != '\r' && c != '\n'; c = peek()) {
                if (c == '"') {
                    error_ = Error{line_, "a quote inside a field that does not begin with one"};
                    return false;
                }
                value += char(c);
                skip();
            }
        }
        if (r.fields.empty() && quoted) firstQuoted_ = true;
        r.fields.push_back(std::move(value));
        const int c = peek();
        if (c < 0) return true;
        if (c == static_cast<unsigned char>(d_)) {
            skip();
            continue;
        }
        if (c == '\r' || c == '\n') {
            endOfLine();
            return true;
        }
        error_ = Error{line_, "after a closing quote only a delimiter or the end of the line may follow"};
        return false;
    }
}

// The field from its opening quote to its closing one.
bool Reader::readQuoted(std::string& value) {
    const std::size_t startLine = line_;
    skip();
    for (;;) {
        const int c = peek();
        if (c < 0) {
            error_ = Error{startLine, "a quoted field that is never closed"};
            return false;
        }
        if (c == '"') {
            if (peek(1) == '"') {
                value += '"';
                skip(2);
                continue;
            }
            skip();
            return true;
        }
        if (c == '\r' || c == '\n') {
            // A line end inside the field belongs to it, as it stands.
            const bool crlf = c == '\r' && peek(1) == '\n';
            value += crlf ? "\r\n" : std::string(1, char(c));
            skip(crlf ? 2 : 1);
            ++line_;
            continue;
        }
        value += char(c);
        skip();
    }
}

void Reader::endOfLine() {
    if (peek() == '\r' && peek(1) == '\n') skip();
    skip();
    ++line_;
}

Table read(std::string_view text, char delimiter) {
    std::istringstream in{std::string(text)};
    Reader reader(in, delimiter);
    Table t;
    for (Record r; reader.next(r);) t.records.push_back(std::move(r));
    t.error = reader.error();
    return t;
}

}  // namespace dk::cli::csv
