// SPDX-License-Identifier: MIT
// An item as the commands carry it, its columns as the exports name them,
// and the three lookup lists. The columns are a table over the item file's
// own field definitions (data/files.h), so that widths and types come
// from one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "data/files.h"

namespace dk::cli {

// The highest item number: what the item number field (seven digits) holds.
// Numbering, import and export, and every message, keep to it.
inline constexpr std::int64_t kHighestItemNumber = 9'999'999;
// A whole number with comma thousands: "9,999,999".
std::string grouped(std::int64_t n);

// One item: the record and its memo.
struct Item {
    ItemRecord record;
    Str<120> notes;
    bool operator==(const Item& o) const { return record == o.record && notes == o.notes; }
};

enum class Kind { Number, Text, Date, Money, Notes };

// A column of the item exports: its name is the CSV header and the JSON key.
struct Column {
    std::string_view name;
    const char* field = nullptr;  // the item file's field; none for the notes, which are the memo
    bool required = false;        // the item form saves no item without it
    int list = -1;                // the lookup list its value must be in (index into lists())
    std::string_view label = {};  // how a message names it ("purchase date"); the name when empty
};

// The columns in export order: rin, name, model, colour, serial, category,
// location, owner, purchase_date, cost, notes.
std::span<const Column> columns();
// The column of that name, or null.
const Column* column(std::string_view name);
// The column's place in columns().
std::size_t indexOf(const Column& c);

Kind kindOf(const Column& c);
// Characters a text column holds (the field's width; 120 for the notes).
std::size_t widthOf(const Column& c);

// The column's value in an item. Text: the code page 437 bytes without
// trailing blanks; numbers: the value (cents for the cost, day numbers
// for the date).
std::string textOf(const Item& item, const Column& c);
std::int64_t numberOf(const Item& item, const Column& c);
void setText(Item& item, const Column& c, std::string_view cp437);
void setNumber(Item& item, const Column& c, std::int64_t v);

// The value as the exports write it: UTF-8 text, YYYY-MM-DD (empty for no
// date), 1234.50, the number.
std::string exportValue(const Item& item, const Column& c);
std::string isoDate(Day d);                  // "" for 0 or a day outside the calendar
std::string plainMoney(std::int64_t cents);  // "1234.50", "-0.05"

// A lookup list: categories, locations, owners.
struct List {
    std::string_view name;    // "categories": the JSON key and the value of --list
    std::string_view header;  // "category": the column of the CSV of --list
    KeyedFile& file;
    const Key& key;
    char* buffer;  // the record buffer's one field
    std::size_t width;
};
std::span<const List> lists();
const List* list(std::string_view name);

// ---- Reading the open files ---------------------------------------------

// Every item, one at a time, in item-number order (HIF:AUTONUMBER) or in
// name order; none is held after it has been handed on.
void eachItem(const Key& order, const std::function<void(const Item&)>& each);
std::vector<Item> readItems(const Key& order);
// Every entry of a list, as code page 437 without trailing blanks, in key order.
void eachEntry(const List& l, const std::function<void(const std::string&)>& each);
std::vector<std::string> readList(const List& l);

// The stored item of that number, found through its key (none when the
// item file is not open).
std::optional<Item> storedItem(std::int64_t rin);
// The highest item number stored, 0 for none.
std::int64_t highestStored();
// The stored items of the same name and location as `like` (as the name
// key compares them), through that key, until `each` says to stop (false).
void eachNamedLike(const Item& like, const std::function<bool(const Item&)>& each);

// Code page 437 text as UTF-8 (the PC's glyphs as their Unicode characters).
std::string utf8(std::string_view cp437);

}  // namespace dk::cli
