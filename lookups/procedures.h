// SPDX-License-Identifier: MIT
// The lookup tables: the browses LOCATIONS, CATEGORIES and OWNERS and
// their record forms LOCATIONFORM, CATFORM and OWNERFORM.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerLookupProcedures();

}  // namespace dk
