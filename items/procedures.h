// The property items: the selection dialogs ASKDATES, ASKCATEGORY,
// ASKLOCATION, ASKOWNER, ASKCATOWNER, ASKCATLOC, ASKOWNERLOC and
// ASKCOMBINED, and the pick lists CATEGORYVIEW, LOCATIONVIEW and
// OWNERVIEW that they call.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerItemProcedures();

}  // namespace dk
