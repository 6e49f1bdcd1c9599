// SPDX-License-Identifier: MIT
// The page-table browse: a list of a keyed file in key order with a
// highlight bar, that holds only its visible page in memory and re-reads
// the file through the key when it pages or scrolls.
//
// A browse is a subclass that says how a record becomes a list row and
// how a row finds its record again, builds its screen around the row
// index, and takes the hooks it needs:
//
//   - the read steps: wanted() filters records inside them (a date
//     range), withinRange() ends them at the edge of a range of the key,
//     positionAtStart() and positionAtEnd() put the file at the two ends
//     of that range;
//   - the rows: rowFromRecord() makes a row of any number of values, the
//     columns named in the constructor show the first of them, the rest
//     stay in the row for recordFromRow();
//   - the start: start() runs before the loop (the lookup tables build
//     their page there); a deferred start builds the first page in the
//     first hidden field instead, after totalsPass();
//   - the loop: beforeAccept() shows what a pass shows (totals, header);
//     secondField() acts on the second hidden field; the side calls (F1
//     help, F5 print) load the highlighted record, call their procedure
//     and refresh from the first row; onEmpty() acts on an empty list;
//     onKey() takes the keys of the bar before the paging keys;
//     prepareForm(), formDone() and landed() follow a record through the
//     forms (a running total).
//
// Fields of every browse screen: 1 and 2 hidden placeholders, 3 the point
// bar, whose escape target is field 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"
#include "frame/procedure_names.h"
#include "store/keyedfile.h"
#include "store/memtable.h"
#include "ui/screen.h"

namespace dk {

// One entry of the page table: the values of a list row and the pointer
// of the record it came from.
struct PageRow {
    std::vector<std::string> values;
    long pointer = 0;
};

// A key armed on the list that calls a procedure over it (F1 help, F5
// print).
struct SideCall {
    KeyCode key;
    ProcedureName procedure;
};

class PageBrowse {
public:
    enum class Start {
        BeforeLoop,  // the page is built before the first accept
        InField1,    // the first hidden field builds it, after the totals pass
    };

    struct Setup {
        KeyedFile& file;
        const Key& key;
        int pageSize = 12;
        std::vector<std::string_view> columns;  // string variables of a row, in value order
        ProcedureName form;                     // the record form, or none
        std::vector<SideCall> sideCalls;
        Start start = Start::BeforeLoop;
    };

    explicit PageBrowse(Setup setup);
    virtual ~PageBrowse() = default;
    PageBrowse(const PageBrowse&) = delete;
    PageBrowse& operator=(const PageBrowse&) = delete;

    // Opens the screen and runs the browse until it is left.
    void run(ScreenDef screen);

    static constexpr int kBar = 3;

protected:
    // ---- Hooks ------------------------------------------------------------
    virtual PageRow rowFromRecord() = 0;
    // Puts the row's key values into the record buffer.
    virtual void recordFromRow(const PageRow& row) = 0;
    virtual bool wanted() { return true; }
    virtual bool withinRange() { return true; }
    virtual void positionAtStart() { file_.SET(key_); }
    virtual void positionAtEnd() { file_.SET(key_); }
    virtual void start() { firstPage(); }
    virtual void totalsPass() {}
    virtual void beforeAccept() {}
    // The second hidden field: Esc backs out to the first, anything else
    // goes on to the bar.
    virtual void secondField(KeyCode k);
    virtual void onEmpty();
    virtual bool onKey(KeyCode k);
    virtual void prepareForm(int /*action*/) {}
    virtual void formDone(int /*action*/, bool /*done*/) {}
    virtual void landed(const PageRow& /*row*/) {}

    // ---- The page steps -----------------------------------------------------
    void readForward();
    void readBackward();
    void firstPage();
    void lastPage();
    void pageFromPosition();
    void fillForward();
    void fillBackward();
    void positionAfterLast();
    void positionBeforeFirst();
    void refreshFromFirstRow();
    void showPage();
    // Reads the record of the highlighted row; false when it is gone.
    bool loadHighlighted();
    // Select mode: the page around the record in the buffer, or around the
    // first record not below it when the file has no current record.
    void pageAtBufferRecord();

    // ---- The forms ------------------------------------------------------------
    void add();
    void addOnEmpty();
    void change();
    void remove();

    // The paging and scrolling keys; false for any other key.
    bool navigate(KeyCode k);
    // Ends the browse after this pass.
    void leave() { leaving_ = true; }

    Screen& screen() { return *screen_; }
    Var rowIndexVar() { return Var(rowIndex_); }
    KeyedFile& file() { return file_; }
    const Key& key() const { return key_; }
    int savedActionCode() const { return saved_; }
    long entries() const { return table_.RECORDS(); }

    int rowIndex_ = 1;
    long positionPointer_ = 0;
    bool found_ = false;
    bool hasRecords_ = true;

private:
    // Calls the form for an action code; whether it carried it out.
    bool callForm(int action);
    // One record forward or backward that the filter and the range let
    // through, entered into the table.
    void read(bool forward);
    void showRow(const PageRow& row);
    // Files the entry variables into the table, first or last, keeping
    // at most a page of entries.
    void enter(bool first);
    const SideCall* sideCallFor(KeyCode k) const;

    KeyedFile& file_;
    const Key& key_;
    const int pageSize_;
    const std::vector<std::string_view> columns_;
    const ProcedureName form_;
    const std::vector<SideCall> sideCalls_;
    const Start start_;

    PageRow entry_;
    MemTable<PageRow> table_{entry_};
    Screen* screen_ = nullptr;
    int saved_ = 0;
    int listTop_ = 0, listLeft_ = 0, scrollWidth_ = 0;
    bool leaving_ = false;
};

}  // namespace dk
