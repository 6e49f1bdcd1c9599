// SPDX-License-Identifier: MIT
// The selection dialogs ASKDATES, ASKCATEGORY, ASKLOCATION, ASKOWNER,
// ASKCATOWNER, ASKCATLOC, ASKOWNERLOC and ASKCOMBINED.
#pragma once

namespace dk {

void registerDialogs();

}  // namespace dk
