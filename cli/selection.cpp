// SPDX-License-Identifier: MIT
#include "cli/selection.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>

#include "base/cp437.h"
#include "base/values.h"
#include "cli/command.h"
#include "cli/items.h"

namespace dk::cli {

namespace {

// Turns the selection options into record values and tests items against them. A name is looked up
// first in its own list and then on the items, so one that only an item carries can still be
// chosen; the spelling stored there is what comes back. The lookups and the date scan work through
// the global files and buffers, so these must be open, and what the item buffer held is lost.
template <std::size_t N>
Str<N> choose(const std::string& given, std::string_view what, KeyedFile& list, const Key& key, Str<N>& entry,
              const Key& itemKey, Str<N>& itemField) {
    const std::optional<std::string> cp437 = cp437::fromUtf8Strict(given);
    // Measured after the conversion, because the field holds one byte a character: an e with an
    // acute accent is two bytes in UTF-8 but one in CP437.
    if (!cp437 || cp437->size() > N)
        throw UsageError("--" + std::string(what) + " " + given + ": no such " + std::string(what));
    entry = *cp437;
    list.GET(key);
    if (ERRORCODE() == 0) return entry;
    // Not in the list: on an item? The key finds the first not below it.
    const Str<N> wanted(*cp437);
    itemField = wanted;
    ITEMFILE.SET(itemKey, itemKey);
    ITEMFILE.NEXT();
    // The record found may lie beyond the name: looking for "Garage" when no item has it could
    // stop at "Kitchen". Only equality apart from case counts.
    if (ERRORCODE() == 0 && foldCase(itemField.view()) == foldCase(wanted.view())) {
        entry = itemField;
        return entry;
    }
    throw UsageError("--" + std::string(what) + " " + given + ": no such " + std::string(what) +
                     " in the list or on any item");
}

// An empty choice means no restriction and lets every value through.
bool matches(std::string_view chosen, std::string_view value) {
    return chosen.empty() || foldCase(chosen) == foldCase(value);
}

}  // namespace

void SelectionArgs::declare(CLI::App& sub, For use) {
    const struct {
        const char* name;
        std::string SelectionArgs::*member;
        const char* report;
        const char* claim;
    } options[] = {
        {"--category", &SelectionArgs::category, "The category of a report that takes one",
         "Only the items of this category"},
        {"--location", &SelectionArgs::location, "The location of a report that takes one",
         "Only the items in this location (room)"},
        {"--owner", &SelectionArgs::owner, "The owner of a report that takes one", "Only the items of this owner"},
        {"--from", &SelectionArgs::from, "The first purchase date (mm/dd/yy) of a report that takes dates",
         "Only the items bought on or after this date (mm/dd/yy)"},
        {"--to", &SelectionArgs::to, "The last purchase date (mm/dd/yy) of a report that takes dates",
         "Only the items bought on or before this date (mm/dd/yy)"},
    };
    // The parser fills these members by reference, so this object must stay alive and in place
    // until the command line has been parsed.
    for (const auto& o : options) sub.add_option(o.name, this->*o.member, use == For::Report ? o.report : o.claim);
}

Str<25> chooseCategory(const std::string& given) {
    return choose(given, "category", ITEMCATS, HIC.CATEGORIZE, HIC.CATEGORY, HIF.CATEGORYORDR, HIF.ITEMCATEGORY);
}
Str<20> chooseLocation(const std::string& given) {
    return choose(given, "location", LOCATION, HLF.LOCATOR, HLF.LOCATION, HIF.LOCATIONORDR, HIF.ITEMLOCATION);
}
Str<25> chooseOwner(const std::string& given) {
    return choose(given, "owner", OWNERS, HOF.OWNERIDENT, HOF.OWNERNAME, HIF.OWNERORDER, HIF.OWNERNAME);
}

// The fallback serves only an option that was not given. A text that parses to day 0 is turned
// down like one that is no date.
Day dateOption(const std::string& given, std::string_view option, Day otherwise) {
    if (given.empty()) return otherwise;
    const std::optional<Day> d = parseDate(given);
    if (!d || *d == 0) throw UsageError("--" + std::string(option) + " " + given + ": not a date (mm/dd/yy)");
    return *d;
}

// Moves through ITEMFILE when a name is not in its list, so call it before a loop over the items,
// not within one.
Selection Selection::chosen(const SelectionArgs& given) {
    Selection s;
    s.from = dateOption(given.from, "from", *dayNumber(1, 1, kFirstYear));
    s.to = dateOption(given.to, "to", *dayNumber(12, 31, kLastYear));
    if (s.from > s.to) throw UsageError("--from is after --to");
    s.datesGiven = !given.from.empty() || !given.to.empty();
    if (!given.category.empty()) s.category = chooseCategory(given.category);
    if (!given.location.empty()) s.location = chooseLocation(given.location);
    if (!given.owner.empty()) s.owner = chooseOwner(given.owner);
    return s;
}

// Options that were not given are empty here and match everything; the dates always apply, at
// least with their default bounds.
bool Selection::holds(const ItemRecord& item) const {
    return INRANGE(item.PURCHASEDATE, from, to) && matches(category.clip(), item.ITEMCATEGORY.clip()) &&
           matches(location.clip(), item.ITEMLOCATION.clip()) && matches(owner.clip(), item.OWNERNAME.clip());
}

// Category Tools and owner Ann give "items of category Tools, owner Ann". With a date option ",
// bought from ... to ..." follows, naming both bounds even if only one was given. With no choice
// at all it is "all items".
std::string Selection::describe() const {
    std::string of;
    auto add = [&of](const std::string& part) { of += (of.empty() ? "" : ", ") + part; };
    if (!category.clip().empty()) add("category " + utf8(category.clip()));
    if (!location.clip().empty()) add("location " + utf8(location.clip()));
    if (!owner.clip().empty()) add("owner " + utf8(owner.clip()));
    std::string out = of.empty() ? "items" : "items of " + of;
    if (datesGiven) {
        const Picture date = Picture::parse("@D1");
        auto shown = [&date](Day d) {
            std::string s = formatDate(date, d);
            // Drops the blanks that may pad the date on the left, so the sentence has single
            // spaces.
            s.erase(0, s.find_first_not_of(' '));
            return s;
        };
        out += (of.empty() ? " bought from " : ", bought from ") + shown(from) + " to " + shown(to);
    }
    return out == "items" ? "all items" : out;
}

// Reads every item and keeps the earliest and latest purchase date among those that match; nullopt
// when none does. The names passed in must not be views into HIF, because each NEXT overwrites it.
std::optional<std::pair<Day, Day>> datesListed(Day from, Day to, std::string_view category, std::string_view location,
                                               std::string_view owner) {
    std::optional<std::pair<Day, Day>> span;
    ITEMFILE.SET(HIF.AUTONUMBER);
    for (ITEMFILE.NEXT(); ERRORCODE() == 0; ITEMFILE.NEXT()) {
        const Day d = HIF.PURCHASEDATE;
        if (!INRANGE(d, from, to) || !matches(category, HIF.ITEMCATEGORY.clip()) ||
            !matches(location, HIF.ITEMLOCATION.clip()) || !matches(owner, HIF.OWNERNAME.clip()))
            continue;
        // The first match is both ends of the span; later ones can only widen it.
        if (!span)
            span = std::pair{d, d};
        else
            span = std::pair{std::min(span->first, d), std::max(span->second, d)};
    }
    return span;
}

}  // namespace dk::cli
