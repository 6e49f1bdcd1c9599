// SPDX-License-Identifier: MIT
// What the terminal is sent when VIEWALL's list moves by one row: every
// frame the program shows, from the Down at the page's end until it waits
// for the next key, painted by the terminal backend's painter, read back by
// a small terminal of 100 x 30 (wider and taller than the display), which
// must show the new screen, leave everything outside the 80 x 25 area in
// the terminal's default colours, and have been sent few bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/browse_session.h"
#include "term/miniterm.h"
#include "term/terminal.h"

namespace dk::testing_support {
namespace {

class ViewAllBytes : public BrowseSession {
protected:
    void SetUp() override {
        BrowseSession::SetUp();
        registerProcedure(proc::ASKDATES, [] {
            HTF.STARTDATE = dayNumber(1, 1, 1990).value();
            HTF.ENDDATE = dayNumber(12, 31, 1999).value();
            rt().lastKey = key::Enter;
        });
        // Every frame shown, with the number of keys taken before it. Each
        // key comes only once the program waits with nothing to read, as
        // from a person: the name locator's pause after a key then shows
        // its frame too, as on a terminal.
        hb.onRead = [this](int read) {
            frames.push_back({read, hb.screen(), hb.cursorRow(), hb.cursorCol()});
            if (hb.keysLeft() == 0 && next < script.size()) hb.key(script[next++]);
        };
        for (int n = 1; n <= 40; ++n) {
            ITEMFILE.CLEAR();
            const std::string number = std::to_string(100 + n).substr(1);
            HIF.ITEMNAME = "ITEM " + number + " OF THE FIXTURE";
            HIF.ITEMMODEL = "MODEL " + number;
            HIF.ITEMLOCATION = n % 2 ? "LIVING ROOM" : "GARAGE";
            HIF.PURCHASEDATE = dayNumber(6, 1, 1995).value();
            HIF.ITEMCOST = Money(1234 * n);
            HIF.RIN = n;
            ITEMFILE.ADD();
            ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        }
    }

    struct Frame {
        int keysRead;
        Cells cells;
        int cursorRow, cursorCol;
    };
    std::vector<Frame> frames;
    std::vector<KeyCode> script;
    std::size_t next = 0;
};

// End puts the bar on the page's last row; the Down after it scrolls the
// list by one row. The frame that moves the list is painted with a scroll
// region and the few cells the scroll does not bring: the row that comes
// into view, the bar, the arrows at the list's ends. A navigation key
// does not wait for the name locator, so the move is the only frame.
TEST_F(ViewAllBytes, OneDownAtThePageEndScrollsTheListInFewBytes) {
    script = {key::End, key::Down, key::Esc};
    run(proc::VIEWALL);

    MiniTerm term(30, 100);
    term.feed("\x1b[?1049h");
    TerminalPainter painter;
    std::vector<std::size_t> writes;  // the bytes of each frame from the Down
    int scrollsBefore = 0;
    const Frame* shown = nullptr;
    for (const Frame& f : frames) {
        if (f.keysRead > 2) break;
        if (f.keysRead < 2) scrollsBefore = term.regionScrolls;
        const std::string out = painter.paint(f.cells, f.cursorRow, f.cursorCol);
        term.feed(out);
        ASSERT_TRUE(term.shows(f.cells));
        ASSERT_TRUE(term.outsideIsDefault()) << term.firstNonDefaultOutside();
        if (f.keysRead == 2 && !out.empty()) writes.push_back(out.size());
        shown = &f;
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->keysRead, 2);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(term.regionScrolls - scrollsBefore, 1) << "the list is scrolled by the terminal";
    EXPECT_TRUE(term.unknown.empty());
    // Written cell by cell, the list's move cost 555 bytes; everything the
    // Down writes stays under half of that.
    std::size_t total = 0;
    for (std::size_t w : writes) total += w;
    EXPECT_LT(total, 555u / 2);
    std::printf("one Down at the page's end: the list's move %zu bytes; %zu bytes in %zu writes\n", writes.back(),
                total, writes.size());
}

}  // namespace
}  // namespace dk::testing_support
