// SPDX-License-Identifier: MIT
// The list reports: items read through one key of ITEMFILE, printed one
// item block each and counted and totalled, with the totals block at the
// end; a list may take only the items of a selection (the key's first
// field and further fields), only those purchased within the date range,
// and may group its items with a heading and totals for each group. The
// master lists and the grouped reports are rows of tables of this one
// description.
#pragma once

#include <string_view>
#include <vector>

#include "data/files.h"
#include "frame/procedure_names.h"
#include "ui/report.h"

namespace dk {

// The names of the structures and variables a list report's layout has.
namespace list {
// Structures: the item block, the totals block, and for grouped lists the
// group heading and the group totals.
inline constexpr std::string_view ITEM = "ITEM";
inline constexpr std::string_view TOTALS = "TOTALS";
inline constexpr std::string_view GROUP = "GROUP";
inline constexpr std::string_view GROUPTOTALS = "GROUPTOTALS";
// Variables: the report date, the item count and total value, the name of
// the selection, and the count and value of the group.
inline constexpr std::string_view DATE = "DATE";
inline constexpr std::string_view COUNT = "COUNT";
inline constexpr std::string_view TOTAL = "TOTAL";
inline constexpr std::string_view SELECTION = "SELECTION";
inline constexpr std::string_view GROUPCOUNT = "GROUPCOUNT";
inline constexpr std::string_view GROUPVALUE = "GROUPVALUE";
}  // namespace list

// The fields every list layout uses.
inline ReportField reportDate() { return variable(list::DATE, "@D4"); }
inline ReportField itemCount() { return variable(list::COUNT, "@N7"); }
inline ReportField totalValue() { return variable(list::TOTAL, "@N10.2"); }
inline ReportField startDate() { return field(HTF.STARTDATE, "@D1"); }
inline ReportField endDate() { return field(HTF.ENDDATE, "@D1"); }
inline ReportField purchaseDate() { return field(HIF.PURCHASEDATE, "@D1"); }
inline ReportField itemCost() { return field(HIF.ITEMCOST, "@N10.2"); }

// A further selection: the item's field must hold the value that the
// selection dialog left in a lookup record buffer (as it was when the
// list was called: the header's lookup may change the buffer).
struct SameAs {
    Var item;
    Var selected;
};

// The lookup that gives the header a selection's name as the lookup list
// spells it (blank when the list lacks it): the value found where the
// caller left that selection is looked up in the file by the key.
struct NameLookup {
    KeyedFile* file = nullptr;
    const Key* key = nullptr;
    Var name;
    Var selection;
};

struct ListReport {
    ProcedureName procedure;
    const ReportDef& layout;
    const Key& key;
    // Only the items whose purchase date lies within HTF.STARTDATE and
    // HTF.ENDDATE, both included.
    bool inDateRange = false;
    // The key's first field, whose value in the item record buffer selects
    // the items (unbound: every item).
    Var first;
    std::vector<SameAs> also;
    NameLookup lookup;
    // Grouped lists: the field whose changes start a new group.
    Var group;
};

// Prints the list; on return the item record buffer holds again the
// record that was current when it was called.
void printList(const ListReport& report);

// The tables.
const std::vector<ListReport>& masterLists();
const std::vector<ListReport>& groupedLists();

}  // namespace dk
