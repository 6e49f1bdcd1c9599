// SPDX-License-Identifier: MIT
// The main menu START and the sub-menus INVENTORY, PRINTMENU, PRTALLMENU
// and RPTALLMENU.
#pragma once

namespace dk {

// Puts the five menus into the procedure directory.
void registerMenus();

}  // namespace dk
