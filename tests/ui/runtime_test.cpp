// SPDX-License-Identifier: MIT
// The run time gives the backend the display only when there is something
// new to show: a report's keyboard look after every block must not copy
// and compare the whole display each time.
#include <gtest/gtest.h>

#include "term/headless.h"
#include "ui/runtime.h"

namespace dk {
namespace {

class CountingBackend : public HeadlessBackend {
public:
    int presents = 0;
    void present(const Cells& cells, int cursorRow, int cursorCol) override {
        ++presents;
        HeadlessBackend::present(cells, cursorRow, cursorCol);
    }
};

class Presenting : public ::testing::Test {
protected:
    void SetUp() override {
        rt().attach(&hb, &hb);
        resetRunTime();
    }
    void TearDown() override { rt().attach(nullptr); }
    CountingBackend hb;
};

TEST_F(Presenting, OnlyWhatChangedSinceTheBackendLastShowedTheDisplay) {
    Runtime& r = rt();
    r.flush();
    EXPECT_EQ(hb.presents, 1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.keyboard(), key::None);
    EXPECT_EQ(hb.presents, 1) << "an unchanged display is not shown again";

    r.display.show(3, 4, "AB");
    EXPECT_EQ(r.keyboard(), key::None);
    EXPECT_EQ(hb.presents, 2);
    EXPECT_EQ(hb.screen()[2 * kCols + 3].ch, 'A');

    r.display.setCursor(5, 6);
    r.flush();
    EXPECT_EQ(hb.presents, 3) << "a moved cursor is shown";
    EXPECT_EQ(hb.cursorRow(), 5);

    const Cells saved = r.display.save();
    r.display.restore(saved);
    r.flush();
    EXPECT_EQ(hb.presents, 4) << "a restore counts as a change";

    // Another backend, or a fresh display, has not seen anything yet.
    CountingBackend other;
    r.attach(&other, &other);
    r.flush();
    EXPECT_EQ(other.presents, 1);
    r.display = Display();
    r.flush();
    EXPECT_EQ(other.presents, 2);
}

}  // namespace
}  // namespace dk
