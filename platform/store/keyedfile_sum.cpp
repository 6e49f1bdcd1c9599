// SPDX-License-Identifier: MIT
// SUM: a total over a range of one field, read from the index of one of the
// file's totals when one holds every column the sum needs, so that SQLite
// reads the index alone and never the records.
#include <algorithm>

#include "keyedfile_impl.h"

namespace dk {

// Finds a field by the address of its variable inside the record buffer. The address must be the
// field's exact start and the type one of those allowed; a null pointer, a place outside the
// record or the middle of a field gives -1.
int KeyedFile::Impl::fieldAt(const void* place, std::initializer_list<FieldType> types) const {
    const char* p = static_cast<const char*>(place);
    if (!p || p < codec.rec || p >= codec.rec + def.recordSize) return -1;
    const std::size_t offset = std::size_t(p - codec.rec);
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.offset == offset && std::find(types.begin(), types.end(), f.type) != types.end()) return int(i);
    }
    return -1;
}

Money KeyedFile::Impl::sum(const Sum& r) {
    if (!open) {
        setError(err::FileNotOpen);
        return Money();
    }
    const int of = fieldAt(r.of, {FieldType::Money});
    const int over = fieldAt(r.over, {FieldType::Date});
    int group = -1;
    if (r.group) {
        // The file is compared first, since an index into another file's keys would mean nothing
        // here. Only the first component of the key becomes the group.
        if (r.group->file != &def || r.group->index < 0 || std::size_t(r.group->index) >= def.keys.size()) {
            setError(err::WrongKey);
            return Money();
        }
        group = r.group->def().components.front();
    }
    std::vector<int> same;
    for (const void* p : r.same)
        same.push_back(fieldAt(p, {FieldType::String, FieldType::Date, FieldType::Money, FieldType::Number}));
    if (of < 0 || over < 0 || std::find(same.begin(), same.end(), -1) != same.end()) {
        setError(err::WrongKey);
        return Money();
    }

    // The total whose index holds every column the sum reads.
    std::string hint;
    for (std::size_t t = 0; t < def.totals.size(); ++t) {
        const TotalDef& d = def.totals[t];
        // The index may hold more fields than the request fixes, but not fewer: a total with two
        // further fields also serves a sum that fixes one of them or none.
        const bool covers = std::all_of(same.begin(), same.end(), [&](int f) {
            return std::find(d.also.begin(), d.also.end(), f) != d.also.end();
        });
        if (d.value == of && d.range == over && d.group == group && covers) {
            // INDEXED BY makes the statement fail if SQLite cannot use this index, instead of
            // quietly reading another way. With no matching total the hint stays empty and SQLite
            // chooses.
            hint = " INDEXED BY " + schema.indexNames[schema.totalIndex(t)];
            break;
        }
    }
    const std::string& value = schema.fieldCols[std::size_t(of)];
    const bool bounded = r.least != Sum().least || r.most != Sum().most;
    std::string sql = "SELECT coalesce(sum(" + value + "), 0) FROM " + schema.table + hint + " WHERE " +
                      schema.fieldCols[std::size_t(over)] + " BETWEEN ?1 AND ?2";
    if (bounded) sql += " AND " + value + " BETWEEN ?3 AND ?4";
    // Numbers start at 5 even when ?3 and ?4 are absent, so the binding below needs no second
    // scheme. A group and two fixed fields take ?5, ?6 and ?7, and both loops must keep that
    // order.
    int n = 5;
    if (group >= 0) {
        const std::size_t g = std::size_t(group);
        sql += " AND " + (schema.foldCols[g].empty() ? schema.fieldCols[g] : schema.foldCols[g]) + " = ?" +
               std::to_string(n++);
    }
    for (int f : same) sql += " AND " + schema.fieldCols[std::size_t(f)] + " = ?" + std::to_string(n++);

    Money total;
    const bool ok = attempt([&] {
        keyed::OnePass pass(db);
        // The SQL text is the key to the kept statements, so each shape of request is compiled
        // once and later calls only bind new values.
        sql::Statement s(db, kept->sums[sql], sql);
        s.bind(1, r.from).bind(2, r.to);
        if (bounded) s.bind(3, r.least.cents).bind(4, r.most.cents);
        int p = 5;
        if (group >= 0) keyed::bind(s, p++, codec.keyValue(r.group->index).front());
        for (int f : same) {
            const FieldDef& fd = def.fields[std::size_t(f)];
            if (fd.type == FieldType::String)
                keyed::Codec::bindString(s, p++, codec.at(fd), fd.width);
            else
                s.bind(p++, codec.number(fd));
        }
        total = Money(s.step() ? s.int64(0) : 0);
        return true;
    });
    // A failed sum also returns zero, so only the error tells it from a true total of zero.
    if (!ok) return Money();
    clearError();
    return total;
}

Money KeyedFile::SUM(const Sum& request) { return impl_->sum(request); }

}  // namespace dk
