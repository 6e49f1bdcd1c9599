// SPDX-License-Identifier: MIT
// The filtered item browses ITEMCATS, ITEMLOCALE, ITEMOWNER, ITEMCATOWN,
// ITEMCATLOC, ITEMOWNLOC and ITEMCOMBINED: the items of one category,
// location or owner, or of a combination of them, bought within a date
// range, with their total value.
#pragma once

namespace dk {

// Puts the seven browses into the procedure directory.
void registerFilteredBrowses();

}  // namespace dk
