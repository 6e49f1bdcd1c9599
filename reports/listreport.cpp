// SPDX-License-Identifier: MIT
// The list report procedure: the shape every list report follows.
//
//  1. Remember the current item record and the selection value the
//     caller left in the item record buffer.
//  2. Clear the buffer to its lowest values and put the selection back.
//  3. Send the printer set-up, set the key order at the selection, read
//     the first item, stamp the report date and open the report.
//  4. Print each item (and the group headings and group totals), polling
//     the keyboard after every block; Ctrl+Esc closes the report at once.
//  5. Print the totals and close.
//  6. Read the remembered record again.
#include "reports/listreport.h"

#include <string>
#include <vector>

#include "base/values.h"
#include "frame/globals.h"

namespace dk {

namespace {

constexpr std::string_view kSetUp = "\r";

// The selection value and the groups compare as the keys do: letters
// without regard to case. The further tests compare byte for byte, as the
// filtered browses do, so that a report lists exactly what its browse
// shows.
bool same(const Var& field, std::string_view value) { return foldCase(field.text()) == foldCase(value); }
bool exactly(const Var& field, std::string_view value) { return field.text() == value; }

class ListRun {
public:
    explicit ListRun(const ListReport& list) : list_(list), rpt_(list.layout, PAGENUMBER, LINENUMBER) {}

    void run() {
        const long current = ITEMFILE.POINTER();
        const bool selection = list_.first.bound();
        if (selection) value_ = list_.first.text();
        for (const SameAs& t : list_.also) chosen_.push_back(t.selected.text());
        if (list_.lookup.file) named_ = list_.lookup.selection.text();
        CLEAR(ITEMFILE, -1);
        if (selection) list_.first.setText(value_);
        rpt_[list::COUNT] = 0;
        rpt_[list::TOTAL] = 0;
        rpt_.send(kSetUp);
        if (selection)
            ITEMFILE.SET(list_.key, list_.key);
        else
            ITEMFILE.SET(list_.key);
        bool have = readNext();
        stamp();
        rpt_.OPEN();
        printItems(have);
        if (current != 0) ITEMFILE.GET(current);
    }

private:
    // The next item of the list, or false at its end.
    bool readNext() {
        for (;;) {
            ITEMFILE.NEXT();
            if (ERRORCODE() != 0) return false;
            if (list_.first.bound() && !same(list_.first, value_)) {
                list_.first.setText(value_);
                return false;
            }
            if (list_.inDateRange && !INRANGE(HIF.PURCHASEDATE, HTF.STARTDATE, HTF.ENDDATE)) continue;
            bool all = true;
            for (std::size_t i = 0; i < list_.also.size() && all; ++i) all = exactly(list_.also[i].item, chosen_[i]);
            if (all) return true;
        }
    }

    // The report date, and the selection's name as the lookup list has it.
    void stamp() {
        rpt_[list::DATE] = TODAY();
        const NameLookup& l = list_.lookup;
        if (!l.file) return;
        l.name.setText(named_);
        l.file->GET(*l.key);
        if (ERRORCODE() != 0) CLEAR(*l.file);
        rpt_[list::SELECTION] = l.name.text();
    }

    // A group heading for the item at hand; false when the report ended.
    bool startGroup() {
        rpt_[list::GROUPCOUNT] = 0;
        rpt_[list::GROUPVALUE] = 0;
        rpt_.PRINT(list::GROUP);
        group_ = list_.group.text();
        return !rpt_.poll();
    }

    void printItems(bool have) {
        const bool grouped = list_.group.bound();
        if (grouped && have && !startGroup()) return;
        const bool anyGroup = grouped && have;
        while (have) {
            rpt_.PRINT(list::ITEM);
            if (rpt_.poll()) return;
            rpt_[list::COUNT] += 1;
            rpt_[list::TOTAL] += HIF.ITEMCOST;
            if (grouped) {
                rpt_[list::GROUPCOUNT] += 1;
                rpt_[list::GROUPVALUE] += HIF.ITEMCOST;
            }
            have = readNext();
            stamp();
            if (grouped && have && !same(list_.group, group_)) {
                rpt_.PRINT(list::GROUPTOTALS);
                if (rpt_.poll() || !startGroup()) return;
            }
        }
        if (anyGroup) {
            rpt_.PRINT(list::GROUPTOTALS);
            if (rpt_.poll()) return;
        }
        rpt_.PRINT(list::TOTALS);
        if (rpt_.poll()) return;
        rpt_.CLOSE();
    }

    const ListReport& list_;
    Report rpt_;
    std::string value_;                // the selection
    std::vector<std::string> chosen_;  // the further selections, as the caller left them
    std::string named_;                // the selection the header names
    std::string group_;                // the group at hand
};

}  // namespace

void printList(const ListReport& report) { ListRun(report).run(); }

}  // namespace dk
