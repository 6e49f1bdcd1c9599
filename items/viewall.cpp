// SPDX-License-Identifier: MIT
// VIEWALL, the item browse in name order. It stands on the page-table
// browse: the date range filters the read steps, the first hidden field
// totals the range before the first page, the forms keep the running
// total, and the characters and Backspace that end the list type into
// the name locator first.
#include "items/viewall.h"

#include <string>
#include <string_view>

#include "base/fileerrors.h"
#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "items/rowcost.h"
#include "items/window.h"
#include "lookups/browse.h"
#include "term/backend.h"
#include "ui/runtime.h"
#include "ui/screen.h"

namespace dk {

namespace {

constexpr Origin kAt{2, 2};
constexpr int kLocatorRow = 6, kLocatorCol = 43, kLocatorWidth = 25;
constexpr int kListRow = 9, kListCol = 4;
constexpr long kTypingPause = 50;  // hundredths of a second

// w the window, y yellow on red, k yellow on black, l the list, s the
// shadow, z its corners.
const Legend kInks = {
    {'w', 0x4F}, {'y', 0x4E}, {'k', 0x0E}, {'l', 0x70}, {'s', 0x08, Paint::Recolor}, {'z', 0x00},
};

ScreenDef viewAllScreen(Var rowIndex) {
    return ScreenDef(23, 78, kAt.top, kAt.left, 0x4F)
        .window()
        .picture(1, 1,
                 {"╒═══════════════════════════════════════════════════════════════════════════╕",
                  "│ F-1 = HELP                                                     ESC = EXIT │",
                  "│             All items purchased between ######## and ########             │",
                  "│                   Press INSert key to ADD a new item or                   │",
                  "│         ENTER the item NAME to find...[_________________________]         │",
                  "╞═══════════════════════════════════════════════════════════════════════════╡",
                  "│  Item Name                   Model                  Location / Room       │"},
                 {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwz",
                  "wyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyws",
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
                  "wwyyyyyyyykkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkyyyyyyyyyws",
                  "wwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyws",
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws"},
                 kInks, "#_")
        .repeat(10, 1, 1, 0, rowIndex)  // the ten list rows
        .picture(kAt.row(kListRow), 1,
                 {"│  _________________________   ____________________   ____________________  │"},
                 {"wlllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllls"}, kInks, "_")
        .endRepeat()
        .text(kAt.row(9), kAt.col(3), "↑")
        .text(kAt.row(9), kAt.col(77), "↑")
        .text(kAt.row(18), kAt.col(3), "↓")
        .text(kAt.row(18), kAt.col(77), "↓")
        .picture(kAt.row(19), 1,
                 {"╞═══════════════════════════════════════════════════════════════════════════╡",
                  "│                 HIGHLIGHT and press ENTER to VIEW/EDIT record             │",
                  "│                  HIGHLIGHT and press DELETE to DELETE record              │",
                  "│ F-5 = PRINT list                           Total Item Value = $########## │",
                  "╘═══════════════════════════════════════════════════════════════════════════╛"},
                 {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
                  "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
                  "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
                  "wkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwwwwwwkws",
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
                  "zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss"},
                 kInks, "#")
        .display(kAt.row(4), kAt.col(44), "@D1", "STARTDATE", 0x70)
        .display(kAt.row(4), kAt.col(57), "@D1", "ENDDATE", 0x70)
        .string(kAt.row(kLocatorRow), kAt.col(kLocatorCol), kLocatorWidth, "LOCATOR", 0x70)
        .display(kAt.row(22), kAt.col(67), "@N10.2", "TOTAL", 0x70)
        .placeholder(kAt.row(22), kAt.col(77))
        .placeholder(kAt.row(22), kAt.col(77))
        .repeat(10, 1, 1, 0, rowIndex)
        .pointBar(kAt.row(kListRow), kAt.col(kListCol), 1, 73, 0x70)
        .escape(CURRENT - 1)
        .string(kAt.row(kListRow), kAt.col(5), 25, "NAME", 0x70)
        .string(kAt.row(kListRow), kAt.col(33), 20, "MODEL", 0x70)
        .string(kAt.row(kListRow), kAt.col(56), 20, "LOCATION", 0x70)
        .endRepeat();
}

bool typed(KeyCode k) { return k >= 32 && k <= 254; }

// A row: name, model, location (shown), and the cost in cents as the
// file holds it, which the running total adds exactly, whatever the
// picture can show.
enum Value { kName, kModel, kLocation, kCost };

class ViewAll : public PageBrowse {
public:
    ViewAll()
        : PageBrowse({.file = ITEMFILE,
                      .key = HIF.NAMEORDER,
                      .pageSize = 10,
                      .columns = {"NAME", "MODEL", "LOCATION"},
                      .form = proc::ITEMFORM,
                      .sideCalls = {{.key = key::F5, .procedure = proc::RPTALLMENU},
                                    {.key = key::F1, .procedure = proc::NEWTABLEHELP}},
                      .start = Start::InField1}) {}

    void run() { PageBrowse::run(viewAllScreen(rowIndexVar())); }

protected:
    PageRow rowFromRecord() override {
        return {{std::string(HIF.ITEMNAME.view()), std::string(HIF.ITEMMODEL.view()),
                 std::string(HIF.ITEMLOCATION.view()), rowCost(HIF.ITEMCOST)},
                ITEMFILE.POINTER()};
    }
    void recordFromRow(const PageRow& row) override {
        HIF.ITEMNAME = row.values[kName];
        HIF.ITEMLOCATION = row.values[kLocation];
    }

    bool wanted() override { return HIF.PURCHASEDATE >= HTF.STARTDATE && HIF.PURCHASEDATE <= HTF.ENDDATE; }

    // The range comes first; the first hidden field builds the page.
    void start() override {
        call(proc::ASKDATES);
        total_ = Money();
        rowIndex_ = 1;
        hasRecords_ = true;
    }

    // The cost of every item in the range, once per entry, from the file's
    // total by purchase date: every cost counts, whether or not the
    // picture could show it.
    void totalsPass() override {
        Display& d = rt().display;
        const int background = (d.at(kListRow, kListCol).attr >> 4) & 7;
        d.setColor(background, background);
        total_ =
            ITEMFILE.SUM({.of = &HIF.ITEMCOST, .over = &HIF.PURCHASEDATE, .from = HTF.STARTDATE, .to = HTF.ENDDATE});
        d.clearColor();
    }

    void beforeAccept() override {
        pending_ = 0;  // it lived for the refresh after its form only
        screen()["TOTAL"] = total_;
        screen()["STARTDATE"] = HTF.STARTDATE;
        screen()["ENDDATE"] = HTF.ENDDATE;
    }

    void secondField(KeyCode k) override {
        if (k == key::Esc) {
            setLocator("", 0);
            rt().display.hideCursor();
        } else {
            length_ = 0;
            rt().display.setCursor(kLocatorRow, kLocatorCol);
        }
        PageBrowse::secondField(k);
    }

    bool onKey(KeyCode k) override {
        const bool typing = typed(k) || k == key::Backspace;
        if (typed(k)) {
            if (length_ < kLocatorWidth) setLocator(locator_.substr(0, std::size_t(length_)) + char(k), length_ + 1);
        } else if (k == key::Backspace) {
            if (length_ > 0) setLocator(locator_.substr(0, std::size_t(length_ - 1)), length_ - 1);
        } else {
            setLocator("", 0);
        }
        rt().display.setCursor(kLocatorRow, kLocatorCol + length_);
        HIF.ITEMNAME = CLIP(locator_);
        // The pause lets a typed name arrive in one piece, to be searched
        // once. Any other key has blanked the locator, so there is nothing
        // to search: it is acted on at once.
        if (!typing) return PageBrowse::onKey(k);
        const KeyCode next = rt().waitKey(kTypingPause);
        if (typed(next) || next == key::Backspace) return true;  // still typing: that key goes on
        if (length_ > 0) find();
        return PageBrowse::onKey(k);
    }

    void prepareForm(int action) override {
        pending_ = action;
        if (action == 1)
            HIF.RIN = nextNumber();
        else
            savedCost_ = HIF.ITEMCOST;
    }

    void formDone(int action, bool done) override {
        if (!done) {
            pending_ = 0;
            return;
        }
        if (action != 1) total_ -= savedCost_;
        if (action == 3) pending_ = 0;
    }

    void landed(const PageRow& row) override {
        if (pending_ == 0) return;
        total_ += rowCost(row.values[kCost]);
        pending_ = 0;
    }

private:
    // One above the highest record number, or 1 for the first item. The
    // record is cleared, numbered.
    static std::int32_t nextNumber() {
        ITEMFILE.CLEAR(1);
        ITEMFILE.SET(HIF.AUTONUMBER, HIF.AUTONUMBER);
        ITEMFILE.PREVIOUS();
        const std::int32_t number = ERRORCODE() != 0 ? 1 : HIF.RIN + 1;
        ITEMFILE.CLEAR();
        return number;
    }

    void setLocator(std::string_view text, int length) {
        locator_ = std::string(text);
        locator_.resize(kLocatorWidth, ' ');
        length_ = length;
        screen()["LOCATOR"] = locator_;
    }

    // The page from the first item not below the typed name (with the
    // location the buffer holds), or ending with the last item.
    void find() {
        HIF.ITEMNAME = CLIP(locator_);
        ITEMFILE.SET(HIF.NAMEORDER, HIF.NAMEORDER);
        ITEMFILE.NEXT();
        if (ERRORCODE() != 0) {
            positionAtEnd();
            ITEMFILE.PREVIOUS();
        }
        positionPointer_ = ITEMFILE.POINTER();
        pageFromPosition();
    }

    Money total_;
    Money savedCost_;
    int pending_ = 0;
    std::string locator_ = std::string(kLocatorWidth, ' ');
    int length_ = 0;
};

}  // namespace

void registerViewAll() {
    registerProcedure(proc::VIEWALL, [] { ViewAll().run(); });
}

}  // namespace dk
