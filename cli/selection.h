// SPDX-License-Identifier: MIT
// The items a command is to work on, as the reports choose them: a
// category, a location and an owner named on the command line (as the
// lists spell them, letters compared without regard to case), and a range
// of purchase dates. report and claim take them alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/types.h"
#include "data/files.h"

namespace CLI {
class App;
}

namespace dk::cli {

// The texts of --category, --location, --owner, --from and --to as the
// command line gives them.
struct SelectionArgs {
    std::string category, location, owner, from, to;
    // Declares the five on a command's sub-app, with the help that the
    // report command or the claim command gives them.
    enum class For { Report, Claim };
    void declare(CLI::App& sub, For use);
};

// A lookup list's entry named on the command line, as the program spells
// it: from the list when it has it, otherwise from an item that holds it.
// Unknown: a usage error. The spelling is left in the list's record buffer
// and given back.
Str<25> chooseCategory(const std::string& given);
Str<20> chooseLocation(const std::string& given);
Str<25> chooseOwner(const std::string& given);

// --from or --to: the date given (mm/dd/yy), or `otherwise` when none is.
Day dateOption(const std::string& given, std::string_view option, Day otherwise);

// What the command line chose; blank texts choose any.
struct Selection {
    Str<25> category, owner;
    Str<20> location;
    Day from = 0, to = 0;
    bool datesGiven = false;

    // The choice made from the command line's texts; the data files open.
    static Selection chosen(const SelectionArgs& given);
    // Whether an item is one of them.
    bool holds(const ItemRecord& item) const;
    // In words: "all items", "items of category Tools, location Garage, bought from 1/1/20 to 12/31/20",
    // "items bought from 1/1/20 to 12/31/20".
    std::string describe() const;
};

// The earliest and the latest purchase date within [from, to] of the items
// of the selections (blank: any), as the list reports pick them: nothing
// when no item is there.
std::optional<std::pair<Day, Day>> datesListed(Day from, Day to, std::string_view category, std::string_view location,
                                               std::string_view owner);

}  // namespace dk::cli
