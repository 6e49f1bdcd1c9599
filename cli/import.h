// SPDX-License-Identifier: MIT
// import: a file of items read row by row, every row checked by the rules
// of the item form, then all of them written in one transaction or none.
// The file is read more than once (the check, then the write), one row at
// a time, so that what is held does not grow with the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/items.h"

namespace dk::cli {

enum class Format { Csv, Json, Homebox };
std::optional<Format> formatNamed(std::string_view name);
std::string_view formatName(Format f);
// Told from the content: JSON when it starts with '{', Homebox when its
// header names HB. columns, CSV otherwise.
Format sniff(std::string_view text);
// What a file that import does not read is, told from its first bytes
// ("a spreadsheet (xlsx)", "a zip archive", "a binary file (not text)"), with what
// to do instead; null for a text that one of the formats may be.
struct NotText {
    std::string what, instead;
};
std::optional<NotText> notText(std::string_view head);

// How the values of a file are written: the decimal separator of costs,
// the order of a date that is not YYYY-MM-DD, the delimiter of the columns
// (0: told from the header).
enum class DateOrder { Iso, Mdy, Dmy };
struct Reading {
    bool decimalComma = false;
    DateOrder dates = DateOrder::Iso;
    char delimiter = 0;
};
// The delimiter of a CSV told from its header: the one of comma,
// semicolon and tab that it holds most of, outside quotes (a comma when
// it holds none).
char delimiterOf(std::string_view header);

// A UTF-16 text (told by its byte order mark) as UTF-8; any other text as
// it is. Null with the reason in *why when the UTF-16 is not well formed.
std::optional<std::string> asUtf8(std::string&& text, std::string* why);

// A problem with the file: FILE:LINE: column: what.
struct Problem {
    std::size_t line = 0;
    std::string column;
    std::string what;
};

// One row of the file before it is checked: the UTF-8 text of each column
// it has, by the column's place in columns().
struct Row {
    std::size_t line = 0;
    std::array<std::optional<std::string>, 11> values;
    std::optional<std::string> ref;  // HB.import_ref
    std::vector<Problem> problems;   // found while reading it
};

// A lookup name of the file's own lists (JSON), in UTF-8.
struct Entry {
    std::size_t line = 0;
    std::string name;
};

// What reading a file found out about it, apart from its rows.
struct Source {
    Format format = Format::Csv;
    std::vector<Row> rows;                      // readSource() only; readRows() hands them on
    std::array<std::vector<Entry>, 3> entries;  // by lists() place
    std::array<std::string, 11> names;          // what the file calls each column (the header)
    std::array<bool, 11> present{};             // whether the file has the column at all
    std::vector<std::string> ignored;           // columns it has no place for, in file order
    std::vector<Problem> problems;              // of the file as a whole
    bool readable = false;                      // whether its header (or JSON form) was understood
    bool fatal = false;                         // the file cannot be read as a whole: its problems alone are told
};
// Reads the file from `in`, handing each row to `each` as it is read; the
// rest of what it finds goes into src.
void readRows(std::istream& in, Format format, const Reading& how, Source& src, const std::function<void(Row&)>& each);
// The whole of a text, its rows kept in src.rows.
Source readSource(std::string_view text, Format format, const Reading& how = {});

// A value of one column as the item form takes it: text in code page 437,
// letters in capitals, leading blanks dropped (not in the notes, where
// line ends become blanks); dates YYYY-MM-DD (and, as `how` says, M/D/Y,
// D/M/Y or with dots); a cost from 0.01 to 999,999.99; an item number from
// 1 to kHighestItemNumber. Blank (and an item number 0) is `blank`; a value
// the form would not take has `error`.
struct Value {
    bool blank = true;
    std::string text;         // code page 437, for text columns
    std::int64_t number = 0;  // for the others
    std::string error;
};
Value parseValue(const Column& c, std::string_view utf8, const Reading& how = {});
// The text rules alone, for a field of that width (the notes keep their
// leading blanks and have line ends as blanks).
Value parseText(std::string_view utf8, std::size_t width, bool notes);

// --fill COLUMN=VALUE: the column and its value, or the reason it is wrong.
struct Fill {
    const Column* column = nullptr;
    Value value;
};
std::optional<Fill> parseFill(std::string_view arg, std::string* why, const Reading& how = {});

struct ImportOptions {
    bool createLookups = false;
    bool keepNumbers = false;
    bool allowDuplicates = false;  // add a row the same as a stored item all the same
    Reading reading;
    std::vector<Fill> fills;
};

// What an import will do, or the problems that stop it. The items already
// stored are looked up in the open item file (none when it is not open),
// by their number and by their name.
struct Plan {
    std::size_t items = 0;                            // to add
    std::size_t skipped = 0;                          // rows the same as an item already stored
    std::array<std::vector<std::string>, 3> entries;  // lookup entries to add, code page 437
    std::vector<Problem> problems;                    // in line order
    std::vector<std::string> ignored;                 // columns the file has no place for
    std::size_t lookupsAdded() const;
};

// Opens the file from its start, for each reading of it.
using Opener = std::function<std::unique_ptr<std::istream>()>;

class Importer {
public:
    Importer(Opener open, Format format, const ImportOptions& options);
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    // Reads and checks the whole file.
    const Plan& check();
    // Hands every item of a plan without problems to `add`, numbered, in
    // file order (after check()).
    void items(const std::function<void(const Item&)>& add);

    struct State;

private:
    std::unique_ptr<State> s_;
};

// check() of a whole text, for the tests.
Plan plan(std::string_view text, Format format, const ImportOptions& options);

// Set by SIGINT, SIGTERM and SIGHUP while an import runs.
bool importInterrupted();

}  // namespace dk::cli
