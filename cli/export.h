// SPDX-License-Identifier: MIT
// The three export forms of the items.
#pragma once

#include <string>
#include <vector>

#include "cli/items.h"

namespace dk::cli {

// The header row rin,name,...,notes and one row per item.
std::string csvExport(const std::vector<Item>& items);
// The Homebox columns and one row per item.
std::string homeboxExport(const std::vector<Item>& items);
// {"format": "domustak", "version": 1, "items": [...], "categories": [...],
// "locations": [...], "owners": [...]}, one item or entry to a line;
// entries[i] are the code page 437 names of lists()[i].
std::string jsonExport(const std::vector<Item>& items, const std::vector<std::vector<std::string>>& entries);

}  // namespace dk::cli
