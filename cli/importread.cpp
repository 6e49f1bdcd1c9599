// SPDX-License-Identifier: MIT
// Reading an import file into rows, and the item form's rules for one value.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/cp437.h"
#include "base/values.h"
#include "cli/csv.h"
#include "cli/homebox.h"
#include "cli/import.h"
#include "cli/json.h"

namespace dk::cli {

namespace {

// Turns an import file into rows of UTF-8 text, and the text of one column into a checked value.
// readRows takes the JSON path or the table path (CSV and Homebox); both hand each Row to a
// callback as soon as it is complete and leave what concerns the whole file in Source. Reading
// reports faults of form as Problems in the row or the Source, while parseValue applies the rules
// of one column later, on the text a row carries. The stream must be at its start and able to
// seek, since telling the delimiter and testing for a byte order mark can both rewind it. asUtf8,
// notText and sniff work on text in memory and depend on no state of the readers.
constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{{
    {"csv", Format::Csv},
    {"json", Format::Json},
    {"homebox", Format::Homebox},
}};

// The result is a view into the caller's text, so that text must outlive it. Line ends are kept;
// blanks and tabs alone are cut.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "0", "0.00": how Homebox writes no price.
bool zeroAmount(std::string_view text) {
    // "0,00" is zero; "0.50" is not, because of the 5, and "." is not, because at least one 0 is
    // asked for.
    const std::string_view s = trimmed(text);
    return !s.empty() && s.find_first_not_of("0.,") == std::string_view::npos && s.find('0') != std::string_view::npos;
}

// Changes ASCII letters alone, so the bytes of longer UTF-8 characters pass through untouched.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// The first line of the text, for telling the format and the delimiter.
std::string_view firstLine(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Without a line end the search gives npos, and substr then takes the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
}

// ---- CSV and Homebox ---------------------------------------------------------

// Where a header name leads.
struct Target {
    // With -1 here and both flags false, the field leads nowhere and its values are dropped.
    int column = -1;  // the item column, by place
    bool ref = false, quantity = false;
};

// Case does not matter in a CSV header: "Name" and " NAME " both become "name" before the
// comparison. ref and quantity are not set on this path, so a CSV row has no import reference.
Target csvTarget(std::string_view name) {
    const std::string n = lowered(trimmed(name));
    for (const Column& c : columns())
        if (c.name == n) return {.column = int(indexOf(c))};
    return {};
}

// Homebox headers are compared with their case. The test for an empty alias keeps a blank header
// name from matching an entry that has no alias.
Target homeboxTarget(std::string_view name) {
    const std::string_view n = trimmed(name);
    if (n == kQuantityHeader) return {.quantity = true};
    for (const HomeboxColumn& h : homeboxColumns()) {
        if (n != h.header && (h.alias.empty() || n != h.alias)) continue;
        // The entry for rin goes to Row::ref and not to the column, so the reference of another
        // program is not taken for an item number.
        if (h.column == "rin") return {.ref = true};
        // The result of column() is used without a test: each name in homeboxColumns() other than
        // rin must also be in columns().
        return {.column = int(indexOf(*column(h.column)))};
    }
    return {};
}

// Homebox keeps a location as a path ("Home / Office"): the last part.
std::string lastPart(std::string_view path) {
    // "Home / Office" gives "Office"; a path without a slash is kept whole, and one that ends in a
    // slash gives an empty text.
    const std::size_t slash = path.rfind('/');
    return std::string(trimmed(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

// Notes that are missing or hold nothing but blanks are replaced, so the result does not begin
// with a stray blank. Otherwise one blank parts the old text from the new.
void appendNote(std::optional<std::string>& notes, const std::string& text) {
    const std::string before = notes ? std::string(trimmed(*notes)) : std::string();
    notes = before.empty() ? text : before + " " + text;
}

// What Homebox puts where this program has its own shape for it.
void homeboxRow(Row& row, const std::optional<std::string>& quantity) {
    // Runs once all fields of the row are in place, since it moves text from one column to
    // another. A column the row lacks stays without a value, except the notes, which labels or a
    // quantity can create. Labels are added before the quantity, so the notes end in that order.
    const std::size_t loc = indexOf(*column("location")), cat = indexOf(*column("category")),
                      notes = indexOf(*column("notes")), date = indexOf(*column("purchase_date")),
                      cost = indexOf(*column("cost"));
    if (row.values[loc]) row.values[loc] = lastPart(*row.values[loc]);
    if (row.values[cat]) {
        // Labels are separated by ';': the first is the category, the others are kept in the notes.
        std::vector<std::string> labels;
        // This view points into the category itself. The labels are copied out of it first, which
        // is why the category may be overwritten after the loop.
        std::string_view rest = *row.values[cat];
        for (;;) {
            const std::size_t semi = rest.find(';');
            const std::string_view one = trimmed(rest.substr(0, semi));
            if (!one.empty()) labels.emplace_back(one);
            if (semi == std::string_view::npos) break;
            rest.remove_prefix(semi + 1);
        }
        row.values[cat] = labels.empty() ? std::string() : labels.front();
        // "Tools; ;Garden;Red" leaves three labels, as the blank one is skipped: the category
        // becomes "Tools" and the notes gain "Labels: Garden; Red".
        if (labels.size() > 1) {
            std::string more = "Labels:";
            for (std::size_t i = 1; i < labels.size(); ++i) more += (i > 1 ? "; " : " ") + labels[i];
            appendNote(row.values[notes], more);
        }
    }
    // Homebox writes its empty date as the year 1,
    if (row.values[date] && trimmed(*row.values[date]).substr(0, 10) == "0001-01-01") row.values[date] = "";
    // and its empty price as 0.
    if (row.values[cost] && (trimmed(*row.values[cost]).empty() || zeroAmount(*row.values[cost])))
        row.values[cost] = "";
    // A blank quantity, 0 and 1 add nothing to the notes, and text that is not a number becomes a
    // problem of the row.
    if (quantity) {
        const std::string_view q = trimmed(*quantity);
        long n = 0;
        bool whole = !q.empty();
        for (char c : q) {
            // The size is tested before the next digit is added, so n ends at 10,000,000,009 at
            // most and long must have 64 bits. A digit beyond that makes the text count as no
            // whole number instead of overflowing.
            if (c < '0' || c > '9' || n > 1'000'000'000)
                whole = false;
            else
                n = n * 10 + (c - '0');
        }
        if (!q.empty() && !whole)
            row.problems.push_back(
                {row.line, std::string(kQuantityHeader), "\"" + std::string(q) + "\" is not a whole number"});
        else if (n > 1)
            appendNote(row.values[notes], "Quantity: " + std::to_string(n));
    }
}

void readTable(Source& src, std::istream& in, char delimiter, const std::function<void(Row&)>& each) {
    csv::Reader reader(in, delimiter);
    csv::Record header;
    // next() gives false both at the end and on an error, so error() has to be asked to tell an
    // empty file from a broken header.
    if (!reader.next(header)) {
        if (reader.error())
            src.problems.push_back({reader.error()->line, "", reader.error()->what});
        else
            src.problems.push_back({1, "", "the file is empty: a header row is needed"});
        return;
    }
    src.readable = true;
    // Holds one entry for each header field, in the same order, so that field i of a record is
    // placed by targets[i].
    std::vector<Target> targets;
    int refAt = -1, quantityAt = -1;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& name = header.fields[i];
        Target tg = src.format == Format::Homebox ? homeboxTarget(name) : csvTarget(name);
        // A column counts as seen once an earlier field has led to it, even under another
        // spelling: a Homebox header and its alias in one file are a repeat as well.
        const bool seen = (tg.column >= 0 && src.present[std::size_t(tg.column)]) || (tg.ref && refAt >= 0) ||
                          (tg.quantity && quantityAt >= 0);
        if (seen) {
            src.problems.push_back({header.line, name, "the header names this column twice"});
            // The first field keeps the column. The repeat is still pushed below, without a
            // target, so that the places after it do not shift.
            tg = {};
        } else if (tg.column >= 0) {
            src.present[std::size_t(tg.column)] = true;
            src.names[std::size_t(tg.column)] = std::string(trimmed(name));
        } else if (tg.ref) {
            refAt = int(i);
        } else if (tg.quantity) {
            quantityAt = int(i);
        } else if (!trimmed(name).empty()) {
            src.ignored.emplace_back(trimmed(name));
        }
        targets.push_back(tg);
    }
    for (csv::Record rec; reader.next(rec);) {
        Row row{.line = rec.line};
        // With a field too many or too few there is no telling which column each value belongs to.
        // The row is handed on with the problem and no values, and reading goes on with the next
        // one.
        if (rec.fields.size() != header.fields.size()) {
            row.problems.push_back({rec.line, "",
                                    "the row has " + std::to_string(rec.fields.size()) + " fields and the header " +
                                        std::to_string(header.fields.size())});
            each(row);
            continue;
        }
        std::optional<std::string> quantity;
        for (std::size_t i = 0; i < rec.fields.size(); ++i) {
            const Target& tg = targets[i];
            if (tg.column >= 0)
                row.values[std::size_t(tg.column)] = std::move(rec.fields[i]);
            else if (tg.ref)
                row.ref = std::move(rec.fields[i]);
            else if (tg.quantity)
                quantity = std::move(rec.fields[i]);
        }
        // The quantity has no column of its own and goes along separately, to end up in the notes.
        if (src.format == Format::Homebox) homeboxRow(row, quantity);
        each(row);
    }
    // The loop ends in the same way for an error as for the end of the file. Rows read before the
    // error have been handed on by then, so the problem goes to the file.
    if (reader.error()) src.problems.push_back({reader.error()->line, "", reader.error()->what});
}

// ---- JSON -----------------------------------------------------------------------

// A JSON value as the text of a column: strings as they are; the number
// and the cost also as numbers.
std::optional<std::string> jsonText(const Column& c, const nlohmann::json& v, Row& row) {
    const std::string name(c.name);
    // A null becomes an empty text, which is blank when checked. A nullopt from this function
    // means that a problem was added to the row.
    if (v.is_null()) return std::string();
    if (v.is_string()) return v.get<std::string>();
    const Kind k = kindOf(c);
    if (k == Kind::Number && v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (k == Kind::Money && v.is_number()) {
        // Most decimal fractions have no exact double, so the cents are compared with a tolerance.
        // 0.29 * 100 comes out just below 29 and is taken as 29 cents; 12.345 gives 1234.5, half a
        // cent from a whole number, and is refused.
        const double x = v.get<double>() * 100.0;
        const double cents = std::round(x);
        if (std::fabs(x - cents) > 1e-6 * std::max(1.0, std::fabs(x))) {
            row.problems.push_back({row.line, name, v.dump() + " has more than two decimal places"});
            return std::nullopt;
        }
        // Converting a double that does not fit an int64_t is undefined, so huge amounts stop
        // here. The form's own, much lower limit is left to costValue, which reads the text made
        // below.
        if (std::fabs(cents) > 1e15) {
            row.problems.push_back({row.line, name, v.dump() + " is not an amount from 0.01 to 999,999.99"});
            return std::nullopt;
        }
        return plainMoney(std::int64_t(cents));
    }
    row.problems.push_back(
        {row.line, name, v.dump() + (k == Kind::Number || k == Kind::Money ? " is not a number" : " is not a string")});
    return std::nullopt;
}

// The bytes of a stream as the JSON parser reads them, counting the lines
// passed, so that an element can be told by the line it begins on.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    // A default istreambuf_iterator is the end of a stream, so this one serves as the end of the
    // range. Its line_ is null, and it must not be advanced.
    CountingIterator() = default;
    CountingIterator(std::istream& in, std::size_t* line) : it_(in), line_(line) {}
    char operator*() const { return *it_; }
    CountingIterator& operator++() {
        // A line is counted when its end is passed, not when it is looked at. The count sits
        // behind a pointer so that copies of the iterator share it.
        if (*it_ == '\n') ++*line_;
        ++it_;
        return *this;
    }
    bool operator==(const CountingIterator& o) const { return it_ == o.it_; }
    bool operator!=(const CountingIterator& o) const { return it_ != o.it_; }

private:
    std::istreambuf_iterator<char> it_;
    std::size_t* line_ = nullptr;
};

// The events of the JSON parser, made into one element of a top-level
// array at a time (an item, an entry of a list) and the top-level values
// that are not arrays (the format and the version).
class JsonReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Element = std::function<void(const std::string& key, const nlohmann::json& value, std::size_t line)>;
    // line is kept as a reference to the counter that CountingIterator moves on, so it must
    // outlive the reader and shows the parser's place at each event.
    JsonReader(const std::size_t& line, Element element) : line_(line), element_(std::move(element)) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t& text) override {
        if (!std::isfinite(v)) {
            // Returning false makes the parser stop. readJson does not look at the result of
            // sax_parse but at failure, so it has to be set first.
            failure = {line_, "", "not JSON that can be read: number overflow parsing '" + text + "'"};
            return false;
        }
        return value(v);
    }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t&) override { return value(nullptr); }
    bool start_object(std::size_t) override {
        // Set for the outermost container alone. A text that is an array or a bare value leaves it
        // false and is refused after parsing.
        if (depth_ == 0) object = true;
        return open(nlohmann::json::object());
    }
    bool key(string_t& k) override {
        // key_ follows keys at any depth and is used up by the value right after it; member_
        // changes at the top level alone, so it still names the list while the keys inside its
        // items go by.
        key_ = k;
        if (depth_ == 1) member_ = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        // An empty stack at depth 1 means that no value is being built. The array itself is not
        // put on the stack, so its elements are not gathered and one at a time is held.
        if (depth_ == 1 && stack_.empty()) {
            // A top-level array: its elements are handed on one by one.
            ++depth_;
            arrays.push_back(member_);
            inArray_ = true;
            return true;
        }
        return open(nlohmann::json::array());
    }
    bool end_array() override {
        // The stack is empty just when the top-level array itself ends; an array within an element
        // still has its containers on the stack and goes to close().
        if (depth_ == 2 && stack_.empty()) {
            --depth_;
            inArray_ = false;
            return true;
        }
        return close();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // The library puts its own code and position before the message. The text is cut to begin
        // at "syntax error", or after the bracketed prefix, since Problem carries the line
        // already.
        const std::string what = e.what();
        const std::size_t at = what.find("syntax error");
        if (at != std::string::npos) {
            failure = {line_, "", "not well-formed JSON: " + what.substr(at)};
        } else {
            // A number too large for any number type, and the like.
            const std::size_t end = what.find("] ");
            failure = {line_, "",
                       "not JSON that can be read: " + (end == std::string::npos ? what : what.substr(end + 2))};
        }
        return false;
    }

    bool object = false;                                         // whether the text is an object
    // A repeated key keeps its last value. The transparent comparison lets a string_view be looked
    // up without making a string of it.
    std::map<std::string, nlohmann::json, std::less<>> scalars;  // top-level values that are not arrays
    std::vector<std::string> arrays;                             // the keys of the top-level arrays, in order
    // Once set, the parse has ended early and the other members hold just a part of the file.
    std::optional<Problem> failure;

private:
    // A value where the parser is: a top-level one, an element of a
    // top-level array, or part of the one being built.
    bool value(nlohmann::json v) {
        // With containers open the value belongs to the innermost one. A bare value as the whole
        // text, at depth 0, matches no case and is dropped.
        if (!stack_.empty()) {
            put(std::move(v));
        } else if (depth_ == 1) {
            scalars[member_] = std::move(v);
        } else if (depth_ == 2 && inArray_) {
            element_(member_, v, line_);
        }
        return true;
    }
    bool open(nlohmann::json v) {
        ++depth_;
        if (depth_ == 1) return true;  // the text itself
        // The first container of a top-level value becomes the root. Its line is noted now,
        // because by the time it closes line_ has moved on to its end.
        if (stack_.empty()) {
            start_ = line_;
            top_ = std::move(v);
            stack_.push_back(&top_);
            return true;
        }
        // The stack holds pointers into the tree under top_. They stay good because a parent gets
        // no further value while its child is open, so its storage does not move under the child.
        stack_.push_back(put(std::move(v)));
        return true;
    }
    bool close() {
        --depth_;
        // An empty stack here means that the text's own outer container has ended; nothing was
        // built for it.
        if (stack_.empty()) return true;
        stack_.pop_back();
        if (!stack_.empty()) return true;
        // The root is complete: an element of a top-level array is handed on with the line it
        // began on, and any other container is kept among the scalars, where a list written as an
        // object is found later.
        if (inArray_)
            element_(member_, top_, start_);
        else
            scalars[member_] = std::move(top_);
        // Frees the element before the next one is built.
        top_ = nullptr;
        return true;
    }
    nlohmann::json* put(nlohmann::json v) {
        nlohmann::json& into = *stack_.back();
        if (into.is_object()) {
            // A key that comes twice in one object overwrites the same slot, so the last value
            // stands.
            nlohmann::json& slot = into[key_];
            slot = std::move(v);
            return &slot;
        }
        into.push_back(std::move(v));
        return &into.back();
    }

    const std::size_t& line_;
    Element element_;
    // 1 is inside the outer container and 2 inside a top-level member, whether that is a list or
    // an object being built.
    int depth_ = 0;  // of the containers open
    std::string key_, member_;
    bool inArray_ = false;
    std::size_t start_ = 0;
    nlohmann::json top_;
    // From the root to the innermost open container. Empty means that no value is being built.
    std::vector<nlohmann::json*> stack_;
};

void jsonItem(Source& src, const nlohmann::json& o, std::size_t line, const std::function<void(Row&)>& each) {
    Row row{.line = line};
    if (!o.is_object()) {
        // The row is still handed on, without values, so that the problem reaches the caller as
        // any row problem does.
        row.problems.push_back({row.line, "items", "an item must be an object"});
        each(row);
        return;
    }
    // A missing key leaves the column without a value, while a null gives an empty text.
    for (const Column& c : columns())
        if (auto v = o.find(c.name); v != o.end()) row.values[indexOf(c)] = jsonText(c, *v, row);
    // An unknown key is told once for the file, however many items have it. The attachments key is
    // passed over without a word.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!column(it.key()) && it.key() != kAttachmentsKey &&
            std::find(src.ignored.begin(), src.ignored.end(), it.key()) == src.ignored.end())
            src.ignored.push_back(it.key());
    each(row);
}

void readJson(Source& src, std::istream& in, const std::function<void(Row&)>& each) {
    std::size_t line = 1;
    // The rows are handed on as they come; whether the file is an export of
    // ours at all is known at its end, and then its problems are the file's
    // alone (src.fatal).
    JsonReader reader(line, [&](const std::string& key, const nlohmann::json& v, std::size_t at) {
        // Items are turned into rows before the format and version are known, as those may stand
        // after the list.
        if (key == "items") return jsonItem(src, v, at, each);
        const List* l = list(key);
        // Nothing is recorded here for an unknown list; its key is in reader.arrays and is added
        // to the ignored ones at the end.
        if (!l) return;
        if (!v.is_string())
            src.problems.push_back({at, key, v.dump() + " is not a string"});
        else
            src.entries[std::size_t(l - lists().data())].push_back({at, v.get<std::string>()});
    });
    // Every column is there: an item without one of its keys lacks the value
    // (known before the first item is handed on).
    for (std::size_t c = 0; c < columns().size(); ++c) {
        src.present[c] = true;
        src.names[c] = std::string(columns()[c].name);
    }
    // A byte order mark is passed over.
    if (in.peek() == 0xEF) {
        char bom[3];
        in.read(bom, 3);
        if (std::string_view(bom, std::size_t(in.gcount())) != "\xEF\xBB\xBF") {
            // A file shorter than three bytes leaves the stream failed, and seekg would then do
            // nothing. With clear() first, the bytes that were no mark are read again by the
            // parser.
            in.clear();
            in.seekg(0);
        }
    }
    nlohmann::json::sax_parse(CountingIterator(in, &line), CountingIterator(), &reader);
    auto fatal = [&](Problem p) {
        // Replaces the problems found so far instead of adding to them. Rows already handed on
        // cannot be taken back, so the caller has to look at fatal.
        src.problems = {std::move(p)};
        src.fatal = true;
        src.readable = false;
    };
    // Comes before the other checks: after a broken parse the format or version may be absent just
    // because they were not reached.
    if (reader.failure) return fatal(*reader.failure);
    auto scalar = [&](std::string_view k) {
        auto it = reader.scalars.find(k);
        // A missing key gives a JSON null, which equals neither the format name nor 1, so absent
        // and wrong values fail the same way.
        return it == reader.scalars.end() ? nlohmann::json() : it->second;
    };
    if (!reader.object || scalar("format") != "domustak")
        return fatal({1, "format", "not a domustak export (\"format\": \"domustak\" is missing)"});
    if (scalar("version") != 1) return fatal({1, "version", "only version 1 of the export is known"});
    src.readable = true;
    for (const auto& [k, v] : reader.scalars) {
        // A list that was written as an array is not among the scalars. One found there was given
        // as a null, a bare value or an object.
        if (k == "items" || list(k)) src.problems.push_back({1, k, "not a list"});
    }
    for (const std::string& k : reader.arrays)
        if (k != "items" && !list(k) && std::find(src.ignored.begin(), src.ignored.end(), k) == src.ignored.end())
            src.ignored.push_back(k);
    for (const auto& [k, v] : reader.scalars)
        if (k != "format" && k != "version" && k != "items" && !list(k)) src.ignored.push_back(k);
}

// ---- One value -------------------------------------------------------------------

std::string hexCode(char32_t cp) {
    // The longest code point, "U+10FFFF", takes nine bytes with its end.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

}  // namespace

Value parseText(std::string_view utf8, std::size_t width, bool notes) {
    // An early return on an error leaves blank at true, so callers must look at error before they
    // look at blank.
    Value v;
    std::string bytes;
    for (std::string_view rest = utf8; !rest.empty();) {
        const cp437::Utf8Char ch = cp437::decodeUtf8(rest);
        if (ch.status != cp437::Utf8Char::Ok) {
            v.error = "not UTF-8 text";
            return v;
        }
        // Kept for the message; it stays valid after rest moves on, since both are views of utf8.
        std::string_view piece = rest.substr(0, ch.length);
        rest.remove_prefix(ch.length);
        if (notes && (ch.cp == '\r' || ch.cp == '\n')) {
            // The memo has no line ends: a line end in the notes is a blank.
            if (ch.cp == '\r' && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
            bytes += ' ';
            continue;
        }
        // Tabs are refused too, in the notes as elsewhere; line ends in the notes were handled
        // above.
        if (ch.cp < 0x20 || ch.cp == 0x7F) {
            v.error = "holds the control character " + hexCode(ch.cp);
            return v;
        }
        const auto b = cp437::fromUnicode(ch.cp);
        if (!b) {
            v.error = "\"" + std::string(piece) + "\" (" + hexCode(ch.cp) + ") is not a code page 437 character";
            return v;
        }
        // Letters are made capitals after the conversion, on the code page 437 byte.
        bytes += upper(char(*b));
    }
    std::size_t from = 0;
    if (!notes)
        while (from < bytes.size() && bytes[from] == ' ') ++from;
    // Trailing blanks go from the notes as well. The test against from stops the loop when the
    // text is all blanks.
    std::size_t to = bytes.size();
    while (to > from && bytes[to - 1] == ' ') --to;
    v.text = bytes.substr(from, to - from);
    v.blank = v.text.empty();
    // The width is compared after conversion and trimming, where one character is one byte: an
    // accented letter of two UTF-8 bytes counts as one.
    if (v.text.size() > width)
        v.error = std::to_string(v.text.size()) + " characters, and at most " + std::to_string(width) + " fit";
    return v;
}

namespace {

bool digitsOnly(std::string_view s) {
    // An empty text is not a number, which also catches empty date parts and empty groups between
    // separators.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Takes digits alone and does not look for overflow; the date code passes it four at most.
int number(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

Value dayValue(std::string_view text, std::string_view shown, int month, int day, int year) {
    Value v;
    v.blank = false;
    // Years under 100 go to dayNumber as they are, for dates written with two digits. Those from
    // 100 up to kFirstYear are stopped here, and are told below as outside the range rather than
    // as no day of the calendar.
    const std::optional<Day> d = year >= kFirstYear || year < 100 ? dayNumber(month, day, year) : std::nullopt;
    if (!d) {
        const bool outside = year >= 100 && (year < kFirstYear || year > kLastYear);
        v.error = outside ? std::string(shown) + " is outside the years " + std::to_string(kFirstYear) + " to " +
                                std::to_string(kLastYear)
                          : std::string(shown) + " is not a day of the calendar";
        (void)text;
        return v;
    }
    v.number = *d;
    return v;
}

// M/D/Y or D/M/Y with slashes or dots: one or two digits for the month and
// the day, two or four for the year.
Value orderedDate(std::string_view text, std::string_view s, DateOrder order) {
    // One separator is used for the whole date: "3/14.2024" splits at the slash into two parts and
    // is refused.
    const char sep = s.find('/') != std::string_view::npos ? '/' : '.';
    std::array<std::string_view, 3> parts;
    std::size_t n = 0;
    for (std::string_view rest = s;; ++n) {
        const std::size_t at = rest.find(sep);
        // Tested before parts[n] is written, so a fourth part cannot run past the array.
        // "3/14/2024" leaves the loop with n at 3, "3/14/2024/1" with 4.
        if (n == 3) {
            n = 4;
            break;
        }
        parts[n] = rest.substr(0, at);
        if (at == std::string_view::npos) {
            ++n;
            break;
        }
        rest.remove_prefix(at + 1);
    }
    const char* shape = order == DateOrder::Mdy ? "M/D/YYYY" : "D/M/YYYY";
    Value v;
    v.blank = false;
    if (n != 3 || !digitsOnly(parts[0]) || !digitsOnly(parts[1]) || !digitsOnly(parts[2]) || parts[0].size() > 2 ||
        parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4)) {
        v.error = "\"" + std::string(text) + "\" is not a date in the form YYYY-MM-DD or " + shape;
        return v;
    }
    const int first = number(parts[0]), second = number(parts[1]), year = number(parts[2]);
    // dayValue takes the month first, so a D/M/Y date has its first two parts swapped: 14/3/2024
    // becomes month 3, day 14.
    return order == DateOrder::Mdy ? dayValue(text, s, first, second, year) : dayValue(text, s, second, first, year);
}

Value dateValue(std::string_view text, DateOrder order) {
    Value v;
    std::string_view s = trimmed(text);
    if (s.empty()) return v;
    v.blank = false;
    // A time after the date (Homebox writes some dates so) is left aside.
    if (s.size() > 10 && (s[10] == 'T' || s[10] == ' ')) s = s.substr(0, 10);
    // The length is tested first, which keeps the fixed places that follow inside the text.
    const bool iso = s.size() == 10 && s[4] == '-' && s[7] == '-' && digitsOnly(s.substr(0, 4)) &&
                     digitsOnly(s.substr(5, 2)) && digitsOnly(s.substr(8, 2));
    // The ISO form is read whatever order was asked for, so one file may mix it with the other.
    if (iso) return dayValue(text, s, number(s.substr(5, 2)), number(s.substr(8, 2)), number(s.substr(0, 4)));
    const bool ordered = s.find_first_of("/.") != std::string_view::npos;
    if (ordered && order != DateOrder::Iso) return orderedDate(text, s, order);
    // A date with slashes or dots is not guessed at, since 3/4/2024 is two different days; the
    // message names the options that settle it.
    v.error = "\"" + std::string(text) + "\" is not a date in the form YYYY-MM-DD" +
              (ordered ? " (--dates mdy or --dates dmy reads it)" : "");
    return v;
}

// Digits in groups of three between thousands separators, then at most
// `decimals` digits after the decimal separator: the value in units of the
// last decimal, or the reason it is not one.
std::optional<std::int64_t> amount(std::string_view s, char point, char thousands, int decimals, std::string& why) {
    // With no decimals the separator is not looked for, so a point stays in the whole part and
    // fails there as no digit. In "1,234.5" with two decimals the groups 1 and 234 make 1234, and
    // the fraction 5 is filled up to 50: 123450.
    const std::size_t at = decimals > 0 ? s.find(point) : std::string_view::npos;
    std::string_view whole = s.substr(0, at), fraction = at == std::string_view::npos ? "" : s.substr(at + 1);
    if (at != std::string_view::npos && fraction.empty() && whole.empty()) return std::nullopt;
    if (!fraction.empty() && !digitsOnly(fraction)) {
        // A thousands separator after the decimal one suggests that the two are the other way
        // round: "1.234,56" read with a decimal point. costValue turns this reason into a hint
        // about the option.
        if (fraction.find(thousands) != std::string_view::npos) why = "misplaced";
        return std::nullopt;
    }
    if (int(fraction.size()) > decimals) return std::nullopt;
    std::string digits;
    if (whole.find(thousands) != std::string_view::npos) {
        std::size_t group = 0;
        for (std::string_view rest = whole;; ++group) {
            const std::size_t sep = rest.find(thousands);
            const std::string_view g = rest.substr(0, sep);
            // The first group may have one to three digits, the later ones exactly three. This is
            // what finds a decimal comma in "12,50", where 50 is too short for a group.
            if (!digitsOnly(g) || (group == 0 ? g.size() > 3 : g.size() != 3)) {
                why = "misplaced";
                return std::nullopt;
            }
            digits += g;
            if (sep == std::string_view::npos) break;
            rest.remove_prefix(sep + 1);
        }
    } else {
        if (!whole.empty() && !digitsOnly(whole)) return std::nullopt;
        digits = whole;
    }
    // One side may be empty: "5." is 500 and ".5" is 50 in cents, but with no digit at all there
    // is no amount.
    if (digits.empty() && fraction.empty()) return std::nullopt;
    // Twelve digits and two decimals make fourteen, well within an int64_t, so the loops below
    // cannot overflow.
    if (digits.size() > 12) return std::nullopt;
    std::int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    for (int i = 0; i < decimals; ++i) v = v * 10 + (i < int(fraction.size()) ? fraction[std::size_t(i)] - '0' : 0);
    return v;
}

constexpr std::int64_t kMostCents = 99'999'999;  // 999,999.99, the widest the form's cost takes

Value costValue(std::string_view text, const Reading& how) {
    Value v;
    const std::string_view s = trimmed(text);
    if (s.empty()) return v;
    v.blank = false;
    // The two separators swap roles together, so with a decimal comma "1.234,56" is 123456 cents.
    const char point = how.decimalComma ? ',' : '.', thousands = how.decimalComma ? '.' : ',';
    std::string why;
    const std::optional<std::int64_t> n = amount(s, point, thousands, 2, why);
    const std::string quoted = "\"" + std::string(s) + "\"";
    // Asked first, as this reason has a more useful message than the general one. A third decimal,
    // as in "12.345", gives no reason and gets the general one.
    if (!n && why == "misplaced")
        v.error = how.decimalComma
                      ? quoted +
                            " has a point that is not a thousands separator (with --decimal-comma the comma is "
                            "the decimal separator)"
                      : quoted +
                            " has a comma that is not a thousands separator (--decimal-comma reads a decimal "
                            "comma)";
    else if (!n || *n > kMostCents)
        v.error = quoted + " is not an amount from 0.01 to 999,999.99";
    else if (*n == 0)
        v.error = quoted + " must be at least 0.01";
    else
        v.number = *n;
    return v;
}

Value itemNumberValue(std::string_view text) {
    Value v;
    const std::string_view s = trimmed(text);
    if (s.empty()) return v;
    std::string why;
    // Thousands separators are accepted here as well: "1,234" is item 1234.
    const std::optional<std::int64_t> n = amount(s, '.', ',', 0, why);
    if (!n || *n > kHighestItemNumber) {
        v.blank = false;
        v.error = "\"" + std::string(s) + "\" is not an item number from 1 to " + grouped(kHighestItemNumber);
        return v;
    }
    v.number = *n;
    v.blank = *n == 0;  // item 0 is no number
    return v;
}

}  // namespace

// The name must match exactly, in small letters.
std::optional<Format> formatNamed(std::string_view name) {
    for (const auto& [n, f] : kFormats)
        if (n == name) return f;
    return std::nullopt;
}

std::string_view formatName(Format f) {
    for (const auto& [n, g] : kFormats)
        if (g == f) return n;
    // Reached just for a value that is not in the table.
    return "csv";
}

Format sniff(std::string_view text) {
    std::string_view s = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    // Leading blanks and line ends have been passed over by now, so JSON that starts on a later
    // line is still told.
    if (!s.empty() && s.front() == '{') return Format::Json;
    // The first line that is not blank is searched, and no other, so the same letters in a value
    // further down do not make a file Homebox.
    return firstLine(s).find("HB.") != std::string_view::npos ? Format::Homebox : Format::Csv;
}

namespace {

constexpr std::string_view kFromTheSpreadsheet = "export it from the spreadsheet as CSV";
constexpr std::string_view kTheFormats = "import reads CSV, JSON or a Homebox CSV";

// The files that are told by their first bytes. A zip archive is a
// spreadsheet when it holds the parts of one.
struct Magic {
    // start must be the first bytes and holds may be anywhere in the head. An empty holds is found
    // in any text, so start alone decides.
    std::string_view start, holds, what, instead;
};
// The first match wins. The plain archive has to stay after the two spreadsheets that share its
// start, or it would hide them.
constexpr std::array<Magic, 4> kMagics{{
    {.start = "PK\x03\x04", .holds = "xl/", .what = "a spreadsheet (xlsx)", .instead = kFromTheSpreadsheet},
    {.start = "PK\x03\x04",
     .holds = "opendocument.spreadsheet",
     .what = "a spreadsheet (ods)",
     .instead = kFromTheSpreadsheet},
    {.start = "PK\x03\x04", .holds = "", .what = "a zip archive", .instead = kTheFormats},
    {.start = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
     .holds = "",
     .what = "a spreadsheet or document of the old binary form (xls, doc)",
     .instead = kFromTheSpreadsheet},
}};

}  // namespace

// What matters is how much of the file the head covers: an xlsx whose part names lie beyond it is
// told as a plain archive.
std::optional<NotText> notText(std::string_view head) {
    for (const Magic& m : kMagics)
        if (head.starts_with(m.start) && head.find(m.holds) != std::string_view::npos)
            return NotText{std::string(m.what), std::string(m.instead)};
    // A text, in UTF-8 as every text is by now, holds no NUL.
    if (head.find('\0') != std::string_view::npos) return NotText{"a binary file (not text)", std::string(kTheFormats)};
    return std::nullopt;
}

char delimiterOf(std::string_view text) {
    const std::string_view header = firstLine(text);
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : header) {
        // A doubled quote inside a quoted name switches twice and so changes nothing for the
        // characters that follow.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        comma += c == ',';
        semicolon += c == ';';
        tab += c == '\t';
    }
    // A comma wins every tie it is part of, and a tab wins over a semicolon. "a;b;c,d" has two
    // semicolons and one comma and gives the semicolon.
    if (tab > comma && tab >= semicolon) return '\t';
    if (semicolon > comma) return ';';
    return ',';
}

std::optional<std::string> asUtf8(std::string&& text, std::string* why) {
    const bool little = text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE';
    const bool big = text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF';
    if (!little && !big) return std::move(text);
    // The byte order is named outright, so the mark is not needed by iconv and is skipped below;
    // it would otherwise end up in the text.
    iconv_t cd = ::iconv_open("UTF-8", little ? "UTF-16LE" : "UTF-16BE");
    if (cd == reinterpret_cast<iconv_t>(std::intptr_t(-1))) {  // NOLINT(performance-no-int-to-ptr): iconv's own failure
        *why = std::string("UTF-16 cannot be read here: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Enough in each case: a two-byte unit becomes three bytes of UTF-8 at most, and a surrogate
    // pair of four bytes stays four. One call of iconv therefore has room for the whole text.
    std::string out(text.size() * 2, '\0');
    char* in = text.data() + 2;
    std::size_t inLeft = text.size() - 2, outLeft = out.size();
    char* to = out.data();
    const std::size_t done = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    // Saved at once, as iconv_close may change errno before it is looked at.
    const int e = errno;
    ::iconv_close(cd);
    // Cut to what was written before anything uses it; on a failure this is the text up to the bad
    // character, in which the lines are counted.
    out.resize(out.size() - outLeft);
    if (done == std::size_t(-1)) {
        // Where it stopped, as a line of what was read.
        const std::size_t line = std::size_t(std::count(out.begin(), out.end(), '\n')) + 1;
        *why = std::string("a UTF-16 file ") +
               (e == EINVAL ? "that ends within a character" : "with a character that is not well formed") +
               " on line " + std::to_string(line);
        return std::nullopt;
    }
    return out;
}

void readRows(std::istream& in, Format format, const Reading& how, Source& src, const std::function<void(Row&)>& each) {
    src.format = format;
    if (format == Format::Json) return readJson(src, in, each);
    char delimiter = how.delimiter;
    if (!delimiter) {
        // Told from the header: the first line, read and then read again.
        std::string header;
        // Reads up to a line feed; a carriage return left at the end is cut off by delimiterOf.
        std::getline(in, header);
        delimiter = delimiterOf(header);
        // A file that is empty or has no line end leaves its state bits set. They are cleared
        // before the stream goes back to the start for readTable.
        in.clear();
        in.seekg(0);
    }
    readTable(src, in, delimiter, each);
}

Source readSource(std::string_view text, Format format, const Reading& how) {
    Source src;
    std::istringstream in{std::string(text)};
    // The row belongs to the reader and is not used after the callback, so it can be moved from.
    readRows(in, format, how, src, [&](Row& row) { src.rows.push_back(std::move(row)); });
    return src;
}

Value parseValue(const Column& c, std::string_view utf8, const Reading& how) {
    switch (kindOf(c)) {
    case Kind::Text:
    // The two kinds differ in the last argument alone, which keeps leading blanks and turns line
    // ends into blanks.
    case Kind::Notes: return parseText(utf8, widthOf(c), kindOf(c) == Kind::Notes);
    case Kind::Date: return dateValue(utf8, how.dates);
    case Kind::Money: return costValue(utf8, how);
    case Kind::Number: return itemNumberValue(utf8);
    }
    return {};
}

std::optional<Fill> parseFill(std::string_view arg, std::string* why, const Reading& how) {
    // The first equals sign parts the two, so the value may hold others: "notes=a=b" fills the
    // notes with a=b.
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos) {
        *why = "COLUMN=VALUE is needed";
        return std::nullopt;
    }
    const Column* c = column(lowered(trimmed(arg.substr(0, eq))));
    // The item number cannot be filled, and it is left out of the names the message lists.
    if (!c || c->name == "rin") {
        std::string names;
        for (const Column& k : columns())
            if (k.name != "rin") names += (names.empty() ? "" : ", ") + std::string(k.name);
        *why = "no column \"" + std::string(arg.substr(0, eq)) + "\" (the columns are " + names + ")";
        return std::nullopt;
    }
    Fill f{.column = c, .value = parseValue(*c, arg.substr(eq + 1), how)};
    // A blank value is refused as well as a wrong one. The error is preferred for the message,
    // since a value with an error may also be marked blank.
    if (!f.value.error.empty() || f.value.blank) {
        *why =
            std::string(c->name) + ": " + (f.value.error.empty() ? std::string("the value is blank") : f.value.error);
        return std::nullopt;
    }
    return f;
}

}  // namespace dk::cli
