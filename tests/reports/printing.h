// SPDX-License-Identifier: MIT
// For the tests of the reports: a fresh scratch directory with the five
// data files, a headless backend that can press a key after a given
// number of printed blocks, items added in one line, and printouts
// compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/values.h"
#include "data/files.h"
#include "data/testdir.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "program_test.h"
#include "reports/procedures.h"
#include "term/headless.h"
#include "ui/screen.h"

namespace dk::testing_support {

// A case of a table prints as its name.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The headless backend as the printer: each call of print() is one block.
class Printer : public HeadlessBackend {
public:
    // Key k is pressed once the printer has taken `block` blocks.
    void pressAfter(int block, KeyCode k) { presses_.emplace_back(block, k); }
    // The printer refuses block number `block` (and everything after it)
    // for that reason, until the test clears printerError.
    void refuseFrom(int block, std::string reason) {
        refuseFrom_ = block;
        reason_ = std::move(reason);
    }
    int blocks() const { return blocks_; }

    bool print(std::string_view bytes, std::string& error) override {
        if (refuseFrom_ == blocks_ + 1) {
            printerError = reason_;
            refuseFrom_ = 0;
        }
        if (!HeadlessBackend::print(bytes, error)) return false;
        ++blocks_;
        for (const auto& [n, k] : presses_)
            if (n == blocks_) key(k);
        return true;
    }

private:
    std::vector<std::pair<int, KeyCode>> presses_;
    int blocks_ = 0;
    int refuseFrom_ = 0;
    std::string reason_;
};

// n line feeds: the fill lines of a page, or blank lines.
inline std::string lf(int n) { return std::string(std::size_t(n), '\n'); }

// Compares two printouts; on a difference, shows the first differing
// printed line of each (control codes and line ends spelled out).
inline ::testing::AssertionResult samePrintout(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t start = got.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    int line = 1;
    for (std::size_t i = 0; i < from && i < got.size(); ++i) line += got[i] == '\n';
    auto spelled = [](std::string_view s) {
        std::string out;
        for (char c : s.substr(0, 140)) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\x1b')
                out += "\\x1b";
            else
                out += c;
        }
        return out;
    };
    return ::testing::AssertionFailure() << "printouts differ at byte " << at << " (line " << line << "; " << got.size()
                                         << " bytes printed, " << want.size() << " expected)\n  got:  \""
                                         << spelled(std::string_view(got).substr(std::min(from, got.size())))
                                         << "\"\n  want: \""
                                         << spelled(std::string_view(want).substr(std::min(from, want.size()))) << "\"";
}

// The line feeds of a printout: how far it moved the paper.
inline int linesOf(std::string_view s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// An item as the tests add it.
struct Item {
    std::string_view name;
    std::string_view category = "";
    std::string_view owner = "";
    std::string_view location = "";
    Day bought = 0;
    std::int64_t cents = 0;
    std::string_view model = "";
    std::string_view serial = "";
    std::string_view color = "";
    std::string_view notes = "";
};

inline Day day(int month, int d, int year) { return *dayNumber(month, d, year); }

// Two digits: "07".
inline std::string twoDigits(int i) { return std::string(1, char('0' + i / 10)) + char('0' + i % 10); }

class ReportSession : public ProgramTest<Printer> {
protected:
    void SetUp() override {
        ProgramTest<Printer>::SetUp();
        registerReportProcedures();
        for (KeyedFile* f : dataFiles()) {
            f->CREATE();
            ASSERT_EQ(ERRORCODE(), 0) << f->NAME() << ": " << ERROR();
        }
        printer.setToday(day(12, 5, 1990));
    }
    // Adds an item numbered one above the last; returns its record position.
    long add(const Item& i) {
        load(i);
        HIF.RIN = ++lastRin_;
        ITEMFILE.ADD();
        EXPECT_EQ(ERRORCODE(), 0) << ERROR();
        return ITEMFILE.POINTER();
    }
    // Adds count items like `like`, named "ITEM 01", "ITEM 02" ...
    void addNumbered(int count, Item like) {
        for (int i = 1; i <= count; ++i) {
            const std::string name = "ITEM " + twoDigits(i);
            like.name = name;
            add(like);
        }
    }
    // Puts an item into the cleared item record buffer.
    static void load(const Item& i) {
        CLEAR(ITEMFILE);
        HIF.ITEMNAME = i.name;
        HIF.ITEMCATEGORY = i.category;
        HIF.OWNERNAME = i.owner;
        HIF.ITEMLOCATION = i.location;
        HIF.PURCHASEDATE = i.bought;
        HIF.ITEMCOST = Money(i.cents);
        HIF.ITEMMODEL = i.model;
        HIF.ITEMSERIALNO = i.serial;
        HIF.ITEMCOLOR = i.color;
        HIF.NOTES = i.notes;
    }
    static void addTo(KeyedFile& file, Var name, std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) {
            CLEAR(file);
            name.setText(n);
            file.ADD();
            EXPECT_EQ(ERRORCODE(), 0) << ERROR();
        }
    }
    static void range(Day start, Day end) {
        HTF.STARTDATE = start;
        HTF.ENDDATE = end;
    }

    // Runs a procedure to its end; the keys queued must all be used.
    void run(ProcedureName procedure) {
        ASSERT_TRUE(procedureExists(procedure)) << procedure;
        try {
            call(procedure);
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << procedure << " was still waiting for a key after " << printer.keysRead() << " keys";
        }
        EXPECT_EQ(printer.keysLeft(), 0u) << procedure << " returned with keys left";
    }

    TestDir dir;
    Printer& printer = hb;

private:
    std::int32_t lastRin_ = 0;
};

}  // namespace dk::testing_support
