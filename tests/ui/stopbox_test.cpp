// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "term/headless.h"
#include "ui/runtime.h"

namespace dk {
namespace {

// Checks the box that STOP puts up: what it shows, which keys continue and which end the program
// by throwing ProgramEnd. Keys are queued on the headless backend before the call, since STOP
// reads them before it returns, and the box is looked at from the backend's read callback.
class StopBox : public testing::Test {
protected:
    void SetUp() override {
        rt().attach(&hb, &hb);
        resetRunTime();
        rt().display.fill(1, 1, 25, 80, 'z', 0x17);
    }
    // The backend is a member of the fixture, so the run time must let go of it before it is
    // destroyed.
    void TearDown() override { rt().attach(nullptr); }
    std::string shownText() const {
        std::string all;
        for (int i = 0; i < kRows * kCols; ++i) all += char(hb.screen()[std::size_t(i)].ch);
        return all;
    }
    HeadlessBackend hb;
};

TEST_F(StopBox, ShowsTheQuotedMessageCutTo46AndContinuesOnEnter) {
    // The name takes 24 characters and the padding 52, so the cut at 46 falls among the spaces and
    // the error text is lost.
    const std::string message = "Cannot Open LOCATION.DAT" + std::string(52, ' ') + " - Error: FILE IS DAMAGED";
    const Cells before = rt().display.save();
    std::string seen;
    hb.onRead = [&](int) { seen = shownText(); };
    hb.keys({'x', key::Enter});
    STOP(message);
    EXPECT_NE(seen.find("\"" + message.substr(0, 46) + "\""), std::string::npos);
    EXPECT_EQ(seen.find("FILE IS DAMAGED"), std::string::npos);
    EXPECT_NE(seen.find("Press Esc to quit program, Enter to continue"), std::string::npos);
    EXPECT_EQ(hb.beeps(), 1);  // the stray key
    EXPECT_EQ(rt().display.save(), before);
}

TEST_F(StopBox, QuitKeysEndTheProgramWithTheWholeMessage) {
    for (KeyCode k : {key::Esc, key::CtrlEsc, key::Ctrl('Q')}) {
        hb.keys({k});
        try {
            STOP("Error: DISK FULL Adding to LOCATION");
            ADD_FAILURE() << "STOP returned on key " << k;
        } catch (const ProgramEnd& end) {
            EXPECT_NE(end.status, 0);
            EXPECT_EQ(end.message, "Error: DISK FULL Adding to LOCATION");
        }
    }
    hb.keys({key::CtrlEnter});
    EXPECT_NO_THROW(STOP("continue"));
}

}  // namespace
}  // namespace dk
