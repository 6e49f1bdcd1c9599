// SPDX-License-Identifier: MIT
// The item printouts: PRINTFORM, the record sheet of the item whose
// number is in the item record buffer (as stored in the file), and
// WORKSHEET, a sheet of two blank forms for writing items down by hand.
// Neither breaks or fills pages: the paper moves only by what they print.
#include "reports/printouts.h"

#include <cstdint>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "frame/globals.h"

namespace dk {

namespace {

// Builds the layouts of two forms, each once, and drives a report over them. A run loads the item
// if the form wants one, prints the details by name and then puts the item file back where it
// stood. The layouts draw on the shared item record HIF and on named variables that the run fills
// in, so the buffer must hold the right item at the moment of each PRINT. The caller has to leave
// the item's number in HIF.RIN before it starts an item printout.
constexpr std::string_view kItem = "ITEM", kNotes = "NOTES", kFiller = "FILLER";
// These names are used twice, by the layout's variables and by the run that assigns them, so both
// sides must go through the same constant.
constexpr std::string_view kDate = "DATE", kNotesLine2 = "NOTESLINE2";

// Built on the first call and kept, so later calls return the same object. The ITEM detail has
// room for 60 characters of the notes; the NOTES detail is for the next 60, which the run copies
// into NOTESLINE2.
const ReportDef& recordSheet() {
    static const ReportDef def =
        ReportDef(0, Structure::carriageReturn(), Structure::blankLines(3))
            .detail(kItem, Structure({
                               "                       DOMUSTAK PROPERTY INVENTORY RECORD",
                               {"                                    ########", {variable(kDate, "@D1")}},
                               "",
                               {"    Item Name: #########################        Color: ####################",
                                {field(HIF.ITEMNAME), field(HIF.ITEMCOLOR)}},
                               "",
                               {"    Model: ####################         Serial Number: ####################",
                                {field(HIF.ITEMMODEL), field(HIF.ITEMSERIALNO)}},
                               "",
                               {"    Category: #########################      Location: ####################",
                                {field(HIF.ITEMCATEGORY), field(HIF.ITEMLOCATION)}},
                               "",
                               {"    Purchase Date: ########                        Item Cost:  $ ##########",
                                {field(HIF.PURCHASEDATE, "@D1"), field(HIF.ITEMCOST, "@N10.2")}},
                               "",
                               {"    Notes:  ############################################################",
                                {field(HIF.NOTES, 60)}},
                           }))
            .detail(kNotes, Structure({{"            ############################################################",
                                        {variable(kNotesLine2)}}}))
            .detail(kFiller, Structure::carriageReturn());
    return def;
}

// One worksheet form (29 lines, the last blank); the first of a sheet
// starts with the pitch code.
std::vector<Line> worksheetForm(bool first) {
    constexpr std::string_view kHead =
        "    DOMUSTAK INVENTORY WORKSHEET                Date____________________________";
    std::vector<Line> form{first ? Line{esc::PICA, kHead} : Line{kHead, {}}};
    for (const Line& l : {
             Line(""),
             Line(""),
             Line("Item NAME_______________________________________________________________________"),
             Line(""),
             Line(""),
             Line("Item COLOR______________________________________________________________________"),
             Line(""),
             Line("MODEL Name                                     SERIAL"),
             Line(" or Number__________________________________   Number___________________________"),
             Line(""),
             Line(""),
             Line("LOCATION/ROOM___________________________________________________________________"),
             Line(""),
             Line(""),
             Line("CATEGORY________________________________________________________________________"),
             Line(""),
             Line(""),
             Line("OWNER___________________________________________________________________________"),
             Line(""),
             Line(""),
             Line("Purchase DATE_________________________ Individual COST $________________________"),
             Line(""),
             Line(""),
             Line("NOTES___________________________________________________________________________"),
             Line(""),
             Line(""),
             Line("     ___________________________________________________________________________"),
             Line(""),
         })
        form.push_back(l);
    return form;
}

const ReportDef& worksheet() {
    // A lambda called on the spot lets the static be filled by a loop and still be built only
    // once. The sheet comes to 29 + 2 + 29 = 60 lines.
    static const ReportDef def = [] {
        std::vector<Line> sheet = worksheetForm(true);
        sheet.push_back("================================================================================");
        sheet.push_back("");
        for (const Line& l : worksheetForm(false)) sheet.push_back(l);
        // The form itself goes in through the constructor, not as a detail. FILLER is the only
        // detail defined, because a run without an item prints nothing else.
        return ReportDef(0, Structure(sheet), Structure::blankLines(5)).detail(kFiller, Structure::carriageReturn());
    }();
    return def;
}

// One run of one printout, used once. It keeps a reference to the Printout, which must outlive it.
class PrintoutRun {
public:
    explicit PrintoutRun(const Printout& p) : p_(p), rpt_(p.layout(), PAGENUMBER, LINENUMBER) {}

    // Order matters here: the file position and the item number are saved before the buffer is
    // cleared, and the item is read before the report opens. The position is restored at the end,
    // also when printing stopped early.
    void run() {
        // Zero stands for nothing to restore, which is the case for a form without an item.
        const long current = p_.item ? ITEMFILE.POINTER() : 0;
        if (p_.item) {
            rin_ = HIF.RIN;
            CLEAR(ITEMFILE);
            // Clearing the file's record wipes the number too, so it is put back to serve as the
            // key for SET below.
            HIF.RIN = rin_;
        }
        rpt_.send("\r");
        bool have = false;
        if (p_.item) {
            // SET only positions by the number and reads nothing; the NEXT in readNext fetches the
            // record. If the number is not in the file, that can be the item after it.
            ITEMFILE.SET(HIF.AUTONUMBER, HIF.AUTONUMBER);
            have = readNext();
        }
        rpt_.OPEN();
        print(have);
        if (current != 0) ITEMFILE.GET(current);
    }

private:
    // The item of the remembered number. When the next entry is another
    // item, the buffer is cleared again: it never shows another item's
    // details under this number.
    bool readNext() {
        ITEMFILE.NEXT();
        if (ERRORCODE() != 0) return false;
        // For example, with item 7 asked for and gone, NEXT may deliver item 9; the buffer is then
        // left empty except for the number 7, and the caller is told there is no item.
        if (HIF.RIN != rin_) {
            CLEAR(ITEMFILE);
            HIF.RIN = rin_;
            return false;
        }
        rpt_[kDate] = TODAY();
        return true;
    }

    // Without an item this prints a single FILLER and closes. Whenever poll returns true the run
    // ends at once, without reaching CLOSE.
    void print(bool have) {
        if (have) {
            rpt_.PRINT(kItem);
            if (rpt_.poll()) return;
            // Characters 61 to 120 of the notes, the part that follows the 60 on the item detail.
            const std::string second = SUB(HIF.NOTES.view(), 61, 60);
            // An empty or all-blank remainder prints no second line, so a note of 45 characters
            // takes just the one on the item detail.
            if (second.find_first_not_of(' ') != std::string::npos) {
                rpt_[kNotesLine2] = second;
                rpt_.PRINT(kNotes);
                if (rpt_.poll()) return;
            }
            rpt_.PRINT(kFiller);
            // The result is not needed. Reading on to an entry with another number makes readNext
            // clear the buffer, so the item's details are gone before the last FILLER.
            readNext();
        }
        rpt_.PRINT(kFiller);
        if (rpt_.poll()) return;
        rpt_.CLOSE();
    }

    const Printout& p_;
    Report rpt_;
    // The number asked for, compared with each record read; it stays 0 when the form takes no
    // item.
    std::int32_t rin_ = 0;
};

}  // namespace

const std::vector<Printout>& printouts() {
    // Built once and never changed, so references to its entries, such as those held by the
    // registered procedures, stay good.
    static const std::vector<Printout> all{
        {.procedure = proc::PRINTFORM, .layout = &recordSheet, .item = true},
        {.procedure = proc::WORKSHEET, .layout = &worksheet, .item = false},
    };
    return all;
}

void printOut(const Printout& p) { PrintoutRun(p).run(); }

}  // namespace dk
