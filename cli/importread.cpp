// SPDX-License-Identifier: MIT
// Reading an import file into rows, and the item form's rules for one value.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "base/values.h"
#include "cli/csv.h"
#include "cli/homebox.h"
#include "cli/import.h"
#include "cli/json.h"

namespace dk::cli {

namespace {

constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{{
    {"csv", Format::Csv},
    {"json", Format::Json},
    {"homebox", Format::Homebox},
}};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

std::string withoutBom(std::string_view text) {
    return std::string(text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text);
}

// The first line of the text, for telling the format and the delimiter.
std::string_view firstLine(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text.substr(0, text.find_first_of("\r\n"));
}

char delimiterOf(std::string_view text) {
    const std::string_view header = firstLine(text);
    return header.find('\t') != std::string_view::npos && header.find(',') == std::string_view::npos ? '\t' : ',';
}

// ---- CSV and Homebox ---------------------------------------------------------

// Where a header name leads.
struct Target {
    int column = -1;  // the item column, by place
    bool ref = false, quantity = false;
};

Target csvTarget(std::string_view name) {
    const std::string n = lowered(trimmed(name));
    for (const Column& c : columns())
        if (c.name == n) return {.column = int(indexOf(c))};
    return {};
}

Target homeboxTarget(std::string_view name) {
    const std::string_view n = trimmed(name);
    if (n == kQuantityHeader) return {.quantity = true};
    for (const HomeboxColumn& h : homeboxColumns()) {
        if (n != h.header && (h.alias.empty() || n != h.alias)) continue;
        if (h.column == "rin") return {.ref = true};
        return {.column = int(indexOf(*column(h.column)))};
    }
    return {};
}

// Homebox keeps a location as a path ("Home / Office"): the last part.
std::string lastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(trimmed(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

void appendNote(std::optional<std::string>& notes, const std::string& text) {
    const std::string before = notes ? std::string(trimmed(*notes)) : std::string();
    notes = before.empty() ? text : before + " " + text;
}

// What Homebox puts where this program has its own shape for it.
void homeboxRow(Row& row, const std::optional<std::string>& quantity) {
    const std::size_t loc = indexOf(*column("location")), cat = indexOf(*column("category")),
                      notes = indexOf(*column("notes")), date = indexOf(*column("purchase_date")),
                      cost = indexOf(*column("cost"));
    if (row.values[loc]) row.values[loc] = lastPart(*row.values[loc]);
    if (row.values[cat]) {
        // Labels are separated by ';': the first is the category, the others are kept in the notes.
        std::vector<std::string> labels;
        std::string_view rest = *row.values[cat];
        for (;;) {
            const std::size_t semi = rest.find(';');
            const std::string_view one = trimmed(rest.substr(0, semi));
            if (!one.empty()) labels.emplace_back(one);
            if (semi == std::string_view::npos) break;
            rest.remove_prefix(semi + 1);
        }
        row.values[cat] = labels.empty() ? std::string() : labels.front();
        if (labels.size() > 1) {
            std::string more = "Labels:";
            for (std::size_t i = 1; i < labels.size(); ++i) more += (i > 1 ? "; " : " ") + labels[i];
            appendNote(row.values[notes], more);
        }
    }
    // Homebox writes its empty date as the year 1.
    if (row.values[date] && trimmed(*row.values[date]).substr(0, 10) == "0001-01-01") row.values[date] = "";
    if (row.values[cost] && trimmed(*row.values[cost]).empty()) row.values[cost] = "";
    if (quantity) {
        const std::string_view q = trimmed(*quantity);
        long n = 0;
        bool whole = !q.empty();
        for (char c : q) {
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

void readTable(Source& src, std::string_view text) {
    const csv::Table t = csv::read(text, delimiterOf(text));
    if (t.records.empty()) {
        if (t.error)
            src.problems.push_back({t.error->line, "", t.error->what});
        else
            src.problems.push_back({1, "", "the file is empty: a header row is needed"});
        return;
    }
    const csv::Record& header = t.records.front();
    src.readable = true;
    std::vector<Target> targets;
    int refAt = -1, quantityAt = -1;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& name = header.fields[i];
        Target tg = src.format == Format::Homebox ? homeboxTarget(name) : csvTarget(name);
        const bool seen = (tg.column >= 0 && src.present[std::size_t(tg.column)]) || (tg.ref && refAt >= 0) ||
                          (tg.quantity && quantityAt >= 0);
        if (seen) {
            src.problems.push_back({header.line, name, "the header names this column twice"});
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
    for (std::size_t r = 1; r < t.records.size(); ++r) {
        const csv::Record& rec = t.records[r];
        Row row{.line = rec.line};
        if (rec.fields.size() != header.fields.size()) {
            row.problems.push_back({rec.line, "",
                                    "the row has " + std::to_string(rec.fields.size()) + " fields and the header " +
                                        std::to_string(header.fields.size())});
            src.rows.push_back(std::move(row));
            continue;
        }
        std::optional<std::string> quantity;
        for (std::size_t i = 0; i < rec.fields.size(); ++i) {
            const Target& tg = targets[i];
            if (tg.column >= 0)
                row.values[std::size_t(tg.column)] = rec.fields[i];
            else if (tg.ref)
                row.ref = rec.fields[i];
            else if (tg.quantity)
                quantity = rec.fields[i];
        }
        if (src.format == Format::Homebox) homeboxRow(row, quantity);
        src.rows.push_back(std::move(row));
    }
    if (t.error) src.problems.push_back({t.error->line, "", t.error->what});
}

// ---- JSON -----------------------------------------------------------------------

// A JSON value as the text of a column: strings as they are; the number
// and the cost also as numbers.
std::optional<std::string> jsonText(const Column& c, const nlohmann::json& v, Row& row) {
    const std::string name(c.name);
    if (v.is_null()) return std::string();
    if (v.is_string()) return v.get<std::string>();
    const Kind k = kindOf(c);
    if (k == Kind::Number && v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (k == Kind::Money && v.is_number()) {
        const double x = v.get<double>() * 100.0;
        const double cents = std::round(x);
        if (std::fabs(x - cents) > 1e-6 * std::max(1.0, std::fabs(x))) {
            row.problems.push_back({row.line, name, v.dump() + " has more than two decimal places"});
            return std::nullopt;
        }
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

void readJson(Source& src, std::string_view text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Its byte offset, as a line.
        std::size_t line = 1;
        for (std::size_t i = 0; i < text.size() && i + 1 < e.byte; ++i)
            if (text[i] == '\n') ++line;
        std::string what = e.what();
        const std::size_t at = what.find("syntax error");
        src.problems.push_back(
            {line, "", "not well-formed JSON: " + (at == std::string::npos ? what : what.substr(at))});
        return;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for any number type, and the like.
        std::string what = e.what();
        const std::size_t at = what.find("] ");
        src.problems.push_back(
            {1, "", "not JSON that can be read: " + (at == std::string::npos ? what : what.substr(at + 2))});
        return;
    }
    if (!doc.is_object() || doc.value("format", nlohmann::json()) != "domustak") {
        src.problems.push_back({1, "format", "not a domustak export (\"format\": \"domustak\" is missing)"});
        return;
    }
    if (doc.value("version", nlohmann::json()) != 1) {
        src.problems.push_back({1, "version", "only version 1 of the export is known"});
        return;
    }
    const auto lines = elementLines(text);
    auto lineOf = [&](const std::string& key, std::size_t i) {
        auto it = lines.find(key);
        return it != lines.end() && i < it->second.size() ? it->second[i] : std::size_t(1);
    };
    src.readable = true;
    for (std::size_t c = 0; c < columns().size(); ++c) {
        src.present[c] = true;
        src.names[c] = std::string(columns()[c].name);
    }
    const nlohmann::json& items = doc.contains("items") ? doc["items"] : nlohmann::json::array();
    if (!items.is_array()) {
        src.problems.push_back({1, "items", "not a list"});
        return;
    }
    std::vector<std::string> ignored;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const nlohmann::json& o = items[i];
        Row row{.line = lineOf("items", i)};
        if (!o.is_object()) {
            row.problems.push_back({row.line, "items", "an item must be an object"});
            src.rows.push_back(std::move(row));
            continue;
        }
        for (const Column& c : columns())
            if (auto v = o.find(c.name); v != o.end()) row.values[indexOf(c)] = jsonText(c, *v, row);
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!column(it.key()) && std::find(src.ignored.begin(), src.ignored.end(), it.key()) == src.ignored.end())
                src.ignored.push_back(it.key());
        src.rows.push_back(std::move(row));
    }
    for (std::size_t l = 0; l < lists().size(); ++l) {
        const std::string key(lists()[l].name);
        if (!doc.contains(key)) continue;
        const nlohmann::json& names = doc[key];
        if (!names.is_array()) {
            src.problems.push_back({lineOf(key, 0), key, "not a list"});
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!names[i].is_string())
                src.problems.push_back({lineOf(key, i), key, names[i].dump() + " is not a string"});
            else
                src.entries[l].push_back({lineOf(key, i), names[i].get<std::string>()});
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "version" && k != "items" && !list(k)) src.ignored.push_back(k);
    }
}

// ---- One value -------------------------------------------------------------------

std::string hexCode(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

}  // namespace

Value parseText(std::string_view utf8, std::size_t width, bool notes) {
    Value v;
    std::string bytes;
    for (std::string_view rest = utf8; !rest.empty();) {
        const cp437::Utf8Char ch = cp437::decodeUtf8(rest);
        if (ch.status != cp437::Utf8Char::Ok) {
            v.error = "not UTF-8 text";
            return v;
        }
        std::string_view piece = rest.substr(0, ch.length);
        rest.remove_prefix(ch.length);
        if (notes && (ch.cp == '\r' || ch.cp == '\n')) {
            // The memo has no line ends: a line end in the notes is a blank.
            if (ch.cp == '\r' && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
            bytes += ' ';
            continue;
        }
        if (ch.cp < 0x20 || ch.cp == 0x7F) {
            v.error = "holds the control character " + hexCode(ch.cp);
            return v;
        }
        const auto b = cp437::fromUnicode(ch.cp);
        if (!b) {
            v.error = "\"" + std::string(piece) + "\" (" + hexCode(ch.cp) + ") is not a code page 437 character";
            return v;
        }
        bytes += upper(char(*b));
    }
    std::size_t from = 0;
    if (!notes)
        while (from < bytes.size() && bytes[from] == ' ') ++from;
    std::size_t to = bytes.size();
    while (to > from && bytes[to - 1] == ' ') --to;
    v.text = bytes.substr(from, to - from);
    v.blank = v.text.empty();
    if (v.text.size() > width)
        v.error = std::to_string(v.text.size()) + " characters, and at most " + std::to_string(width) + " fit";
    return v;
}

namespace {

bool digitsOnly(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

Value dateValue(std::string_view text) {
    Value v;
    std::string_view s = trimmed(text);
    if (s.empty()) return v;
    v.blank = false;
    // A time after the date (Homebox writes some dates so) is left aside.
    if (s.size() > 10 && (s[10] == 'T' || s[10] == ' ')) s = s.substr(0, 10);
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digitsOnly(s.substr(0, 4)) || !digitsOnly(s.substr(5, 2)) ||
        !digitsOnly(s.substr(8, 2))) {
        v.error = "\"" + std::string(text) + "\" is not a date in the form YYYY-MM-DD";
        return v;
    }
    const int year = std::stoi(std::string(s.substr(0, 4))), month = std::stoi(std::string(s.substr(5, 2))),
              day = std::stoi(std::string(s.substr(8, 2)));
    const std::optional<Day> d = year >= kFirstYear ? dayNumber(month, day, year) : std::nullopt;
    if (!d) {
        v.error = year < kFirstYear || year > kLastYear
                      ? std::string(s) + " is outside the years " + std::to_string(kFirstYear) + " to " +
                            std::to_string(kLastYear)
                      : std::string(s) + " is not a day of the calendar";
        return v;
    }
    v.number = *d;
    return v;
}

// The form's pictures: the cost "@N10.2", the number "@N7".
Value numberValue(const Column& c, std::string_view text) {
    Value v;
    const std::string_view s = trimmed(text);
    if (s.empty()) return v;
    const bool money = kindOf(c) == Kind::Money;
    const Picture picture = Picture::parse(money ? "@N10.2" : "@N7");
    const std::size_t dot = s.find('.');
    const std::optional<std::int64_t> n = parseNumber(picture, s);
    if (!n || (dot != std::string_view::npos && s.size() - dot - 1 > 2) || s.find('-') != std::string_view::npos) {
        v.blank = false;
        v.error = money ? "\"" + std::string(s) + "\" is not an amount from 0.01 to 999,999.99"
                        : "\"" + std::string(s) + "\" is not an item number from 1 to 9,999,999";
        return v;
    }
    v.number = *n;
    v.blank = *n == 0;  // a zero cost or number is no value to the form
    return v;
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
    for (const auto& [n, f] : kFormats)
        if (n == name) return f;
    return std::nullopt;
}

std::string_view formatName(Format f) {
    for (const auto& [n, g] : kFormats)
        if (g == f) return n;
    return "csv";
}

Format sniff(std::string_view text) {
    std::string_view s = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '{') return Format::Json;
    return firstLine(s).find("HB.") != std::string_view::npos ? Format::Homebox : Format::Csv;
}

Source readSource(std::string_view text, Format format) {
    Source src;
    src.format = format;
    if (format == Format::Json)
        readJson(src, withoutBom(text));
    else
        readTable(src, text);
    return src;
}

Value parseValue(const Column& c, std::string_view utf8) {
    switch (kindOf(c)) {
    case Kind::Text:
    case Kind::Notes: return parseText(utf8, widthOf(c), kindOf(c) == Kind::Notes);
    case Kind::Date: return dateValue(utf8);
    case Kind::Money:
    case Kind::Number: return numberValue(c, utf8);
    }
    return {};
}

std::optional<Fill> parseFill(std::string_view arg, std::string* why) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos) {
        *why = "COLUMN=VALUE is needed";
        return std::nullopt;
    }
    const Column* c = column(lowered(trimmed(arg.substr(0, eq))));
    if (!c || c->name == "rin") {
        std::string names;
        for (const Column& k : columns())
            if (k.name != "rin") names += (names.empty() ? "" : ", ") + std::string(k.name);
        *why = "no column \"" + std::string(arg.substr(0, eq)) + "\" (the columns are " + names + ")";
        return std::nullopt;
    }
    Fill f{.column = c, .value = parseValue(*c, arg.substr(eq + 1))};
    if (!f.value.error.empty() || f.value.blank) {
        *why =
            std::string(c->name) + ": " + (f.value.error.empty() ? std::string("the value is blank") : f.value.error);
        return std::nullopt;
    }
    return f;
}

}  // namespace dk::cli
