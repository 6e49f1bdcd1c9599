// SPDX-License-Identifier: MIT
// The master lists: every item in name order with all its details, then
// the number of items and their total value. RPTALL and RPTALLCOND list
// the items purchased within the item browse's date range, PRTALLREG and
// PRTALLCOND every item; the first of each pair prints at 10 characters
// per inch, the second condensed at 15.
#include <vector>

#include "reports/listreport.h"

namespace dk {

namespace {

// ---- 10 characters per inch ------------------------------------------------

// Page header (7 lines): the second line holds the date range, or nothing.
Structure regularHeader(bool range) {
    return Structure({
        {esc::PICA, "       DOMUSTAK PROPERTY INVENTORY MASTER LIST     #####################", {reportDate()}},
        range ? Line{"                Items purchased between  ########  and  ########", {startDate(), endDate()}}
              : Line(""),
        "    Item Name                   Category",
        "                Model                  Serial Number          Purchase Date",
        "                Location / Room       Owner                       Item Cost",
        "    =======================================================================",
        "",
    });
}

Structure regularItem() {
    return Structure({
        {"    #########################   #########################", {field(HIF.ITEMNAME), field(HIF.ITEMCATEGORY)}},
        {"               ####################  ####################         ########",
         {field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO), purchaseDate()}},
        {"               ####################   #########################  ##########",
         {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), itemCost()}},
        "    -----------------------------------------------------------------------",
    });
}

Structure regularTotals() {
    return Structure({
        "    =======================================================================",
        {"    Total items on this list...#######      Total listed value...##########", {itemCount(), totalValue()}},
    });
}

// ---- 15 characters per inch --------------------------------------------------

// Page header (7 lines, 6 without the range): the title and the range at
// 10 characters per inch, the pitch code alone on its line, then the
// headings condensed.
Structure condensedHeader(bool range) {
    std::vector<Line> lines{
        {esc::PICA, "         DOMUSTAK PROPERTY INVENTORY MASTER LIST      #####################", {reportDate()}}};
    if (range)
        lines.push_back({"               Items purchased between  ########  and  ########", {startDate(), endDate()}});
    for (const Line& l : {
             Line{esc::CONDENSED, ""},
             Line("            Item Name                   Category                   Model                  Serial "
                  "Number"),
             Line("                            Location / Room        Owner                        Purchase Date       "
                  "Item Cost"),
             Line("            "
                  "================================================================================================="),
             Line(""),
         })
        lines.push_back(l);
    return Structure(lines);
}

Structure condensedItem() {
    return Structure({
        {"            #########################   #########################  ####################  "
         "####################",
         {field(HIF.ITEMNAME), field(HIF.ITEMCATEGORY), field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO)}},
        {"                            ####################   #########################      ########         "
         "##########",
         {field(HIF.ITEMLOCATION), field(HIF.OWNERNAME), purchaseDate(), itemCost()}},
        "            -------------------------------------------------------------------------------------------------",
    });
}

Structure condensedTotals() {
    return Structure({
        "            =================================================================================================",
        {"                 Total items on this list...#######           Total listed value...##########",
         {itemCount(), totalValue()}},
    });
}

// ---- The four lists ------------------------------------------------------------

ReportDef regular(bool range) {
    return ReportDef(55, regularHeader(range), Structure::blankLines(4))
        .detail(list::ITEM, regularItem())
        .detail(list::TOTALS, regularTotals());
}

ReportDef condensed(bool range, int footer) {
    return ReportDef(56, condensedHeader(range), Structure::blankLines(footer))
        .detail(list::ITEM, condensedItem())
        .detail(list::TOTALS, condensedTotals());
}

}  // namespace

const std::vector<ListReport>& masterLists() {
    static const ReportDef rptAll = regular(true), prtAllReg = regular(false);
    static const ReportDef rptAllCond = condensed(true, 3), prtAllCond = condensed(false, 4);
    static const std::vector<ListReport> lists{
        {.procedure = proc::RPTALL, .layout = rptAll, .key = HIF.NAMEORDER, .inDateRange = true},
        {.procedure = proc::RPTALLCOND, .layout = rptAllCond, .key = HIF.NAMEORDER, .inDateRange = true},
        {.procedure = proc::PRTALLREG, .layout = prtAllReg, .key = HIF.NAMEORDER, .inDateRange = false},
        {.procedure = proc::PRTALLCOND, .layout = prtAllCond, .key = HIF.NAMEORDER, .inDateRange = false},
    };
    return lists;
}

}  // namespace dk
