// SPDX-License-Identifier: MIT
// The field cycle of ACCEPT: which field comes next, entered marks,
// backing out, placeholders, SELECT and the complete-all pass. Each field
// is accepted or completed by its kind (fields.h).
#include <algorithm>

#include "fields.h"
#include "ui/screen.h"

namespace dk {

void Screen::SELECT(int n) {
    const int count = def_.fieldCount();
    n = std::clamp(n, 1, std::max(count, 1));
    next_ = n;
    selectedJump_ = true;
    if (n == lastField_) pass_ = false;
}

void Screen::SELECT(Relative r) { SELECT(lastField_ + r.offset); }

void Screen::SELECT() {
    pass_ = true;
    rt().lastKey = 0;
}

void Screen::ACCEPT() {
    const int count = def_.fieldCount();
    if (count == 0) return;
    alertField_ = 0;  // noted afresh should an armed key end this one
    int f = next_ == 0 ? count : next_;
    // A jump over fields forgets that the fields jumped over were entered.
    if (selectedJump_ && lastField_ > 0 && std::abs(f - lastField_) > 1)
        for (int i = std::min(f, lastField_) + 1; i < std::max(f, lastField_); ++i)
            state_[std::size_t(i - 1)].entered = false;
    selectedJump_ = false;
    choice_ = 0;
    for (;;) {
        fields::Field field(*this, f);
        const fields::FieldKind& kind = field.kind();
        fields::FieldEnd end;
        if (!kind.accept) {  // a placeholder
            if (pass_) rt().lastKey = 0;
            end = fields::FieldEnd::Forward;
        } else if (pass_ && kind.complete(field)) {
            state_[std::size_t(f - 1)].entered = true;
            rt().lastKey = 0;
            end = fields::FieldEnd::Forward;
        } else {
            pass_ = false;
            state_[std::size_t(f - 1)].entered = true;
            end = kind.accept(field);
        }
        if (end != fields::FieldEnd::Backward) {
            lastField_ = f;
            next_ = f < count ? f + 1 : 0;
            if (next_ == 0) pass_ = false;
            return;
        }
        // Backed out: the escape target, else the nearest entered field
        // before this one, else field 1.
        int to = field.element().escape;
        if (to == 0) {
            to = 1;
            for (int i = f - 1; i >= 1; --i)
                if (state_[std::size_t(i - 1)].entered) {
                    to = i;
                    break;
                }
        }
        f = std::clamp(to, 1, count);
    }
}

}  // namespace dk
