// SPDX-License-Identifier: MIT
// Printer streams like the ones the reports send: the master list at 10 and
// at 15 characters per inch over as many pages as it takes, and the
// worksheet, byte for byte the way the report engine lays them out (page
// header, item blocks that never straddle a page, the totals, the fill
// lines and the footer of every page).
#pragma once

#include <string>

namespace dk::print::streams {

inline std::string lf(int n) { return std::string(std::size_t(n), '\n'); }
inline std::string twoDigits(int i) { return std::string(1, char('0' + i / 10 % 10)) + char('0' + i % 10); }

// The page footer after its fill lines.
inline std::string footer(int fill, int lines) {
    std::string s(1, '\r');  // by appends: GCC 12 at -O3 takes "\r" + std::string for an overlapping copy
    return s.append(lf(fill)).append("\r").append(lf(lines)).append("\r");
}

// The master list at 10 characters per inch (PRTALLREG): a 7-line header,
// 55 body lines, a 4-line footer.
inline const std::string kRegularHeader =
    "\x1bP       DOMUSTAK PROPERTY INVENTORY MASTER LIST     December 5, 1990     \n\n\r"
    "    Item Name                   Category\n\r"
    "                Model                  Serial Number          Purchase Date\n\r"
    "                Location / Room       Owner                       Item Cost\n\r"
    "    =======================================================================\r\n\n\r";

// Item number i of a list; every fifth one's name has letters of the code
// page beyond ASCII (\x90 is É, \x82 é).
inline std::string itemName(int i) {
    const std::string n = twoDigits(i / 100) + twoDigits(i);
    return i % 5 == 0 ? "CAF\x90 TABLE " + n : "ITEM " + n;
}
inline std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

inline std::string regularItem(int i) {
    return "    " + padded(itemName(i), 28) +
           "GENERAL                  \n\r"
           "               M-1                   S-1                           6/15/90\n\r"
           "               DEN                    ANN                              1.00\n\r"
           "    -----------------------------------------------------------------------\r\n\r";
}

// The master list at 15 characters per inch (PRTALLCOND): the header's
// first line at 10, then ESC "g"; a 6-line header, 56 body lines, a
// 4-line footer; the item lines reach column 109.
inline const std::string kCondensedHeader =
    "\x1bP         DOMUSTAK PROPERTY INVENTORY MASTER LIST      December 5, 1990     \n\r"
    "\x1bg\n\r"
    "            Item Name                   Category                   Model                  Serial Number\n\r"
    "                            Location / Room        Owner                        Purchase Date       Item Cost\n\r"
    "            "
    "=================================================================================================\r\n\n\r";

inline std::string condensedItem(int i) {
    return "            " + padded(itemName(i), 28) +
           "GENERAL                    M-1                   S-1                 \n\r"
           "                            DEN                    ANN                             6/15/90               "
           "1.00\n\r"
           "            "
           "-------------------------------------------------------------------------------------------------\r\n\r";
}

struct ListLayout {
    const std::string& header;
    int body;
    int footer;
    std::string (*item)(int);
    int itemLines;
    const char* rule;
    const char* totalsIndent;
    const char* totalsGap;
};
inline const ListLayout kRegular{
    .header = kRegularHeader,
    .body = 55,
    .footer = 4,
    .item = regularItem,
    .itemLines = 4,
    .rule = "    =======================================================================",
    .totalsIndent = "    ",
    .totalsGap = "      ",
};
inline const ListLayout kCondensed{
    .header = kCondensedHeader,
    .body = 56,
    .footer = 4,
    .item = condensedItem,
    .itemLines = 3,
    .rule =
        "            =================================================================================================",
    .totalsIndent = "                 ",
    .totalsGap = "           ",
};

inline std::string rightAligned(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The whole printout of a list of `items` items costing a dollar each,
// after the set-up carriage return.
inline std::string masterList(const ListLayout& l, int items) {
    std::string s = "\r" + l.header;
    int used = 0;
    auto print = [&](const std::string& block, int lines) {
        if (used + lines > l.body) {
            s += footer(l.body - used, l.footer) + l.header;
            used = 0;
        }
        s += block;
        used += lines;
    };
    for (int i = 1; i <= items; ++i) print(l.item(i), l.itemLines);
    const std::string count = rightAligned(std::to_string(items), 7);
    const std::string total = rightAligned(std::to_string(items) + ".00", 10);
    print(std::string(l.rule) + "\n\r" + l.totalsIndent + "Total items on this list..." + count + l.totalsGap +
              "Total listed value..." + total + "\r\n\r",
          2);
    s += footer(l.body - used, l.footer);
    return s;
}

// The worksheet (WORKSHEET): one sheet of 65 lines, no page breaks.
inline std::string worksheet() {
    const std::string head = "    DOMUSTAK INVENTORY WORKSHEET                Date____________________________";
    auto form = [](const std::string& first, const char* end) {
        return first +
               "\n\n\n\r"
               "Item NAME_______________________________________________________________________\n\n\n\r"
               "Item COLOR______________________________________________________________________\n\n\r"
               "MODEL Name                                     SERIAL\n\r"
               " or Number__________________________________   Number___________________________\n\n\n\r"
               "LOCATION/ROOM___________________________________________________________________\n\n\n\r"
               "CATEGORY________________________________________________________________________\n\n\n\r"
               "OWNER___________________________________________________________________________\n\n\n\r"
               "Purchase DATE_________________________ Individual COST $________________________\n\n\n\r"
               "NOTES___________________________________________________________________________\n\n\n\r"
               "     ___________________________________________________________________________" +
               std::string(end);
    };
    return "\r" + form("\x1bP" + head, "\n\n\r") +
           "================================================================================\n\n\r" +
           form(head, "\r\n\n\r") + "\r\r\r\n\n\n\n\n\r";
}

}  // namespace dk::print::streams
