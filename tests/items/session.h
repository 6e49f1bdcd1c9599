// SPDX-License-Identifier: MIT
// For the tests of the selection dialogs and the pick lists: the lookup
// session (a fresh scratch directory with the three lookup files, the
// headless backend with a picture of the display at every key read) with
// the item procedures in the directory, where the pick lists show their
// list, and the small lookup files most tests choose from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "items/procedures.h"
#include "lookups/session.h"

namespace dk::testing_support {

// Where the pick lists show their rows (7-18) and their bar.
inline const ListPlace kCategoryView{proc::CATEGORYVIEW, {}, &ITEMCATS, 5, 25, 4, 27};
inline const ListPlace kLocationView{proc::LOCATIONVIEW, {}, &LOCATION, 9, 20, 8, 22};
inline const ListPlace kOwnerView{proc::OWNERVIEW, {}, &OWNERS, 5, 25, 4, 27};

class ItemSession : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        registerItemProcedures();
    }

    // Three entries in each lookup file.
    static void fillLookups() {
        fill(kCategories, {"TOOLS", "APPLIANCES", "FURNITURE"});
        fill(kLocations, {"GARAGE", "ATTIC", "BATH"});
        fill(kOwners, {"CAROL", "ANN", "BEN"});
    }

    // The entries LOC first to LOC last as a list shows them, with blank
    // rows up to twelve.
    static std::vector<std::string> page(int first, int last) {
        std::vector<std::string> rows(12);
        for (int i = first; i <= last; ++i) rows[std::size_t(i - first)] = name(i);
        return rows;
    }

    static Day day(int month, int dayOfMonth, int year) { return dayNumber(month, dayOfMonth, year).value(); }

    // The text shown at a display row from a column, without trailing
    // blanks.
    static std::string textAt(const Cells& cells, int row, int col, int width) {
        std::string s = rowOf(cells, row).substr(std::size_t(col - 1), std::size_t(width));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    static std::uint8_t attrAt(const Cells& cells, int row, int col) {
        return cells[std::size_t((row - 1) * kCols + col - 1)].attr;
    }
};

}  // namespace dk::testing_support
