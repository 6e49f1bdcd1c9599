// SPDX-License-Identifier: MIT
// The lookup record forms LOCATIONFORM, CATFORM and OWNERFORM.
#pragma once

namespace dk {

void registerLookupForms();

}  // namespace dk
