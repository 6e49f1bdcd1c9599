// SPDX-License-Identifier: MIT
#include "reports/names.h"

#include <array>

namespace dk {

namespace {

// Holds a fixed table that ties a report's outside name to its procedure, to the choices it needs
// before printing and to a line of description, and searches it from either side. Both lookups
// scan from the top and return a pointer to the entry itself, or null when nothing matches. The
// table is a constant at namespace scope, so those pointers and the span stay valid for the whole
// run, and nothing has to be set up first. The masks declared here add the date range to one
// selection: kCategory is 1 | 8 = 9.
constexpr std::uint8_t kCategory = NeedsCategory | NeedsDates, kLocation = NeedsLocation | NeedsDates,
                       kOwner = NeedsOwner | NeedsDates;

// Entries without needs fall back to NeedsNothing. The flags add up by OR: "category-owner" needs
// 1 | 8 | 4 = 13 and "combined" 1 | 8 | 2 | 4 = 15. The array takes its size from the entries, so
// adding one changes no count. Keep names and procedures unique, since the lookups stop at the
// first match.
constexpr std::array kNames{
    ReportName{.name = "all", .procedure = proc::PRTALLREG, .about = "every item, by name"},
    ReportName{
        .name = "all-condensed", .procedure = proc::PRTALLCOND, .about = "every item, by name, in condensed print"},
    ReportName{.name = "dated",
               .procedure = proc::RPTALL,
               .needs = NeedsDates,
               .about = "the items bought between two dates, by name"},
    ReportName{.name = "dated-condensed",
               .procedure = proc::RPTALLCOND,
               .needs = NeedsDates,
               .about = "the items bought between two dates, by name, in condensed print"},
    ReportName{.name = "by-category", .procedure = proc::PRTCATEGORY, .about = "every item, grouped by category"},
    ReportName{.name = "by-location", .procedure = proc::PRTLOCATION, .about = "every item, grouped by location"},
    ReportName{.name = "by-owner", .procedure = proc::PRTOWNER, .about = "every item, grouped by owner"},
    ReportName{.name = "category",
               .procedure = proc::RPTCATEGORY,
               .needs = kCategory,
               .about = "the items of one category bought between two dates"},
    ReportName{.name = "location",
               .procedure = proc::RPTLOCATION,
               .needs = kLocation,
               .about = "the items in one location bought between two dates"},
    ReportName{.name = "owner",
               .procedure = proc::RPTOWNER,
               .needs = kOwner,
               .about = "the items of one owner bought between two dates"},
    ReportName{.name = "category-owner",
               .procedure = proc::RPTCATOWNER,
               .needs = kCategory | NeedsOwner,
               .about = "the items of one category and one owner bought between two dates"},
    ReportName{.name = "category-location",
               .procedure = proc::RPTCATLOCALE,
               .needs = kCategory | NeedsLocation,
               .about = "the items of one category in one location bought between two dates"},
    ReportName{.name = "owner-location",
               .procedure = proc::RPTOWNLOCALE,
               .needs = kOwner | NeedsLocation,
               .about = "the items of one owner in one location bought between two dates"},
    ReportName{.name = "combined",
               .procedure = proc::RPTCOMBINED,
               .needs = kCategory | NeedsLocation | NeedsOwner,
               .about = "the items of one category, location and owner bought between two dates"},
    ReportName{.name = "item", .procedure = proc::PRINTFORM, .needs = NeedsItem, .about = "the sheet of one item"},
    ReportName{.name = "worksheet", .procedure = proc::WORKSHEET, .about = "a blank sheet to write an item on"},
};

}  // namespace

std::span<const ReportName> reportNames() { return kNames; }

// The match is exact and case matters: "by-owner" is found, while "By-Owner" and an empty name
// give null.
const ReportName* reportByName(std::string_view name) {
    // Taken by reference, so that the address returned is that of the table's entry and not of a
    // loop copy.
    for (const ReportName& r : kNames)
        if (r.name == name) return &r;
    return nullptr;
}

const ReportName* reportByProcedure(ProcedureName procedure) {
    for (const ReportName& r : kNames)
        if (r.procedure == procedure) return &r;
    return nullptr;
}

}  // namespace dk
