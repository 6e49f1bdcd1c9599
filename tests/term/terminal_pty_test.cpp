// SPDX-License-Identifier: MIT
// The terminal backend through a pseudo-terminal, and the painter that
// works out its output. A small terminal emulator reads back what was
// written, so the tests look at the screen the user would see.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "term/miniterm.h"
#include "term/terminal.h"

namespace dk {
namespace {

// ---- The painter ------------------------------------------------------------

// A deterministic stream of numbers for made-up screens.
struct Lcg {
    std::uint32_t s;
    std::uint32_t next() { return s = s * 1664525u + 1013904223u; }
};

Cells mixedCells(std::uint32_t seed) {
    Lcg g{seed};
    Cells cells;
    for (Cell& c : cells) c = Cell{std::uint8_t(g.next() >> 24), std::uint8_t(g.next() >> 24)};
    return cells;
}

TEST(TerminalPainter, SgrForAttributeBytes) {
    struct Row {
        int attr, current;
        const char* sgr;
    } rows[] = {
        {0x1E, -1, "\x1b[0;93;44m"},  // unknown before: from a reset
        {0x07, -1, "\x1b[0;37;40m"},
        {0xCF, -1, "\x1b[0;97;41;5m"},  // white on red, blinking
        {0x08, 0x07, "\x1b[90m"},       // dark grey: bright black
        {0x0F, 0x08, "\x1b[97m"},
        {0x70, 0x07, "\x1b[30;47m"},
        {0x17, 0x1F, "\x1b[37m"},       // only what changes
        {0x9E, 0x1E, "\x1b[5m"},        // blink on
        {0x1E, 0x9E, "\x1b[0;93;44m"},  // blink off needs a reset
        {0x4F, 0x4F, ""},
        {0x1E, TerminalPainter::kDefaultColours, "\x1b[93;44m"},  // after SGR 0, no reset needed
        {0x9E, TerminalPainter::kDefaultColours, "\x1b[93;44;5m"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.attr << " after " << r.current);
        EXPECT_EQ(TerminalPainter::sgr(r.attr, r.current), r.sgr);
    }
}

// The painter's output, read back, shows exactly the cells; on a terminal
// of exactly 80 columns (wrap waits at the edge) and on a wider one.
TEST(TerminalPainter, WhatIsPaintedIsWhatTheTerminalShows) {
    for (int cols : {kCols, 132}) {
        SCOPED_TRACE(cols);
        MiniTerm term(kRows, cols);
        TerminalPainter painter;
        Cells cells = mixedCells(1);
        term.feed(painter.paint(cells, 0, 0));
        ASSERT_TRUE(term.shows(cells));
        Lcg g{7};
        for (int round = 0; round < 200; ++round) {
            int changes = int(g.next() % 40);
            for (int i = 0; i < changes; ++i) {
                // Clusters of changes in a few rows, as screens change.
                std::size_t at = (g.next() % 5) * 400 + (g.next() % 400);
                cells[at] = Cell{std::uint8_t(g.next() >> 24), std::uint8_t(g.next() >> 24)};
            }
            int cursorRow = int(g.next() % 27);  // 0, 26: hidden
            int cursorCol = int(g.next() % 80) + 1;
            term.feed(painter.paint(cells, cursorRow, cursorCol));
            ASSERT_TRUE(term.shows(cells)) << "round " << round;
            bool visible = cursorRow >= 1 && cursorRow <= kRows;
            ASSERT_EQ(term.cursorVisible, visible);
            if (visible) {
                ASSERT_EQ(term.row, cursorRow);
                ASSERT_EQ(term.col, cursorCol);
            }
        }
        EXPECT_EQ(term.scrolls, 0);
        EXPECT_TRUE(term.unknown.empty());
    }
}

TEST(TerminalPainter, OnlyChangedCellsAreWritten) {
    TerminalPainter painter;
    Cells cells;
    cells.fill(Cell{' ', 0x17});
    std::string first = painter.paint(cells, 0, 0);
    EXPECT_GE(first.size(), std::size_t(kRows * kCols));
    EXPECT_EQ(painter.paint(cells, 0, 0), "");  // nothing changed, nothing written

    cells[11 * kCols + 39] = Cell{0x80, 0x4E};  // Ç at 12,40
    std::string one = painter.paint(cells, 0, 0);
    EXPECT_LE(one.size(), 20u) << testing::PrintToString(one);
    EXPECT_NE(one.find("\x1b[12;40H"), std::string::npos);
    EXPECT_NE(one.find("\u00C7"), std::string::npos);
    EXPECT_NE(one.find("93;41m"), std::string::npos);

    // Two cells a few apart on one row: one cursor move, the gap rewritten
    // or stepped over, whichever is shorter.
    cells[11 * kCols + 41] = Cell{'x', 0x4E};
    cells[11 * kCols + 43] = Cell{'y', 0x4E};
    std::string two = painter.paint(cells, 0, 0);
    EXPECT_LE(two.size(), 20u) << testing::PrintToString(two);
    EXPECT_EQ(two.find("m"), std::string::npos) << "the colour is already in force";

    // A cursor that only moves costs a cursor move.
    std::string cursor = painter.paint(cells, 5, 10);
    EXPECT_EQ(cursor, "\x1b[5;10H\x1b[?25h");
    EXPECT_EQ(painter.paint(cells, 5, 10), "");
    EXPECT_EQ(painter.paint(cells, 0, 0), "\x1b[?25l");
}

// A list that moves by one row as a whole is scrolled by the terminal, with
// a scroll region, so that only the row that comes into view is written.
TEST(TerminalPainter, AListMovedByOneRowIsScrolledNotRewritten) {
    // A framed list of 12 rows in columns 10-70 with a bar, over a blue
    // screen with a title and a footer that do not move.
    auto listScreen = [](int first, int bar) {
        Cells cells;
        cells.fill(Cell{' ', 0x17});
        auto text = [&cells](int r, int c, std::string_view s, std::uint8_t attr) {
            for (std::size_t i = 0; i < s.size(); ++i)
                cells[std::size_t((r - 1) * kCols + c - 1) + i] = Cell{std::uint8_t(s[i]), attr};
        };
        text(2, 30, "PROPERTY ITEMS", 0x1E);
        for (int i = 0; i < 12; ++i) {
            // Names that differ as a list's do, not in a digit or two.
            const int n = first + i;
            const std::string name = std::string(1 + n % 5, char('A' + n * 7 % 26)) + " ITEM NUMBER " +
                                     std::to_string(n * 7919 % 1000) + std::string(40, char('a' + n % 26));
            text(7 + i, 10, "\xB3 " + name.substr(0, 57) + " \xB3", i == bar ? 0x71 : 0x1F);
        }
        text(24, 2, "Enter to change, Ins to add, Del to delete", 0x1B);
        return cells;
    };
    for (int shift : {1, -1}) {
        SCOPED_TRACE(shift);
        MiniTerm term;
        TerminalPainter painter;
        Cells before = listScreen(100, shift > 0 ? 11 : 0);
        term.feed(painter.paint(before, 0, 0));
        Cells after = listScreen(100 + shift, shift > 0 ? 11 : 0);
        const std::string scrolled = painter.paint(after, 0, 0);
        term.feed(scrolled);
        ASSERT_TRUE(term.shows(after));
        EXPECT_EQ(term.regionScrolls, 1);
        EXPECT_EQ(term.scrolls, 0);
        EXPECT_TRUE(term.unknown.empty());
        // Every row of the list changed: written cell by cell, that is most
        // of its 12 x 57 characters again; scrolled, the row brought in and
        // the one the bar stands on.
        EXPECT_LT(scrolled.size(), std::size_t(12 * 57 / 3)) << testing::PrintToString(scrolled);
        // And the screen keeps showing right afterwards.
        Cells later = after;
        later[5 * kCols + 5] = Cell{'Z', 0x4E};
        term.feed(painter.paint(later, 3, 3));
        EXPECT_TRUE(term.shows(later));
    }
}

// In a terminal wider and taller than the display, nothing right of column
// 80 or below row 25 changes: the terminal fills what a scroll brings in,
// and what it erases, in the colours in force, so those are its own
// default colours then. Lists in coloured panels with a bar and arrows at
// their ends move up and down by a row, and change besides.
TEST(TerminalPainter, ScrollsAndRepaintsLeaveEverythingOutsideTheDisplayAlone) {
    auto panel = [](int first, int bar, std::uint32_t seed) {
        Cells cells = mixedCells(seed);
        for (int r = 5; r <= 20; ++r)
            for (int c = 2; c <= 79; ++c) {
                Cell& cell = cells[std::size_t((r - 1) * kCols + c - 1)];
                const int n = first + r - 5;
                cell.ch = std::uint8_t(c == 2 || c == 79 ? 0xB3 : 'A' + (n * 7 + c) % 26);
                cell.attr = r - 5 == bar ? 0x07 : c == 2 || c == 79 ? 0x4F : 0x70;
            }
        cells[std::size_t(4 * kCols + 2)] = Cell{0x18, 0x4F};   // an arrow on the first row
        cells[std::size_t(19 * kCols + 2)] = Cell{0x19, 0x4F};  // and on the last
        return cells;
    };
    MiniTerm term(30, 100);
    term.feed("\x1b[?1049h");
    TerminalPainter painter;
    Lcg g{11};
    int first = 100, bar = 15;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const int step = int(g.next() % 5);
        if (step == 0) first += 1;
        if (step == 1) first -= 1;
        if (step == 2) bar = int(g.next() % 16);
        Cells cells = panel(first, bar, 5);
        if (step == 3) cells[g.next() % cells.size()] = Cell{'#', std::uint8_t(g.next() >> 24)};
        if (round % 40 == 39) painter.invalidate();  // as after a resize
        term.feed(painter.paint(cells, int(g.next() % 26), 10));
        ASSERT_TRUE(term.shows(cells));
        ASSERT_TRUE(term.outsideIsDefault()) << term.firstNonDefaultOutside();
    }
    EXPECT_GT(term.regionScrolls, 20);
    EXPECT_TRUE(term.unknown.empty());
}

// The frame the cursor was hidden in (the notice of a terminal too small)
// is forgotten with the rest: the cursor is shown again where it stands.
TEST(TerminalPainter, TheCursorIsShownAgainAfterAnInvalidate) {
    MiniTerm term;
    TerminalPainter painter;
    Cells cells = mixedCells(4);
    term.feed(painter.paint(cells, 7, 20));
    ASSERT_TRUE(term.cursorVisible);
    term.feed("\x1b[?25l\x1b[0m\x1b[2J");  // someone hid it
    painter.invalidate();
    term.feed(painter.paint(cells, 7, 20));
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 7);
    EXPECT_EQ(term.col, 20);
    EXPECT_TRUE(term.shows(cells));
}

TEST(TerminalPainter, InvalidateRepaintsEverything) {
    MiniTerm term;
    TerminalPainter painter;
    Cells cells = mixedCells(3);
    term.feed(painter.paint(cells, 0, 0));
    term.feed("\x1b[0m\x1b[2J");  // someone else wrote on the terminal
    painter.invalidate();
    term.feed(painter.paint(cells, 0, 0));
    EXPECT_TRUE(term.shows(cells));
}

// ---- Through a pseudo-terminal -----------------------------------------------------

std::string probePath() {
    std::string binary = DOMUSTAK_BINARY;
    return binary.substr(0, binary.rfind('/')) + "/tools/termprobe";
}

// Runs termprobe on a pseudo-terminal under a stand-in for a shell: the
// stand-in leads the session and puts the probe in a process group of its
// own in the foreground, so that job control works as under a shell. It
// reports the probe's pid, its stops and its end on a pipe.
class PtyProbe {
public:
    PtyProbe(int cols, int rows, std::vector<std::string> args = {}, const std::string& cwd = {}) : term(rows, cols) {
        winsize ws{};
        ws.ws_col = std::uint16_t(cols);
        ws.ws_row = std::uint16_t(rows);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
        tcgetattr(slave_, &before);
        int report[2], go[2];
        if (pipe(report) != 0 || pipe(go) != 0) throw std::runtime_error("pipe failed");
        std::string path = probePath();
        args.insert(args.begin(), path);
        shell_ = fork();
        if (shell_ == 0) {
            ::close(master_);
            ::close(report[0]);
            if (login_tty(slave_) != 0) _exit(120);
            pid_t child = fork();
            if (child == 0) {
                ::close(go[1]);
                setpgid(0, 0);
                char c;
                if (::read(go[0], &c, 1) != 1) _exit(121);  // until it is in the foreground
                // As a shell starts a foreground job: default signal actions,
                // nothing blocked, and no core files.
                sigset_t nothing;
                sigemptyset(&nothing);
                sigprocmask(SIG_SETMASK, &nothing, nullptr);
                for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(sig, SIG_DFL);
                rlimit none{0, 0};
                setrlimit(RLIMIT_CORE, &none);
                if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(124);
                ::setenv("TERM", "xterm-256color", 1);  // whatever the tests run in
                std::vector<char*> argv;
                for (std::string& a : args) argv.push_back(a.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            setpgid(child, child);
            tcsetpgrp(STDIN_FILENO, child);
            if (::write(go[1], "g", 1) != 1) _exit(122);
            dprintf(report[1], "pid %d\n", int(child));
            for (;;) {
                int status = 0;
                if (waitpid(child, &status, WUNTRACED) < 0) {
                    if (errno == EINTR) continue;
                    _exit(123);
                }
                if (WIFSTOPPED(status)) {
                    dprintf(report[1], "stopped %d\n", WSTOPSIG(status));
                    continue;
                }
                dprintf(report[1], "status %d\n", status);
                _exit(0);
            }
        }
        ::close(report[1]);
        ::close(go[0]);
        ::close(go[1]);
        report_ = report[0];
        if (!until([this] { return pid_ > 0; })) throw std::runtime_error("termprobe did not start: " + reports_);
    }

    ~PtyProbe() {
        if (!ended_ && pid_ > 0) kill(pid_, SIGKILL);
        if (shell_ > 0) waitpid(shell_, nullptr, 0);
        ::close(master_);
        ::close(slave_);
        ::close(report_);
    }

    // Reads what comes until the condition holds; false if it does not
    // within a few seconds (something is broken then).
    bool until(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0) continue;
            char buf[8192];
            if (fds[0].revents & POLLIN) {
                ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) {
                    out.append(buf, std::size_t(n));
                    term.feed(std::string_view(buf, std::size_t(n)));
                }
            }
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                ssize_t n = ::read(report_, buf, sizeof buf);
                if (n > 0) reports_.append(buf, std::size_t(n));
                parseReports();
            }
        }
        return true;
    }
    bool untilBells(int n) {
        return until([&] { return term.bells >= n; });
    }
    bool untilEnd() {
        return until([this] { return ended_; });
    }
    bool untilStopped() {
        return until([this] { return stops_ > 0; });
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void signal(int sig) { kill(pid_, sig); }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = std::uint16_t(cols);
        ws.ws_row = std::uint16_t(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    termios now() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    int status() const { return status_; }

    std::string out;  // every byte the probe wrote
    MiniTerm term;    // and what it shows
    termios before{};

private:
    void parseReports() {
        std::size_t nl;
        while ((nl = reports_.find('\n', parsed_)) != std::string::npos) {
            std::string line = reports_.substr(parsed_, nl - parsed_);
            parsed_ = nl + 1;
            int v = 0;
            if (std::sscanf(line.c_str(), "pid %d", &v) == 1) pid_ = v;
            if (std::sscanf(line.c_str(), "stopped %d", &v) == 1) ++stops_;
            if (std::sscanf(line.c_str(), "status %d", &v) == 1) {
                status_ = v;
                ended_ = true;
            }
        }
    }

    int master_ = -1, slave_ = -1, report_ = -1;
    pid_t shell_ = -1, pid_ = -1;
    std::string reports_;
    std::size_t parsed_ = 0;
    int stops_ = 0, status_ = 0;
    bool ended_ = false;
};

// The probe's screen, as termprobe draws it.
Cells probeScreen() {
    Cells cells;
    cells.fill(Cell{' ', 0x07});
    auto put = [&cells](int row, int col, std::string_view text, std::uint8_t attr) {
        for (char c : text) cells[std::size_t((row - 1) * kCols + (col++ - 1))] = Cell{std::uint8_t(c), attr};
    };
    put(1, 1, std::string(kCols, ' '), 0x1F);
    put(1, 3, "DOMUSTAK terminal probe", 0x1F);
    put(3, 3, "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xE1\xE3\xFE \x01\x03\x7F \x80\xAB", 0x1E);
    put(25, 80, "\xB2", 0x9E);
    return cells;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool isRaw(const termios& t) {
    return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | IXON)) && !(t.c_oflag & OPOST);
}

// The start: raw mode, the alternate screen, then the keyboard protocols.
void expectTakenOver(PtyProbe& p) {
    std::size_t alt = p.out.find("\x1b[?1049h");
    ASSERT_NE(alt, std::string::npos);
    EXPECT_GT(p.out.find("\x1b[>1u"), alt) << "kitty push after entering the alternate screen";
    EXPECT_GT(p.out.find("\x1b[>4;2m"), alt) << "modifyOtherKeys after entering the alternate screen";
    EXPECT_TRUE(p.term.altScreen);
    EXPECT_TRUE(p.term.paste);
    EXPECT_TRUE(p.term.cursorKeysApplication);
    EXPECT_TRUE(p.term.keypadApplication);
    EXPECT_FALSE(p.term.cursorVisible);
    EXPECT_EQ(p.term.kittyDepth, 1);
    EXPECT_EQ(p.term.modifyOtherKeys, 2);
    EXPECT_TRUE(isRaw(p.now()));
}

// The end: everything undone, the protocols before leaving the alternate
// screen, and the terminal's modes as they were.
void expectGivenBack(PtyProbe& p, std::size_t from) {
    std::string tail = p.out.substr(from);
    std::size_t main = tail.rfind("\x1b[?1049l");
    ASSERT_NE(main, std::string::npos);
    EXPECT_LT(tail.rfind("\x1b[<u"), main);
    EXPECT_LT(tail.rfind("\x1b[>4m"), main);
    EXPECT_LT(tail.rfind("\x1b[?2004l"), main);
    EXPECT_FALSE(p.term.altScreen);
    EXPECT_FALSE(p.term.paste);
    EXPECT_FALSE(p.term.cursorKeysApplication);
    EXPECT_FALSE(p.term.keypadApplication);
    EXPECT_TRUE(p.term.cursorVisible);
    EXPECT_EQ(p.term.kittyDepth, 0);
    EXPECT_EQ(p.term.modifyOtherKeys, 0);
    EXPECT_TRUE(p.term.protocolsOnlyOnAltScreen);
    EXPECT_TRUE(sameModes(p.now(), p.before)) << "termios not restored";
}

TEST(TerminalPty, StartRenderAndNormalEnd) {
    PtyProbe p(kCols, kRows, {"2"});
    ASSERT_TRUE(p.untilBells(1)) << testing::PrintToString(p.out);
    expectTakenOver(p);
    Cells cells = probeScreen();
    EXPECT_TRUE(p.term.shows(cells));
    EXPECT_EQ(p.term.scrolls, 0);

    std::size_t firstFrameEnd = p.out.size();
    p.type("\x1b[A");
    ASSERT_TRUE(p.untilBells(2));
    // The second frame: only the changed cell, with its colour.
    std::string frame = p.out.substr(firstFrameEnd, p.out.rfind('\a') - firstFrameEnd);
    EXPECT_LE(frame.size(), 20u) << testing::PrintToString(frame);
    EXPECT_NE(frame.find("\u00C7"), std::string::npos);
    EXPECT_NE(frame.find("93;41m"), std::string::npos);
    cells[11 * kCols + 39] = Cell{0x80, 0x4E};
    EXPECT_TRUE(p.term.shows(cells));

    std::size_t beforeEnd = p.out.size();
    p.type("\x1b[B");
    ASSERT_TRUE(p.untilEnd());
    ASSERT_TRUE(p.until([&p] { return p.out.find("termprobe: keys 0106 010D\r\n") != std::string::npos; }))
        << testing::PrintToString(p.out.substr(beforeEnd));
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0);
    expectGivenBack(p, beforeEnd);
}

// Signals that end the program: the terminal is put back first, and the
// signal still ends the process (so its status tells which).
TEST(TerminalPty, TerminalIsRestoredWhenASignalEndsTheProgram) {
    struct Case {
        int sig;
        bool killedBy;  // the status names the signal (fatal ones may be reported by a sanitizer instead)
    } cases[] = {{SIGTERM, true}, {SIGHUP, true},  {SIGINT, true},  {SIGQUIT, true}, {SIGSEGV, false},
                 {SIGBUS, false}, {SIGFPE, false}, {SIGILL, false}, {SIGABRT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.sig));
        PtyProbe p(kCols, kRows);
        ASSERT_TRUE(p.untilBells(1));
        expectTakenOver(p);
        std::size_t from = p.out.size();
        p.signal(c.sig);
        ASSERT_TRUE(p.untilEnd());
        ASSERT_TRUE(p.until([&p, from] { return p.out.find("\x1b[?1049l", from) != std::string::npos; }));
        if (c.killedBy) {
            EXPECT_TRUE(WIFSIGNALED(p.status()) && WTERMSIG(p.status()) == c.sig) << p.status();
        } else {
            EXPECT_FALSE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0) << p.status();
        }
        expectGivenBack(p, from);
    }
}

// A program asked to end that never looks at the keyboard ends all the
// same, by the signal, within the grace the backend gives it; a second
// signal ends it at once.
TEST(TerminalPty, AnEndAskedForComesWhenTheProgramLooksAtNoKey) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "twice" : "once");
        PtyProbe p(kCols, kRows, {"busy"});
        ASSERT_TRUE(p.untilBells(1));
        std::size_t from = p.out.size();
        const auto asked = std::chrono::steady_clock::now();
        p.signal(SIGTERM);
        if (twice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            p.signal(SIGTERM);
        }
        ASSERT_TRUE(p.untilEnd());
        const auto took = std::chrono::steady_clock::now() - asked;
        EXPECT_TRUE(WIFSIGNALED(p.status()) && WTERMSIG(p.status()) == SIGTERM) << p.status();
        if (twice) {
            EXPECT_LT(took, std::chrono::seconds(1));
        } else {
            EXPECT_GE(took, std::chrono::milliseconds(1500));
        }
        ASSERT_TRUE(p.until([&p, from] { return p.out.find("\x1b[?1049l", from) != std::string::npos; }));
        expectGivenBack(p, from);
    }
}

// A stack overflow: the fatal signal comes with no stack left, and the
// terminal is given back all the same.
TEST(TerminalPty, TerminalIsRestoredAfterAStackOverflow) {
    PtyProbe p(kCols, kRows, {"overflow"});
    ASSERT_TRUE(p.untilBells(1));
    expectTakenOver(p);
    std::size_t from = p.out.size();
    p.type("x");
    ASSERT_TRUE(p.untilEnd());
    ASSERT_TRUE(p.until([&p, from] { return p.out.find("\x1b[?1049l", from) != std::string::npos; }));
    EXPECT_FALSE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0) << p.status();
    expectGivenBack(p, from);
}

TEST(TerminalPty, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    PtyProbe p(kCols, kRows);
    ASSERT_TRUE(p.untilBells(1));
    std::size_t from = p.out.size();
    p.signal(SIGTSTP);
    ASSERT_TRUE(p.untilStopped());
    ASSERT_TRUE(p.until([&p, from] { return p.out.find("\x1b[?1049l", from) != std::string::npos; }));
    expectGivenBack(p, from);

    from = p.out.size();
    p.signal(SIGCONT);
    // Back on a fresh alternate screen, and everything painted again.
    ASSERT_TRUE(p.until([&p] { return p.term.altScreen && p.term.shows(probeScreen()); }));
    expectTakenOver(p);
    p.type("x");
    ASSERT_TRUE(p.untilEnd());
    ASSERT_TRUE(p.until([&p] { return p.out.find("termprobe: keys 0078") != std::string::npos; }));
    expectGivenBack(p, from);
}

TEST(TerminalPty, ContinueAfterAnUncatchableStopRepaints) {
    PtyProbe p(kCols, kRows);
    ASSERT_TRUE(p.untilBells(1));
    p.signal(SIGSTOP);
    ASSERT_TRUE(p.untilStopped());
    std::size_t from = p.out.size();
    p.term.feed("\x1b[2J");  // as if someone had written over the screen
    p.signal(SIGCONT);
    ASSERT_TRUE(p.until([&p] { return p.term.shows(probeScreen()); }));
    EXPECT_EQ(p.out.find("\x1b[?1049h", from), std::string::npos) << "the modes were never given up";
    p.type("\r");
    ASSERT_TRUE(p.untilEnd());
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0);
}

TEST(TerminalPty, TooSmallShowsANoticeUntilEnlarged) {
    PtyProbe p(60, 20);
    ASSERT_TRUE(p.untilBells(1));
    std::u32string all;
    for (int r = 1; r <= 20; ++r) {
        std::u32string row = p.term.rowText(r);
        row.erase(row.find_last_not_of(U' ') + 1);
        if (!row.empty()) all += (all.empty() ? U"" : U" ") + row;
    }
    EXPECT_EQ(all, U"DOMUSTAK needs a terminal of at least 80 x 25; this one is 60 x 20. Please enlarge it.");

    p.resize(100, 30);
    p.term = MiniTerm(30, 100);
    p.term.feed("\x1b[?1049h");
    ASSERT_TRUE(p.until([&p] { return p.term.shows(probeScreen()); }));  // at the top left
    for (int r = 1; r <= 30; ++r)
        for (int c = (r <= kRows ? kCols + 1 : 1); c <= 100; ++c)
            ASSERT_EQ(p.term.at(r, c), MiniTerm::Glyph{}) << r << "," << c;
    p.type("q");
    ASSERT_TRUE(p.untilEnd());
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0);
}

TEST(TerminalPty, TheCursorComesBackWhereItStoodAfterTheTerminalWasTooSmall) {
    PtyProbe p(kCols, kRows, {"cursor"});
    ASSERT_TRUE(p.untilBells(1));
    ASSERT_TRUE(p.term.cursorVisible);
    EXPECT_EQ(p.term.row, 5);
    EXPECT_EQ(p.term.col, 10);
    p.resize(60, 20);
    ASSERT_TRUE(p.until([&p] { return !p.term.cursorVisible; }));
    p.resize(90, 28);
    p.term = MiniTerm(28, 90);
    p.term.feed("\x1b[?1049h\x1b[?25l");  // the notice left it hidden
    ASSERT_TRUE(p.until([&p] { return p.term.shows(probeScreen()) && p.term.cursorVisible; }));
    EXPECT_EQ(p.term.row, 5);
    EXPECT_EQ(p.term.col, 10);
    p.type("q");
    ASSERT_TRUE(p.untilEnd());
}

TEST(TerminalPty, KeysArriveThroughTheDecoder) {
    PtyProbe p(kCols, kRows, {"4"});
    ASSERT_TRUE(p.untilBells(1));
    p.type("\x1b[27;5u");  // kitty Ctrl+Esc
    p.type("\x03");        // Ctrl+C is a key in raw mode, not a signal
    p.type("\x1b[24~");    // F12
    p.type("\x1b");        // a lone Esc, after the wait
    ASSERT_TRUE(p.untilEnd());
    ASSERT_TRUE(p.until([&p] { return p.out.find("termprobe: keys 0117 0243 0117 0100\r\n") != std::string::npos; }))
        << testing::PrintToString(p.out.substr(p.out.size() > 200 ? p.out.size() - 200 : 0));
}

// How the terminal draws pictures is asked, not guessed from TERM: kitty's
// graphics query and the device attributes, answered here as each kind of
// terminal answers them (in one piece or cut in two). The answers never
// become keys; a key typed before them is read as typed; the terminal is
// asked once however often the program wants to know.
TEST(TerminalPty, HowPicturesAreDrawnIsAskedAndTheAnswersAreNoKeys) {
    struct Case {
        const char* name;
        std::vector<std::string> answer;  // the pieces, written apart
        const char* mode;
    } cases[] = {
        {"kitty", {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"}, "kitty"},
        {"kitty, its answer cut in two", {"\x1b_Gi=31;O", "K\x1b\\\x1b[?62;22c"}, "kitty"},
        {"a terminal that draws sixels", {"\x1b[?63;1;2;4;6;9;15;22c"}, "sixels"},
        {"sixels, cut in the attributes", {"\x1b[?63;1;", "4;22c"}, "sixels"},
        {"a terminal of block symbols (tmux)", {"\x1b[?1;2c"}, "symbols"},
        {"attribute 4 only as part of a number", {"\x1b[?62;14;42c"}, "symbols"},
        {"kitty's refusal", {"\x1b_Gi=31;ENOTSUPPORTED:no image\x1b\\\x1b[?62;22c"}, "symbols"},
        {"an answer for another image", {"\x1b_Gi=32;OK\x1b\\\x1b[?62;22c"}, "symbols"},
        {"no answer at all", {}, "symbols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProbe p(kCols, kRows, {"graphics"});
        ASSERT_TRUE(p.untilBells(1));
        ASSERT_TRUE(p.until([&p] { return p.out.find(TerminalBackend::kGraphicsQuery) != std::string::npos; }))
            << testing::PrintToString(p.out);
        p.type("a");
        for (const std::string& piece : c.answer) {
            p.type(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(p.untilEnd());
        const std::string expected = std::string("termprobe: graphics ") + c.mode + " 10x20\r\n";
        ASSERT_TRUE(p.until([&] { return p.out.find(expected) != std::string::npos; }))
            << testing::PrintToString(p.out.substr(p.out.size() > 300 ? p.out.size() - 300 : 0));
        EXPECT_NE(p.out.find("termprobe: keys 0061\r\n"), std::string::npos);
        const std::size_t first = p.out.find(TerminalBackend::kGraphicsQuery);
        EXPECT_EQ(p.out.find(TerminalBackend::kGraphicsQuery, first + 1), std::string::npos) << "asked twice";
        EXPECT_EQ(p.out.find("the second answer differs"), std::string::npos);
    }
}

// ---- TODAY() and CLOCK() of the terminal backend -------------------------------

// Sets TZ for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        had_ ? ::setenv("TZ", old_.c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

TEST(TerminalClock, LocalDateAndHundredthsSinceMidnight) {
    struct Row {
        const char* tz;
        std::time_t t;
        long ns;
        Day day;
        long clock;
    } rows[] = {
        {"UTC0", 731505600, 0, 70196, 12 * 360000 + 1},                             // 7 March 1993, noon
        {"UTC0", 731505600 + 43199, 999999999, 70196, 8640000},                     // 23:59:59.99, the day's last
        {"UTC0", 731548800, 0, 70197, 1},                                           // midnight: the next day, 1
        {"UTC0", 731548800, 9999999, 70197, 1},                                     // still the first hundredth
        {"UTC0", 731548800, 10000000, 70197, 2},                                    //
        {"EST5", 731548800, 0, 70196, 19 * 360000 + 1},                             // 7 p.m. the day before in New York
        {"JST-9", 731505600 + 3 * 3600 + 90, 500000000, 70197, 90 * 100 + 50 + 1},  // 00:01:30.50 in Tokyo
        {"UTC0", 951782400, 0, 72746, 1},                                           // 29 February 2000
        {"UTC0", 4102444799, 0, 109211, 8639901},                                   // 31 December 2099, 23:59:59
        {"UTC0", 0, 0, 61730, 1},                                                   // 1 January 1970
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tz << " " << r.t);
        TimeZone zone(r.tz);
        EXPECT_EQ(localDay(r.t), r.day);
        EXPECT_EQ(localClock(r.t, r.ns), r.clock);
    }
}

// The backend's own TODAY() and CLOCK() read the machine's clock: what the
// probe read lies between what the test reads before and after it.
TEST(TerminalClock, TheBackendReadsTheMachinesClock) {
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return ts;
    };
    const timespec before = now();
    long today = 0, clock = 0;
    {
        PtyProbe p(kCols, kRows, {"0"});
        ASSERT_TRUE(p.untilBells(1));
        ASSERT_TRUE(p.untilEnd());
        ASSERT_TRUE(p.until([&] {
            std::size_t at = p.out.find("termprobe: today ");
            return at != std::string::npos && p.out.find('\n', at) != std::string::npos &&
                   std::sscanf(p.out.c_str() + at, "termprobe: today %ld clock %ld", &today, &clock) == 2;
        })) << testing::PrintToString(p.out);
    }
    const timespec after = now();
    const Day first = localDay(before.tv_sec), last = localDay(after.tv_sec);
    EXPECT_TRUE(today == first || today == last) << today;
    if (first == last) {  // not across midnight
        EXPECT_GE(clock, localClock(before.tv_sec, before.tv_nsec));
        EXPECT_LE(clock, localClock(after.tv_sec, after.tv_nsec));
    }
    EXPECT_GE(clock, 1);
    EXPECT_LE(clock, 8640000);
}

}  // namespace
}  // namespace dk
