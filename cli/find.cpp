// SPDX-License-Identifier: MIT
// find: the items that hold every word given, in name order, as a table or
// as JSON, written as they are read.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <functional>

#include "base/cp437.h"
#include "base/values.h"
#include "cli/command.h"
#include "cli/items.h"
#include "cli/json.h"
#include "cli/store.h"

namespace dk::cli {

namespace {

// The columns searched, and those of the table.
constexpr std::array<std::string_view, 8> kSearched{"name",     "model",    "colour", "serial",
                                                    "category", "location", "owner",  "notes"};
// Cells and widths in table() are indexed by the position here.
constexpr std::array<std::string_view, 5> kShown{"rin", "name", "location", "owner", "cost"};

// Case is ignored for a-z and for the accented letters that code page 437
// has in both cases.
std::string caseless(std::string_view cp437) {
    static constexpr std::array<std::pair<char, char>, 8> kPairs{{
        {'\x81', '\x9A'},
        {'\x82', '\x90'},
        {'\x84', '\x8E'},
        {'\x86', '\x8F'},
        {'\x87', '\x80'},
        {'\x91', '\x92'},
        {'\x94', '\x99'},
        {'\xA4', '\xA5'},
    }};
    // foldCase() first, then the pairs, which turn lower into upper. No upper code stands among
    // the lower ones, so a letter changed by one pair is left alone by the later ones.
    std::string out = foldCase(cp437);
    for (char& c : out)
        for (const auto& [lower, upper] : kPairs)
            if (c == lower) c = upper;
    return out;
}

bool holdsEveryWord(const Item& item, const std::vector<std::string>& words) {
    // The words must have been through caseless() already, as the texts are here. A word is
    // matched as part of a text, and each may be in another column: an item with "lamp" in its
    // name and "hall" in its location holds both.
    std::vector<std::string> texts;
    for (std::string_view name : kSearched) texts.push_back(caseless(textOf(item, *column(name))));
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(w) != std::string::npos; });
    });
}

std::string shown(const Item& item, const Column& c) {
    if (kindOf(c) == Kind::Money) {
        const std::string money = formatMoney(Picture::parse("@N10.2"), Money(numberOf(item, c)));
        // The leading blanks go, since table() does its own padding. min() turns the npos of an
        // all-blank text into its size, for substr() throws on a start past the end.
        return money.substr(std::min(money.find_first_not_of(' '), money.size()));
    }
    if (kindOf(c) == Kind::Number) return std::to_string(numberOf(item, c));
    return textOf(item, c);
}

std::vector<std::string> headings() {
    std::vector<std::string> row;
    for (std::string_view name : kShown) {
        std::string head(name == "rin" ? "number" : name);
        for (char& ch : head) ch = upper(ch);
        row.push_back(head);
    }
    return row;
}

std::vector<std::string> cells(const Item& item) {
    std::vector<std::string> row;
    for (std::string_view name : kShown) row.push_back(shown(item, *column(name)));
    return row;
}

// One line of the table: columns as wide as their widest value (code page
// 437 characters are one column each), numbers to the right.
std::string line(const std::vector<std::string>& row, const std::vector<std::size_t>& width) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Kind k = kindOf(*column(kShown[i]));
        const std::string pad(width[i] - row[i].size(), ' ');
        text += (i ? "  " : "") + (k == Kind::Money || k == Kind::Number ? pad + row[i] : row[i] + pad);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return utf8(text) + "\n";
}

// An item as the JSON list writes it, one level in.
std::string indented(const std::string& json) {
    std::string out = "  ";
    for (char c : json) {
        out += c;
        if (c == '\n') out += "  ";
    }
    return out;
}

class FindCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("WORDS", words_, "Words that an item must hold, each somewhere in its text")->required();
        sub.add_flag("--json", json_, "Write the items as a JSON list instead of a table");
    }

    int run(Context& cx) override {
        std::vector<std::string> words;
        for (const std::string& w : words_) {
            // A word the code page cannot hold is in no item.
            auto b = cp437::fromUtf8Strict(w);
            words.push_back(b ? caseless(*b) : std::string("\x00\x01", 2) + w);
        }
        // The items are read as they are found, and none is kept: the table
        // reads them twice, once for its widths and once for its lines.
        Store store(Store::Need::All, cx.dataDir);
        auto eachFound = [&](const std::function<void(const Item&)>& each) {
            eachItem(HIF.NAMEORDER, [&](const Item& item) {
                if (holdsEveryWord(item, words)) each(item);
            });
        };
        if (json_) {
            bool first = true;
            eachFound([&](const Item& item) {
                cx.out << (first ? "[\n" : ",\n") << indented(itemJson(item).dump(2));
                first = false;
            });
            cx.out << (first ? "[]" : "\n]") << '\n';
            return kOk;
        }
        std::vector<std::size_t> width(kShown.size(), 0);
        auto widen = [&](const std::vector<std::string>& row) {
            for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
        };
        widen(headings());
        std::size_t found = 0;
        eachFound([&](const Item& item) {
            widen(cells(item));
            ++found;
        });
        if (found == 0) {
            cx.say("no item holds every word given");
            return kOk;
        }
        cx.out << line(headings(), width);
        eachFound([&](const Item& item) { cx.out << line(cells(item), width); });
        return kOk;
    }

private:
    std::vector<std::string> words_;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeFind() { return std::make_unique<FindCommand>(); }

}  // namespace dk::cli
