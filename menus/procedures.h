// SPDX-License-Identifier: MIT
// Puts every procedure of the program into the procedure directory.
#pragma once

namespace dk {

void registerProcedures();

}  // namespace dk
