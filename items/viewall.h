// SPDX-License-Identifier: MIT
// VIEWALL: every item bought within a date range, in name order, ten to a
// page, with the total value of what the range holds; items are added,
// changed and deleted through ITEMFORM, and a name typed on the list
// finds its item.
#pragma once

namespace dk {

// Puts VIEWALL into the procedure directory.
void registerViewAll();

}  // namespace dk
