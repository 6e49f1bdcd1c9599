// SPDX-License-Identifier: MIT
// The property items: the item browse VIEWALL, the item form ITEMFORM
// and ITEMVIEW, the seven filtered browses, the selection dialogs
// ASKDATES ... ASKCOMBINED and the pick lists CATEGORYVIEW, LOCATIONVIEW
// and OWNERVIEW.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerItemProcedures();

}  // namespace dk
