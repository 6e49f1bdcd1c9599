// SPDX-License-Identifier: MIT
#include "cli/items.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/cp437.h"
#include "base/fileerrors.h"
#include "base/values.h"
#include "cli/command.h"

namespace dk::cli {

namespace {

// An entry without .field stands for the memo. The .list numbers are positions in allLists(), so
// reordering either table means changing the other. Exports follow the order of the entries.
const std::array<Column, 11> kColumns{{
    {.name = "rin", .field = "RIN", .label = "item number"},
    {.name = "name", .field = "ITEMNAME", .required = true},
    {.name = "model", .field = "ITEMMODEL"},
    {.name = "colour", .field = "ITEMCOLOR"},
    {.name = "serial", .field = "ITEMSERIALNO", .label = "serial number"},
    {.name = "category", .field = "ITEMCATEGORY", .required = true, .list = 0},
    {.name = "location", .field = "ITEMLOCATION", .required = true, .list = 1},
    {.name = "owner", .field = "OWNERNAME", .required = true, .list = 2},
    {.name = "purchase_date", .field = "PURCHASEDATE", .required = true, .label = "purchase date"},
    {.name = "cost", .field = "ITEMCOST", .required = true},
    {.name = "notes"},
}};

// The order is fixed by Column::list: 0 categories, 1 locations, 2 owners. Each buffer points into
// the file's shared record buffer, so what it holds changes with every record read.
const std::array<List, 3>& allLists() {
    static const std::array<List, 3> all{{
        {.name = "categories",
         .header = "category",
         .file = ITEMCATS,
         .key = HIC.CATEGORIZE,
         .buffer = HIC.CATEGORY.data(),
         .width = HIC.CATEGORY.width},
        {.name = "locations",
         .header = "location",
         .file = LOCATION,
         .key = HLF.LOCATOR,
         .buffer = HLF.LOCATION.data(),
         .width = HLF.LOCATION.width},
        {.name = "owners",
         .header = "owner",
         .file = OWNERS,
         .key = HOF.OWNERIDENT,
         .buffer = HOF.OWNERNAME.data(),
         .width = HOF.OWNERNAME.width},
    }};
    return all;
}

// Needs a column with a field, since strcmp cannot take the null that the notes column carries.
// The throw means that kColumns and the item file's definitions disagree on a name.
const FieldDef& fieldDef(const Column& c) {
    for (const FieldDef& f : kItemFile.fields)
        if (std::strcmp(f.name, c.field) == 0) return f;
    throw std::logic_error(std::string("no item field ") + c.field);
}

// A field is reached by its byte offset in the record. Callers copy bytes through this pointer
// rather than cast it to a number type, so alignment does not matter.
const char* at(const Item& item, const FieldDef& f) { return reinterpret_cast<const char*>(&item.record) + f.offset; }
char* at(Item& item, const FieldDef& f) { return reinterpret_cast<char*>(&item.record) + f.offset; }

// Only blanks at the end go; leading and inner ones stay, and an all-blank field gives an empty
// string.
std::string clipped(const char* p, std::size_t n) {
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// ERROR() describes the current error, so this must run before clearError() or another file
// operation.
[[noreturn]] void refuse(const KeyedFile& f) { throw Refused(f.NAME() + ": " + ERROR()); }

}  // namespace

std::span<const Column> columns() { return kColumns; }

const Column* column(std::string_view name) {
    for (const Column& c : kColumns)
        if (c.name == name) return &c;
    return nullptr;
}

// Works by pointer distance, so c must be an element of kColumns itself, as column() and columns()
// hand out, and not a copy.
std::size_t indexOf(const Column& c) { return std::size_t(&c - kColumns.data()); }

Kind kindOf(const Column& c) {
    // Tested first because fieldDef() cannot look up a column without a field.
    if (!c.field) return Kind::Notes;
    switch (fieldDef(c).type) {
    case FieldType::String: return Kind::Text;
    case FieldType::Date: return Kind::Date;
    case FieldType::Money: return Kind::Money;
    case FieldType::Number: return Kind::Number;
    }
    return Kind::Number;
}

std::size_t widthOf(const Column& c) { return c.field ? fieldDef(c).width : kItemFile.memoWidth; }

std::string textOf(const Item& item, const Column& c) {
    if (!c.field) return item.notes.clip();
    const FieldDef& f = fieldDef(c);
    return clipped(at(item, f), f.width);
}

void setText(Item& item, const Column& c, std::string_view cp437) {
    if (!c.field) {
        item.notes.set(cp437);
        return;
    }
    const FieldDef& f = fieldDef(c);
    char* p = at(item, f);
    // Longer text is cut to the field's width. Shorter text is padded with blanks, so nothing of
    // the old value remains: "ab" written over "chair" in a five-character field leaves "ab" and
    // three blanks.
    const std::size_t n = std::min(cp437.size(), f.width);
    std::memcpy(p, cp437.data(), n);
    std::memset(p + n, ' ', f.width - n);
}

// Not for the notes column, which has no field to look up. A text column gives 0.
std::int64_t numberOf(const Item& item, const Column& c) {
    const FieldDef& f = fieldDef(c);
    switch (f.type) {
    case FieldType::Date: {
        Day d;
        std::memcpy(&d, at(item, f), sizeof d);
        return d;
    }
    case FieldType::Money: {
        Money m;
        std::memcpy(&m, at(item, f), sizeof m);
        return m.cents;
    }
    case FieldType::Number: {
        std::int32_t n;
        std::memcpy(&n, at(item, f), sizeof n);
        return n;
    }
    case FieldType::String: break;
    }
    return 0;
}

// The value must already fit the field's type, as no range is checked here. A text column is left
// unchanged.
void setNumber(Item& item, const Column& c, std::int64_t v) {
    const FieldDef& f = fieldDef(c);
    switch (f.type) {
    case FieldType::Date: {
        const Day d = Day(v);
        std::memcpy(at(item, f), &d, sizeof d);
        break;
    }
    case FieldType::Money: {
        const Money m(v);
        std::memcpy(at(item, f), &m, sizeof m);
        break;
    }
    case FieldType::Number: {
        const std::int32_t n = std::int32_t(v);
        std::memcpy(at(item, f), &n, sizeof n);
        break;
    }
    case FieldType::String: break;
    }
}

std::string isoDate(Day d) {
    if (d == 0) return {};
    auto mdy = calendarDate(d);
    if (!mdy) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", mdy->year, mdy->month, mdy->day);
    return buf;
}

std::string plainMoney(std::int64_t cents) {
    const bool negative = cents < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing. For -5 cents: -(-5
    // + 1) is 4, plus 1 is 5, printed as "-0.05". The sign is written separately because 5 / 100
    // is 0 and would lose it.
    const std::uint64_t v = negative ? std::uint64_t(-(cents + 1)) + 1 : std::uint64_t(cents);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(v / 100),
                  static_cast<unsigned long long>(v % 100));
    return buf;
}

std::string exportValue(const Item& item, const Column& c) {
    switch (kindOf(c)) {
    case Kind::Text:
    case Kind::Notes: return utf8(textOf(item, c));
    case Kind::Date: return isoDate(Day(numberOf(item, c)));
    case Kind::Money: return plainMoney(numberOf(item, c));
    case Kind::Number: return std::to_string(numberOf(item, c));
    }
    return {};
}

std::span<const List> lists() { return allLists(); }

const List* list(std::string_view name) {
    for (const List& l : allLists())
        if (l.name == name) return &l;
    return nullptr;
}

// The file's position and record buffer are shared, so a callback that moves ITEMFILE disturbs the
// walk.
void eachItem(const Key& order, const std::function<void(const Item&)>& each) {
    ITEMFILE.SET(order);
    if (ERRORCODE()) refuse(ITEMFILE);
    for (;;) {
        ITEMFILE.NEXT();
        // Running out of records is the normal end, so it is told apart before other errors are
        // refused.
        if (ERRORCODE() == err::RecordNotAvailable) break;
        if (ERRORCODE()) refuse(ITEMFILE);
        // The item is a copy of the buffer, which the next NEXT() overwrites.
        each(Item{.record = HIF.RECORD, .notes = HIF.NOTES});
    }
    // Clears the end-of-records code so that later ERRORCODE() checks do not take it for a
    // failure.
    clearError();
}

std::vector<Item> readItems(const Key& order) {
    std::vector<Item> items;
    eachItem(order, [&](const Item& item) { items.push_back(item); });
    return items;
}

void eachEntry(const List& l, const std::function<void(const std::string&)>& each) {
    l.file.SET(l.key);
    if (ERRORCODE()) refuse(l.file);
    for (;;) {
        l.file.NEXT();
        if (ERRORCODE() == err::RecordNotAvailable) break;
        if (ERRORCODE()) refuse(l.file);
        // Copied into a string at once, because l.buffer is refilled by the next record.
        each(clipped(l.buffer, l.width));
    }
    clearError();
}

std::vector<std::string> readList(const List& l) {
    std::vector<std::string> out;
    eachEntry(l, [&](const std::string& n) { out.push_back(n); });
    return out;
}

std::optional<Item> storedItem(std::int64_t rin) {
    // The range is tested before the number is narrowed to 32 bits, so an oversized one cannot
    // wrap round to another item's number.
    if (!ITEMFILE.isOpen() || rin < 1 || rin > kHighestItemNumber) return std::nullopt;
    ITEMFILE.CLEAR();
    // GET looks up the key value held in the record buffer, so the number goes in after CLEAR and
    // before GET.
    HIF.RIN = std::int32_t(rin);
    ITEMFILE.GET(HIF.AUTONUMBER);
    if (ERRORCODE() == err::RecordNotFound) {
        clearError();
        return std::nullopt;
    }
    if (ERRORCODE()) refuse(ITEMFILE);
    return Item{.record = HIF.RECORD, .notes = HIF.NOTES};
}

std::int64_t highestStored() {
    if (!ITEMFILE.isOpen()) return 0;
    ITEMFILE.SET(HIF.AUTONUMBER);
    if (ERRORCODE()) refuse(ITEMFILE);
    // SET by key alone gives no starting value, so stepping backwards first reads the last record
    // in number order.
    ITEMFILE.PREVIOUS();
    if (ERRORCODE() == err::RecordNotAvailable) {
        clearError();
        return 0;
    }
    if (ERRORCODE()) refuse(ITEMFILE);
    return HIF.RIN;
}

void eachNamedLike(const Item& like, const std::function<bool(const Item&)>& each) {
    if (!ITEMFILE.isOpen()) return;
    ITEMFILE.CLEAR();
    HIF.ITEMNAME = like.record.ITEMNAME;
    HIF.ITEMLOCATION = like.record.ITEMLOCATION;
    // The second argument starts the walk at the name and location just put in the buffer, not at
    // the beginning of the key.
    ITEMFILE.SET(HIF.NAMEORDER, HIF.NAMEORDER);
    if (ERRORCODE()) refuse(ITEMFILE);
    // Folded once, before the loop, for comparison with each record read.
    const std::string name = foldCase(like.record.ITEMNAME.clip()), place = foldCase(like.record.ITEMLOCATION.clip());
    for (;;) {
        ITEMFILE.NEXT();
        if (ERRORCODE() == err::RecordNotAvailable) break;
        if (ERRORCODE()) refuse(ITEMFILE);
        // Key order keeps equal names and locations together, so the first difference ends the
        // group. Case and trailing blanks do not count as differences.
        if (foldCase(HIF.ITEMNAME.clip()) != name || foldCase(HIF.ITEMLOCATION.clip()) != place) break;
        if (!each(Item{.record = HIF.RECORD, .notes = HIF.NOTES})) break;
    }
    clearError();
}

std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 (six left) and the 5 (three left). Testing i keeps 123 from starting with a
        // comma.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

std::string utf8(std::string_view cp437) { return cp437::toUtf8(cp437); }

}  // namespace dk::cli
