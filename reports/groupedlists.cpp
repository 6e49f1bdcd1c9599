// SPDX-License-Identifier: MIT
// The lists by category, location and owner. The seven selection lists
// (printed with F5 from the filtered item browses) take the items of the
// browse's selection purchased within its date range; the three grouped
// lists (from the printed listings menu) take every item, grouped by
// category, location or owner with each group's count and value.
#include <vector>

#include "reports/listreport.h"

namespace dk {

namespace {

// The common description for both kinds of list. A selection list binds first and leaves group
// unbound, a grouped list does the reverse, and definition() and groupedLists() tell them apart by
// testing bound(), so a row must not leave both unset or set both.
struct Layout {
    ProcedureName procedure;
    // A reference to the key in the record definition, not a copy, so the key must outlive the
    // layouts. It also means that a Layout can be copied but not assigned, so rows can be added to
    // a vector but not sorted or replaced in place.
    const Key& key;
    Var first;  // selection lists: the selection in the item record buffer
    std::vector<SameAs> also;
    NameLookup lookup;
    Var group;  // grouped lists: the group field
    // Body, header and footer lines add up to 66 in each list here: 54 + 8 + 4 for the selection
    // lists, 57 + 5 + 4 for the grouped ones, 50 + 12 + 4 for the three-way one. A line added to a
    // header has to come off the body to keep that sum.
    int body;
    std::vector<Line> header, item, groupHeading, groupTotals;
};

// Turns the lines of a layout into the report structures, under the names that ListRun prints them
// by.
ReportDef definition(const Layout& l) {
    ReportDef def(l.body, Structure(l.header), Structure::blankLines(4));
    def.detail(list::ITEM, Structure(l.item));
    // Printed after the last read, when the item buffer no longer stands for a listed item, so the
    // line takes its figures from the run's own variables and not from item fields.
    def.detail(list::TOTALS,
               Structure({"   ============================================================================",
                          {"   Total items on this list...#######           Total listed value...##########",
                           {itemCount(), totalValue()}}}));
    // ListRun prints these two structures only when the list's group is bound, so the same test
    // decides here whether they exist.
    if (l.group.bound()) {
        def.detail(list::GROUP, Structure(l.groupHeading));
        def.detail(list::GROUPTOTALS, Structure(l.groupTotals));
    }
    return def;
}

// The lines the lists share.
struct Common {
    Line title{esc::PICA, "           DOMUSTAK PROPERTY INVENTORY LIST      #####################", {reportDate()}};
    // The dates come from the same two HTF fields that ListRun tests each purchase date against,
    // so the header states the range in force. Grouped lists test no dates and put an empty line
    // in this place.
    Line range{"             Items purchased between  ########  and  ########", {startDate(), endDate()}};
    Line headings = "   Item Name                 Model                Serial Number   Purchase Date";
    Line doubleRule = "   ============================================================================";
    // The fields are bound to the item record buffer and not to values, so one Line serves all
    // items: it shows whatever record was read last before the block is printed.
    Line itemLine{"   ######################### #################### #################### ########",
                  {field(HIF.ITEMNAME), field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO), purchaseDate()}};
    Line dashRule = "   ----------------------------------------------------------------------------";
    Line groupRule = "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
};

// A selection list: the lines that differ from one list to the next are
// header lines 2 (the range), 3 (the selection), 4 (its rule) and 6 (the
// second headings), and the item block's line 2.
struct Selection {
    ProcedureName procedure;
    const Key& key;
    // Must be the field the key sorts by first. ListRun starts reading at this value and stops at
    // the first record that differs, so under a key led by another field it would end early and
    // lose matching items.
    Var first;
    // Tests that skip an item and read on, where a change in first ends the list. They compare
    // byte for byte, while first ignores case: with \"Den\" chosen, an item holding \"DEN\" passes
    // as first but fails here.
    std::vector<SameAs> also;
    // When this is left out, file stays null and stamp() never fills list::SELECTION. The
    // selection line must then print record fields instead, as the row for RPTCATOWNER does.
    NameLookup lookup;
    // The selection line may print the field in first: when ListRun reads one record past the
    // selection it puts the selected value back in the buffer, so a page begun for the totals
    // still names the right one.
    Line range, selection, rule, headings, item;
};
// Taken by value so that the further tests can be moved out; the key reference still points to the
// record's own key after the parameter is gone. Group is not set, which leaves the list without
// headings or group totals.
Layout selectionList(Selection s) {
    const Common c;
    return {.procedure = s.procedure,
            .key = s.key,
            .first = s.first,
            .also = std::move(s.also),
            .lookup = s.lookup,
            .body = 54,
            .header = {c.title, s.range, s.selection, s.rule, c.headings, s.headings, c.doubleRule, ""},
            .item = {c.itemLine, s.item, c.dashRule}};
}

// A grouped list: header line 4, item line 2, the group heading and the
// group totals line differ.
struct Grouping {
    ProcedureName procedure;
    const Key& key;
    // Must lead the key, since ListRun compares an item only with the group at hand: out of order,
    // one group would be split under several headings. Case is ignored, so \"Tools\" and \"TOOLS\"
    // in a row share the heading of whichever comes first.
    Var group;
    // The heading may use item fields, because it is printed with the group's first item in the
    // buffer. The totals line may not: it is printed after the next item has been read, and would
    // show the following group's values.
    Line headings, item, heading, totals;
};
// Leaves first unbound, so ListRun starts at the beginning of the key and takes items of any
// purchase date.
Layout groupedList(const Grouping& g) {
    const Common c;
    return {.procedure = g.procedure,
            .key = g.key,
            .group = g.group,
            .body = 57,
            .header = {c.title, "", c.headings, g.headings, c.doubleRule},
            .item = {c.itemLine, g.item, c.dashRule},
            .groupHeading = {g.heading, ""},
            .groupTotals = {g.totals, c.groupRule}};
}

std::vector<Layout> layouts() {
    const Common c;
    // Shared by the three group totals lines. ListRun sets both to zero at each heading and adds
    // each printed item: items of 100.00 and 250.00 give a count of 2 and a value of 350.00 before
    // the next group starts again from 0.
    const std::vector<ReportField> group = {variable(list::GROUPCOUNT, "@N7"), variable(list::GROUPVALUE, "@N10.2")};
    // The selection is saved before the item buffer is cleared, then stamp() copies it into name
    // and reads the file by key. If the record is missing, the lookup buffer is cleared and the
    // header shows a blank name.
    const NameLookup category{
        .file = &ITEMCATS, .key = &HIC.CATEGORIZE, .name = HIC.CATEGORY, .selection = HIF.ITEMCATEGORY};
    const NameLookup location{
        .file = &LOCATION, .key = &HLF.LOCATOR, .name = HLF.LOCATION, .selection = HIF.ITEMLOCATION};
    const NameLookup owner{.file = &OWNERS, .key = &HOF.OWNERIDENT, .name = HOF.OWNERNAME, .selection = HIF.OWNERNAME};
    // The chosen category of a list by location: in the lookup buffer.
    const NameLookup chosenCategory{
        .file = &ITEMCATS, .key = &HIC.CATEGORIZE, .name = HIC.CATEGORY, .selection = HIC.CATEGORY};
    // The owner's name is also printed straight from this lookup buffer in rows without a lookup.
    // That works because stamp() touches only the file its lookup names.
    const SameAs sameOwner{.item = HIF.OWNERNAME, .selected = HOF.OWNERNAME};
    const SameAs sameLocation{.item = HIF.ITEMLOCATION, .selected = HLF.LOCATION};
    // Used together with chosenCategory, whose lookup rewrites or clears this same buffer field
    // after each read. The test still holds because ListRun compares with the copy it took at the
    // start.
    const SameAs sameCategory{.item = HIF.ITEMCATEGORY, .selected = HIC.CATEGORY};

    // Where a row has several selections, the one its key starts with goes in first and the others
    // in also. A selected or grouping field is left out of the item block, as the header or group
    // heading already shows it.
    return {
        selectionList({.procedure = proc::RPTCATEGORY,
                       .key = HIF.CATEGORYORDR,
                       .first = HIF.ITEMCATEGORY,
                       .lookup = category,
                       .range = c.range,
                       .selection = {"            For the CATEGORY......[ ######################### ]",
                                     {variable(list::SELECTION)}},
                       .rule = "            ---------------------------------------------------",
                       .headings = "             Location / Room       Owner                              Item Cost",
                       .item = {"             ####################  #########################         ##########",
                                {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), itemCost()}}}),
        selectionList(
            {.procedure = proc::RPTLOCATION,
             .key = HIF.LOCATIONORDR,
             .first = HIF.ITEMLOCATION,
             .lookup = location,
             .range = {"            Items purchased between  ######## and ########", {startDate(), endDate()}},
             .selection = {"            For the LOCATION......[ #################### ]", {variable(list::SELECTION)}},
             .rule = "            ----------------------------------------------",
             .headings = "             Category                   Owner                         Item Cost",
             .item = {"             #########################  #########################    ##########",
                      {field(HIF.ITEMCATEGORY), field(HIF.OWNERNAME), itemCost()}}}),
        selectionList(
            {.procedure = proc::RPTOWNER,
             .key = HIF.OWNERORDER,
             .first = HIF.OWNERNAME,
             .lookup = owner,
             .range = {"             Items purchased beteen  ######## and  ########", {startDate(), endDate()}},
             .selection = {"            For the OWNER......[ ######################### ]", {variable(list::SELECTION)}},
             .rule = "            ------------------------------------------------",
             .headings = "             Location / Room       Category                     Item Cost",
             .item = {"             ####################  #########################         ##########",
                      {field(HIF.ITEMLOCATION), field(HIF.ITEMCATEGORY), itemCost()}}}),
        selectionList({.procedure = proc::RPTCATOWNER,
                       .key = HIF.CATEGORYORDR,
                       .first = HIF.ITEMCATEGORY,
                       .also = {sameOwner},
                       .range = c.range,
                       .selection = {"   CATEGORY...[#########################]   OWNER...[#########################]",
                                     {field(HIF.ITEMCATEGORY), field(HOF.OWNERNAME)}},
                       .rule = c.dashRule,
                       .headings = "             Location / Room                                          Item Cost",
                       .item = {"             ####################                                    ##########",
                                {field(HIF.ITEMLOCATION), itemCost()}}}),
        // The items of its browse: of the location (the key's first
        // field) and of exactly the chosen category.
        selectionList({.procedure = proc::RPTCATLOCALE,
                       .key = HIF.LOCATIONORDR,
                       .first = HIF.ITEMLOCATION,
                       .also = {sameCategory},
                       .lookup = chosenCategory,
                       .range = c.range,
                       .selection = {"   CATEGORY...[ ######################### ] LOCATION... [ ####################]",
                                     {variable(list::SELECTION), field(HLF.LOCATION)}},
                       .rule = "            ---------------------------------------------------",
                       .headings = "                                   Owner                              Item Cost",
                       .item = {"                                   #########################         ##########",
                                {field(HIF.OWNERNAME), itemCost()}}}),
        selectionList({.procedure = proc::RPTOWNLOCALE,
                       .key = HIF.LOCATIONORDR,
                       .first = HIF.ITEMLOCATION,
                       .also = {sameOwner},
                       .range = c.range,
                       .selection = {"   LOCATION...[####################]        OWNER...[#########################]",
                                     {field(HIF.ITEMLOCATION), field(HOF.OWNERNAME)}},
                       .rule = "            ---------------------------------------------------",
                       .headings = "                                    Category                          Item Cost",
                       .item = {"                                    #########################        ##########",
                                {field(HIF.ITEMCATEGORY), itemCost()}}}),

        // The three-way list has a header of its own and no third column.
        {.procedure = proc::RPTCOMBINED,
         .key = HIF.CATEGORYORDR,
         .first = HIF.ITEMCATEGORY,
         .also = {sameLocation, sameOwner},
         .body = 50,
         .header = {c.title,
                    c.range,
                    "",
                    {"              For the CATEGORY....[#########################]", {field(HIF.ITEMCATEGORY)}},
                    {"               For the LOCATION.......[####################]", {field(HLF.LOCATION)}},
                    {"              For the OWNER.......[#########################]", {field(HOF.OWNERNAME)}},
                    "            ---------------------------------------------------",
                    "",
                    "   Item Name                 Model                Serial Number",
                    "                                         Purchase Date                Item Cost",
                    c.doubleRule,
                    ""},
         .item = {{"   ######################### #################### ####################",
                   {field(HIF.ITEMNAME), field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO)}},
                  {"                                         ########                    ##########",
                   {purchaseDate(), itemCost()}},
                  c.dashRule}},

        groupedList(
            {.procedure = proc::PRTCATEGORY,
             .key = HIF.CATEGORYORDR,
             .group = HIF.ITEMCATEGORY,
             .headings = "             Location / Room       Owner                              Item Cost",
             .item = {"             ####################  #########################         ##########",
                      {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), itemCost()}},
             .heading = {"                      Category...#########################", {field(HIF.ITEMCATEGORY)}},
             .totals = {"   Total items on this Category...#######       Total listed value...##########", group}}),
        groupedList(
            {.procedure = proc::PRTLOCATION,
             .key = HIF.LOCATIONORDR,
             .group = HIF.ITEMLOCATION,
             .headings = "             Category                 Owner                           Item Cost",
             .item = {"            ######################### #########################      ##########",
                      {field(HIF.ITEMCATEGORY), field(HIF.OWNERNAME), itemCost()}},
             .heading = {"                      Location...####################", {field(HIF.ITEMLOCATION)}},
             .totals = {"   Total items on this Location...#######       Total listed value...##########", group}}),
        groupedList(
            {.procedure = proc::PRTOWNER,
             .key = HIF.OWNERORDER,
             .group = HIF.OWNERNAME,
             .headings = "             Location / Room       Category                           Item Cost",
             .item = {"             ####################  #########################         ##########",
                      {field(HIF.ITEMLOCATION), field(HIF.ITEMCATEGORY), itemCost()}},
             .heading = {"                        Owner...#########################", {field(HIF.OWNERNAME)}},
             .totals = {"   Total items on this Owner...#######          Total listed value...##########", group}}),
    };
}

}  // namespace

// The tables are built on the first call and kept until the program ends, so callers may hold on
// to the returned reference. Each of the three is made from the ones before it, so their order
// matters.
const std::vector<ListReport>& groupedLists() {
    static const std::vector<Layout> all = layouts();
    // Finished before any ListReport is made, because each report keeps a reference into this
    // vector. Adding a definition later could move the elements and leave those references
    // dangling.
    static const std::vector<ReportDef> defs = [] {
        std::vector<ReportDef> out;
        for (const Layout& l : all) out.push_back(definition(l));
        return out;
    }();
    static const std::vector<ListReport> lists = [] {
        std::vector<ListReport> out;
        // The index pairs the two vectors: defs[i] was made from all[i], so both must keep the
        // same order and length.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Layout& l = all[i];
            // The date test follows from the kind of list: RPTCATEGORY binds first and so checks
            // dates, PRTCATEGORY does not and takes every item. A selection list without a date
            // range would need a flag of its own in Layout.
            out.push_back({.procedure = l.procedure,
                           .layout = defs[i],
                           .key = l.key,
                           .inDateRange = l.first.bound(),
                           .first = l.first,
                           .also = l.also,
                           .lookup = l.lookup,
                           .group = l.group});
        }
        return out;
    }();
    return lists;
}

}  // namespace dk
