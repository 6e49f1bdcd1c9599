// SPDX-License-Identifier: MIT
// The pick lists CATEGORYVIEW, LOCATIONVIEW and OWNERVIEW: a lookup file
// as a 12-row list in a small window, opened on the entry its caller
// looked up, from which Enter picks one entry. They are the page-table
// browse without a record form, called only in select mode (action code
// 4). The three lists are one procedure; the table says what differs.
#include <array>
#include <string_view>

#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "items/picklists.h"
#include "items/window.h"
#include "lookups/browse.h"
#include "ui/screen.h"

namespace dk {

namespace {

// The frame of a list window, 18 rows at display row 3: the heading rows
// (3-6), one list row (7-18 alike) and the foot (19-20).
struct Frame {
    int width;
    Rows head, headInks;
    Rows row, rowInks;
    Rows foot, footInks;
};

// f frame, b the title and heading bars, l the list, s shadow; '.' shows
// what lies beneath the window.
const Legend kInks = {{'f', 0x0E}, {'b', 0x4F}, {'l', 0x70}, {'s', 0x08, Paint::Recolor}};

// Columns 2-33 (CATEGORYVIEW, OWNERVIEW).
const Frame kWide{
    .width = 32,
    .head = {"╒═══════════════════ESC = EXIT╕", "│                             │▒", "╞═════════════════════════════╡▒",
             "│                             │▒"},
    .headInks = {"fffffffffffffffffffffffffffffff.", "fbbbbbbbbbbbbbbbbbbbbbbbbbbbbbfs",
                 "fffffffffffffffffffffffffffffffs", "fbbbbbbbbbbbbbbbbbbbbbbbbbbbbbfs"},
    .row = {"│                             │▒"},
    .rowInks = {"flllllllllllllllllllllllllllllfs"},
    .foot = {"╘═════════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
    .footInks = {"fffffffffffffffffffffffffffffffs", "..ssssssssssssssssssssssssssssss"},
};

// Columns 5-32 (LOCATIONVIEW).
const Frame kNarrow{
    .width = 28,
    .head = {"╒═══════════════ESC = EXIT╕", "│                         │▒", "╞═════════════════════════╡▒",
             "│                         │▒"},
    .headInks = {"fffffffffffffffffffffffffff.", "fbbbbbbbbbbbbbbbbbbbbbbbbbfs", "fffffffffffffffffffffffffffs",
                 "fbbbbbbbbbbbbbbbbbbbbbbbbbfs"},
    .row = {"│                         │▒"},
    .rowInks = {"flllllllllllllllllllllllllfs"},
    .foot = {"╘═════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
    .footInks = {"fffffffffffffffffffffffffffs", "..ssssssssssssssssssssssssss"},
};

struct PickList {
    ProcedureName procedure;
    KeyedFile& file;
    const Key& key;
    Var name;
    int left;  // the window's display column
    const Frame& frame;
    std::string_view title;
    int titleCol;
    std::string_view heading;
    int headingCol;
    int rowCol;
    int barCol, barWidth;
};

const std::array<PickList, 3>& pickLists() {
    static const std::array<PickList, 3> all{{
        {.procedure = proc::CATEGORYVIEW,
         .file = ITEMCATS,
         .key = HIC.CATEGORIZE,
         .name = HIC.CATEGORY,
         .left = 2,
         .frame = kWide,
         .title = "ITEM CATEGORY TABLE",
         .titleCol = 8,
         .heading = "Category",
         .headingCol = 5,
         .rowCol = 5,
         .barCol = 4,
         .barWidth = 27},
        {.procedure = proc::LOCATIONVIEW,
         .file = LOCATION,
         .key = HLF.LOCATOR,
         .name = HLF.LOCATION,
         .left = 5,
         .frame = kNarrow,
         .title = "ITEM LOCATION TABLE",
         .titleCol = 9,
         .heading = "Location",
         .headingCol = 9,
         .rowCol = 9,
         .barCol = 8,
         .barWidth = 22},
        {.procedure = proc::OWNERVIEW,
         .file = OWNERS,
         .key = HOF.OWNERIDENT,
         .name = HOF.OWNERNAME,
         .left = 2,
         .frame = kWide,
         .title = "ITEM OWNER TABLE",
         .titleCol = 10,
         .heading = "Owner",
         .headingCol = 5,
         .rowCol = 5,
         .barCol = 4,
         .barWidth = 27},
    }};
    return all;
}

constexpr int kTop = 3, kListRow = 7, kFootRow = 19;

// Fields: 1 and 2 the hidden placeholders on the bottom line, 3 the bar.
ScreenDef pickScreen(const PickList& p, Var rowIndex) {
    const Origin at{kTop, p.left};
    const Frame& f = p.frame;
    return ScreenDef(18, f.width, kTop, p.left, 0x70)
        .window()
        .picture(1, 1, f.head, f.headInks, kInks)
        .repeat(12, 1, 1, 0, rowIndex)
        .picture(at.row(kListRow), 1, f.row, f.rowInks, kInks)
        .endRepeat()
        .picture(at.row(kFootRow), 1, f.foot, f.footInks, kInks)
        .text(at.row(4), at.col(p.titleCol), p.title)
        .text(at.row(6), at.col(p.headingCol), p.heading)
        .placeholder(at.row(kFootRow), at.col(p.barCol))
        .placeholder(at.row(kFootRow), at.col(p.barCol))
        .repeat(12, 1, 1, 0, rowIndex)
        .pointBar(at.row(kListRow), at.col(p.barCol), 1, p.barWidth, 0x70)
        .escape(CURRENT - 1)
        .string(at.row(kListRow), at.col(p.rowCol), p.name.width(), "NAME", 0x70)
        .endRepeat();
}

constexpr std::int16_t kEmpty = 5;

class PickBrowse : public PageBrowse {
public:
    explicit PickBrowse(const PickList& p)
        : PageBrowse({.file = p.file, .key = p.key, .pageSize = 12, .columns = {"NAME"}}), p_(p) {}

    void run() { PageBrowse::run(pickScreen(p_, rowIndexVar())); }

protected:
    PageRow rowFromRecord() override { return {{p_.name.text()}, file().POINTER()}; }
    void recordFromRow(const PageRow& row) override { p_.name.setText(row.values.front()); }

    // On the entry the caller looked up, or on the first one not below it.
    void start() override { pageAtBufferRecord(); }

    // Nothing to pick from: the caller gets a blank entry once the notice
    // is acknowledged (the notice answers 0), or the 5 set here when the
    // notice is left with Esc.
    void onEmpty() override {
        file().CLEAR();
        ACTIONCODE = kEmpty;
        call(proc::NORECORD);
        leave();
    }

    bool onKey(KeyCode k) override {
        switch (k) {
        case key::Enter:
            if (loadHighlighted()) {
                ACTIONCODE = 0;  // picked: the entry is in the record buffer
                leave();
            } else {
                refreshFromFirstRow();  // gone from the file since the page was read
            }
            return true;
        case key::Del:
            refreshFromFirstRow();  // nothing is deleted from a pick list
            return true;
        case key::Ins:  // no record form
        case key::F10: return true;
        default: return false;
        }
    }

private:
    const PickList& p_;
};

}  // namespace

void registerPickLists() {
    for (const PickList& p : pickLists()) registerProcedure(p.procedure, [&p] { PickBrowse(p).run(); });
}

}  // namespace dk
