// SPDX-License-Identifier: MIT
// The export forms of the items and the lists, written as the open files
// are read, one item at a time, through `put` (false once a write failed,
// and the export then stops).
#pragma once

#include <functional>
#include <string>

#include "cli/items.h"
#include "print/files.h"

namespace dk::cli {

// Which items an export writes (every item when empty).
using ItemFilter = std::function<bool(const Item&)>;

// The header row rin,name,...,notes and one row per item.
void csvExport(const print::Put& put, const ItemFilter& keep = {});
// The Homebox columns and one row per item.
void homeboxExport(const print::Put& put);
// {"format": "domustak", "version": 1, "items": [...], "categories": [...],
// "locations": [...], "owners": [...]}, one item or entry to a line.
void jsonExport(const print::Put& put);
// One lookup list: a CSV of one column, or a JSON list.
void listExport(const print::Put& put, const List& l, bool json);
// A spreadsheet at path: the items on the first sheet, typed (dates, costs
// as numbers, the rest as text), with a header row that stays in view, a
// filter and a total of the costs; each list on a sheet of its own. False
// with errno set and the reason in error when it could not be written.
bool xlsxExport(const std::string& path, std::string& error, const ItemFilter& keep = {});

}  // namespace dk::cli
