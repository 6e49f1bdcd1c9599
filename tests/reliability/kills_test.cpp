// SPDX-License-Identifier: MIT
// Kills in the middle of saves: build/domustak in tmux adds items through
// the item form and is killed with SIGKILL at random moments around the
// saves (seeded: DOMUSTAK_SEED; DOMUSTAK_KILLS kills, 30 by default).
// After each kill, on a copy of the files:
//
//  - every item whose save the screen had acknowledged (the form gone and
//    the item on the list) is in ITEMFILE.DAT exactly as typed;
//  - no item is half-written: every record has its memo, every memo its
//    record, and each holds what was typed for that item, nothing else;
//  - every file passes PRAGMA integrity_check;
//
// and the next start opens the files without a word and reaches the main
// menu.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/values.h"
#include "data/testdir.h"
#include "program.h"

namespace dk::reliability {
namespace {

using testing_support::RawDb;
using Clock = std::chrono::steady_clock;

const char* const kFiles[] = {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"};
constexpr const char* kMainMenu = "Work on......  Property File";
constexpr const char* kForm = "Record will be Added";
constexpr const char* kBrowse = "Press INSert key";
constexpr const char* kStopBox = "Press Esc to quit program";

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// What is typed for item n; the category, owner and location are the ones
// the first item adds.
struct Item {
    int n = 0;
    long cents = 0;
    std::string name() const { return "KILLITEM" + std::to_string(n); }
    std::string color() const { return "COLOR" + std::to_string(n); }
    std::string model() const { return "MODEL" + std::to_string(n); }
    std::string serial() const { return "SERIAL" + std::to_string(n); }
    std::string notes() const { return "NOTES OF ITEM " + std::to_string(n) + " KEPT WITH IT"; }
    std::string cost() const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld.%02ld", cents / 100, cents % 100);
        return buf;
    }
    // The record as the files hold it: the columns the check reads, joined by '|'.
    std::string row() const {
        return name() + "|" + color() + "|" + model() + "|" + serial() + "|KILLCAT|KILLOWNER|KILLROOM|" +
               std::to_string(*dayNumber(3, 15, 2025)) + "|" + std::to_string(cents) + "|" + notes();
    }
};
constexpr const char* kRowQuery =
    "SELECT itemname, itemcolor, itemmodel, itemserialno, itemcategory, ownername, itemlocation, purchasedate, "
    "itemcost, (SELECT notes FROM memo WHERE memo.pos = itemfile.pos) FROM itemfile ORDER BY pos";

class Kills {
public:
    explicit Kills(unsigned long seed) : rng_(seed) {}

    void run(long kills) {
        e2e::TmuxSession& s = p_.tmux();
        ASSERT_TRUE(s.waitForText(kMainMenu)) << s.capture();
        openBrowse(true);
        ASSERT_TRUE(s.waitForText(kForm)) << s.capture();  // an empty file opens the form at once
        firstItem();
        for (long k = 0; k < kills && !::testing::Test::HasFatalFailure(); ++k) {
            SCOPED_TRACE("kill " + std::to_string(k + 1));
            for (int i = std::uniform_int_distribution<int>(0, 2)(rng_); i > 0; --i) {
                ASSERT_NO_FATAL_FAILURE(insert());
                ASSERT_NO_FATAL_FAILURE(savedAndSeen(next()));
            }
            ASSERT_NO_FATAL_FAILURE(insert());
            ASSERT_NO_FATAL_FAILURE(killDuring(next()));
            ASSERT_NO_FATAL_FAILURE(check());
            p_.restart();
            ASSERT_NO_FATAL_FAILURE(startsCleanly());
            ASSERT_NO_FATAL_FAILURE(openBrowse(false));
        }
        // The normal end: everything there, and nothing left beside the files.
        s.sendKeys({"Escape"});
        ASSERT_TRUE(s.waitForText("PROPERTY FILE MENU")) << s.capture();
        s.sendKeys({"Escape"});
        ASSERT_TRUE(s.waitForText(kMainMenu)) << s.capture();
        s.sendKeys({"Escape"});
        ASSERT_TRUE(p_.waitForEnd()) << s.capture();
        EXPECT_EQ(p_.exitStatus(), 0);
        for (const auto& entry : std::filesystem::directory_iterator(p_.dir()))
            EXPECT_TRUE(entry.path().extension() == ".DAT") << entry.path();
        check();
        std::printf("kills: %ld, %d acknowledged saves, victims %d saved and seen, %d saved unseen, %d not saved\n",
                    kills, acknowledged_, seenAtKill_, savedUnseen_, notSaved_);
    }

private:
    // Main menu, property file menu, the first entry, the widest dates.
    void openBrowse(bool empty) {
        e2e::TmuxSession& s = p_.tmux();
        s.sendKeys({"Enter"});
        ASSERT_TRUE(s.waitForText("PROPERTY FILE MENU")) << s.capture();
        s.sendKeys({"Enter"});
        ASSERT_TRUE(s.waitForText("Enter the STARTING DATE")) << s.capture();
        s.sendKeys({"010190", "Enter", "123126", "Enter"});
        if (!empty) {
            ASSERT_TRUE(s.waitForText(kBrowse)) << s.capture();
        }
    }

    // Ins on the list. The list waits half a second after each key for the
    // next one (the name locator); a key already waiting ends the wait, and
    // Home, which is no character, lets Ins go on, and does nothing in the
    // form.
    void insert() {
        e2e::TmuxSession& s = p_.tmux();
        s.sendKeys({"IC", "Home"});
        ASSERT_TRUE(s.waitForText(kForm)) << s.capture();
    }

    Item next() {
        Item item{++last_, std::uniform_int_distribution<long>(1, 9'999'999)(rng_)};
        sent_[item.n] = item;
        return item;
    }

    // The keys of one item's form, up to the save.
    std::vector<std::string> keysOf(const Item& item) {
        return {item.name(), "Enter",   item.color(), "Enter",     item.model(), "Enter",    item.serial(),
                "Enter",     "KILLCAT", "Enter",      "KILLOWNER", "Enter",      "KILLROOM", "Enter",
                "031525",    "Enter",   item.cost(),  "Enter",     item.notes()};
    }
    // Types them and waits until the form shows the notes, the last of them.
    void typed(const Item& item) {
        e2e::TmuxSession& s = p_.tmux();
        send(keysOf(item));
        ASSERT_TRUE(s.waitForText(item.notes())) << s.capture();
    }
    void send(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"send-keys", "-t", "e2e"};
        args.insert(args.end(), keys.begin(), keys.end());
        p_.tmux().tmux(args);
    }

    bool seen(const std::string& screen, const Item& item) const {
        return screen.find(kBrowse) != std::string::npos && screen.find(item.name() + " ") != std::string::npos;
    }

    // The first item adds the category, owner and location through their
    // lists, which open on a name they do not hold.
    void firstItem() {
        e2e::TmuxSession& s = p_.tmux();
        const Item item = next();
        send({item.name(), "Enter", item.color(), "Enter", item.model(), "Enter", item.serial(), "Enter"});
        for (const char* name : {"KILLCAT", "KILLOWNER", "KILLROOM"}) {
            s.sendKeys({name, "Enter"});
            ASSERT_TRUE(s.waitForText("INFORMATION FORM")) << s.capture();
            s.sendKeys({name, "Enter"});
            ASSERT_TRUE(s.waitForGone("INFORMATION FORM")) << s.capture();
            s.sendKeys({"Enter"});  // the entry the bar stands on
            ASSERT_TRUE(s.waitForGone("F-1 = HELP══")) << s.capture();
        }
        send({"031525", "Enter", item.cost(), "Enter", item.notes(), "F10"});
        ASSERT_TRUE(s.waitForText(kBrowse)) << s.capture();
        acked_[item.n] = true;
        ++acknowledged_;
    }

    // A save that runs to its end; the time from F10 until it is seen
    // tells how long after F10 a kill may come.
    void savedAndSeen(const Item& item) {
        e2e::TmuxSession& s = p_.tmux();
        ASSERT_NO_FATAL_FAILURE(typed(item));
        const auto start = Clock::now();
        send({"F10"});
        while (!seen(s.capture(), item)) {
            ASSERT_LT(Clock::now() - start, std::chrono::seconds(10)) << s.capture();
        }
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        latency_ = std::max(latency_ * 3 / 4 + took / 4, std::chrono::microseconds(1000));
        acked_[item.n] = true;
        ++acknowledged_;
    }

    // SIGKILL at a random moment: mostly after F10, while the save may
    // run, sometimes while the item is still being typed.
    void killDuring(const Item& item) {
        e2e::TmuxSession& s = p_.tmux();
        std::vector<std::string> keys = keysOf(item);
        const bool whileTyping = std::uniform_int_distribution<int>(0, 4)(rng_) == 0;
        if (whileTyping) {
            keys.resize(std::size_t(std::uniform_int_distribution<int>(1, int(keys.size()))(rng_)));
        } else {
            ASSERT_NO_FATAL_FAILURE(typed(item));
            keys = {"F10"};
        }
        const auto wait = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, whileTyping ? 20'000 : latency_.count())(rng_));
        const auto start = Clock::now();
        send(keys);
        std::this_thread::sleep_until(start + wait);
        p_.signal(SIGKILL);
        ASSERT_TRUE(p_.waitForEnd()) << s.capture();
        // The pane keeps the last screen the program wrote before the kill.
        const bool ack = seen(s.capture(), item);
        if (ack) {
            acked_[item.n] = true;
            ++acknowledged_;
        }
        victim_ = item.n;
        victimSeen_ = ack;
    }

    // The files as the kill left them, looked at in a copy.
    void check() {
        testing_support::TestDir copy;  // the current directory until it ends
        for (const auto& entry : std::filesystem::directory_iterator(p_.dir()))
            if (entry.path().filename().string().find(".DAT") != std::string::npos)
                std::filesystem::copy_file(entry.path(), std::filesystem::path(copy.path()) / entry.path().filename());
        for (const char* name : kFiles) {
            RawDb db(name);
            ASSERT_EQ(db.value("PRAGMA integrity_check"), "ok") << name;
        }
        RawDb items("ITEMFILE.DAT");
        EXPECT_EQ(items.value("SELECT count(*) FROM memo WHERE pos NOT IN (SELECT pos FROM itemfile)"), "0")
            << "a memo without its item";
        std::map<int, int> found;
        for (const std::string& row : items.rows(kRowQuery)) {
            int n = 0;
            ASSERT_EQ(std::sscanf(row.c_str(), "KILLITEM%d|", &n), 1) << row;
            ASSERT_TRUE(sent_.count(n)) << "an item never typed: " << row;
            EXPECT_EQ(row, sent_[n].row()) << "half-written or changed";
            ++found[n];
        }
        for (const auto& [n, count] : found) EXPECT_EQ(count, 1) << "KILLITEM" << n << " saved more than once";
        for (const auto& [n, ack] : acked_) {
            if (!ack) continue;
            EXPECT_EQ(found.count(n), 1u) << "KILLITEM" << n << " was acknowledged and is lost";
        }
        if (victim_ != 0) {
            const bool saved = found.count(victim_) != 0;
            if (victimSeen_) {
                ++seenAtKill_;
            } else if (saved) {
                ++savedUnseen_;
            } else {
                ++notSaved_;
            }
            victim_ = 0;
        }
    }

    void startsCleanly() {
        e2e::TmuxSession& s = p_.tmux();
        const auto until = Clock::now() + std::chrono::seconds(10);
        std::string screen;
        while ((screen = s.capture()).find(kMainMenu) == std::string::npos) {
            ASSERT_EQ(screen.find(kStopBox), std::string::npos) << screen;
            ASSERT_LT(Clock::now(), until) << screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    Program p_;
    std::mt19937_64 rng_;
    std::map<int, Item> sent_;
    std::map<int, bool> acked_;
    int last_ = 0;
    std::chrono::microseconds latency_{10'000};
    int victim_ = 0;
    bool victimSeen_ = false;
    int acknowledged_ = 0, seenAtKill_ = 0, savedUnseen_ = 0, notSaved_ = 0;
};

TEST(Kills, AcknowledgedSavesSurviveSigkillAndTheNextStartIsClean) {
    DOMUSTAK_NEED_TMUX();
    const unsigned long seed = std::getenv("DOMUSTAK_SEED") && *std::getenv("DOMUSTAK_SEED")
                                   ? std::strtoul(std::getenv("DOMUSTAK_SEED"), nullptr, 10)
                                   : std::random_device{}();
    SCOPED_TRACE("DOMUSTAK_SEED=" + std::to_string(seed));
    Kills(seed).run(envNumber("DOMUSTAK_KILLS", 30));
}

}  // namespace
}  // namespace dk::reliability
