// The lists by category, location and owner. The seven selection lists
// (printed with F5 from the filtered item browses) take the items of the
// browse's selection purchased within its date range; the three grouped
// lists (from the printed listings menu) take every item, grouped by
// category, location or owner with each group's count and value.
#include <vector>

#include "reports/listreport.h"

namespace dk {

namespace {

struct Layout {
    std::string_view procedure;
    const Key& key;
    Var first;  // selection lists: the selection in the item record buffer
    std::vector<SameAs> also;
    NameLookup lookup;
    Var group;  // grouped lists: the group field
    int body;
    std::vector<Line> header, item, groupHeading, groupTotals;
};

ReportDef definition(const Layout& l) {
    ReportDef def(l.body, Structure(l.header), Structure::blankLines(4));
    def.detail(list::ITEM, Structure(l.item));
    def.detail(list::TOTALS,
               Structure({"   ============================================================================",
                          {"   Total items on this list...#######           Total listed value...##########",
                           {itemCount(), totalValue()}}}));
    if (l.group.bound()) {
        def.detail(list::GROUP, Structure(l.groupHeading));
        def.detail(list::GROUPTOTALS, Structure(l.groupTotals));
    }
    return def;
}

// The lines the lists share.
struct Common {
    Line title{esc::PICA, "           DOMUSTAK PROPERTY INVENTORY LIST      #####################", {reportDate()}};
    Line range{"             Items purchased between  ########  and  ########", {startDate(), endDate()}};
    Line headings = "   Item Name                 Model                Serial Number   Purchase Date";
    Line doubleRule = "   ============================================================================";
    Line itemLine{"   ######################### #################### #################### ########",
                  {field(HIF.ITEMNAME), field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO), purchaseDate()}};
    Line dashRule = "   ----------------------------------------------------------------------------";
    Line groupRule = "   =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
};

// A selection list: the lines that differ from one list to the next are
// header lines 2 (the range), 3 (the selection), 4 (its rule) and 6 (the
// second headings), and the item block's line 2.
Layout selectionList(std::string_view procedure, const Key& key, Var first, std::vector<SameAs> also,
                     NameLookup lookup, Line range, Line selection, Line rule, Line headings, Line item) {
    const Common c;
    return {procedure, key, first, std::move(also), lookup, {}, 54,
            {c.title, range, selection, rule, c.headings, headings, c.doubleRule, ""},
            {c.itemLine, item, c.dashRule}, {}, {}};
}

// A grouped list: header line 4, item line 2, the group heading and the
// group totals line differ.
Layout groupedList(std::string_view procedure, const Key& key, Var group, Line headings, Line item, Line heading,
                   Line totals) {
    const Common c;
    return {procedure, key, {}, {}, {}, group, 57,
            {c.title, "", c.headings, headings, c.doubleRule},
            {c.itemLine, item, c.dashRule}, {heading, ""}, {totals, c.groupRule}};
}

std::vector<Layout> layouts() {
    const Common c;
    const std::vector<ReportField> group = {variable(list::GROUPCOUNT, "@N7"), variable(list::GROUPVALUE, "@N10.2")};
    const NameLookup category{&ITEMCATS, &HIC.CATEGORIZE, HIC.CATEGORY, HIF.ITEMCATEGORY};
    const NameLookup location{&LOCATION, &HLF.LOCATOR, HLF.LOCATION, HIF.ITEMLOCATION};
    const NameLookup owner{&OWNERS, &HOF.OWNERIDENT, HOF.OWNERNAME, HIF.OWNERNAME};
    // The chosen category of a list by location: in the lookup buffer.
    const NameLookup chosenCategory{&ITEMCATS, &HIC.CATEGORIZE, HIC.CATEGORY, HIC.CATEGORY};
    const SameAs sameOwner{HIF.OWNERNAME, HOF.OWNERNAME}, sameLocation{HIF.ITEMLOCATION, HLF.LOCATION},
        sameCategory{HIF.ITEMCATEGORY, HIC.CATEGORY};

    return {
        selectionList("RPTCATEGORY", HIF.CATEGORYORDR, HIF.ITEMCATEGORY, {}, category, c.range,
                      {"            For the CATEGORY......[ ######################### ]", {variable(list::SELECTION)}},
                      "            ---------------------------------------------------",
                      "             Location / Room       Owner                              Item Cost",
                      {"             ####################  #########################         ##########",
                       {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), itemCost()}}),
        selectionList("RPTLOCATION", HIF.LOCATIONORDR, HIF.ITEMLOCATION, {}, location,
                      {"            Items purchased between  ######## and ########", {startDate(), endDate()}},
                      {"            For the LOCATION......[ #################### ]", {variable(list::SELECTION)}},
                      "            ----------------------------------------------",
                      "             Category                   Owner                         Item Cost",
                      {"             #########################  #########################    ##########",
                       {field(HIF.ITEMCATEGORY), field(HIF.OWNERNAME), itemCost()}}),
        selectionList("RPTOWNER", HIF.OWNERORDER, HIF.OWNERNAME, {}, owner,
                      {"             Items purchased beteen  ######## and  ########", {startDate(), endDate()}},
                      {"            For the OWNER......[ ######################### ]", {variable(list::SELECTION)}},
                      "            ------------------------------------------------",
                      "             Location / Room       Category                     Item Cost",
                      {"             ####################  #########################         ##########",
                       {field(HIF.ITEMLOCATION), field(HIF.ITEMCATEGORY), itemCost()}}),
        selectionList("RPTCATOWNER", HIF.CATEGORYORDR, HIF.ITEMCATEGORY, {sameOwner}, {}, c.range,
                      {"   CATEGORY...[#########################]   OWNER...[#########################]",
                       {field(HIF.ITEMCATEGORY), field(HOF.OWNERNAME)}},
                      c.dashRule,
                      "             Location / Room                                          Item Cost",
                      {"             ####################                                    ##########",
                       {field(HIF.ITEMLOCATION), itemCost()}}),
        // The items of its browse: of the location (the key's first
        // field) and of exactly the chosen category.
        selectionList("RPTCATLOCALE", HIF.LOCATIONORDR, HIF.ITEMLOCATION, {sameCategory}, chosenCategory, c.range,
                      {"   CATEGORY...[ ######################### ] LOCATION... [ ####################]",
                       {variable(list::SELECTION), field(HLF.LOCATION)}},
                      "            ---------------------------------------------------",
                      "                                   Owner                              Item Cost",
                      {"                                   #########################         ##########",
                       {field(HIF.OWNERNAME), itemCost()}}),
        selectionList("RPTOWNLOCALE", HIF.LOCATIONORDR, HIF.ITEMLOCATION, {sameOwner}, {}, c.range,
                      {"   LOCATION...[####################]        OWNER...[#########################]",
                       {field(HIF.ITEMLOCATION), field(HOF.OWNERNAME)}},
                      "            ---------------------------------------------------",
                      "                                    Category                          Item Cost",
                      {"                                    #########################        ##########",
                       {field(HIF.ITEMCATEGORY), itemCost()}}),

        // The three-way list has a header of its own and no third column.
        {"RPTCOMBINED", HIF.CATEGORYORDR, HIF.ITEMCATEGORY, {sameLocation, sameOwner}, {}, {}, 50,
         {c.title,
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
         {{"   ######################### #################### ####################",
           {field(HIF.ITEMNAME), field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO)}},
          {"                                         ########                    ##########",
           {purchaseDate(), itemCost()}},
          c.dashRule},
         {},
         {}},

        groupedList("PRTCATEGORY", HIF.CATEGORYORDR, HIF.ITEMCATEGORY,
                    "             Location / Room       Owner                              Item Cost",
                    {"             ####################  #########################         ##########",
                     {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), itemCost()}},
                    {"                      Category...#########################", {field(HIF.ITEMCATEGORY)}},
                    {"   Total items on this Category...#######       Total listed value...##########", group}),
        groupedList("PRTLOCATION", HIF.LOCATIONORDR, HIF.ITEMLOCATION,
                    "             Category                 Owner                           Item Cost",
                    {"            ######################### #########################      ##########",
                     {field(HIF.ITEMCATEGORY), field(HIF.OWNERNAME), itemCost()}},
                    {"                      Location...####################", {field(HIF.ITEMLOCATION)}},
                    {"   Total items on this Location...#######       Total listed value...##########", group}),
        groupedList("PRTOWNER", HIF.OWNERORDER, HIF.OWNERNAME,
                    "             Location / Room       Category                           Item Cost",
                    {"             ####################  #########################         ##########",
                     {field(HIF.ITEMLOCATION), field(HIF.ITEMCATEGORY), itemCost()}},
                    {"                        Owner...#########################", {field(HIF.OWNERNAME)}},
                    {"   Total items on this Owner...#######          Total listed value...##########", group}),
    };
}

}  // namespace

const std::vector<ListReport>& groupedLists() {
    static const std::vector<Layout> all = layouts();
    static const std::vector<ReportDef> defs = [] {
        std::vector<ReportDef> out;
        for (const Layout& l : all) out.push_back(definition(l));
        return out;
    }();
    static const std::vector<ListReport> lists = [] {
        std::vector<ListReport> out;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Layout& l = all[i];
            out.push_back(ListReport{l.procedure, defs[i], l.key, l.first.bound(), l.first, l.also, l.lookup, l.group});
        }
        return out;
    }();
    return lists;
}

}  // namespace dk
