// SPDX-License-Identifier: MIT
#include "cli/csv.h"

namespace dk::cli::csv {

std::string field(std::string_view text, char delimiter) {
    // A field that begins like a byte order mark is quoted too, so that the
    // reader does not take it for one.
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos &&
        text.substr(0, 3) != "\xEF\xBB\xBF")
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string record(const std::vector<std::string>& fields, char delimiter) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"\r\n";
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += delimiter;
        out += field(fields[i], delimiter);
    }
    return out + "\r\n";
}

namespace {

class Reader {
public:
    Reader(std::string_view text, char delimiter) : s_(text), d_(delimiter) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
    }

    Table all() {
        Table t;
        while (i_ < s_.size()) {
            Record r;
            r.line = line_;
            if (!readRecord(r, t)) return t;
            // A blank line is no record.
            if (!(r.fields.size() == 1 && r.fields[0].empty() && !firstQuoted_)) t.records.push_back(std::move(r));
        }
        return t;
    }

private:
    // Reads one record and its line end; false after an error (recorded).
    bool readRecord(Record& r, Table& t) {
        firstQuoted_ = false;
        for (;;) {
            std::string value;
            bool quoted = false;
            if (i_ < s_.size() && s_[i_] == '"') {
                quoted = true;
                if (!readQuoted(value, t)) return false;
            } else {
                while (i_ < s_.size() && s_[i_] != d_ && s_[i_] != '\r' && s_[i_] != '\n') {
                    if (s_[i_] == '"') {
                        t.error = Error{line_, "a quote inside a field that does not begin with one"};
                        return false;
                    }
                    value += s_[i_++];
                }
            }
            if (r.fields.empty() && quoted) firstQuoted_ = true;
            r.fields.push_back(std::move(value));
            if (i_ >= s_.size()) return true;
            const char c = s_[i_];
            if (c == d_) {
                ++i_;
                continue;
            }
            if (c == '\r' || c == '\n') {
                endOfLine();
                return true;
            }
            t.error = Error{line_, "after a closing quote only a delimiter or the end of the line may follow"};
            return false;
        }
    }

    // The field from its opening quote to its closing one.
    bool readQuoted(std::string& value, Table& t) {
        const std::size_t startLine = line_;
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) {
                t.error = Error{startLine, "a quoted field that is never closed"};
                return false;
            }
            const char c = s_[i_];
            if (c == '"') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
                    value += '"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return true;
            }
            if (c == '\r' || c == '\n') {
                // A line end inside the field belongs to it, as it stands.
                const bool crlf = c == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n';
                value += s_.substr(i_, crlf ? 2 : 1);
                i_ += crlf ? 2 : 1;
                ++line_;
                continue;
            }
            value += c;
            ++i_;
        }
    }

    void endOfLine() {
        if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
        ++i_;
        ++line_;
    }

    std::string_view s_;
    char d_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    bool firstQuoted_ = false;
};

}  // namespace

Table read(std::string_view text, char delimiter) { return Reader(text, delimiter).all(); }

}  // namespace dk::cli::csv
