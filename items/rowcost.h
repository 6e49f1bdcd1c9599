// SPDX-License-Identifier: MIT
// The cost an item browse keeps in a page row, for its running total: the
// cents the file holds, as text, so that the total adds every cost
// exactly, whatever the list's picture could show of it.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "base/types.h"

namespace dk {

inline std::string rowCost(Money m) { return std::to_string(m.cents); }

inline Money rowCost(std::string_view kept) {
    Money m;
    std::from_chars(kept.data(), kept.data() + kept.size(), m.cents);
    return m;
}

}  // namespace dk
