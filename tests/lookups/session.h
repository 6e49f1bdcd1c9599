// SPDX-License-Identifier: MIT
// For the tests of the lookup tables and the help pages: a fresh scratch
// directory with the three lookup files, the headless backend with a
// picture of the display at every key the program waits for, and what a
// lookup list shows.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/files.h"
#include "data/testdir.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "help/procedures.h"
#include "lookups/procedures.h"
#include "program_test.h"
#include "term/headless.h"
#include "ui/screen.h"

namespace dk::testing_support {

using Keys = std::vector<KeyCode>;

// A case of a table prints as its name.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Where a lookup table shows its list.
struct ListPlace {
    ProcedureName procedure, form;
    KeyedFile* file;
    int listCol, width, barCol, barWidth;
};
inline const ListPlace kLocations{proc::LOCATIONS, proc::LOCATIONFORM, &LOCATION, 12, 20, 11, 22};
inline const ListPlace kCategories{proc::CATEGORIES, proc::CATFORM, &ITEMCATS, 9, 25, 8, 27};
inline const ListPlace kOwners{proc::OWNERS, proc::OWNERFORM, &OWNERS, 8, 25, 7, 27};

// The twelve rows of a list as shown: the names without trailing blanks,
// and the row the bar stands on (0 when it is not drawn).
struct Listing {
    std::vector<std::string> rows;
    int bar = 0;
};

inline Listing listingOf(const Cells& cells, const ListPlace& p) {
    Listing l;
    for (int r = 7; r <= 18; ++r) {
        std::string name;
        for (int c = p.listCol; c < p.listCol + p.width; ++c)
            name += char(cells[std::size_t((r - 1) * kCols + c - 1)].ch);
        name.erase(name.find_last_not_of(' ') + 1);
        l.rows.push_back(name);
        if (cells[std::size_t((r - 1) * kCols + p.barCol - 1)].attr == 0x07) l.bar = r - 6;
    }
    return l;
}

// The text of a display row.
inline std::string rowOf(const Cells& cells, int row) {
    std::string s;
    for (int c = 1; c <= kCols; ++c) s += char(cells[std::size_t((row - 1) * kCols + c - 1)].ch);
    return s;
}

inline bool shows(const Cells& cells, std::string_view text) {
    for (int r = 1; r <= kRows; ++r)
        if (rowOf(cells, r).find(text) != std::string::npos) return true;
    return false;
}

class Session : public ProgramTest<> {
protected:
    void SetUp() override {
        ProgramTest<>::SetUp();
        registerHelpProcedures();
        registerLookupProcedures();
        for (KeyedFile* f : {&LOCATION, &ITEMCATS, &OWNERS}) {
            f->CREATE();
            ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
        }
        hb.onRead = [this](int) { shots.push_back(hb.screen()); };
    }

    // Adds records with these names to a lookup file.
    static void fill(const ListPlace& p, std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) add(p, n);
    }
    static void add(const ListPlace& p, std::string_view name) {
        p.file->CLEAR();
        nameOf(p).setText(name);
        p.file->ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    static void fillNumbered(const ListPlace& p, int count) {
        for (int i = 1; i <= count; ++i) add(p, name(i));
    }
    // "LOC 01", "LOC 02" ...
    static std::string name(int i) { return std::string("LOC ") + char('0' + i / 10) + char('0' + i % 10); }
    static Var nameOf(const ListPlace& p) {
        if (p.file == &ITEMCATS) return Var(HIC.CATEGORY);
        if (p.file == &OWNERS) return Var(HOF.OWNERNAME);
        return Var(HLF.LOCATION);
    }
    // Every name in the file, in key order.
    static std::vector<std::string> names(const ListPlace& p);

    // Paints the display as a caller would have left it, and keeps it.
    Cells paintCaller() {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                rt().display.at(r, c) = Cell{std::uint8_t("ABCDEFGHIJKLMNOPQRSTUVWXYZ"[(r + c) % 26]), 0x17};
        return rt().display.save();
    }

    // Queues keys; text is typed character by character.
    void keys(const Keys& ks) {
        for (KeyCode k : ks) hb.key(k);
    }
    void type(std::string_view text) { hb.type(text); }

    // Runs a procedure to its end on the queued keys, which it must use up.
    void run(ProcedureName procedure) {
        try {
            call(procedure);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << procedure << " was still waiting for a key after " << hb.keysRead() << " keys";
        }
        EXPECT_EQ(hb.keysLeft(), 0u) << procedure << " returned with keys left";
    }

    // The display while the program waited for the last key, and for key i.
    const Cells& last() const { return shots.back(); }
    const Cells& at(std::size_t i) const { return shots.at(i); }

    TestDir dir;
    std::vector<Cells> shots;
};

inline std::vector<std::string> Session::names(const ListPlace& p) {
    std::vector<std::string> out;
    const Key& k = p.file == &ITEMCATS ? HIC.CATEGORIZE : p.file == &OWNERS ? HOF.OWNERIDENT : HLF.LOCATOR;
    p.file->SET(k);
    for (;;) {
        p.file->NEXT();
        if (ERRORCODE() != 0) break;
        std::string n = nameOf(p).text();
        n.erase(n.find_last_not_of(' ') + 1);
        out.push_back(n);
    }
    return out;
}

}  // namespace dk::testing_support
