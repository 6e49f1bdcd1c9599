// SPDX-License-Identifier: MIT
#include "ui/runtime.h"

namespace dk {

Runtime& Runtime::get() {
    static Runtime instance;
    return instance;
}

Backend& Runtime::backend() {
    if (!backend_) throw std::logic_error("no display backend attached");
    return *backend_;
}

Printer& Runtime::printer() {
    if (!printer_) throw std::logic_error("no printer attached");
    return *printer_;
}

void Runtime::overlay(std::string_view bytes) {
    flush();
    backend().overlay(bytes);
}

// Forgetting the last shown state makes the comparison in flush fail, so the cells are presented
// again even when nothing has changed.
void Runtime::repaint() {
    shown_.reset();
    flush();
}

void Runtime::flush() {
    // Version and cursor together tell whether the display changed since the last present; an
    // unchanged one costs nothing, so the key functions can flush before every request to the
    // backend.
    const Shown now{display.version(), display.cursorRow(), display.cursorCol()};
    if (shown_ == now) return;
    backend().present(display.cells(), now.cursorRow, now.cursorCol);
    shown_ = now;
}

KeyCode Runtime::readKey(int timeoutMs) {
    flush();
    return backend().nextKey(timeoutMs, KeySource::Take::Yes);
}

KeyCode Runtime::ask() {
    lastKey = readKey(-1);
    return lastKey;
}

KeyCode Runtime::keyboard() {
    flush();
    return backend().nextKey(0, KeySource::Take::No);
}

KeyCode Runtime::waitKey(long hundredths) {
    flush();
    // One hundredth is added before the change to milliseconds: 50 gives (50 + 1) * 10 = 510, and
    // 0 still gives 10.
    return backend().nextKey(int((hundredths + 1) * 10), KeySource::Take::No);
}

void Runtime::beep() { backend().beep(); }
Day Runtime::today() { return backend().today(); }
long Runtime::clock() { return backend().clock(); }

void Runtime::reset() {
    display = Display();
    lastKey = 0;
    shown_.reset();
}

}  // namespace dk
