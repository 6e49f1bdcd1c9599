// SPDX-License-Identifier: MIT
#include "cli/homebox.h"

#include <array>

namespace dk::cli {

namespace {

// A single accessor hands out one constant table that pairs the CSV headers with the item columns
// they carry; where an alias is set, it is a second header for the same column.
constexpr std::array<HomeboxColumn, 11> kHomebox{{
    {.header = "HB.import_ref", .column = "rin"},
    {.header = "HB.name", .column = "name"},
    {.header = "HB.model_number", .column = "model"},
    {.header = "HB.serial_number", .column = "serial"},
    {.header = "HB.location", .column = "location"},
    {.header = "HB.labels", .column = "category", .alias = "HB.tags"},
    {.header = "HB.purchase_price", .column = "cost"},
    {.header = "HB.purchase_time", .column = "purchase_date", .alias = "HB.purchase_date"},
    {.header = "HB.notes", .column = "notes"},
    {.header = "HB.field.Owner", .column = "owner"},
    {.header = "HB.field.Colour", .column = "colour"},
}};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const HomeboxColumn> homeboxColumns() { return kHomebox; }

}  // namespace dk::cli
