// SPDX-License-Identifier: MIT
// Keyed data files. A file is described once (its fields, keys and memo)
// and bound to its global record buffer; procedures then read and write it
// with the run time's operations, each of which sets ERRORCODE() and
// ERROR():
//
//   CLEAR(ITEMFILE, 1);                       // highest values
//   ITEMFILE.SET(HIF.AUTONUMBER, HIF.AUTONUMBER);
//   ITEMFILE.PREVIOUS();                      // the item with the highest RIN
//   std::int32_t rin = ERRORCODE() ? 1 : HIF.RIN + 1;
//   CLEAR(ITEMFILE);
//   HIF.RIN = rin;
//   HIF.ITEMNAME = "LAMP";
//   ITEMFILE.ADD();
//   if (ERRORCODE() == err::DuplicateKey) MESSAGELINE = ERROR();
//
// Each file is a SQLite database of the same name in the current
// directory; see "How the data is kept" in the README.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fileerrors.h"
#include "base/types.h"

struct sqlite3;

namespace dk {

// STRING(n) is a Str<n>; DATE a Day; DECIMAL(9,2) a Money;
// DECIMAL(7,0) a std::int32_t.
enum class FieldType { String, Date, Money, Number };

struct FieldDef {
    const char* name;  // without the prefix: "ITEMNAME"
    FieldType type;
    std::size_t width;   // characters of a STRING, else the size of the value
    std::size_t offset;  // of the member in the record struct
};

struct KeyDef {
    const char* name;             // without the prefix: "NAMEORDER"
    std::vector<int> components;  // field numbers (0-based), most significant first
    bool unique = false;
};

// A total the file keeps an index for, so that SUM reads it from the index
// alone: the index holds the group's key column (when there is a group),
// the range field, the value field and the further fields, in that order.
struct TotalDef {
    const char* name;       // "BYDATE": the index itemfile_total_bydate
    int group = -1;         // a string field of a key (0-based), or -1: every record
    int range = -1;         // the field whose range the total is over (a date)
    int value = -1;         // the number field added up (money)
    std::vector<int> also;  // fields a total may further be of one value of
};

struct FileDef {
    const char* label;     // "ITEMFILE"
    const char* diskName;  // "ITEMFILE.DAT"
    const char* prefix;    // "HIF"
    const char* table;     // the SQLite table of the records: "itemfile"
    std::size_t recordSize;
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    std::size_t memoWidth = 0;  // characters of the memo; 0 when the file has none
    std::vector<TotalDef> totals = {};
};

// The description of one member of a record struct (which must be
// standard-layout, so that offsetof applies).
template <typename T>
constexpr FieldDef describeField(const char* name, std::size_t offset) {
    if constexpr (std::is_same_v<T, Day>)
        return {name, FieldType::Date, sizeof(Day), offset};
    else if constexpr (std::is_same_v<T, Money>)
        return {name, FieldType::Money, sizeof(Money), offset};
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return {name, FieldType::Number, sizeof(std::int32_t), offset};
    else
        return {name, FieldType::String, T::width, offset};
}

// A key names its components; their field numbers are found in the
// record's list as the program compiles, so that a name the list lacks
// does not compile.
template <std::size_t N>
consteval int fieldNumber(const std::array<FieldDef, N>& fields, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == fields[i].name) return int(i);
    throw "not a field of the record";
}

// A record's list of fields as the FileDef holds it.
template <std::size_t N>
std::vector<FieldDef> fieldList(const std::array<FieldDef, N>& fields) {
    return {fields.begin(), fields.end()};
}

// A key of a file, as procedure code names it (HIF.NAMEORDER).
struct Key {
    const FileDef* file;
    int index;
    constexpr Key(const FileDef& f, int i) : file(&f), index(i) {}
    const KeyDef& def() const { return file->keys[std::size_t(index)]; }
};

// What SUM adds up: the value field over the records whose range field
// lies within from..to (both included), and further, when asked, whose
// value of the group key's first field is the record buffer's (letters
// without regard to case, as the key compares them), whose `same` fields
// hold the record buffer's values byte for byte, and whose value lies
// within least..most. Fields are named by their place in the record
// buffer (&HIF.ITEMCOST).
struct Sum {
    const Money* of = nullptr;
    const Day* over = nullptr;
    Day from = 0, to = 0;
    const Key* group = nullptr;
    std::vector<const void*> same = {};
    Money least = Money(std::numeric_limits<std::int64_t>::min());
    Money most = Money(std::numeric_limits<std::int64_t>::max());
};

class KeyedFile {
public:
    // record: the record buffer (the struct the FileDef's offsets are in);
    // memo: the memo buffer of memoWidth characters, or null.
    KeyedFile(const FileDef& def, void* record, char* memo = nullptr);
    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    // OPEN: opens the file, first making any index of a total that it
    // lacks (a file made before the totals had them). Fails with 2 when it
    // is not there, 73 when the item file lacks its memo, 46 when a key
    // must be rebuilt, 90 when its records or memo are damaged; the file
    // is then not open.
    void OPEN();
    // How OPEN(access) opens: for reading and writing, held by this
    // program alone (OPEN()); or only for reading a file that nothing
    // changes meanwhile, such as a backup, which takes no lock, writes
    // nothing into the file or beside it, and so opens on read-only media
    // and in several programs at once. A file opened to read makes no
    // missing total index (the check at open then asks for the keys to be
    // rebuilt), and every write to it fails with 5.
    enum class Access { Write, Read };
    void OPEN(Access access);
    // CREATE: makes a new empty file with its keys (and memo) and opens it.
    // An existing file is never overwritten (54).
    void CREATE();
    // BUILD: rebuilds every key and total of the file, and its free
    // positions, from its records, opening the file first when it is not
    // open.
    void BUILD();
    // Closes the file (the program's end does this).
    void CLOSE();

    // SET(key): key order from its start (NEXT reads the first record,
    // PREVIOUS the last).
    void SET(const Key& key);
    // SET(key, key): key order from the key value in the record buffer:
    // NEXT reads the first record whose key is not below it, PREVIOUS the
    // last whose key is not above it.
    void SET(const Key& key, const Key& value);
    // SET(key, key, pointer): key order at the entry of that key value and
    // record pointer: NEXT and PREVIOUS both read that entry first (or,
    // when there is no such entry, the one that would follow or precede it).
    void SET(const Key& key, const Key& value, long pointer);
    // SET(file): record order from the start.
    void SET();

    // NEXT, PREVIOUS: read the following or preceding record into the
    // buffer; 33 when there is none (the buffer is kept).
    void NEXT();
    void PREVIOUS();
    // EOF(file), BOF(file): whether there is no further record forward,
    // backward. (EOF is the C library's macro, hence the underscore.)
    bool EOF_();
    bool BOF();
    // SKIP(file, n): moves n records forward (back when n < 0) without
    // reading them into the buffer.
    void SKIP(long n);

    // GET(file, pointer): reads the record at that position. GET(file, 0)
    // or a position without a record leaves no current record (35).
    void GET(long pointer);
    // GET(file, key): reads the first record (by record position) whose key
    // equals the key value in the buffer, letters compared without regard
    // to case. Finding none leaves no current record (35).
    void GET(const Key& key);

    // ADD: adds the buffer as a new record (in a deleted record's position
    // when there is one); it becomes the current record.
    void ADD();
    // PUT: writes the buffer back over the current record.
    void PUT();
    // DELETE: deletes the current record.
    void DELETE();
    // POINTER(file): position of the current record, 0 when there is none.
    long POINTER() const;
    // BEGIN, COMMIT, ROLLBACK: the ADDs, PUTs and DELETEs from BEGIN to
    // COMMIT are one transaction, which COMMIT writes whole and ROLLBACK (or
    // CLOSE before COMMIT) not at all. Each write keeps its own error code;
    // one that fails undoes itself alone.
    void BEGIN();
    void COMMIT();
    void ROLLBACK();
    // VERIFY: the check at open at full strength whatever the size of the
    // file (every page, every key entry against its record and its fields),
    // then every memo against its item and every free slot; one line for
    // each problem found, none for a sound file.
    std::vector<std::string> VERIFY();
    // QUICKCHECK: SQLite's quick check of every page of the open file (a
    // copy just made, say), without comparing index entries to records;
    // one line for each problem found, none for a sound file.
    std::vector<std::string> QUICKCHECK();
    // COPY(path): a consistent copy of the open file as a new file at path,
    // made with SQLite's online backup; 54 when path is there already.
    // progress(done, total) is told the pages as they are copied.
    void COPY(const std::string& path, const std::function<void(long, long)>& progress = {});

    // BUFFER(file, share), CACHE(key, share), FLUSH(file): hints that
    // reading will be heavy for a while; FLUSH ends them and gives back
    // the memory the reading took. The page cache keeps its size
    // whatever they say: reading that is heavy for a while reads each
    // page once or the same few pages again.
    void BUFFER(double share);
    void CACHE(const Key& key, double share);
    void FLUSH();
    // NAME(file): the name on disk.
    std::string NAME() const;

    // CLEAR(file): every string of the record blank, every number 0, and
    // the memo blank; direction -1 gives the lowest values, 1 the highest.
    void CLEAR(int direction = 0);
    // RECORDS(file): the number of records.
    long RECORDS();
    // SUM: the total that the request describes, read through the index of
    // one of the file's totals when one holds every field it needs, without
    // moving the file's position or touching the record buffer. 0 with 75
    // for a field or key of another file.
    Money SUM(const Sum& request);

    bool isOpen() const;
    // Whether anything was written into the file since it was opened
    // (a write that was rolled back counts too).
    bool written() const;
    // Who holds the file when OPEN failed with 32: the name of the
    // program ("domustak", "domustak-cli"), or "" when it cannot be told.
    std::string holder() const;
    const FileDef& def() const { return def_; }
    // The SQLite connection while open (for tests and benchmarks).
    sqlite3* handle() const;

    // The SQL statements that make a new file of this definition.
    static std::vector<std::string> schemaSql(const FileDef& def);

    struct Impl;

private:
    const FileDef& def_;
    std::unique_ptr<Impl> impl_;
};

// CLEAR(file), CLEAR(file, -1), CLEAR(file, 1).
inline void CLEAR(KeyedFile& file, int direction = 0) { file.CLEAR(direction); }

}  // namespace dk
