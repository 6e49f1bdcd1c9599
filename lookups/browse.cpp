// SPDX-License-Identifier: MIT
#include "lookups/browse.h"

#include <utility>

#include "base/fileerrors.h"
#include "frame/directory.h"
#include "frame/globals.h"

namespace dk {

// Keeps one page of a keyed file in table_ and rebuilds it from the file when the list pages or a
// record changes. run() opens the screen, lets start() prepare, then sends each completed field to
// its handler until the browse is left. The paging steps position the file, read through read(),
// which files rows with enter(), and end in showPage(). entry_ is the table's buffer, so a
// table_.GET overwrites it. positionPointer_ carries the record to highlight to the next
// showPage(), which clears it.
PageBrowse::PageBrowse(Setup s)
    : file_(s.file),
      key_(s.key),
      pageSize_(s.pageSize),
      columns_(std::move(s.columns)),
      form_(s.form),
      sideCalls_(std::move(s.sideCalls)),
      start_(s.start) {}

// ---- The loop ------------------------------------------------------------------

void PageBrowse::run(ScreenDef def) {
    saved_ = ACTIONCODE;
    Screen scr(std::move(def));
    screen_ = &scr;
    rt().display.hideCursor();
    rowIndex_ = 1;
    // Read while the row index is 1, because listTop_ counts as the line of entry 1 in scrolling
    // and blanking. It must precede start(), whose firstPage() already draws.
    listTop_ = scr.ROW(kBar);
    listLeft_ = scr.COL(kBar);
    scrollWidth_ = scr.COLS(kBar);
    hasRecords_ = true;
    leaving_ = false;
    file_.CACHE(key_, 0.25);
    start();
    // A dialog that start() called may have been left with Ctrl+Esc: that
    // abandons the dialog, not the browse, which goes on with what the
    // buffers hold. The key must not reach the first hidden field as the
    // browse's own.
    if (KEYCODE() == key::CtrlEsc) rt().lastKey = 0;
    while (!leaving_) {
        // callForm() overwrites the action code and a finished form leaves 0 in it, so each pass
        // puts the caller's back.
        ACTIONCODE = std::int16_t(saved_);
        beforeAccept();
        ALERT();
        ALERT(key::CtrlEsc);
        ALERT(key::F10);
        for (const SideCall& c : sideCalls_) ALERT(c.key);
        scr.ACCEPT();
        const KeyCode k = KEYCODE();
        if (const SideCall* c = sideCallFor(k)) {
            if (scr.FIELD() == kBar) loadHighlighted();
            call(c->procedure);
            refreshFromFirstRow();
            // A list the call left empty completes without a key: its key
            // must not call it again (a printout would print for ever).
            rt().lastKey = 0;
            continue;
        }
        if (k == key::CtrlEsc) break;
        switch (scr.FIELD()) {
        case 1:
            // Esc on the bar arrives here by way of field 2. hasRecords_ is false when
            // addOnEmpty() still found nothing to list.
            if (k == key::Esc || !hasRecords_) {
                leave();
            } else if (start_ == Start::InField1) {
                totalsPass();
                file_.CACHE(key_, 0.25);  // the pass's FLUSH took the key cache too
                table_.FREE();
                rowIndex_ = 1;
                firstPage();
                hasRecords_ = true;
            }
            break;
        case 2: secondField(k); break;
        default:
            // navigate() reads the first or last entry unchecked, so an empty table must be caught
            // before it.
            if (table_.RECORDS() == 0)
                onEmpty();
            else if (!onKey(k))
                navigate(k);
            break;
        }
    }
    table_.FREE();
    file_.FLUSH();
    screen_ = nullptr;
}

const SideCall* PageBrowse::sideCallFor(KeyCode k) const {
    for (const SideCall& c : sideCalls_)
        if (c.key == k) return &c;
    return nullptr;
}

void PageBrowse::secondField(KeyCode k) { screen().SELECT(k == key::Esc ? 1 : kBar); }

void PageBrowse::onEmpty() {
    if (form_.empty())
        leave();
    else
        addOnEmpty();
}

bool PageBrowse::onKey(KeyCode k) {
    if (form_.empty()) return false;
    switch (k) {
    case key::Ins: add(); return true;
    case key::Enter:
    case key::F10: change(); return true;
    case key::Del: remove(); return true;
    default: return false;
    }
}

bool PageBrowse::navigate(KeyCode k) {
    Display& d = rt().display;
    switch (k) {
    case key::Down:
        positionAfterLast();
        readForward();
        if (found_) {
            d.scroll(listTop_, listLeft_, pageSize_, scrollWidth_, 1);
            // On a full page enter() leaves the dropped row in entry_, so the new one is fetched
            // again before it is shown.
            table_.GET(table_.RECORDS());
            showRow(entry_);
        }
        return true;
    case key::PgDn:
        positionAfterLast();
        fillForward();
        return true;
    case key::CtrlPgDn:
        lastPage();
        rowIndex_ = int(table_.RECORDS());
        return true;
    case key::Up:
        positionBeforeFirst();
        readBackward();
        if (found_) {
            d.scroll(listTop_, listLeft_, pageSize_, scrollWidth_, -1);
            table_.GET(1);
            showRow(entry_);
        }
        return true;
    case key::PgUp:
        positionBeforeFirst();
        fillBackward();
        return true;
    case key::CtrlPgUp:
        firstPage();
        rowIndex_ = 1;
        return true;
    default: return false;
    }
}

// ---- The forms -------------------------------------------------------------------

bool PageBrowse::callForm(int action) {
    ACTIONCODE = std::int16_t(action);
    prepareForm(action);
    // Follows prepareForm(), which may read the file itself, as VIEWALL does to number a new item.
    if (action == 1) file_.GET(0);  // a new record: the file has no current one
    call(form_);
    const bool done = ACTIONCODE == 0;
    formDone(action, done);
    return done;
}

void PageBrowse::add() {
    file_.CLEAR();
    if (!callForm(1)) return;
    positionPointer_ = file_.POINTER();
    pageFromPosition();
}

void PageBrowse::addOnEmpty() {
    file_.CLEAR();
    callForm(1);
    positionPointer_ = file_.POINTER();
    firstPage();
    if (table_.RECORDS() == 0) {
        hasRecords_ = false;
        screen().SELECT(1);
    }
}

void PageBrowse::change() {
    // An abandoned form leaves the page as it is; a record that is gone skips the form and has the
    // page rebuilt.
    if (loadHighlighted() && !callForm(2)) return;
    positionPointer_ = file_.POINTER();
    pageFromPosition();
}

void PageBrowse::remove() {
    if (!loadHighlighted() || !callForm(3)) return;
    const int row = rowIndex_;
    refreshFromFirstRow();
    // With row 4 deleted, the former row 5 moves up under the bar.
    rowIndex_ = row;
}

// ---- The page steps ----------------------------------------------------------------

void PageBrowse::enter(bool first) {
    entry_ = rowFromRecord();
    if (first) {
        table_.ADD(1);
        if (table_.RECORDS() > pageSize_) {
            table_.GET(pageSize_ + 1);
            table_.DELETE();
        }
    } else {
        table_.ADD();
        if (table_.RECORDS() > pageSize_) {
            table_.GET(1);
            table_.DELETE();
        }
    }
}

void PageBrowse::readForward() { read(true); }
void PageBrowse::readBackward() { read(false); }

void PageBrowse::read(bool forward) {
    found_ = false;
    for (;;) {
        if (forward ? file_.EOF_() : file_.BOF()) return;
        if (forward)
            file_.NEXT();
        else
            file_.PREVIOUS();
        // withinRange() ends the search, while wanted() only passes over a record, so with a
        // narrow filter one step may read many records.
        if (ERRORCODE() != 0 || !withinRange()) return;
        if (wanted()) break;
    }
    found_ = true;
    enter(!forward);
}

void PageBrowse::firstPage() {
    table_.FREE();
    file_.CLEAR();
    positionAtStart();
    for (int i = 0; i < pageSize_; ++i) {
        readForward();
        if (!found_) break;
    }
    rowIndex_ = 1;
    showPage();
}

// Reads backward from the end and puts each row in front of the others, so the page still stands
// in key order.
void PageBrowse::lastPage() {
    const int row = rowIndex_;
    table_.FREE();
    positionAtEnd();
    for (int i = 0; i < pageSize_; ++i) {
        readBackward();
        if (!found_) break;
    }
    rowIndex_ = row;
    showPage();
}

void PageBrowse::pageFromPosition() {
    file_.SET(key_, key_, positionPointer_);
    // Without a pointer, the key values in the buffer choose the record. Reading it yields its
    // pointer, and the step back lets fillForward() read it again as the first row.
    if (positionPointer_ == 0) {
        file_.NEXT();
        positionPointer_ = file_.POINTER();
        file_.SKIP(-1);
    }
    table_.FREE();
    fillForward();
}

void PageBrowse::fillForward() {
    const long n = table_.RECORDS();
    for (int i = 0; i < pageSize_; ++i) {
        readForward();
        if (found_) continue;
        // A page begun empty that runs out early becomes the last full page: with ten rows and a
        // target third from the end, the target shows in row 8. A page that already had rows keeps
        // the older ones above the few new ones.
        if (n == 0) {
            lastPage();
            return;
        }
        break;
    }
    showPage();
}

void PageBrowse::fillBackward() {
    for (int i = 0; i < pageSize_; ++i) {
        readBackward();
        if (!found_) break;
    }
    showPage();
}

void PageBrowse::positionAfterLast() {
    table_.GET(table_.RECORDS());
    recordFromRow(entry_);
    file_.SET(key_, key_, entry_.pointer);
    // SET only positions the file; this reads the last row's own record, so that readForward()
    // goes on with the one after it.
    file_.NEXT();
}

void PageBrowse::positionBeforeFirst() {
    table_.GET(1);
    recordFromRow(entry_);
    file_.SET(key_, key_, entry_.pointer);
    file_.PREVIOUS();
}

void PageBrowse::refreshFromFirstRow() {
    if (table_.RECORDS() == 0) {
        firstPage();
        return;
    }
    table_.GET(1);
    recordFromRow(entry_);
    file_.SET(key_, key_, entry_.pointer);
    table_.FREE();
    fillForward();
}

void PageBrowse::showRow(const PageRow& row) {
    for (std::size_t c = 0; c < columns_.size() && c < row.values.size(); ++c) screen()[columns_[c]] = row.values[c];
}

void PageBrowse::showPage() {
    int remembered = rowIndex_;
    const long n = table_.RECORDS();
    for (long i = 1; i <= n; ++i) {
        table_.GET(i);
        rowIndex_ = int(i);
        showRow(entry_);
        // The match moves the bar and reports the record to landed() once, since the pointer is
        // zeroed below; VIEWALL adds a cost to its total there.
        if (entry_.pointer == positionPointer_) {
            remembered = int(i);
            landed(entry_);
        }
    }
    // With 7 entries on a page of 10, this blanks the lines listTop_ + 7 to listTop_ + 9.
    for (long i = n + 1; i <= pageSize_; ++i) rt().display.blank(listTop_ + int(i) - 1, listLeft_, 1, scrollWidth_);
    rowIndex_ = remembered;
    positionPointer_ = 0;
    file_.CLEAR();
}

bool PageBrowse::loadHighlighted() {
    table_.GET(rowIndex_);
    if (ERRORCODE() != 0) return false;
    file_.GET(entry_.pointer);
    return ERRORCODE() == 0;
}

void PageBrowse::pageAtBufferRecord() {
    positionPointer_ = file_.POINTER();
    if (positionPointer_ == 0) {
        file_.SET(key_, key_);
        file_.NEXT();
        positionPointer_ = file_.POINTER();
    }
    pageFromPosition();
}

}  // namespace dk
