// SPDX-License-Identifier: MIT
// The help pages and the empty-list notice: LOOKUPHELP, NEWTABLEHELP,
// TABLEHELP, LISTINGHELP, FORMHELP with ADDHELP, EDITHELP, DELETEHELP and
// PRINTHELP, ATTACHHELP (the item's attachments), and NORECORD.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerHelpProcedures();

}  // namespace dk
