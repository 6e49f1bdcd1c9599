// SPDX-License-Identifier: MIT
// The filtered item browses: the items of one category, location or
// owner (or of a combination of them) bought within a date range, in the
// order of the key that starts with the chosen value, with the total value
// of everything listed. Each asks its selection dialog first; from the
// list the user views, changes and deletes an item through ITEMVIEW and
// prints the list through the browse's report. Nothing can be added here.
//
// The seven browses are one procedure on the page-table browse; the table
// says what each selects, shows and prints. The list covers one value of
// the key's first field (the range value): the read steps end at the first
// record of another value, and skip those outside the date range or
// failing the member's further selection.
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include "items/filtered_procedures.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "items/rowcost.h"
#include "items/window.h"
#include "lookups/browse.h"
#include "ui/screen.h"

namespace dk {

namespace {

// ---- The screens ---------------------------------------------------------------------
// A window of 23 x 78 at display row 2, column 2: the frame at rows 2-23,
// columns 2-78, the shadow at column 79 and row 24. Each browse puts its
// own header rows (from row 4 down to the column headings) between the
// common top and the list; the list runs down to row 18.

// w the window, y yellow on red, k yellow on black, l the list and the
// values shown, s shadow, z the black corners of the shadow. '#' marks a
// field, which the picture does not write.
const Legend kInks = {{'w', 0x4F}, {'y', 0x4E}, {'k', 0x0E}, {'l', 0x70}, {'s', 0x08}, {'z', 0x00}};
constexpr std::string_view kHoles = "#";

const Rows kTopRows = {
    "╒═══════════════════════════════════════════════════════════════════════════╕",
    "│ F-1 = HELP                                                     ESC = EXIT │",
};
const Rows kTopInks = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwz",
    "wyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyws",
};

const Rows kListRow = {"│                                                                           │"};
const Rows kListInks = {"wlllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllls"};

const Rows kFootRows = {
    "╞═══════════════════════════════════════════════════════════════════════════╡",
    "│                 HIGHLIGHT and press ENTER to VIEW/EDIT record             │",
    "│                  HIGHLIGHT and press DELETE to DELETE record              │",
    "│ F-5 = PRINT list                                               ########## │",
    "╘═══════════════════════════════════════════════════════════════════════════╛",
    "",
};
const Rows kFootInks = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
    "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
    "wyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyws",
    "wkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkllllllllllkws",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws",
    "zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss",
};

constexpr int kTop = 2, kLeft = 2, kLastListRow = 18, kFootRow = 19, kTotalRow = 22, kTotalCol = 67;
constexpr int kHiddenCol = 77;

// ---- The family ------------------------------------------------------------------------

// A value in the header: a lookup buffer as the dialog (or ITEMVIEW) left
// it, or, with no buffer, the browse's own range value.
struct Shown {
    int row, col;
    Var lookup;
};

// A list column: the item field it shows and where.
struct Column {
    Var field;
    int col;
};

// A further selection: the item's field must hold, byte for byte, what
// the dialog's pick list left in a lookup record buffer.
struct Chosen {
    template <std::size_t N>
    Chosen(Str<N>& item, Str<N>& lookup) : field(&item), item(item), lookup(lookup) {}
    const void* field;  // the item's field, as the file's total names it
    Var item, lookup;
};

struct Member {
    ProcedureName procedure, dialog, report;
    const Key& key;
    Var range;                   // the key's first field
    std::vector<Chosen> chosen;  // the further selection, if any
    Rows head, headInks;         // display rows 4 to the column headings
    std::vector<Shown> shown;
    int startCol, endCol;       // the date range on row 4
    Column name, model, third;  // third.field unbound: no third column
    std::string_view label;
    int labelCol;
    int barCol, barWidth;
    int arrowLeft, arrowRight;
    bool looksUpHeader;  // the header's category is read again on every pass
};

const std::string_view kCategoryRow = "│  #########################  items purchased between ######## and ######## │";
const std::string_view kFrameLine = "╞═══════════════════════════════════════════════════════════════════════════╡";
const std::string_view kPlainInks = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwws";
const std::string_view kCategoryInks = "wwwlllllllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwwwllllllllwws";
const std::string_view kOwnedByRow = "│                     owned by  #########################                   │";
const std::string_view kOwnedByInks = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwlllllllllllllllllllllllllwwwwwwwwwwwwwwwwwwwws";
const Rows kSingleInks = {kCategoryInks, kPlainInks, kPlainInks};

const std::array<Member, 7>& members() {
    static const std::array<Member, 7> all{{
        {.procedure = proc::ITEMCATS,
         .dialog = proc::ASKCATEGORY,
         .report = proc::RPTCATEGORY,
         .key = HIF.CATEGORYORDR,
         .range = HIF.ITEMCATEGORY,
         .head = {kCategoryRow, kFrameLine,
                  "│  Item NAME                    Model                 Location / Room       │"},
         .headInks = kSingleInks,
         .shown = {{.row = 4, .col = 5, .lookup = HIC.CATEGORY}},
         .startCol = 56,
         .endCol = 69,
         .name = {.field = HIF.ITEMNAME, .col = 5},
         .model = {.field = HIF.ITEMMODEL, .col = 34},
         .third = {.field = HIF.ITEMLOCATION, .col = 56},
         .label = "Total Value this CATEGORY = $",
         .labelCol = 38,
         .barCol = 4,
         .barWidth = 73,
         .arrowLeft = 3,
         .arrowRight = 77,
         .looksUpHeader = true},
        {.procedure = proc::ITEMLOCALE,
         .dialog = proc::ASKLOCATION,
         .report = proc::RPTLOCATION,
         .key = HIF.LOCATIONORDR,
         .range = HIF.ITEMLOCATION,
         .head = {"│      #################### items purchased between ######## & ########     │", kFrameLine,
                  "│ Item Name                 Model                 Owner                     │"},
         .headInks = {"wwwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwllllllllwwwwwws", kPlainInks,
                      kPlainInks},
         .shown = {{.row = 4, .col = 9, .lookup = HLF.LOCATION}},
         .startCol = 54,
         .endCol = 65,
         .name = {.field = HIF.ITEMNAME, .col = 4},
         .model = {.field = HIF.ITEMMODEL, .col = 30},
         .third = {.field = HIF.OWNERNAME, .col = 52},
         .label = "Total Item Value at this location = $",
         .labelCol = 30,
         .barCol = 4,
         .barWidth = 73,
         .arrowLeft = 3,
         .arrowRight = 77},
        {.procedure = proc::ITEMOWNER,
         .dialog = proc::ASKOWNER,
         .report = proc::RPTOWNER,
         .key = HIF.OWNERORDER,
         .range = HIF.OWNERNAME,
         .head = {kCategoryRow, kFrameLine,
                  "│  Item Name                   Model                  Location / Room       │"},
         .headInks = kSingleInks,
         .shown = {{.row = 4, .col = 5, .lookup = HOF.OWNERNAME}},
         .startCol = 56,
         .endCol = 69,
         .name = {.field = HIF.ITEMNAME, .col = 5},
         .model = {.field = HIF.ITEMMODEL, .col = 33},
         .third = {.field = HIF.ITEMLOCATION, .col = 56},
         .label = "Total Item Value for this owner = $",
         .labelCol = 32,
         .barCol = 4,
         .barWidth = 73,
         .arrowLeft = 3,
         .arrowRight = 77},
        {.procedure = proc::ITEMCATOWN,
         .dialog = proc::ASKCATOWNER,
         .report = proc::RPTCATOWNER,
         .key = HIF.CATEGORYORDR,
         .range = HIF.ITEMCATEGORY,
         .chosen = {{HIF.OWNERNAME, HOF.OWNERNAME}},
         .head = {kCategoryRow, kOwnedByRow, kFrameLine,
                  "│  Item NAME                    Model                 Location / Room       │"},
         .headInks = {kCategoryInks, kOwnedByInks, kPlainInks, kPlainInks},
         .shown = {{.row = 4, .col = 5, .lookup = HIC.CATEGORY}, {.row = 5, .col = 34, .lookup = HOF.OWNERNAME}},
         .startCol = 56,
         .endCol = 69,
         .name = {.field = HIF.ITEMNAME, .col = 5},
         .model = {.field = HIF.ITEMMODEL, .col = 34},
         .third = {.field = HIF.ITEMLOCATION, .col = 56},
         .label = "Total Value this list = $",
         .labelCol = 42,
         .barCol = 4,
         .barWidth = 73,
         .arrowLeft = 3,
         .arrowRight = 77},
        {.procedure = proc::ITEMCATLOC,
         .dialog = proc::ASKCATLOC,
         .report = proc::RPTCATLOCALE,
         .key = HIF.LOCATIONORDR,
         .range = HIF.ITEMLOCATION,
         .chosen = {{HIF.ITEMCATEGORY, HIC.CATEGORY}},
         .head = {kCategoryRow, "│                        in the  ####################                       │",
                  kFrameLine, "│  Item NAME                 Model                Owner                     │"},
         .headInks = {kCategoryInks, "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwws",
                      kPlainInks, kPlainInks},
         .shown = {{.row = 4, .col = 5, .lookup = HIC.CATEGORY}, {.row = 5, .col = 35}},
         .startCol = 56,
         .endCol = 69,
         .name = {.field = HIF.ITEMNAME, .col = 5},
         .model = {.field = HIF.ITEMMODEL, .col = 31},
         .third = {.field = HIF.OWNERNAME, .col = 52},
         .label = "Total Value this list = $",
         .labelCol = 42,
         .barCol = 5,
         .barWidth = 72,
         .arrowLeft = 3,
         .arrowRight = 77},
        {.procedure = proc::ITEMOWNLOC,
         .dialog = proc::ASKOWNERLOC,
         .report = proc::RPTOWNLOCALE,
         .key = HIF.LOCATIONORDR,
         .range = HIF.ITEMLOCATION,
         .chosen = {{HIF.OWNERNAME, HOF.OWNERNAME}},
         .head = {"│     #################### items purchased between ######## and ########    │", kOwnedByRow,
                  kFrameLine, "│  Item NAME                 Model                Category                  │"},
         .headInks = {"wwwwwwllllllllllllllllllllwwwwwwwwwwwwwwwwwwwwwwwwwllllllllwwwwwllllllllwwwwws", kOwnedByInks,
                      kPlainInks, kPlainInks},
         .shown = {{.row = 4, .col = 8, .lookup = HLF.LOCATION}, {.row = 5, .col = 34, .lookup = HOF.OWNERNAME}},
         .startCol = 53,
         .endCol = 66,
         .name = {.field = HIF.ITEMNAME, .col = 5},
         .model = {.field = HIF.ITEMMODEL, .col = 31},
         .third = {.field = HIF.ITEMCATEGORY, .col = 52},
         .label = "Total Value this list = $",
         .labelCol = 42,
         .barCol = 5,
         .barWidth = 72,
         .arrowLeft = 3,
         .arrowRight = 77},
        {.procedure = proc::ITEMCOMBINED,
         .dialog = proc::ASKCOMBINED,
         .report = proc::RPTCOMBINED,
         .key = HIF.CATEGORYORDR,
         .range = HIF.ITEMCATEGORY,
         .chosen = {{HIF.ITEMLOCATION, HLF.LOCATION}, {HIF.OWNERNAME, HOF.OWNERNAME}},
         .head = {kCategoryRow, "│  owned by  ######################### in the  ####################         │",
                  kFrameLine, "│             Item NAME                    Model                            │"},
         .headInks = {kCategoryInks, "wwwwwwwwwwwwwlllllllllllllllllllllllllwwwwwwwwwllllllllllllllllllllwwwwwwwwwws",
                      kPlainInks, kPlainInks},
         .shown = {{.row = 4, .col = 5, .lookup = HIC.CATEGORY},
                   {.row = 5, .col = 15, .lookup = HOF.OWNERNAME},
                   {.row = 5, .col = 49, .lookup = HLF.LOCATION}},
         .startCol = 56,
         .endCol = 69,
         .name = {.field = HIF.ITEMNAME, .col = 16},
         .model = {.field = HIF.ITEMMODEL, .col = 45},
         .third = {},  // no third column
         .label = "Total Value this list = $",
         .labelCol = 42,
         .barCol = 15,
         .barWidth = 51,
         .arrowLeft = 13,
         .arrowRight = 67},
    }};
    return all;
}

constexpr std::array<std::string_view, 3> kShownNames = {"SHOWN1", "SHOWN2", "SHOWN3"};

int listTop(const Member& m) { return 4 + int(m.head.size()); }
int pageSize(const Member& m) { return kLastListRow - listTop(m) + 1; }

// Fields: 1 and 2 the hidden placeholders on the total's row, 3 the list.
ScreenDef browseScreen(const Member& m, Var rowIndex) {
    const Origin at{kTop, kLeft};
    const int first = listTop(m);
    ScreenDef def = ScreenDef(23, 78, kTop, kLeft, 0x4F).window();
    def.picture(at.row(2), 1, kTopRows, kTopInks, kInks, kHoles)
        .picture(at.row(4), 1, m.head, m.headInks, kInks, kHoles)
        .repeat(pageSize(m), 1, 1, 0, rowIndex)
        .picture(at.row(first), 1, kListRow, kListInks, kInks, kHoles)
        .endRepeat()
        .picture(at.row(kFootRow), 1, kFootRows, kFootInks, kInks, kHoles)
        .text(at.row(first), at.col(m.arrowLeft), "↑")
        .text(at.row(first), at.col(m.arrowRight), "↑")
        .text(at.row(kLastListRow), at.col(m.arrowLeft), "↓")
        .text(at.row(kLastListRow), at.col(m.arrowRight), "↓")
        .text(at.row(kTotalRow), at.col(m.labelCol), m.label);
    for (std::size_t i = 0; i < m.shown.size(); ++i) {
        const Shown& s = m.shown[i];
        const int width = s.lookup.bound() ? s.lookup.width() : m.range.width();
        def.string(at.row(s.row), at.col(s.col), width, kShownNames[i]);
    }
    def.display(at.row(4), at.col(m.startCol), "@D1", "START")
        .display(at.row(4), at.col(m.endCol), "@D1", "END")
        .display(at.row(kTotalRow), at.col(kTotalCol), "@N10.2", "TOTAL")
        .placeholder(at.row(kTotalRow), at.col(kHiddenCol))
        .placeholder(at.row(kTotalRow), at.col(kHiddenCol))
        .repeat(pageSize(m), 1, 1, 0, rowIndex)
        .pointBar(at.row(first), at.col(m.barCol), 1, m.barWidth, 0x70)
        .escape(CURRENT - 1)
        .string(at.row(first), at.col(m.name.col), m.name.field.width(), "NAME")
        .string(at.row(first), at.col(m.model.col), m.model.field.width(), "MODEL");
    if (m.third.field.bound()) def.string(at.row(first), at.col(m.third.col), m.third.field.width(), "THIRD");
    def.endRepeat();
    return def;
}

// ---- The browse --------------------------------------------------------------------------

constexpr std::int16_t kEmptyList = 5;

// The values a page row keeps: the shown columns, then what finds the
// record again and what it costs (in cents, as the file holds it).
enum Value : std::size_t { kName, kModel, kThird, kCost, kRange, kLocation };

class FilteredBrowse : public PageBrowse {
public:
    explicit FilteredBrowse(const Member& m)
        : PageBrowse(
              {.file = ITEMFILE,
               .key = m.key,
               .pageSize = pageSize(m),
               .columns = columnsOf(m),
               .form = proc::ITEMVIEW,
               .sideCalls = {{.key = key::F5, .procedure = m.report}, {.key = key::F1, .procedure = proc::TABLEHELP}},
               .start = Start::InField1}),
          m_(m) {}

    void run() { PageBrowse::run(browseScreen(m_, rowIndexVar())); }

protected:
    PageRow rowFromRecord() override {
        return {{std::string(HIF.ITEMNAME.view()), std::string(HIF.ITEMMODEL.view()),
                 m_.third.field.bound() ? m_.third.field.text() : std::string(),
                 rowCost(HIF.ITEMCOST), m_.range.text(), std::string(HIF.ITEMLOCATION.view())},
                ITEMFILE.POINTER()};
    }
    void recordFromRow(const PageRow& row) override {
        m_.range.setText(row.values[kRange]);
        HIF.ITEMNAME = row.values[kName];
        HIF.ITEMLOCATION = row.values[kLocation];
    }

    bool wanted() override {
        if (!INRANGE(HIF.PURCHASEDATE, HTF.STARTDATE, HTF.ENDDATE)) return false;
        for (const Chosen& c : m_.chosen)
            if (c.item.text() != c.lookup.text()) return false;
        return true;
    }
    // Letters are compared without regard to case, as the key orders them.
    bool withinRange() override {
        if (foldCase(m_.range.text()) == foldCase(range_)) return true;
        m_.range.setText(range_);
        return false;
    }
    void positionAtStart() override {
        ITEMFILE.CLEAR(-1);
        m_.range.setText(range_);
        ITEMFILE.SET(key(), key(), 0);
    }
    void positionAtEnd() override {
        ITEMFILE.CLEAR(1);
        m_.range.setText(range_);
        ITEMFILE.SET(key(), key(), std::numeric_limits<long>::max());
    }

    void start() override {
        call(m_.dialog);
        range_ = m_.range.text();
    }

    // The cost of every item listed, from the file's total of the key's
    // first field: the range value and the further selection are put in
    // the record buffer for it.
    void totalsPass() override {
        Display& d = rt().display;
        const int hidden = d.colorAt(screen().ROW(kBar), screen().COL(kBar));
        d.setColor(hidden, hidden);
        ITEMFILE.CLEAR(-1);
        m_.range.setText(range_);
        std::vector<const void*> same;
        for (const Chosen& c : m_.chosen) {
            c.item.setText(c.lookup.text());
            same.push_back(c.field);
        }
        total_ = ITEMFILE.SUM({.of = &HIF.ITEMCOST,
                               .over = &HIF.PURCHASEDATE,
                               .from = HTF.STARTDATE,
                               .to = HTF.ENDDATE,
                               .group = &m_.key,
                               .same = same});
        d.clearColor();
    }

    void beforeAccept() override {
        pending_ = 0;  // it served the refresh after the form, if any
        m_.range.setText(range_);
        show("TOTAL", shownTotal_, total_);
        if (m_.looksUpHeader) {
            HIC.CATEGORY = range_;
            ITEMCATS.GET(HIC.CATEGORIZE);
            if (ERRORCODE() != 0) ITEMCATS.CLEAR();
        }
        for (std::size_t i = 0; i < m_.shown.size(); ++i) {
            const Shown& s = m_.shown[i];
            show(kShownNames[i], shownHeader_[i], s.lookup.bound() ? s.lookup.text() : range_);
        }
        show("START", shownStart_, HTF.STARTDATE);
        show("END", shownEnd_, HTF.ENDDATE);
    }

    // Nothing to list: the notice, then back to the menu with its answer.
    void onEmpty() override {
        ITEMFILE.CLEAR();
        ACTIONCODE = kEmptyList;
        call(proc::NORECORD);
        leave();
    }

    // Enter and F10 change, Del deletes through ITEMVIEW; nothing is
    // added from these lists.
    bool onKey(KeyCode k) override { return k == key::Ins || PageBrowse::onKey(k); }

    // The running total follows the item through the form: a change puts
    // the new cost in place of the old one when the item lands on the page
    // again (still selected and in range), a deletion takes its cost out.
    void prepareForm(int action) override {
        pending_ = action;
        savedCost_ = HIF.ITEMCOST;
    }
    void formDone(int /*action*/, bool done) override {
        if (done)
            total_ -= savedCost_;
        else
            pending_ = 0;
    }
    void landed(const PageRow& row) override {
        if (pending_ == 0) return;
        total_ += rowCost(row.values[kCost]);
        pending_ = 0;
    }

private:
    // Shows a value of the header or the total when it is not what the
    // screen shows already: TABLEHELP leaves its text on the display, and
    // only the list rows are drawn over it again.
    template <typename T>
    void show(std::string_view name, std::optional<T>& shown, const T& value) {
        if (shown && *shown == value) return;
        screen()[name] = value;
        shown = value;
    }

    static std::vector<std::string_view> columnsOf(const Member& m) {
        if (m.third.field.bound()) return {"NAME", "MODEL", "THIRD"};
        return {"NAME", "MODEL"};
    }

    const Member& m_;
    std::string range_;
    Money total_;
    Money savedCost_;
    int pending_ = 0;
    std::optional<Money> shownTotal_;
    std::array<std::optional<std::string>, kShownNames.size()> shownHeader_;
    std::optional<Day> shownStart_, shownEnd_;
};

}  // namespace

void registerFilteredBrowses() {
    for (const Member& m : members())
        registerProcedure(m.procedure, [&m] { FilteredBrowse(m).run(); }, {m.dialog, m.report});
}

}  // namespace dk
