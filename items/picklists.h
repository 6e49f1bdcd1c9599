// SPDX-License-Identifier: MIT
// The pick lists CATEGORYVIEW, LOCATIONVIEW and OWNERVIEW.
#pragma once

namespace dk {

void registerPickLists();

}  // namespace dk
