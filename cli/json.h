// SPDX-License-Identifier: MIT
// The JSON form of the inventory.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The key of an item's files in the JSON export. The import accepts it and
// leaves it: the files come back with a restore, not with an import.
inline constexpr std::string_view kAttachmentsKey = "attachments";

// The files kept with an item as the JSON export lists them, in sequence
// order: [{"seq", "kind", "caption", "name", "size", "sha256", "added"}],
// the date as the items' dates are written. Read through the key, one
// item's links at a time; ITEMDOCS must be open.
nlohmann::ordered_json attachmentsJson(std::int32_t rin);

// The line on which each element of each array of the top-level object
// begins, by the array's key: for {"items": [{...}, {...}]} on three lines,
// {"items": {2, 3}}. The text must be well-formed JSON.
std::map<std::string, std::vector<std::size_t>> elementLines(std::string_view json);

}  // namespace dk::cli
