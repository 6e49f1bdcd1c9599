// SPDX-License-Identifier: MIT
// The CSV that the Homebox home-inventory app imports and exports: its
// columns and the item columns they carry.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dk::cli {

struct HomeboxColumn {
    std::string_view header;      // as the export writes it
    std::string_view column;      // the item column (items.h) it carries
    std::string_view alias = {};  // the name newer Homebox versions give it
};

// In the order the export writes them. HB.import_ref carries the rin as
// "domustak-<rin>".
std::span<const HomeboxColumn> homeboxColumns();
inline constexpr std::string_view kImportRefPrefix = "domustak-";
// Read on import only: a quantity above 1 goes into the notes.
inline constexpr std::string_view kQuantityHeader = "HB.quantity";

}  // namespace dk::cli
