// SPDX-License-Identifier: MIT
// What the message line of a record form says for an action code.
#pragma once

#include <string_view>

namespace dk {

// "Record will be Added" (1), "Record will be Changed" (2), "Press Enter
// to Delete" (3); empty for any other code.
std::string_view actionMessage(int actionCode);

}  // namespace dk
