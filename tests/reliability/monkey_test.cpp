// SPDX-License-Identifier: MIT
// Random keys across the whole program: DOMUSTAK() with every procedure
// registered, as main runs it, on the headless backend, fed a seeded mix of
// keys weighted toward the screen it shows (menus, lookup tables and
// forms, the item browses and form, dialogs, printouts, help). As it goes:
//
//  - nothing crashes and no sanitizer speaks (the test runs in the
//    sanitizer build too), and no stop box appears;
//  - now and then Esc is pressed until the main menu shows, which must take
//    no more than a few dozen;
//  - wherever an item browse waits for a key, its running total is the sum
//    of the costs of the items its list holds;
//  - every file passes PRAGMA integrity_check, now and then and at the end.
//
// DOMUSTAK_MONKEY_KEYS sets the number of keys (20,000 by default),
// DOMUSTAK_SEED the seed (printed with every failure).
// clang-format off: the tables, cases and screens of this file are laid out by hand.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/values.h"
#include "data/files.h"
#include "data/testdir.h"
#include "frame/domustak.h"
#include "menus/procedures.h"
#include "program_test.h"
#include "ui/screen.h"

namespace dk {
namespace {

// ---- The keys ------------------------------------------------------------------

// The kinds of key a mix weighs.
struct Mix {
    int nav = 0;      // arrows, pages, Home, End, Tab
    int enter = 0;    // Enter, and now and then Ctrl+ or Shift+Enter
    int esc = 0;      // Esc
    int ctrlEsc = 0;  // Ctrl+Esc
    int text = 0;     // a few typed characters
    int digits = 0;   // a few digits, slashes, points, minus signs
    int edit = 0;     // Backspace, Del, Ins, Left, Right
    int fkeys = 0;    // F1, F5, F10
    int insDel = 0;   // Ins and Del, as the browses add and delete
    int any = 0;      // any key code at all
    int date = 0;     // a real date as mmddyy, and Enter
    int word = 0;     // a name of a few the run uses again and again, and Enter
};

const std::vector<KeyCode> kNav = {key::Up,       key::Down,    key::Left, key::Right,    key::PgUp,
                                   key::PgDn,     key::Home,    key::End,  key::CtrlPgUp, key::CtrlPgDn,
                                   key::CtrlHome, key::CtrlEnd, key::Tab,  key::ShiftTab};
const std::vector<KeyCode> kEdit = {key::Backspace, key::Del,  key::Ins,           key::Left,
                                    key::Right,     key::Home, key::CtrlBackspace, key::ShiftBackspace};

// Every key the program knows, for the "any" share.
std::vector<KeyCode> allKeys() {
    std::vector<KeyCode> keys;
    for (KeyCode k = key::Esc; k <= key::CtrlSpace; ++k) keys.push_back(k);
    for (int n = 1; n <= 12; ++n)
        for (KeyCode k : {key::F(n), key::ShiftF(n), key::CtrlF(n), key::AltF(n)}) keys.push_back(k);
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(key::Ctrl(c)), keys.push_back(key::Alt(c));
    for (char c = '0'; c <= '9'; ++c) keys.push_back(key::Alt(c));
    for (int c = 1; c < 0x100; ++c) keys.push_back(KeyCode(c));
    return keys;
}

// ---- The screens -------------------------------------------------------------------

// A kind of screen, told by a text it shows, and the mix of keys it gets.
// The first kind whose marker is on the display wins: windows over others
// come first.
struct ScreenKind {
    std::string_view name;
    std::string_view marker;
    Mix mix;
};

const std::array<ScreenKind, 17> kScreens{{
    {.name = "help menu",
     .marker = "View help on...",
     .mix = {.nav = 30, .enter = 20, .esc = 10, .ctrlEsc = 5, .any = 5}},
    {.name = "help page", .marker = "to clear", .mix = {.enter = 10, .esc = 20, .text = 5, .any = 10}},
    {.name = "help page", .marker = "ESCape or the CTRL/ESC", .mix = {.enter = 10, .esc = 20, .text = 5, .any = 10}},
    {.name = "no-record notice", .marker = "Press ESCape key", .mix = {.enter = 20, .esc = 10, .any = 5}},
    {.name = "item form",
     .marker = "INVENTORY REPORT FORM",
     .mix = {.nav = 6,
             .enter = 20,
             .esc = 2,
             .ctrlEsc = 2,
             .text = 10,
             .digits = 10,
             .edit = 6,
             .fkeys = 8,
             .any = 2,
             .date = 8,
             .word = 20}},
    {.name = "lookup form",
     .marker = "INFORMATION FORM",
     .mix = {.nav = 4,
             .enter = 15,
             .esc = 4,
             .ctrlEsc = 3,
             .text = 10,
             .digits = 4,
             .edit = 6,
             .fkeys = 2,
             .any = 2,
             .word = 30}},
    {.name = "date dialog",
     .marker = "Enter the STARTING DATE",
     .mix = {.nav = 3, .enter = 10, .esc = 2, .ctrlEsc = 3, .digits = 10, .edit = 6, .any = 2, .date = 40}},
    {.name = "selection dialog",
     .marker = "cursors keys to HIGHLIGHT",
     .mix = {.nav = 20, .enter = 25, .esc = 3, .ctrlEsc = 3, .text = 5, .digits = 5, .edit = 4, .any = 2, .date = 25}},
    {.name = "pitch menu",
     .marker = "Regular Print (10 cpi)",
     .mix = {.nav = 20, .enter = 25, .esc = 10, .ctrlEsc = 3, .fkeys = 5, .any = 3}},
    {.name = "pick list",
     .marker = " TABLE ",
     .mix = {.nav = 30,
             .enter = 15,
             .esc = 6,
             .ctrlEsc = 3,
             .text = 5,
             .edit = 4,
             .fkeys = 4,
             .insDel = 12,
             .any = 3,
             .word = 5}},
    {.name = "item browse",
     .marker = "Total Item Value = $",
     .mix = {.nav = 30,
             .enter = 12,
             .esc = 3,
             .ctrlEsc = 2,
             .text = 5,
             .edit = 3,
             .fkeys = 8,
             .insDel = 15,
             .any = 2,
             .word = 5}},
    {.name = "filtered browse",
     .marker = "Total Value this",
     .mix = {.nav = 30, .enter = 12, .esc = 4, .ctrlEsc = 2, .text = 3, .fkeys = 10, .insDel = 12, .any = 2}},
    {.name = "filtered browse",
     .marker = "Total Item Value at this location",
     .mix = {.nav = 30, .enter = 12, .esc = 4, .ctrlEsc = 2, .text = 3, .fkeys = 10, .insDel = 12, .any = 2}},
    {.name = "filtered browse",
     .marker = "Total Item Value for this owner",
     .mix = {.nav = 30, .enter = 12, .esc = 4, .ctrlEsc = 2, .text = 3, .fkeys = 10, .insDel = 12, .any = 2}},
    {.name = "property file menu",
     .marker = "PROPERTY FILE MENU",
     .mix = {.nav = 30, .enter = 30, .esc = 4, .ctrlEsc = 2, .fkeys = 3, .any = 2}},
    {.name = "reports menu",
     .marker = "PRINTED LISTINGS MENU",
     .mix = {.nav = 30, .enter = 25, .esc = 6, .ctrlEsc = 2, .fkeys = 3, .any = 2}},
    {.name = "main menu", .marker = "Work on......", .mix = {.nav = 30, .enter = 30, .fkeys = 3, .any = 2}},
}};
constexpr Mix kOtherScreen = {.nav = 10,
                              .enter = 15,
                              .esc = 8,
                              .ctrlEsc = 4,
                              .text = 10,
                              .digits = 5,
                              .edit = 5,
                              .fkeys = 5,
                              .insDel = 3,
                              .any = 5,
                              .date = 3,
                              .word = 5};

// ---- The item browses' totals ------------------------------------------------------

// An item as the check reads it from ITEMFILE.
struct Item {
    std::string category, owner, location;           // the fields, code page 437, full width
    std::string categoryKey, ownerKey, locationKey;  // the key columns
    Day date = 0;
    std::int64_t cents = 0;
};

enum class Field { None, Category, Owner, Location };

// A browse, told by its total's label on row 22, the column of its row 4
// text and a text of its row 5; its range field and its extra tests
// (the item's field compared with the lookup buffer the dialog left).
struct Browse {
    std::string_view label;
    int headerCol = 0;  // of "items purchased between" on row 4; 0: any
    std::string_view row5;
    int row5Col = 0;
    Field range = Field::None;
    std::array<Field, 2> extra = {Field::None, Field::None};
};

const std::array<Browse, 8> kBrowses{{
    {.label = "Total Item Value = $"},
    {.label = "Total Value this CATEGORY = $", .range = Field::Category},
    {.label = "Total Item Value at this location = $", .range = Field::Location},
    {.label = "Total Item Value for this owner = $", .range = Field::Owner},
    {.label = "Total Value this list = $",
     .headerCol = 29,
     .row5 = "owned by",
     .row5Col = 24,
     .range = Field::Location,
     .extra = {Field::Owner}},
    {.label = "Total Value this list = $",
     .headerCol = 32,
     .row5 = "owned by",
     .row5Col = 24,
     .range = Field::Category,
     .extra = {Field::Owner}},
    {.label = "Total Value this list = $",
     .row5 = "in the",
     .row5Col = 27,
     .range = Field::Location,
     .extra = {Field::Category}},
    {.label = "Total Value this list = $",
     .row5 = "owned by",
     .row5Col = 5,
     .range = Field::Category,
     .extra = {Field::Location, Field::Owner}},
}};

std::string column(sqlite3_stmt* s, int i) {
    const char* p = static_cast<const char*>(sqlite3_column_blob(s, i));
    std::string bytes(p ? p : "", std::size_t(sqlite3_column_bytes(s, i)));
    return sqlite3_column_type(s, i) == SQLITE_BLOB ? bytes : cp437::fromUtf8(bytes);
}

std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

std::vector<Item> itemsOnFile() {
    std::vector<Item> items;
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT itemcategory, ownername, itemlocation, itemcategory_key, ownername_key, itemlocation_key, "
        "purchasedate, itemcost FROM itemfile";
    if (sqlite3_prepare_v2(ITEMFILE.handle(), sql, -1, &s, nullptr) != SQLITE_OK) return items;
    while (sqlite3_step(s) == SQLITE_ROW) {
        Item it;
        it.category = padded(column(s, 0), 25);
        it.owner = padded(column(s, 1), 25);
        it.location = padded(column(s, 2), 20);
        it.categoryKey = column(s, 3);
        it.ownerKey = column(s, 4);
        it.locationKey = column(s, 5);
        it.date = Day(sqlite3_column_int64(s, 6));
        it.cents = sqlite3_column_int64(s, 7);
        items.push_back(it);
    }
    sqlite3_finalize(s);
    return items;
}

// The item's field, and the buffer's value it is compared with.
const std::string& fieldOf(const Item& it, Field f) {
    return f == Field::Category ? it.category : f == Field::Owner ? it.owner : it.location;
}
const std::string& keyOf(const Item& it, Field f) {
    return f == Field::Category ? it.categoryKey : f == Field::Owner ? it.ownerKey : it.locationKey;
}
std::string itemBuffer(Field f) {
    return f == Field::Category ? HIF.ITEMCATEGORY.str()
           : f == Field::Owner  ? HIF.OWNERNAME.str()
                                : HIF.ITEMLOCATION.str();
}
std::string lookupBuffer(Field f) {
    return f == Field::Category ? HIC.CATEGORY.str() : f == Field::Owner ? HOF.OWNERNAME.str() : HLF.LOCATION.str();
}

// ---- The monkey ----------------------------------------------------------------------

// The headless backend, which ends a program that goes on and on without
// reading a key: printouts or screens by the thousand since the last key.
class Watched : public HeadlessBackend {
public:
    struct Runaway : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    KeyCode nextKey(int timeoutMs, Take take) override {
        if (take == Take::Yes || timeoutMs != 0) printedSince_ = presentedSince_ = 0;
        return HeadlessBackend::nextKey(timeoutMs, take);
    }
    void present(const Cells& cells, int row, int col) override {
        if (++presentedSince_ > 100'000) throw Runaway("100,000 screens without reading a key");
        HeadlessBackend::present(cells, row, col);
    }
    bool printDone(std::string& error) override {
        if (++printedSince_ > 100) throw Runaway("100 printouts without reading a key");
        return HeadlessBackend::printDone(error);
    }

private:
    long printedSince_ = 0, presentedSince_ = 0;
};

class Monkey : public ProgramTest<Watched> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const char* seed = std::getenv("DOMUSTAK_SEED");
        seed_ = seed && *seed ? std::strtoul(seed, nullptr, 10) : std::random_device{}();
        const char* keys = std::getenv("DOMUSTAK_MONKEY_KEYS");
        budget_ = keys && *keys ? std::strtol(keys, nullptr, 10) : 20'000;
        rng_.seed(seed_);
        registerProcedures();
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        const Cells& c = hb.screen();
        for (int r = 0; r < kRows; ++r) {
            std::string row;
            for (int col = 0; col < kCols; ++col) row += char(c[std::size_t(r * kCols + col)].ch);
            out.push_back(row);
        }
        return out;
    }
    static bool shows(const std::vector<std::string>& rows, std::string_view text) {
        for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    static std::string dump(const std::vector<std::string>& rows) {
        std::string out;
        for (const std::string& r : rows) out += cp437::toUtf8(r) + "\n";
        return out;
    }

    bool atMainMenu(const std::vector<std::string>& now) const {
        if (Screen::current() != main_) return false;
        for (int r = 0; r < kRows; ++r)
            if (r != 3 && now[std::size_t(r)] != mainRows_[std::size_t(r)]) return false;
        return true;
    }

    int pick(const Mix& m) {
        const std::array<int, 12> w = {m.nav,  m.enter, m.esc,    m.ctrlEsc, m.text, m.digits,
                                       m.edit, m.fkeys, m.insDel, m.any,     m.date, m.word};
        return std::discrete_distribution<int>(w.begin(), w.end())(rng_);
    }
    template <typename T>
    const T& oneOf(const std::vector<T>& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
    }
    int upTo(int n) { return std::uniform_int_distribution<int>(1, n)(rng_); }

    // Queues the next keys for the screen shown.
    void queueKeys(const std::vector<std::string>& now, bool mainMenu) {
        const Mix* mix = &kOtherScreen;
        std::string_view kind = "other";
        for (const ScreenKind& k : kScreens)
            if (shows(now, k.marker)) {
                mix = &k.mix;
                kind = k.name;
                break;
            }
        ++visits_[std::string(kind)];
        static const std::vector<KeyCode> any = allKeys();
        static const std::string typed =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789.,-/&'#\x81\x84\x9A\xE1";
        static const std::string digits = "0123456789/.-, ";
        KeyCode k = 0;
        switch (pick(*mix)) {
        case 0: k = oneOf(kNav); break;
        case 1: k = upTo(20) == 1 ? oneOf(std::vector<KeyCode>{key::CtrlEnter, key::ShiftEnter}) : key::Enter; break;
        case 2: k = key::Esc; break;
        case 3: k = key::CtrlEsc; break;
        case 4:
            for (int i = upTo(12); i > 0; --i)
                push(KeyCode(std::uint8_t(typed[std::size_t(upTo(int(typed.size())) - 1)])));
            return;
        case 5:
            for (int i = upTo(7); i > 0; --i)
                push(KeyCode(std::uint8_t(digits[std::size_t(upTo(int(digits.size())) - 1)])));
            return;
        case 6: k = oneOf(kEdit); break;
        case 7: k = oneOf(std::vector<KeyCode>{key::F1, key::F5, key::F10, key::F10}); break;
        case 8: k = upTo(2) == 1 ? key::Ins : key::Del; break;
        case 9: k = oneOf(any); break;
        case 10: {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d%02d%02d", upTo(12), upTo(28), upTo(100) - 1);
            for (char c : std::string_view(buf)) push(KeyCode(std::uint8_t(c)));
            push(key::Enter);
            return;
        }
        default: {
            static const std::vector<std::string> words = {"LAMP", "DESK", "TV",    "SOFA", "KITCHEN", "DEN",
                                                           "ANN",  "BOB",  "TOOLS", "lamp", "Den",     "GARAGE"};
            for (char c : oneOf(words)) push(KeyCode(std::uint8_t(c)));
            push(key::Enter);
            return;
        }
        }
        // The main menu's Esc and Ctrl+Esc would end the program.
        if (mainMenu && (k == key::Esc || k == key::CtrlEsc || k == key::ShiftEsc)) k = key::Down;
        push(k);
    }
    void push(KeyCode k) {
        hb.key(k);
        ++sent_;
    }

    // Where an item browse is the screen waiting for a key: its total.
    void checkTotal(const std::vector<std::string>& now) {
        const Screen* s = Screen::current();
        if (!s) return;
        bool isBrowse = false;
        for (const auto& e : s->def().elements()) isBrowse = isBrowse || e.name == "TOTAL";
        if (!isBrowse) return;
        const std::string& row22 = now[21];
        const Browse* b = nullptr;
        for (const Browse& candidate : kBrowses) {
            if (row22.find(candidate.label) == std::string::npos) continue;
            if (candidate.headerCol && now[3].find("items purchased between") != std::size_t(candidate.headerCol - 1))
                continue;
            if (!candidate.row5.empty() &&
                now[4].compare(std::size_t(candidate.row5Col - 1), candidate.row5.size(), candidate.row5) != 0)
                continue;
            b = &candidate;
            break;
        }
        // The help pages of the item browses leave their text on the display
        // (only the list rows are drawn again, and the total): the browse is
        // then known by what it showed before.
        if (visit_.screen != s) visit_ = {.screen = s, .lookups = lookups()};
        if (b) {
            visit_.browse = b;
        } else if (visit_.browse) {
            b = visit_.browse;
        } else {
            ADD_FAILURE() << "a browse of an unknown kind:\n" << dump(now);
            return;
        }
        // The combined browses compare their items with the lookup buffers,
        // which the item form's lookups set to what the form shows (even
        // when it is left with Esc): from then on the list follows the new
        // values while the total stays as it was. The total is checked
        // only while the buffers are those the browse started with.
        if (b->extra[0] != Field::None && lookups() != visit_.lookups) {
            ++totalsDrifted_;
            return;
        }
        // The total as shown; under a help page's text the filtered browses
        // show it again only once it changes. A million or more does not
        // fit and shows as #.
        const std::string shown = row22.substr(66, 10);
        const bool tooWide = shown == std::string(10, '#');
        std::size_t at = 0;
        while (at < shown.size() && shown[at] == ' ') ++at;
        std::string digits;
        for (; at < shown.size(); ++at) {
            const char c = shown[at];
            if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) {
                digits += c;
            } else if (c != ',' && c != '.') {
                digits.clear();
                break;
            }
        }
        if (!tooWide && (digits.empty() || shown[shown.size() - 3] != '.')) {
            ++totalsHidden_;
            return;
        }

        std::int64_t sum = 0;
        const std::string range = b->range == Field::None ? std::string() : foldCase(itemBuffer(b->range));
        std::string why;  // each item and whether it counts, for the message
        for (const Item& it : itemsOnFile()) {
            why += cp437::toUtf8(it.category + "|" + it.owner + "|" + it.location) + "|" + std::to_string(it.date) +
                   "|" + std::to_string(it.cents);
            bool passes = it.date >= HTF.STARTDATE && it.date <= HTF.ENDDATE;
            if (b->range != Field::None && keyOf(it, b->range) != range) passes = false;
            for (Field f : b->extra)
                if (f != Field::None && fieldOf(it, f) != lookupBuffer(f)) passes = false;
            if (passes) sum += it.cents;
            why += passes ? " counts\n" : "\n";
        }
        ++totalsChecked_;
        static const Picture money = Picture::parse("@N10.2");
        ASSERT_EQ(shown, formatNumber(money, sum))
            << "the running total is not the sum over the items listed (" << b->label << ")\n"
            << dump(now) << "range " << HTF.STARTDATE << " to " << HTF.ENDDATE << " " << cp437::toUtf8(range)
            << "\nlookups " << cp437::toUtf8(HIC.CATEGORY.str() + "|" + HOF.OWNERNAME.str() + "|" + HLF.LOCATION.str())
            << "\n"
            << why;
    }

    void checkFiles() {
        for (KeyedFile* f : dataFiles()) {
            if (!f->isOpen()) continue;
            sqlite3_stmt* s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(f->handle(), "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            const std::string ok = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
            ASSERT_EQ(ok, "ok") << f->NAME();
        }
    }

    // Called before every key the program reads. After a failure, and at
    // the end of the run, Esc ends the program as soon as it lets us.
    void onRead() {
        // A browse starts with its dialog: what follows is a new visit.
        if (visit_.screen && Screen::current() != visit_.screen) {
            const std::vector<std::string> now = rows();
            if (shows(now, "Enter the STARTING DATE") || shows(now, "cursors keys to HIGHLIGHT")) visit_ = {};
        }
        if (hb.keysLeft() > 0) return;
        if (!HasFatalFailure()) step();
        if (hb.keysLeft() == 0) hb.key(key::Esc);
    }

    void step() {
        const std::vector<std::string> now = rows();
        if (!main_) {
            main_ = Screen::current();
            mainRows_ = now;
        }
        ASSERT_FALSE(shows(now, "Press Esc to quit program")) << "a stop box:\n" << dump(now);
        const bool mainMenu = atMainMenu(now);
        if (hb.printed.size() > 1'000'000) hb.printed.clear();
        if (homing_ > 0) {
            if (mainMenu) {
                homing_ = 0;
                ++homed_;
                if (finishing_) return;  // Esc: the end of the run
                nextHome_ = sent_ + upTo(1500);
            } else {
                ASSERT_LT(homing_, 60) << "Esc does not lead back to the main menu:\n" << dump(now);
                ++homing_;
                hb.key(key::Esc);
                return;
            }
        }
        ASSERT_NO_FATAL_FAILURE(checkTotal(now));
        if (sent_ >= nextCheck_) {
            ASSERT_NO_FATAL_FAILURE(checkFiles());
            nextCheck_ = sent_ + 2500;
        }
        if (sent_ >= budget_ || sent_ >= nextHome_) {
            finishing_ = sent_ >= budget_;
            homing_ = 1;
            return step();
        }
        queueKeys(now, mainMenu);
    }

    unsigned long seed_ = 0;
    long budget_ = 0, sent_ = 0, nextHome_ = 500, nextCheck_ = 2500;
    std::mt19937_64 rng_;
    const Screen* main_ = nullptr;
    std::vector<std::string> mainRows_;
    int homing_ = 0, homed_ = 0, restarts_ = 0;
    long totalsChecked_ = 0, totalsHidden_ = 0, totalsDrifted_ = 0;
    std::map<std::string, long> visits_;  // keys chosen on each kind of screen
    // The browse on the screen since its dialog closed: its kind as last
    // told by its label, and the lookup buffers as it started.
    struct Visit {
        const Screen* screen = nullptr;
        const Browse* browse = nullptr;
        std::string lookups;
    } visit_;
    static std::string lookups() { return HIC.CATEGORY.str() + HOF.OWNERNAME.str() + HLF.LOCATION.str(); }
    bool finishing_ = false;
};

TEST_F(Monkey, RandomKeysAcrossTheWholeProgram) {
    SCOPED_TRACE("DOMUSTAK_SEED=" + std::to_string(seed_));
    testing_support::TestDir dir;
    hb.onRead = [this](int) { onRead(); };
    while (!finishing_ || homing_ > 0) {
        try {
            DOMUSTAK();
        } catch (const ProgramEnd& end) {
            FAIL() << "the program ended: " << end.message;
        } catch (const Watched::Runaway& e) {
            FAIL() << e.what() << ", after " << sent_ << " keys:\n" << dump(rows());
        }
        if (HasFatalFailure() || finishing_) break;
        // Something other than the main menu's Esc ended it: start again.
        ++restarts_;
        closeDataFiles();
        resetProgramState();
        main_ = nullptr;
    }
    EXPECT_TRUE(finishing_);
    closeDataFiles();
    for (const char* name : {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"}) {
        testing_support::RawDb db(name);
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok") << name;
    }
    std::printf(
        "monkey: %ld keys, back to the main menu %d times, %ld totals checked (%ld not on the screen, %ld "
        "after the lookup buffers changed), %d restarts, %ld items\n",
        sent_, homed_, totalsChecked_, totalsHidden_, totalsDrifted_, restarts_,
        std::strtol(testing_support::RawDb("ITEMFILE.DAT").value("SELECT count(*) FROM itemfile").c_str(), nullptr,
                    10));
    for (const auto& [kind, n] : visits_) std::printf("  %s: %ld\n", kind.c_str(), n);
}

}  // namespace
}  // namespace dk
