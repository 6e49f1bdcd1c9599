// SPDX-License-Identifier: MIT
// ATTACHMENTS: the files kept with one item, in a window over the item
// form (F6 on an item already saved). Ins adds a file, Enter shows one (a
// photo or a PDF's first page drawn over the display, anything else by
// its details), Del removes one after the confirm, F1 is its help page,
// Esc goes back to the form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dk {

// Opens the window on the item of that number, exactly over the form's box
// whose top border is in that display row; the display is put back as it
// was when it returns.
void attachmentsWindow(std::int32_t rin, int top);

// Tab in a file name field: the name completed as far as every name in
// its folder that starts so agrees (a folder's name gets its '/'). The
// names that matched are given too: none or several, and the field beeps.
struct Completion {
    std::string text;
    std::vector<std::string> matches;
};
Completion completePath(const std::string& typed);

}  // namespace dk
