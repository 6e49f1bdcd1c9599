// SPDX-License-Identifier: MIT
// ITEMFORM and ITEMVIEW: the form on which one property item is added,
// viewed and changed, or deleted, for the request in ACTIONCODE (1, 2 or
// 3) on the item in the ITEMFILE buffer. ITEMVIEW is the same form for
// the filtered browses, one row higher, checking the category, owner and
// location against the pick lists instead of the lookup tables.
#pragma once

namespace dk {

// Puts ITEMFORM and ITEMVIEW into the procedure directory.
void registerItemForms();

}  // namespace dk
