// A keyed file's record buffer to and from SQLite's columns: strings as
// UTF-8 text (or their bytes), dates, money and numbers as integers, and
// the folded copies of key strings that the indexes sort by.
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/cp437.h"
#include "keyedfile_impl.h"

namespace dk::keyed {

std::string fold(const char* p, std::size_t n) {
    std::string out(p, n);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

void bind(sql::Statement& s, int n, const Val& v) {
    if (v.isInt)
        s.bind(n, v.i);
    else
        s.bindBlob(n, v.b);
}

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
    case FieldType::String:
        break;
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
        std::int32_t n = std::int32_t(std::clamp(v, lo, hi));
        std::memcpy(at(f), &n, sizeof n);
        break;
    }
    case FieldType::String:
        break;
    }
}

void Codec::bindString(sql::Statement& s, int n, const char* p, std::size_t width) {
    std::size_t len = width;
    while (len > 0 && p[len - 1] == ' ') --len;
    std::string bytes(p, len);
    std::string utf8 = cp437::toUtf8(bytes);
    auto back = cp437::fromUtf8Strict(utf8);
    if (back && *back == bytes)
        s.bindText(n, utf8);
    else
        s.bindBlob(n, bytes);
}

void Codec::loadString(const sql::Statement& s, int col, char* p, std::size_t width) {
    std::string bytes;
    const sql::Type type = s.type(col);
    if (type == sql::Type::Blob) {
        bytes.assign(s.blob(col));
    } else if (type != sql::Type::Null) {
        std::string utf8(s.text(col));
        auto strict = cp437::fromUtf8Strict(utf8);
        bytes = strict ? *strict : cp437::fromUtf8(utf8);
    }
    std::size_t n = std::min(bytes.size(), width);
    std::memcpy(p, bytes.data(), n);
    std::memset(p + n, ' ', width - n);
}

void Codec::bindRecord(sql::Statement& s) const {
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

Entry Codec::entryOf(const sql::Statement& s, int order) const {
    Entry e;
    e.pos = s.int64(0);
    if (order == schema.recordOrder()) return e;
    int col = schema.keyColumn();
    for (int c : def().keys[std::size_t(order)].components) {
        Val v;
        if (def().fields[std::size_t(c)].type == FieldType::String) {
            v.isInt = false;
            v.b.assign(s.blob(col));
        } else {
            v.i = s.int64(col);
        }
        e.vals.push_back(std::move(v));
        ++col;
    }
    return e;
}

void Codec::clear(int direction) const {
    for (const FieldDef& f : def().fields) {
        if (f.type == FieldType::String) {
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
    if (memo && def().memoWidth) std::memset(memo, ' ', def().memoWidth);
}

}  // namespace dk::keyed
