// SPDX-License-Identifier: MIT
// A keyed file's record buffer to and from SQLite's columns: strings as
// UTF-8 text (or their bytes), dates, money and numbers as integers, and
// the folded copies of key strings that the indexes sort by.
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/cp437.h"
#include "keyedfile_impl.h"

namespace dk::keyed {

// Changes only the ASCII letters a to z; bytes above 0x7F stay as they are. The result keeps all n
// bytes, trailing blanks included, so "ab  " becomes "AB  ". Stored key copies and search values
// both come from here, and recordAgrees compares against it: with any change here, files already
// written can fail that check and ask for a rebuild.
std::string fold(const char* p, std::size_t n) {
    std::string out(p, n);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// Strings go in as blobs because bindRecord stores the folded columns as blobs, and SQLite never
// finds a text value equal to a blob.
void bind(sql::Statement& s, int n, const Val& v) {
    if (v.isInt)
        s.bind(n, v.i);
    else
        s.bindBlob(n, v.b);
}

// Copies the bytes out with memcpy, so a field may lie at any offset in the record, aligned or
// not. A string field gives 0.
std::int64_t Codec::number(const FieldDef& f) const {
    switch (f.type) {
    case FieldType::Date: {
        Day d;
        std::memcpy(&d, at(f), sizeof d);
        return d;
    }
    case FieldType::Money: {
        Money m;
        std::memcpy(&m, at(f), sizeof m);
        return m.cents;
    }
    case FieldType::Number: {
        std::int32_t n;
        std::memcpy(&n, at(f), sizeof n);
        return n;
    }
    case FieldType::String: break;
    }
    return 0;
}

void Codec::setNumber(const FieldDef& f, std::int64_t v) const {
    switch (f.type) {
    case FieldType::Date: {
        Day d = Day(v);
        std::memcpy(at(f), &d, sizeof d);
        break;
    }
    case FieldType::Money: {
        Money m(v);
        std::memcpy(at(f), &m, sizeof m);
        break;
    }
    case FieldType::Number: {
        std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
        // A stored integer outside 32 bits is held at the nearest limit instead of wrapping:
        // 3000000000 loads as 2147483647.
        std::int32_t n = std::int32_t(std::clamp(v, lo, hi));
        std::memcpy(at(f), &n, sizeof n);
        break;
    }
    case FieldType::String: break;
    }
}

// Trailing blanks are not stored, so an all-blank field becomes an empty string; loadString pads
// them back.
void Codec::bindString(sql::Statement& s, int n, const char* p, std::size_t width) {
    std::size_t len = width;
    while (len > 0 && p[len - 1] == ' ') --len;
    std::string bytes(p, len);
    std::string utf8 = cp437::toUtf8(bytes);
    // Text is used only when converting it back gives exactly the same bytes; otherwise the raw
    // bytes are stored, so nothing is lost on the way.
    auto back = cp437::fromUtf8Strict(utf8);
    if (back && *back == bytes)
        s.bindText(n, utf8);
    else
        s.bindBlob(n, bytes);
}

namespace {

// Whether UTF-8 text is printable ASCII only, which is the same bytes in
// code page 437 (as almost every stored string is).
bool plainAscii(std::string_view text) {
    for (char c : text)
        if (std::uint8_t(c) < 0x20 || std::uint8_t(c) > 0x7E) return false;
    return true;
}

// Fills the whole width: longer input is cut off, shorter input is padded with blanks. An empty
// view may have a null pointer, which memcpy must not be given.
void put(char* p, std::size_t width, std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), width);
    if (n > 0) std::memcpy(p, bytes.data(), n);
    std::memset(p + n, ' ', width - n);
}

}  // namespace

// The column's type tells how bindString stored the value: a blob is copied as bytes, text is
// converted back. Null gives blanks. Text that fails the strict conversion still loads, through
// the lenient one.
void Codec::loadString(const sql::Statement& s, int col, char* p, std::size_t width) {
    const sql::Type type = s.type(col);
    if (type == sql::Type::Blob) return put(p, width, s.blob(col));
    if (type == sql::Type::Null) return put(p, width, {});
    const std::string_view utf8 = s.text(col);
    if (plainAscii(utf8)) return put(p, width, utf8);
    auto strict = cp437::fromUtf8Strict(utf8);
    put(p, width, strict ? *strict : cp437::fromUtf8(utf8));
}

void Codec::bindRecord(sql::Statement& s) const {
    // Parameter 1 is left to the caller. With three fields and one folded field, the fields take 2
    // to 4 and the fold takes 5.
    int n = 2;
    for (const FieldDef& f : def().fields) {
        if (f.type == FieldType::String)
            bindString(s, n, at(f), f.width);
        else
            s.bind(n, number(f));
        ++n;
    }
    for (int i : schema.foldFields) {
        const FieldDef& f = def().fields[std::size_t(i)];
        s.bindBlob(n++, fold(at(f), f.width));
    }
}

// Column 0 holds the position, so the fields start at 1, in the order bindRecord binds them.
void Codec::loadRecord(const sql::Statement& s) const {
    int col = 1;
    for (const FieldDef& f : def().fields) {
        if (f.type == FieldType::String)
            loadString(s, col, at(f), f.width);
        else
            setNumber(f, s.int64(col));
        ++col;
    }
    if (schema.readsMemo) loadString(s, schema.memoColumn(), memo, def().memoWidth);
}

// Reads the key's fields from the record buffer as they stand now, so callers fill these before a
// SET or GET by key. Values come in component order, which is the order they are bound in.
std::vector<Val> Codec::keyValue(int key) const {
    std::vector<Val> vals;
    for (int c : def().keys[std::size_t(key)].components) {
        const FieldDef& f = def().fields[std::size_t(c)];
        Val v;
        if (f.type == FieldType::String) {
            v.isInt = false;
            v.b = fold(at(f), f.width);
        } else {
            v.i = number(f);
        }
        vals.push_back(std::move(v));
    }
    return vals;
}

// Takes the key from the row, not from the buffer, so a step that loads nothing still knows its
// place. The strings there are already folded.
void Codec::entryOf(const sql::Statement& s, int order, Entry& e) const {
    e.pos = s.int64(0);
    if (order == schema.recordOrder()) {
        e.vals.clear();
        return;
    }
    const std::vector<int>& components = def().keys[std::size_t(order)].components;
    e.vals.resize(components.size());
    int col = schema.keyColumn();
    for (std::size_t i = 0; i < components.size(); ++i, ++col) {
        Val& v = e.vals[i];
        v.isInt = def().fields[std::size_t(components[i])].type != FieldType::String;
        if (v.isInt) {
            v.i = s.int64(col);
            // The entry is reused from row to row, so the member not in use is emptied to leave no
            // old value behind.
            v.b.clear();
        } else {
            v.i = 0;
            v.b.assign(s.blob(col));
        }
    }
}

void Codec::clear(int direction) const {
    for (const FieldDef& f : def().fields) {
        if (f.type == FieldType::String) {
            // Key strings compare byte by byte, so 0x00 sorts before and 0xFF after other
            // contents; fold leaves both unchanged.
            std::memset(at(f), direction < 0 ? 0x00 : direction > 0 ? 0xFF : ' ', f.width);
            continue;
        }
        std::int64_t lo = 0, hi = 0;
        switch (f.type) {
        case FieldType::Date:
            lo = std::numeric_limits<Day>::min();
            hi = std::numeric_limits<Day>::max();
            break;
        case FieldType::Money:
            lo = -999999999;
            hi = 999999999;
            break;
        case FieldType::Number:
        case FieldType::String:
            lo = -9999999;
            hi = 9999999;
            break;
        }
        setNumber(f, direction < 0 ? lo : direction > 0 ? hi : 0);
    }
    // The memo is blanked whatever the direction.
    if (memo && def().memoWidth) std::memset(memo, ' ', def().memoWidth);
}

}  // namespace dk::keyed
