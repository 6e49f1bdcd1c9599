// SPDX-License-Identifier: MIT
// The item browse VIEWALL and the item forms ITEMFORM and ITEMVIEW.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerItemBrowseProcedures();

}  // namespace dk
