// SPDX-License-Identifier: MIT
// import: a file of items read into rows, every row checked by the rules
// of the item form, then all of them written in one transaction or none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

struct Source {
    Format format = Format::Csv;
    std::vector<Row> rows;
    std::array<std::vector<Entry>, 3> entries;  // by lists() place
    std::array<std::string, 11> names;          // what the file calls each column (the header)
    std::array<bool, 11> present{};             // whether the file has the column at all
    std::vector<std::string> ignored;           // columns it has no place for, in file order
    std::vector<Problem> problems;              // of the file as a whole
    bool readable = false;                      // whether its header (or JSON form) was understood
};
Source readSource(std::string_view text, Format format);

// A value of one column as the item form takes it: text in code page 437,
// letters in capitals, leading blanks dropped (not in the notes, where
// line ends become blanks); dates YYYY-MM-DD; a cost from 0.01 to
// 999,999.99; an item number from 1 to 9,999,999. Blank (or a zero cost)
// is `blank`; a value the form would not take has `error`.
struct Value {
    bool blank = true;
    std::string text;         // code page 437, for text columns
    std::int64_t number = 0;  // for the others
    std::string error;
};
Value parseValue(const Column& c, std::string_view utf8);
// The text rules alone, for a field of that width (the notes keep their
// leading blanks and have line ends as blanks).
Value parseText(std::string_view utf8, std::size_t width, bool notes);

// --fill COLUMN=VALUE: the column and its value, or the reason it is wrong.
struct Fill {
    const Column* column = nullptr;
    Value value;
};
std::optional<Fill> parseFill(std::string_view arg, std::string* why);

struct ImportOptions {
    bool createLookups = false;
    bool keepNumbers = false;
    std::vector<Fill> fills;
};

// What the files hold that an import must know.
struct Holdings {
    std::vector<Item> items;                          // in item-number order
    std::array<std::vector<std::string>, 3> entries;  // code page 437, by lists() place
};

// What an import will do: the items to add, numbered, and the lookup
// entries to add (code page 437), or the problems that stop it.
struct Plan {
    std::vector<Item> items;
    std::array<std::vector<std::string>, 3> entries;
    std::size_t skipped = 0;
    std::vector<Problem> problems;  // in line order
    std::size_t lookupsAdded() const;
};
Plan plan(const Source& source, const ImportOptions& options, const Holdings& holdings);

}  // namespace dk::cli
