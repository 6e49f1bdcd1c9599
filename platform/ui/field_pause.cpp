// SPDX-License-Identifier: MIT
// Pause fields: the prompt shows only while the field waits for one key;
// Esc and Up back out, an armed key ends it, any other key completes it.
#include <vector>

#include "fields.h"

namespace dk::fields {

namespace {

FieldEnd acceptPause(Field& f) {
    const std::string& prompt = f.element().text;
    Display& d = rt().display;
    const int row = f.row(), col = f.col();
    std::vector<Cell> under;
    for (int i = 0; i < int(prompt.size()); ++i)
        if (Display::inside(row, col + i)) under.push_back(d.at(row, col + i));
    if (!prompt.empty()) d.show(row, col, prompt, f.color());
    const KeyCode k = f.readKey();
    for (int i = 0; i < int(under.size()); ++i) d.at(row, col + i) = under[std::size_t(i)];
    if (alerted(k)) return FieldEnd::Alert;
    if (k == key::Esc || k == key::Up) return FieldEnd::Backward;
    return FieldEnd::Forward;
}

// A pass goes over it without waiting.
bool completePause(Field&) { return true; }

}  // namespace

const FieldKind pauseField{
    .accept = acceptPause,
    .complete = completePause,
};

}  // namespace dk::fields
