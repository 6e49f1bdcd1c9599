// SPDX-License-Identifier: MIT
// import: the checks of every row, the plan, and the one transaction.
#include "cli/import.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/fileerrors.h"
#include "base/values.h"
#include "cli/command.h"
#include "cli/homebox.h"
#include "cli/progress.h"
#include "cli/store.h"

namespace dk::cli {

std::size_t Plan::lookupsAdded() const {
    std::size_t n = 0;
    for (const auto& e : entries) n += e.size();
    return n;
}

namespace {

constexpr std::int64_t kHighestNumber = 9'999'999;  // DECIMAL(7,0)

// What an item is, apart from its number, for telling a repeated one.
std::string contentKey(const Item& item) {
    std::string key;
    for (const Column& c : columns())
        if (c.name != "rin") key += exportValue(item, c) + '\x1F';
    return key;
}

// The first column in which two items differ: name is "LAMP" there, "DESK LAMP" here.
std::string difference(const Item& stored, const Item& row) {
    for (const Column& c : columns()) {
        const std::string a = exportValue(stored, c), b = exportValue(row, c);
        if (a != b)
            return std::string(c.label.empty() ? c.name : c.label) + " is \"" + a + "\" there, \"" + b + "\" here";
    }
    return {};
}

class Planner {
public:
    Planner(const Source& src, const ImportOptions& opt, const Holdings& held) : src_(src), opt_(opt) {
        for (const Item& item : held.items) {
            const auto rin = std::int64_t(item.record.RIN);
            stored_.emplace(rin, item);
            highest_ = std::max(highest_, rin);
            ++unclaimed_[contentKey(item)];
        }
        for (std::size_t l = 0; l < lists().size(); ++l)
            for (const std::string& n : held.entries[l]) known_[l].insert(foldCase(n));
    }

    Plan run() {
        plan_.problems = src_.problems;
        if (src_.readable) missingColumns();
        for (std::size_t l = 0; l < lists().size(); ++l)
            for (const Entry& e : src_.entries[l]) listEntry(l, e);
        std::vector<std::pair<Item, const Row*>> rows;  // with the row of an item that still needs a number
        for (const Row& row : src_.rows) {
            std::optional<std::pair<Item, bool>> r = item(row);
            if (r) rows.emplace_back(r->first, r->second ? &row : nullptr);
        }
        // New numbers follow the highest there is, kept numbers included, as
        // the form numbers each item it adds.
        for (auto& [it, fresh] : rows) {
            if (fresh) {
                if (highest_ >= kHighestNumber) {
                    plan_.problems.push_back({fresh->line, nameOf(*column("rin")),
                                              "no item number is left above " + std::to_string(highest_)});
                    break;
                }
                it.record.RIN = std::int32_t(++highest_);
            }
            plan_.items.push_back(it);
        }
        std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                         [](const Problem& a, const Problem& b) { return a.line < b.line; });
        if (!plan_.problems.empty()) {
            plan_.items.clear();
            for (auto& e : plan_.entries) e.clear();
        }
        return std::move(plan_);
    }

private:
    std::string nameOf(const Column& c) const {
        const std::string& n = src_.names[indexOf(c)];
        return n.empty() ? std::string(c.name) : n;
    }
    const Fill* fillFor(const Column& c) const {
        for (const Fill& f : opt_.fills)
            if (f.column == &c) return &f;
        return nullptr;
    }
    bool keepsNumbers() const { return opt_.keepNumbers && src_.format != Format::Homebox; }

    // A column the form requires that the file lacks altogether is told once.
    void missingColumns() {
        for (const Column& c : columns()) {
            const bool needed = c.required || (c.name == "rin" && keepsNumbers());
            if (!needed || src_.present[indexOf(c)] || (fillFor(c) && c.name != "rin")) continue;
            plan_.problems.push_back({1, std::string(c.name),
                                      c.name == "rin" ? "the file has no column for it, and --keep-numbers needs it"
                                                      : "the file has no column for it, and the form requires it "
                                                        "(--fill " +
                                                            std::string(c.name) + "=VALUE gives one)"});
        }
    }

    void listEntry(std::size_t l, const Entry& e) {
        const List& list = lists()[l];
        const Value v = parseText(e.name, list.width, false);
        if (!v.error.empty()) return plan_.problems.push_back({e.line, std::string(list.name), v.error});
        if (v.blank) return plan_.problems.push_back({e.line, std::string(list.name), "a blank entry"});
        addEntry(l, v.text);
    }
    bool addEntry(std::size_t l, const std::string& name) {
        if (!known_[l].insert(foldCase(name)).second) return false;
        plan_.entries[l].push_back(name);
        return true;
    }

    std::optional<std::pair<Item, bool>> item(const Row& row) {
        const std::size_t before = plan_.problems.size();
        for (const Problem& p : row.problems) plan_.problems.push_back(p);
        if (!row.problems.empty()) return std::nullopt;
        Item it;
        for (const Column& c : columns()) {
            if (c.name == "rin" && !keepsNumbers()) continue;  // the numbers of the file are not kept
            const std::optional<std::string>& raw = row.values[indexOf(c)];
            Value v = raw ? parseValue(c, *raw) : Value{};
            if (!v.error.empty()) {
                problem(row, c, v.error);
                continue;
            }
            if (v.blank && c.name != "rin")
                if (const Fill* f = fillFor(c)) v = f->value;
            if (v.blank) {
                if (c.required && src_.present[indexOf(c)])
                    problem(row, c,
                            "blank, and the form requires it (--fill " + std::string(c.name) + "=VALUE gives one)");
                if (c.name == "rin" && keepsNumbers() && src_.present[indexOf(c)])
                    problem(row, c, "blank, and --keep-numbers needs the number");
                continue;
            }
            if (kindOf(c) == Kind::Text || kindOf(c) == Kind::Notes)
                setText(it, c, v.text);
            else
                setNumber(it, c, v.number);
            if (c.list >= 0) lookup(row, c, v.text);
        }
        std::optional<std::int64_t> kept;
        if (keepsNumbers()) {
            if (it.record.RIN > 0) kept = it.record.RIN;
        } else {
            if (src_.format == Format::Homebox && row.ref) kept = reference(row, *row.ref);
        }
        if (plan_.problems.size() != before) return std::nullopt;
        if (kept) return numbered(row, it, *kept);
        if (src_.format == Format::Homebox) {
            // No reference of ours: an item the same as one in the file is that item.
            auto u = unclaimed_.find(contentKey(it));
            if (u != unclaimed_.end() && u->second > 0) {
                --u->second;
                ++plan_.skipped;
                return std::nullopt;
            }
        }
        return std::make_pair(it, true);
    }

    // HB.import_ref: "domustak-<rin>" names the item; any other reference is not ours.
    std::optional<std::int64_t> reference(const Row& row, const std::string& ref) {
        const std::string_view r(ref);
        if (r.substr(0, kImportRefPrefix.size()) != kImportRefPrefix) return std::nullopt;
        const Value v = parseValue(*column("rin"), r.substr(kImportRefPrefix.size()));
        if (!v.error.empty() || v.blank) {
            plan_.problems.push_back({row.line, "HB.import_ref", "\"" + ref + "\" names no item number"});
            return std::nullopt;
        }
        return v.number;
    }

    std::optional<std::pair<Item, bool>> numbered(const Row& row, Item it, std::int64_t rin) {
        it.record.RIN = std::int32_t(rin);
        const std::string where = src_.format == Format::Homebox ? "HB.import_ref" : nameOf(*column("rin"));
        if (auto s = stored_.find(rin); s != stored_.end()) {
            if (s->second == it) {
                // Known by its number, it is known by its content no more.
                if (auto u = unclaimed_.find(contentKey(it)); u != unclaimed_.end() && u->second > 0) --u->second;
                ++plan_.skipped;
                return std::nullopt;
            }
            plan_.problems.push_back(
                {row.line, where,
                 "item " + std::to_string(rin) + " is in the file already and differs: " + difference(s->second, it)});
            return std::nullopt;
        }
        if (auto [at, fresh] = taken_.emplace(rin, row.line); !fresh) {
            plan_.problems.push_back(
                {row.line, where,
                 "item " + std::to_string(rin) + " is on line " + std::to_string(at->second) + " too"});
            return std::nullopt;
        }
        highest_ = std::max(highest_, rin);
        return std::make_pair(it, false);
    }

    void lookup(const Row& row, const Column& c, const std::string& value) {
        const std::size_t l = std::size_t(c.list);
        if (known_[l].count(foldCase(value))) return;
        if (opt_.createLookups) {
            addEntry(l, value);
            return;
        }
        problem(row, c,
                "\"" + utf8(value) + "\" is not in the " + std::string(lists()[l].name) +
                    " list (--create-lookups adds it)");
    }

    void problem(const Row& row, const Column& c, const std::string& what) {
        plan_.problems.push_back({row.line, nameOf(c), what});
    }

    const Source& src_;
    const ImportOptions& opt_;
    Plan plan_;
    std::map<std::int64_t, Item> stored_;
    std::map<std::int64_t, std::size_t> taken_;   // kept numbers of this file, and their lines
    std::map<std::string, int> unclaimed_;        // stored items by content, not yet matched to a row
    std::array<std::set<std::string>, 3> known_;  // folded names of each list, the file's and the import's
    std::int64_t highest_ = 0;
};

std::string readAll(const std::string& path, const std::string& given) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Refused("cannot read " + given + ": " + std::strerror(errno));
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw Refused("cannot read " + given + ": " + std::strerror(errno));
    return s.str();
}

Holdings holdings() {
    Holdings h;
    if (ITEMFILE.isOpen()) h.items = readItems(HIF.AUTONUMBER);
    for (std::size_t l = 0; l < lists().size(); ++l)
        if (lists()[l].file.isOpen()) h.entries[l] = readList(lists()[l]);
    return h;
}

// Every add of the plan, inside one transaction per file: all of them or,
// on the first failure, none.
void write(const Plan& p, Context& cx) {
    std::vector<KeyedFile*> files;
    for (std::size_t l = 0; l < lists().size(); ++l)
        if (!p.entries[l].empty()) files.push_back(&lists()[l].file);
    if (!p.items.empty()) files.push_back(&ITEMFILE);
    std::vector<KeyedFile*> begun;
    auto fail = [&](KeyedFile& f) {
        const std::string message = f.NAME() + ": " + ERROR() + "; nothing was imported";
        for (KeyedFile* b : begun) b->ROLLBACK();
        throw Refused(message);
    };
    for (KeyedFile* f : files) {
        f->BEGIN();
        if (ERRORCODE()) fail(*f);
        begun.push_back(f);
    }
    Progress progress(cx.err, cx.errIsTerminal, "importing");
    const std::uint64_t total = p.items.size() + p.lookupsAdded();
    std::uint64_t done = 0;
    for (std::size_t l = 0; l < lists().size(); ++l)
        for (const std::string& name : p.entries[l]) {
            const List& list = lists()[l];
            list.file.CLEAR();
            std::memset(list.buffer, ' ', list.width);
            std::memcpy(list.buffer, name.data(), std::min(name.size(), list.width));
            list.file.ADD();
            if (ERRORCODE()) fail(list.file);
            progress.update(++done, total);
        }
    for (const Item& item : p.items) {
        ITEMFILE.CLEAR();
        HIF.RECORD = item.record;
        HIF.NOTES = item.notes;
        ITEMFILE.ADD();
        if (ERRORCODE()) fail(ITEMFILE);
        progress.update(++done, total);
    }
    // The lists first: should the items then fail, every item still finds
    // its category, location and owner.
    for (std::size_t i = 0; i < begun.size(); ++i) {
        KeyedFile& f = *begun[i];
        f.COMMIT();
        if (ERRORCODE() == 0) continue;
        const std::string message =
            f.NAME() + ": " + ERROR() +
            (i == 0 ? "; nothing was imported" : "; no item was imported, but the new lookup entries were");
        for (std::size_t j = i + 1; j < begun.size(); ++j) begun[j]->ROLLBACK();
        throw Refused(message);
    }
}

class ImportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("FILE", file_, "The file to import (relative to the current directory)")->required();
        sub.add_option("--format", format_, "csv, json or homebox (default: told from the content)")
            ->check(CLI::IsMember({"csv", "json", "homebox"}));
        sub.add_flag("--create-lookups", options_.createLookups,
                     "Add a category, location or owner that is not in its list, instead of refusing the row");
        sub.add_flag("--keep-numbers", options_.keepNumbers, "Keep the item numbers of the file (its rin column)");
        sub.add_option("--fill", fills_, "A value for the rows that lack one; repeatable")
            ->option_text("COLUMN=VALUE")
            ->check(CLI::Validator(
                [](std::string& arg) {
                    std::string why;
                    return parseFill(arg, &why) ? std::string() : why;
                },
                "COLUMN=VALUE"));
        sub.add_flag("--dry-run", dryRun_, "Check everything and say what would be done; write nothing");
    }

    int run(Context& cx) override {
        for (const std::string& arg : fills_) {
            std::string why;
            auto f = parseFill(arg, &why);
            if (!f) throw UsageError("--fill: " + why);
            options_.fills.push_back(*f);
        }
        const std::string text = readAll(cx.path(file_), file_);
        const Format format = format_.empty() ? sniff(text) : *formatNamed(format_);
        const Source src = readSource(text, format);

        Store store(Store::Need::Existing, cx.dataDir);
        const Plan p = plan(src, options_, holdings());
        if (!src.ignored.empty()) {
            std::string names;
            for (const std::string& n : src.ignored) names += (names.empty() ? "" : ", ") + n;
            cx.err << file_ << ": ignored, for there is no place for them: " << names << '\n';
        }
        for (const Problem& pr : p.problems) {
            cx.err << file_ << ':' << pr.line << ": ";
            if (!pr.column.empty()) cx.err << pr.column << ": ";
            cx.err << pr.what << '\n';
        }
        if (!p.problems.empty()) {
            cx.say("nothing was imported: " + std::to_string(p.problems.size()) +
                   (p.problems.size() == 1 ? " problem" : " problems"));
            return kRefused;
        }
        const std::string counts = std::to_string(p.items.size()) + ", skipped " + std::to_string(p.skipped) +
                                   ", lookups added " + std::to_string(p.lookupsAdded());
        if (dryRun_) {
            cx.out << "dry run, nothing written: would import " << counts << '\n';
            return kOk;
        }
        store.createMissing();
        write(p, cx);
        cx.out << "imported " << counts << '\n';
        return kOk;
    }

private:
    std::string file_, format_;
    std::vector<std::string> fills_;
    ImportOptions options_;
    bool dryRun_ = false;
};

}  // namespace

Plan plan(const Source& source, const ImportOptions& options, const Holdings& holdings) {
    return Planner(source, options, holdings).run();
}

std::unique_ptr<Command> makeImport() { return std::make_unique<ImportCommand>(); }

}  // namespace dk::cli
