// SPDX-License-Identifier: MIT
// A field's view of its screen, the placeholder, and which kind of field
// an element is.
#include <stdexcept>

#include "fields.h"

namespace dk::fields {

Field::Field(Screen& screen, int n)
    : screen_(screen),
      n_(n),
      index_(screen.def_.fieldElement(n)),
      element_(screen.def_.elements()[std::size_t(index_)]),
      kind_(fieldKind(element_)) {}

KeyCode Field::readKey() const {
    const KeyCode k = rt().readKey(-1);
    rt().lastKey = k;
    return k;
}

// An entry without a picture: invisible, it completes as soon as it is
// reached and reads no key.
const FieldKind placeholderField{};

const FieldKind& fieldKind(const Element& e) {
    switch (e.kind) {
    case Element::Kind::Entry:
        if (!e.picture) return placeholderField;
        switch (e.picture->kind) {
        case Picture::String: return stringEntry;
        case Picture::Number: return numberEntry;
        case Picture::Date: return dateEntry;
        }
        break;
    case Element::Kind::Menu: return menuField;
    case Element::Kind::Pause: return pauseField;
    case Element::Kind::Bar: return pointBar;
    case Element::Kind::TextBox: return textBoxField;
    case Element::Kind::Paint:
    case Element::Kind::Text:
    case Element::Kind::String:
    case Element::Kind::Display:
    case Element::Kind::Item: break;
    }
    throw std::logic_error("element is not a field");
}

}  // namespace dk::fields
