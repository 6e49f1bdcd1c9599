// SPDX-License-Identifier: MIT
// The terminal backend: termios and escape sequences, no curses.
//
// At start the terminal goes into raw mode and onto the alternate screen,
// with bracketed paste, the application modes of the cursor keys and the
// keypad, the kitty keyboard protocol (flag 1) and xterm's
// modifyOtherKeys (mode 2) switched on; at the end all of it is undone in
// reverse. The bytes and settings that undo it are worked out before any
// signal handler is installed, so that a handler can put the terminal back
// with write() and tcsetattr() alone.
//
// SIGTERM, SIGHUP and SIGINT ask the program to end: the next look at the
// keyboard throws ProgramEnd, so that everything is closed as at a normal
// end (the data files too), and main then ends by the signal. A program
// that does not look within kEndGraceSeconds, or a second such signal,
// ends at once, as any other signal that ends it does.
#include "term/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "base/cp437.h"
#include "base/programend.h"
#include "base/values.h"
#include "term/keydecoder.h"

namespace dk {

// ---- Painting ----------------------------------------------------------------

namespace {

std::string number(int n) { return std::to_string(n); }

// Cursor position, 1-based: CSI row ; col H, shortened where it may be.
std::string cup(int row, int col) {
    if (row == 1 && col == 1) return "\x1b[H";
    if (col == 1) return "\x1b[" + number(row) + "H";
    return "\x1b[" + number(row) + ";" + number(col) + "H";
}

std::string forward(int n) { return n == 1 ? "\x1b[C" : "\x1b[" + number(n) + "C"; }
std::string back(int n) { return n == 1 ? "\x1b[D" : "\x1b[" + number(n) + "D"; }

// PC colours count blue, green, red from the low bit; ANSI colours count
// red, green, blue.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fgCode(int colour) { return colour < 8 ? 30 + kAnsi[colour] : 90 + kAnsi[colour - 8]; }
int bgCode(int colour) { return 40 + kAnsi[colour & 7]; }

}  // namespace

std::string TerminalPainter::sgr(int attr, int current) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    bool blink = attr & 0x80;
    std::string out;
    auto add = [&out](int code) {
        out += out.empty() ? "\x1b[" : ";";
        out += number(code);
    };
    if (current == kDefaultColours) {
        // SGR 0 in force: no blink, colours of the terminal's own.
        add(fgCode(fg));
        add(bgCode(bg));
        if (blink) add(5);
    } else if (current < 0 || ((current & 0x80) && !blink)) {
        // Unknown, or blink to be switched off: start from a reset.
        add(0);
        add(fgCode(fg));
        add(bgCode(bg));
        if (blink) add(5);
    } else {
        if ((current & 0x0F) != fg) add(fgCode(fg));
        if (((current >> 4) & 7) != bg) add(bgCode(bg));
        if (blink && !(current & 0x80)) add(5);
    }
    if (!out.empty()) out += 'm';
    return out;
}

std::string TerminalPainter::moveString(int row, int col) const {
    if (row_ == row && col_ == col) return {};
    std::string best = cup(row, col);
    auto consider = [&best](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    std::string fromLeft = col > 1 ? forward(col - 1) : std::string();
    // Past the right edge the cursor may wait to wrap; only CR and
    // absolute moves are safe from there.
    if (row_ == row && col_ >= 1) {
        if (col_ <= kCols) consider(col > col_ ? forward(col - col_) : back(col_ - col));
        consider("\r" + fromLeft);
    } else if (row_ >= 1 && row == row_ + 1) {
        if (col_ == col && col_ <= kCols) consider("\n");
        consider("\r\n" + fromLeft);
    }
    return best;
}

void TerminalPainter::moveTo(std::string& out, int row, int col) {
    out += moveString(row, col);
    row_ = row;
    col_ = col;
}

namespace {

// About how many bytes bring row rb of b to show row ra of a: each changed
// cell, and a cursor move and a colour for each run of them.
int rowCost(const Cells& a, int ra, const Cells& b, int rb) {
    const Cell* x = a.data() + (ra - 1) * kCols;
    const Cell* y = b.data() + (rb - 1) * kCols;
    int cost = 0, sinceChange = kCols;
    for (int c = 0; c < kCols; ++c) {
        if (x[c] == y[c]) {
            ++sinceChange;
            continue;
        }
        cost += 2;
        if (sinceChange > 8) cost += 12;
        sinceChange = 0;
    }
    return cost;
}

// What writing a row on a blank line costs, as rowCost counts it.
constexpr int kWholeRowCost = 2 * kCols + 12;
// The scroll region, the move to its margin, the scroll and the region
// given back, and the colours reset before it.
constexpr int kScrollCost = 24;

}  // namespace

int TerminalPainter::scrollBand(std::string& out, const Cells& cells) {
    // The band of rows that, moved one row up (shift 1) or down (shift -1),
    // leaves the least to write: rows that show what the row below or
    // above showed, but for a few cells (a bar, an arrow at the list's
    // ends). The row the scroll brings in blank is written whole.
    int plain[kRows + 1];
    for (int r = 1; r <= kRows; ++r) plain[r] = rowCost(cells, r, shown_, r);
    int bestFirst = 0, bestLast = 0, bestShift = 0, bestSaved = 0;
    for (int shift : {1, -1}) {
        for (int first = 1; first <= kRows; ++first) {
            int saved = 0;
            for (int last = first; last <= kRows; ++last) {
                const int from = last + shift;
                if (from < 1 || from > kRows || first + shift < 1) break;
                saved += plain[last] - rowCost(cells, last, shown_, from);
                if (last == first) continue;  // a band of two rows at least
                const int revealed = shift > 0 ? last + 1 : first - 1;
                if (revealed < 1 || revealed > kRows) continue;
                const int total = saved - (kWholeRowCost - plain[revealed]) - kScrollCost;
                if (total > bestSaved) {
                    bestFirst = first, bestLast = last, bestShift = shift, bestSaved = total;
                }
            }
        }
    }
    if (bestShift == 0) return 0;
    // The scroll region takes in the row that goes out of sight; the row
    // it brings in blank must then be written whole. The terminal blanks
    // that row across its whole width in the colours in force, so they are
    // the terminal's own: right of column 80 nothing may change.
    const int top = bestShift > 0 ? bestFirst : bestFirst - 1;
    const int bottom = bestShift > 0 ? bestLast + 1 : bestLast;
    if (attr_ != kDefaultColours) {
        out += "\x1b[0m";
        attr_ = kDefaultColours;
    }
    out += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
    if (bestShift > 0) {
        out += cup(bottom, 1) + "\n";  // a line feed at the bottom margin
        std::copy(shown_.begin() + top * kCols, shown_.begin() + bottom * kCols, shown_.begin() + (top - 1) * kCols);
    } else {
        out += cup(top, 1) + "\x1bM";  // a reverse index at the top margin
        std::copy_backward(shown_.begin() + (top - 1) * kCols, shown_.begin() + (bottom - 1) * kCols,
                           shown_.begin() + bottom * kCols);
    }
    out += "\x1b[r";  // the whole screen again; the cursor is at home
    row_ = col_ = 0;
    return bestShift > 0 ? bottom : top;
}

std::string TerminalPainter::paint(const Cells& cells, int cursorRow, int cursorCol) {
    std::string out;
    bool all = !valid_;
    if (all) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        attr_ = -1;
        row_ = col_ = 1;
    }
    const int blankRow = all ? 0 : scrollBand(out, cells);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            std::size_t i = std::size_t((r - 1) * kCols + (c - 1));
            const Cell& cell = cells[i];
            if (!all && r != blankRow && shown_[i] == cell) continue;
            // A short run of unchanged cells in the colour in force costs
            // less to write again than to step over.
            if (row_ == r && col_ >= 1 && col_ < c && c - col_ <= 8) {
                std::string gap;
                bool same = true;
                for (int g = col_; g < c && same; ++g) {
                    const Cell& u = cells[std::size_t((r - 1) * kCols + (g - 1))];
                    same = u.attr == attr_;
                    gap += cp437::glyphUtf8(u.ch);
                }
                if (same && gap.size() <= moveString(r, c).size()) {
                    out += gap;
                    col_ = c;
                }
            }
            moveTo(out, r, c);
            out += sgr(cell.attr, attr_);
            attr_ = cell.attr;
            out += cp437::glyphUtf8(cell.ch);
            col_ = c + 1;  // kCols + 1: past the edge
        }
    }
    shown_ = cells;
    valid_ = true;
    bool show = cursorRow >= 1 && cursorRow <= kRows && cursorCol >= 1 && cursorCol <= kCols;
    if (show) {
        moveTo(out, cursorRow, cursorCol);
        if (cursorShown_ != 1) out += "\x1b[?25h";
    } else if (cursorShown_ != 0) {
        out += "\x1b[?25l";
    }
    cursorShown_ = show ? 1 : 0;
    return out;
}

// ---- What the signal handlers may touch ---------------------------------------

namespace {

// Switched on in this order at start, off in reverse at the end: the
// alternate screen, a hidden cursor, bracketed paste, the cursor keys' and
// the keypad's application modes (terminfo's smkx and rmkx: every terminal
// then sends its keys as xterm does, st too), then (on the alternate
// screen) the kitty keyboard protocol and modifyOtherKeys.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?2004h\x1b[?1h\x1b=\x1b[>1u\x1b[>4;2m";
// CAN first, to end any sequence a signal cut short.
constexpr std::string_view kLeave = "\x18\x1b[<u\x1b[>4m\x1b>\x1b[?1l\x1b[?2004l\x1b[?25h\x1b[0m\x1b[?1049l";

int gIn = 0, gOut = 1;
int gWake = -1;  // write end of the pipe that wakes the key reader
struct termios gSaved, gRaw;
volatile sig_atomic_t gOwned = 0;     // the terminal is in our modes
volatile sig_atomic_t gResized = 0;   // SIGWINCH came
volatile sig_atomic_t gRetaken = 0;   // we took the terminal back: repaint
volatile sig_atomic_t gEndAsked = 0;  // the signal that asked the program to end, 0 none
bool gOpen = false;

constexpr unsigned kEndGraceSeconds = 2;

// The signals that end the program (the first three by asking it to), those
// that stop and continue it, the change of size, and the alarm that ends a
// program that was asked to end and did not.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kAskingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kAllSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV,  SIGBUS, SIGFPE,
                               SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH, SIGALRM};
constexpr std::size_t kSignalCount = sizeof kAllSignals / sizeof kAllSignals[0];
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount];
sigset_t gAsyncMask;  // the signals that come from outside, blocked in handlers

int slot(int sig) {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kAllSignals[i] == sig) return int(i);
    return -1;
}

void writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= std::size_t(w);
    }
}

// Async-signal-safe: write() and tcsetattr() only.
void releaseTerminal() {
    if (!gOwned) return;
    gOwned = 0;
    writeAll(gOut, kLeave.data(), kLeave.size());
    tcsetattr(gIn, TCSAFLUSH, &gSaved);
}

void takeTerminal() {
    if (gOwned) return;
    gOwned = 1;
    tcsetattr(gIn, TCSANOW, &gRaw);
    writeAll(gOut, kEnter.data(), kEnter.size());
}

void wake() {
    if (gWake < 0) return;
    char c = 0;
    ssize_t w = ::write(gWake, &c, 1);
    (void)w;
}

void restorePrevious(int sig) {
    int i = slot(sig);
    if (i >= 0 && gInstalled[i]) sigaction(sig, &gPrevious[i], nullptr);
}

// SIGTERM, SIGHUP, SIGINT, SIGQUIT and the fatal signals: put the terminal
// back, then let the signal do what it would have done without us. It is
// blocked until the handler returns, and then delivered again.
void onEnd(int sig) {
    int saved = errno;
    releaseTerminal();
    restorePrevious(sig);
    raise(sig);
    errno = saved;
}

// SIGTERM, SIGHUP, SIGINT: the end is asked for, and the key reader woken
// to throw it; the alarm ends the program should it not come to that.
void onEndAsked(int sig) {
    int saved = errno;
    if (gEndAsked != 0) {
        onEnd(sig);
    } else {
        gEndAsked = sig;
        alarm(kEndGraceSeconds);
        wake();
    }
    errno = saved;
}

// SIGALRM: the end was asked for and has not come; it comes now, by the
// signal that asked for it. An alarm at any other time is ignored.
void onAlarm(int) {
    int saved = errno;
    if (const int sig = gEndAsked; sig != 0) {
        releaseTerminal();
        restorePrevious(sig);
        raise(sig);  // blocked in this handler; delivered as it returns
    }
    errno = saved;
}

// SIGTSTP: give the terminal back, stop, and take it again on continue.
void onStop(int sig) {
    int saved = errno;
    releaseTerminal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction ours {};
    sigaction(sig, &dfl, &ours);
    raise(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // stops here
    sigprocmask(SIG_BLOCK, &only, nullptr);
    sigaction(sig, &ours, nullptr);
    takeTerminal();
    gRetaken = 1;
    wake();
    errno = saved;
}

// SIGCONT (also after a SIGSTOP, which cannot be caught): raw mode again,
// and a repaint, since whoever had the terminal may have written on it.
void onContinue(int) {
    int saved = errno;
    if (gOwned) {
        tcsetattr(gIn, TCSANOW, &gRaw);
    } else {
        takeTerminal();
    }
    gRetaken = 1;
    wake();
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    gResized = 1;
    wake();
    errno = saved;
}

// A stack overflow ends in SIGSEGV with no room left on the stack for a
// handler: the handlers of the fatal signals run on a stack of their own,
// unless one is set already (a sanitizer's).
alignas(16) char gAltStack[64 * 1024];
bool gAltStackOurs = false;

void installAltStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    stack_t ours{};
    ours.ss_sp = gAltStack;
    ours.ss_size = sizeof gAltStack;
    gAltStackOurs = sigaltstack(&ours, nullptr) == 0;
}

void removeAltStack() {
    if (!gAltStackOurs) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    gAltStackOurs = false;
}

void installHandlers() {
    installAltStack();
    sigemptyset(&gAsyncMask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGALRM}) sigaddset(&gAsyncMask, sig);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        int sig = kAllSignals[i];
        gInstalled[i] = false;
        if (sigaction(sig, nullptr, &gPrevious[i]) != 0) continue;
        bool fatal = std::find(std::begin(kFatalSignals), std::end(kFatalSignals), sig) != std::end(kFatalSignals);
        bool asking = std::find(std::begin(kAskingSignals), std::end(kAskingSignals), sig) != std::end(kAskingSignals);
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (!fatal && sig != SIGCONT && sig != SIGWINCH && sig != SIGALRM && gPrevious[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_mask = gAsyncMask;
        sa.sa_flags = fatal ? SA_ONSTACK : SA_RESTART;
        if (sig == SIGTSTP) {
            sa.sa_handler = onStop;
        } else if (sig == SIGCONT) {
            sa.sa_handler = onContinue;
        } else if (sig == SIGWINCH) {
            sa.sa_handler = onResize;
        } else if (sig == SIGALRM) {
            sa.sa_handler = onAlarm;
        } else if (asking) {
            sa.sa_handler = onEndAsked;
        } else {
            sa.sa_handler = onEnd;
        }
        if (sigaction(sig, &sa, nullptr) == 0) gInstalled[i] = true;
    }
}

void removeHandlers() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (gInstalled[i]) sigaction(kAllSignals[i], &gPrevious[i], nullptr);
        gInstalled[i] = false;
    }
    removeAltStack();
}

// Keeps the outside signals away while the main flow changes the terminal's
// state, so that a handler never sees it half changed.
class SignalsHeld {
public:
    SignalsHeld() { pthread_sigmask(SIG_BLOCK, &gAsyncMask, &old_); }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// How often a look at the keyboard without waiting asks the terminal.
constexpr long kLookEveryMs = 5;

long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string errorText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The notice for a terminal too small, broken into lines of at most
// width characters at the blanks.
std::string smallNotice(int cols, int rows) {
    std::string text = "DOMUSTAK needs a terminal of at least 80 x 25; this one is " + number(cols) + " x " +
                       number(rows) + ". Please enlarge it.";
    std::size_t width = std::size_t(std::max(cols, 1));
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    int line = 1;
    std::string_view rest = text;
    while (!rest.empty() && line <= std::max(rows, 1)) {
        std::size_t n = rest.size();
        if (n > width) {
            n = rest.rfind(' ', width);
            if (n == std::string_view::npos || n == 0) n = width;
        }
        out += cup(line++, 1);
        out += rest.substr(0, n);
        rest.remove_prefix(n);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return out;
}

}  // namespace

// ---- The backend -----------------------------------------------------------------

struct TerminalBackend::Impl {
    TerminalPainter painter;
    Cells cells{};
    int cursorRow = 0, cursorCol = 0;
    bool haveCells = false;
    int rows = kRows, cols = kCols;
    bool small = false, noticeShown = false;
    // A picture written over the cells, kept until the next cells are
    // presented: a resize or the terminal taken back draws it again, for
    // the program still waits in it.
    std::string picture;
    KeyDecoder decoder;
    std::optional<Graphics> graphics;  // the terminal's answer, once asked
    std::optional<KeyCode> ahead;      // a key peeked at and not yet taken
    unsigned aheadPaste = 0;           // the paste it came from, 0 none
    unsigned takenPaste = 0;           // the paste the key last taken came from, 0 none
    long lastLook = -kLookEveryMs;     // when a look without waiting last asked the terminal
    int wakeRead = -1, wakeWrite = -1;

    void write(std::string_view bytes) {
        if (!bytes.empty()) writeAll(gOut, bytes.data(), bytes.size());
    }

    void measure() {
        winsize ws{};
        if (ioctl(gOut, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            rows = ws.ws_row;
            cols = ws.ws_col;
        } else {
            rows = kRows;
            cols = kCols;
        }
        small = rows < kRows || cols < kCols;
    }

    void draw() {
        if (small) {
            if (!noticeShown) write(smallNotice(cols, rows));
            noticeShown = true;
            painter.invalidate();
            return;
        }
        noticeShown = false;
        if (!picture.empty()) {
            write(picture);
            painter.invalidate();
            return;
        }
        if (haveCells) write(painter.paint(cells, cursorRow, cursorCol));
    }

    // Acts on what the signal handlers left: a new size, or the terminal
    // taken back after a stop. Both repaint everything.
    void service() {
        char drain[64];
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
        bool again = false;
        if (gResized) {
            gResized = 0;
            measure();
            noticeShown = false;
            again = true;
        }
        if (gRetaken) {
            gRetaken = 0;
            noticeShown = false;
            again = true;
        }
        if (again) {
            painter.invalidate();
            draw();
        }
    }

    // Waits up to waitMs (-1: for ever) for input or a signal; feeds what
    // comes to the decoder. True when bytes came.
    bool readInput(int waitMs) {
        pollfd fds[2] = {{gIn, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        int n = ::poll(fds, 2, waitMs);
        if (n <= 0) return false;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[4096];
            ssize_t got = ::read(gIn, buf, sizeof buf);
            if (got > 0) {
                decoder.feed(std::string_view(buf, std::size_t(got)), monotonicMs());
                return true;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) throw ProgramEnd{1, "the terminal has gone away"};
        }
        return false;
    }

    // A signal asked the program to end: it ends from here, as from a
    // stop box, and main ends by the signal once everything is closed.
    static void endIfAsked() {
        if (const int sig = gEndAsked; sig != 0) throw ProgramEnd{128 + sig, {}, sig};
    }

    // A decoded key taken: it came from the paste the decoder says.
    KeyCode take(KeyCode k) {
        takenPaste = decoder.lastPaste();
        return k;
    }

    // The next decoded key; keys typed while the terminal is too small
    // are dropped, since nothing of the program can be seen.
    std::optional<KeyCode> decoded() {
        long now = monotonicMs();
        while (auto k = decoder.next(now))
            if (!small) return k;
        return std::nullopt;
    }
};

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
    if (gOpen) {
        error = "the terminal is already taken";
        return nullptr;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal";
        return nullptr;
    }
    // A terminal without a name, or one that says it cannot move the
    // cursor, is not drawn on at all.
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        error = "TERM is not set, so the terminal cannot be drawn on; run DOMUSTAK in a terminal such as xterm";
        return nullptr;
    }
    if (std::string_view(term) == "dumb") {
        error = "this terminal (TERM=dumb) cannot show a full screen; run DOMUSTAK in a terminal such as xterm";
        return nullptr;
    }
    struct termios saved {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        error = errorText("cannot read the terminal's settings");
        return nullptr;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = errorText("cannot make a pipe");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->decoder.setDialect(KeyDecoder::dialectFor(term));
    impl->wakeRead = pipeFds[0];
    impl->wakeWrite = pipeFds[1];

    // Raw mode: bytes as they come, no echo, no signals from keys (Ctrl+C
    // is a key), no flow control, no output processing.
    struct termios raw = saved;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    gIn = STDIN_FILENO;
    gOut = STDOUT_FILENO;
    gSaved = saved;
    gRaw = raw;
    gWake = impl->wakeWrite;
    gResized = 0;
    gRetaken = 0;
    gEndAsked = 0;
    installHandlers();
    {
        SignalsHeld held;
        takeTerminal();
    }
    gOpen = true;
    impl->measure();
    if (impl->small) impl->draw();
    return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(impl)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalBackend::~TerminalBackend() {
    {
        SignalsHeld held;
        releaseTerminal();
        alarm(0);
    }
    removeHandlers();
    gWake = -1;
    ::close(impl_->wakeRead);
    ::close(impl_->wakeWrite);
    gOpen = false;
}

void TerminalBackend::present(const Cells& cells, int cursorRow, int cursorCol) {
    Impl& m = *impl_;
    m.cells = cells;
    m.cursorRow = cursorRow;
    m.cursorCol = cursorCol;
    m.haveCells = true;
    m.picture.clear();
    m.service();
    m.draw();
}

KeyCode TerminalBackend::nextKey(int timeoutMs, Take take) {
    Impl& m = *impl_;
    Impl::endIfAsked();
    if (take == Take::No) {
        if (timeoutMs == 0) {
            // A look between a report's printed blocks: keys already read
            // are given at once; the terminal itself is asked at most every
            // few milliseconds, so that the look costs nothing while no one
            // types.
            if (m.ahead) return *m.ahead;
            if (!gResized && !gRetaken) {
                if ((m.ahead = m.decoded())) {
                    m.aheadPaste = m.decoder.lastPaste();
                    return *m.ahead;
                }
                const long now = monotonicMs();
                if (now - m.lastLook < kLookEveryMs) return key::None;
                m.lastLook = now;
            }
            m.service();
            m.readInput(0);
            Impl::endIfAsked();
            m.ahead = m.decoded();
            m.aheadPaste = m.decoder.lastPaste();
            return m.ahead.value_or(key::None);
        }
        if (!m.ahead) {
            const unsigned taken = m.takenPaste;
            const KeyCode k = nextKey(timeoutMs, Take::Yes);
            if (k != key::None) {
                m.ahead = k;
                m.aheadPaste = m.takenPaste;
            }
            m.takenPaste = taken;  // peeked at, not taken
        }
        return m.ahead.value_or(key::None);
    }
    if (m.ahead) {
        KeyCode k = *m.ahead;
        m.ahead.reset();
        m.takenPaste = m.aheadPaste;
        return k;
    }
    long start = monotonicMs();
    for (;;) {
        Impl::endIfAsked();
        m.service();
        if (auto k = m.decoded()) return m.take(*k);
        long now = monotonicMs();
        long wait = -1;
        if (timeoutMs >= 0) wait = std::max(0L, start + timeoutMs - now);
        int pending = m.decoder.pendingTimeoutMs(now);
        if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
        bool got = m.readInput(int(wait));
        if (!got && timeoutMs >= 0 && monotonicMs() - start >= timeoutMs) {
            if (auto k = m.decoded()) return m.take(*k);
            return key::None;
        }
    }
}

void TerminalBackend::beep() { impl_->write("\a"); }

Graphics TerminalBackend::graphics() {
    Impl& m = *impl_;
    if (m.graphics) return *m.graphics;
    m.decoder.clearAnswers();
    m.write(kGraphicsQuery);
    const long deadline = monotonicMs() + kAnswerWaitMs;
    for (;;) {
        // Keys decoded meanwhile stay queued; the answers are only noted.
        if (m.decoder.answers().primary) break;
        const long left = deadline - monotonicMs();
        if (left <= 0) break;
        m.readInput(int(left));
    }
    Graphics g;
    const KeyDecoder::Answers& a = m.decoder.answers();
    g.mode = a.kitty ? Graphics::Mode::Kitty : a.sixels ? Graphics::Mode::Sixels : Graphics::Mode::Symbols;
    winsize ws{};
    if (ioctl(gOut, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        g.cellWidth = std::max(1, ws.ws_xpixel / ws.ws_col);
        g.cellHeight = std::max(1, ws.ws_ypixel / ws.ws_row);
    }
    m.graphics = g;
    return g;
}

void TerminalBackend::overlay(std::string_view bytes) {
    Impl& m = *impl_;
    m.picture = bytes;
    if (m.small) return;
    m.write(bytes);
    m.painter.invalidate();
}

bool TerminalBackend::pasted() const { return impl_->takenPaste != 0; }

void TerminalBackend::dropPaste() {
    Impl& m = *impl_;
    if (m.takenPaste == 0) return;
    m.decoder.dropPaste(m.takenPaste);
    if (m.ahead && m.aheadPaste == m.takenPaste) m.ahead.reset();
}

void endBySignal(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);  // a signal whose default action is not to end
}

Day localDay(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return dayFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
}

long localClock(std::time_t seconds, long nanoseconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) counts as the last hundredths of the day.
    long inDay = std::min((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec, 86399L);
    return inDay * 100 + nanoseconds / 10000000 + 1;
}

Day TerminalBackend::today() { return localDay(std::time(nullptr)); }

long TerminalBackend::clock() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return localClock(ts.tv_sec, ts.tv_nsec);
}

}  // namespace dk
