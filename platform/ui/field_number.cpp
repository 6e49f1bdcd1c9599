// SPDX-License-Identifier: MIT
// Number entry: digits, commas and a decimal point typed from the left as
// a string's characters are, read when the field completes and shown
// formatted again. The pictures are unsigned: a minus sign is refused.
#include "fields.h"

namespace dk::fields {

namespace {

std::optional<std::int64_t> typedNumber(const Field& f) { return parseNumber(*f.element().picture, f.shown()); }

bool numberCharacter(const Field& f, KeyCode k) {
    return (k >= '0' && k <= '9') || k == ',' || k == ' ' || (k == '.' && f.element().picture->decimals > 0);
}

FieldEnd acceptNumber(Field& f) {
    // A zero is typed afresh; other text is edited as it stands, from its
    // first character.
    std::string& b = f.shown();
    std::size_t first = b.find_first_not_of(' ');
    b = first == std::string::npos || typedNumber(f) == 0 ? std::string() : b.substr(first);
    b.resize(std::size_t(f.element().picture->width), ' ');
    return typeFromTheLeft(f, numberCharacter);
}

std::string showNumber(const Field& f) {
    const Picture& p = *f.element().picture;
    return formatNumber(p, f.element().var.number(p.decimals));
}

}  // namespace

const FieldKind numberEntry{
    .accept = acceptNumber,
    .complete = completeShown,
    .show = showNumber,
    .read = typedNumber,
    .draw = drawEntry,
};

}  // namespace dk::fields
