// SPDX-License-Identifier: MIT
// The lookup tables LOCATIONS, CATEGORIES and OWNERS: a 12-row list of a
// lookup file in key order, kept through its record form, or picked from
// when a form calls it in select mode (action code 4). The three tables
// are one procedure; the table says what differs.
#include <array>
#include <string_view>

#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "help/forms.h"
#include "lookups/browse.h"
#include "lookups/forms.h"
#include "lookups/procedures.h"
#include "ui/screen.h"

namespace dk {

namespace {

// Shows a lookup file as a paged list and either maintains it or hands one record back to a
// calling form. registerLookupProcedures() registers one callback per LookupTable entry; each call
// builds a fresh LookupBrowse, which draws the screen from that entry and leaves paging and most
// keys to PageBrowse. The action code decides the mode: with kSelect the list opens at the record
// in the buffer, and Enter loads the highlighted record and leaves. The entries refer to the
// shared file, key and field objects, so a picked record reaches the caller through the file's
// buffer.
struct LookupTable {
    ProcedureName procedure;
    KeyedFile& file;
    const Key& key;
    Var name;
    ProcedureName form;
    std::string_view title;
    int titleCol;
    std::string_view heading;
    int headingCol;
    int listCol;
    // The bar starts one column left of listCol in all three entries, so the highlight shows a
    // blank before the name. LOCATIONS has its list at 12 and its bar at 11, covering columns 11
    // to 32.
    int barCol, barWidth;
    std::string_view corner;  // the right end of row 19
};

// Returns a reference to a static array because the registered callbacks and LookupBrowse::t_ keep
// references to its entries; a copy returned by value would leave them dangling.
const std::array<LookupTable, 3>& tables() {
    static const std::array<LookupTable, 3> all{{
        {.procedure = proc::LOCATIONS,
         .file = LOCATION,
         .key = HLF.LOCATOR,
         .name = HLF.LOCATION,
         .form = proc::LOCATIONFORM,
         .title = "ITEM LOCATION TABLE",
         .titleCol = 13,
         .heading = "Location",
         .headingCol = 12,
         .listCol = 12,
         .barCol = 11,
         .barWidth = 22,
         .corner = "╡"},
        {.procedure = proc::CATEGORIES,
         .file = ITEMCATS,
         .key = HIC.CATEGORIZE,
         .name = HIC.CATEGORY,
         .form = proc::CATFORM,
         .title = "ITEM CATEGORY TABLE",
         .titleCol = 13,
         .heading = "Category",
         .headingCol = 9,
         .listCol = 9,
         .barCol = 8,
         .barWidth = 27,
         .corner = "┤"},
        {.procedure = proc::OWNERS,
         .file = OWNERS,
         .key = HOF.OWNERIDENT,
         .name = HOF.OWNERNAME,
         .form = proc::OWNERFORM,
         .title = "ITEM OWNER TABLE",
         .titleCol = 14,
         .heading = "Owner Name",
         .headingCol = 8,
         .listCol = 8,
         .barCol = 7,
         .barWidth = 27,
         .corner = "╡"},
    }};
    return all;
}

constexpr int kSelect = 4;

// f frame, b the title and heading bars, l the list, s shadow, r the
// dimmed display around.
const Legend kInks = {
    {'f', 0x0E}, {'b', 0x4F}, {'l', 0x70}, {'s', 0x08, Paint::Recolor}, {'r', 0x79, Paint::Recolor},
};

// The 12 list rows fill rows 7 to 18, which is why the lower arrows stand on 18 and the bottom
// frame starts at 19. The count appears in both repeats and again as pageSize in LookupBrowse, so
// the three have to change together. The '#' in row 19 falls on column 39, where t.corner is
// written.
ScreenDef tableScreen(const LookupTable& t, Var rowIndex) {
    return dimmedScreen(0x70)
        .picture(3, 4,
                 {"┌F-1 = HELP══════════════ESC = EXIT┐", "│                                  │▒",
                  "╞══════════════════════════════════╡▒", "│                                  │▒"},
                 {"ffffffffffffffffffffffffffffffffffff", "fbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbfs",
                  "ffffffffffffffffffffffffffffffffffffs", "fbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbfs"},
                 kInks)
        .repeat(12, 1, 1, 0, rowIndex)
        .picture(7, 4, {"│                                  │▒"}, {"fllllllllllllllllllllllllllllllllllfs"}, kInks)
        .endRepeat()
        .text(7, 5, "↑")
        .text(7, 38, "↑")
        .text(18, 5, "↓")
        .text(18, 38, "↓")
        .picture(19, 4,
                 {"╞══════════════════════════════════#▒", "│  INS = ADD         DEL = DELETE  │▒",
                  "╘══════════════════════════════════╛▒", "  ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
                 {"ffffffffffffffffffffffffffffffffffffs", "ffffffffffffffffffffffffffffffffffffs",
                  "ffffffffffffffffffffffffffffffffffffs", "rrsssssssssssssssssssssssssssssssssss"},
                 kInks, "#")
        .text(4, t.titleCol, t.title)
        .text(6, t.headingCol, t.heading)
        .text(19, 39, t.corner)
        .placeholder(20, 31)
        .placeholder(20, 31)
        .repeat(12, 1, 1, 0, rowIndex)
        .pointBar(7, t.barCol, 1, t.barWidth, 0x70)
        .escape(CURRENT - 1)
        .string(7, t.listCol, t.name.width(), "NAME", 0x70)
        .endRepeat();
}

class LookupBrowse : public PageBrowse {
public:
    // The base is built before t_, so its settings have to come from the parameter t and not from
    // the member.
    explicit LookupBrowse(const LookupTable& t)
        : PageBrowse({.file = t.file,
                      .key = t.key,
                      .pageSize = 12,
                      .columns = {"NAME"},
                      .form = t.form,
                      .sideCalls = {{.key = key::F1, .procedure = proc::LOOKUPHELP}}}),
          t_(t) {}

    // The qualified name is needed, because this run() hides the one in PageBrowse that takes a
    // screen.
    void run() { PageBrowse::run(tableScreen(t_, rowIndexVar())); }

protected:
    PageRow rowFromRecord() override { return {{t_.name.text()}, file().POINTER()}; }
    // Reverses rowFromRecord() for the name only; the file position in the row is not used here.
    // The row must hold at least one value, as those made by rowFromRecord() do.
    void recordFromRow(const PageRow& row) override { t_.name.setText(row.values.front()); }

    void start() override {
        if (savedActionCode() == kSelect) {
            pageAtBufferRecord();
        } else {
            rowIndex_ = 1;
            firstPage();
        }
    }

    bool onKey(KeyCode k) override {
        // The tests run left to right, so loadHighlighted() is tried only for Enter in select
        // mode. If it returns false, the key goes on to PageBrowse like any other.
        if (k == key::Enter && savedActionCode() == kSelect && loadHighlighted()) {
            ACTIONCODE = 0;  // picked: the record stays in the buffer
            leave();
            return true;
        }
        return PageBrowse::onKey(k);
    }

private:
    const LookupTable& t_;
};

}  // namespace

void registerLookupProcedures() {
    // Capturing t by reference holds after the loop ends, since it names an entry of the static
    // array and not a loop copy.
    for (const LookupTable& t : tables()) registerProcedure(t.procedure, [&t] { LookupBrowse(t).run(); }, {t.form});
    registerLookupForms();
}

}  // namespace dk
