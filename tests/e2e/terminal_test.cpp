// SPDX-License-Identifier: MIT
// The program in a real terminal where the terminal itself matters: a
// paste into the item form, and the text cursor after the window was made
// too small and large again (tmux).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "base/cp437.h"
#include "tmux.h"

namespace dk::e2e {
namespace {

// Waits until the condition holds, for a few seconds at most.
template <class Done>
bool waitUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

// A screen row as its cells, one character each.
std::u32string cellsOf(std::string_view utf8) {
    std::u32string out;
    while (!utf8.empty()) {
        const cp437::Utf8Char c = cp437::decodeUtf8(utf8);
        out += c.status == cp437::Utf8Char::Ok ? c.cp : U'?';
        utf8.remove_prefix(c.status == cp437::Utf8Char::Ok ? c.length : 1);
    }
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The cursor as tmux has it: shown or not, and where (1-based).
struct Cursor {
    bool shown;
    int row, col;
    bool operator==(const Cursor&) const = default;
};
Cursor cursorOf(TmuxSession& s) {
    Cursor c{};
    int flag = 0, x = 0, y = 0;
    if (std::sscanf(s.format("#{cursor_flag} #{cursor_x} #{cursor_y}").c_str(), "%d %d %d", &flag, &x, &y) == 3)
        c = {flag == 1, y + 1, x + 1};
    return c;
}

// 100 KB pasted into Item Name: the name field holds what fits, the rest
// is dropped with one beep, and the fields after it are as they were.
TEST(Terminal, APasteFillsTheFieldItStartsInAndTheRestIsDroppedWithOneBeep) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    openItemForm(s);
    const auto before = s.lines();
    const Cursor field = cursorOf(s);
    ASSERT_TRUE(field.shown);

    std::string text;
    while (text.size() < 100 * 1024) text += "abcdefghij klmnopqrstuvwxyz 0123456789 ";
    const std::string file = s.dir() + "/../paste.txt", output = s.dir() + "/../output";
    { std::ofstream(file, std::ios::binary) << text; }
    ASSERT_EQ(s.tmux({"pipe-pane", "-t", "e2e", "-o", "cat >> " + shellQuote(output)}), 0);
    ASSERT_EQ(s.tmux({"load-buffer", "-b", "big", file}), 0);
    ASSERT_EQ(s.tmux({"paste-buffer", "-p", "-d", "-b", "big", "-t", "e2e"}), 0);  // bracketed, as the program asked

    // The field fills from where the cursor stood, in capitals.
    const std::string upper = "ABCDEFGHIJ KLMNOPQRSTUVWXYZ 0123456789 ABCDEFGHIJ KLMNOPQRSTUVWXYZ";
    ASSERT_TRUE(s.waitForText(upper.substr(0, 20))) << s.capture();
    // Every byte of the paste has reached the program once the bell has
    // rung and the screen stays as it is.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readAll(output).find('\a') == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto after = s.lines();
    ASSERT_EQ(after.size(), before.size());
    const int row = field.row - 1;
    // Every other row: as before, cell by cell.
    for (std::size_t r = 0; r < after.size(); ++r) {
        if (int(r) == row) continue;
        EXPECT_EQ(after[r], before[r]) << "row " << r + 1;
    }
    // The field's row: left of the field as before; then the paste's first
    // characters, as many as the field holds; the rest of the row as it
    // was.
    const std::u32string line = cellsOf(after[std::size_t(row)]), old = cellsOf(before[std::size_t(row)]);
    const std::u32string pasted = cellsOf(upper);
    const std::size_t at = std::size_t(field.col - 1);
    EXPECT_EQ(line.substr(0, at), old.substr(0, at));
    std::size_t width = 0;
    while (at + width < line.size() && width < pasted.size() && line[at + width] == pasted[width]) ++width;
    EXPECT_GE(width, 20u) << after[std::size_t(row)];
    EXPECT_EQ(line.substr(at + width), old.substr(at + width)) << after[std::size_t(row)];
    EXPECT_EQ(old.substr(at, width), std::u32string(width, U' ')) << "the field was blank";
    // The cursor stays in the field, on its last place.
    const Cursor now = cursorOf(s);
    EXPECT_TRUE(now.shown);
    EXPECT_EQ(now.row, field.row);
    EXPECT_EQ(now.col, field.col + int(width) - 1);
    const std::string written = readAll(output);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\a'), 1) << "one beep";

    // The next field is untouched: Enter goes on to it, and it is blank.
    s.sendKeys({"Enter"});
    ASSERT_TRUE(waitUntil([&] { return cursorOf(s).row != field.row || cursorOf(s).col != now.col; }));
    const Cursor next = cursorOf(s);
    const std::u32string nextLine = cellsOf(s.lines()[std::size_t(next.row - 1)]);
    EXPECT_EQ(nextLine.substr(std::size_t(next.col - 1), 10), std::u32string(10, U' '));
}

// The notice of a window too small hides the cursor; made large again,
// the cursor is where it was, shown: in the item form's first field, and
// in the real terminal's size, larger than the display.
TEST(Terminal, TheCursorComesBackAfterTheWindowWasTooSmall) {
    DOMUSTAK_NEED_TMUX();
    TmuxSession s(shellQuote(DOMUSTAK_BINARY));
    openItemForm(s);
    const Cursor field = cursorOf(s);
    ASSERT_TRUE(field.shown);
    const auto screen = s.lines();
    for (const auto& [cols, rows] : {std::pair{60, 20}, std::pair{79, 25}, std::pair{80, 24}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        s.tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)});
        ASSERT_TRUE(s.waitForText("enlarge it")) << s.capture();
        EXPECT_FALSE(cursorOf(s).shown);
        s.tmux({"resize-window", "-t", "e2e", "-x", "100", "-y", "30"});
        ASSERT_TRUE(s.waitForGone("enlarge it")) << s.capture();
        ASSERT_TRUE(waitUntil([&] { return cursorOf(s).shown; })) << s.capture();
        EXPECT_EQ(cursorOf(s), field);
        const auto now = s.lines();
        ASSERT_GE(now.size(), screen.size());
        for (std::size_t r = 0; r < screen.size(); ++r) EXPECT_EQ(cellsOf(now[r]).substr(0, 80), cellsOf(screen[r]));
    }
    // And typing goes on in that field.
    s.sendText("x");
    ASSERT_TRUE(waitUntil([&] { return cursorOf(s).col == field.col + 1; })) << s.capture();
}

}  // namespace
}  // namespace dk::e2e
