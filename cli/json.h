// SPDX-License-Identifier: MIT
// The JSON form of the inventory.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/items.h"

namespace dk::cli {

// An item as the JSON export writes it: the columns by name, in their
// order; rin and cost as numbers, the rest as strings.
nlohmann::ordered_json itemJson(const Item& item);

// The line on which each element of each array of the top-level object
// begins, by the array's key: for {"items": [{...}, {...}]} on three lines,
// {"items": {2, 3}}. The text must be well-formed JSON.
std::map<std::string, std::vector<std::size_t>> elementLines(std::string_view json);

}  // namespace dk::cli
