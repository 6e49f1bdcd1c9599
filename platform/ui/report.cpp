// SPDX-License-Identifier: MIT
// Report output: structures compiled from their declared lines, the open
// report with its page header, page breaks, fill lines and page footer,
// the keyboard poll, and the printer prompt.
#include "ui/report.h"

#include <algorithm>
#include <vector>
#include <stdexcept>

#include "base/cp437.h"
#include "ui/runtime.h"

namespace dk {

// ---- Fields ----------------------------------------------------------------

ReportField field(Var source) {
    ReportField f;
    f.kind = ReportField::Kind::Bound;
    // With no width of its own, the field takes the variable's full width, and its hole must be
    // exactly that wide.
    f.source = source;
    return f;
}

ReportField field(Var source, int width) {
    ReportField f = field(source);
    // An explicit width replaces the variable's own: the hole must match it, and filled() pads or
    // cuts the text to fit.
    f.width = width;
    return f;
}

ReportField field(Var source, std::string_view picture) {
    ReportField f;
    f.kind = ReportField::Kind::BoundPicture;
    f.source = source;
    f.picture = Picture::parse(picture);
    return f;
}

ReportField variable(std::string_view name) {
    ReportField f;
    f.kind = ReportField::Kind::Text;
    f.name = name;
    return f;
}

ReportField variable(std::string_view name, std::string_view picture) {
    ReportField f;
    f.kind = ReportField::Kind::Number;
    f.name = name;
    f.picture = Picture::parse(picture);
    // The value of a variable with a picture is kept as a scaled integer, so a date or number
    // picture can format it but a string picture cannot. A variable that holds text is declared
    // without a picture.
    if (f.picture->kind == Picture::String)
        throw std::logic_error("report variable " + f.name + ": a string has no picture");
    return f;
}

// ---- Structures --------------------------------------------------------------

namespace {

// A carriage return, n line feeds, then what follows. (Written as appends:
// GCC 12 at -O3 takes "\r" + std::string(n, '\n') for an overlapping copy.)
std::string feeds(int n, std::string_view after) {
    // The carriage return comes first, so the feeds start from the left margin: feeds(2, "X")
    // gives "\r\n\nX", and feeds(0, "X") gives "\rX". n must not be negative, since it is cast to
    // an unsigned count.
    std::string s = "\r";
    s.append(std::size_t(n), '\n');
    s.append(after);
    return s;
}

// Every # in a line's text marks a hole, so a structure cannot print a literal # from its text;
// the control bytes are not searched for holes.
constexpr char kHole = '#';

// The result is a view into the caller's characters and must not outlive them.
std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The width a field needs from its hole; 0 when any width will do.
int widthOf(const ReportField& f) {
    // A bound string answers with its explicit width or else its variable's. A picture fixes the
    // width itself. A text variable answers 0, as its size is settled by whatever hole it stands
    // in.
    switch (f.kind) {
    case ReportField::Kind::Bound:
        if (!f.source.isText()) throw std::logic_error("a bound string field needs a text source");
        return f.width ? *f.width : f.source.width();
    case ReportField::Kind::BoundPicture:
    case ReportField::Kind::Number: return f.picture->width;
    case ReportField::Kind::Text: return 0;
    }
    return 0;
}

// resize works both ways: short text is padded with blanks on the right, and long text loses its
// end.
std::string fitted(std::string s, int width) {
    s.resize(std::size_t(width), ' ');
    return s;
}

// The picture chooses how the variable is read: a date as a whole day number, a number scaled to
// the picture's decimals, anything else as text.
std::string formatted(const Picture& p, const Var& v) {
    switch (p.kind) {
    case Picture::Date: return formatDate(p, Day(v.number(0)));
    case Picture::Number: return formatNumber(p, v.number(p.decimals));
    case Picture::String: break;
    }
    return formatString(p, v.text());
}

}  // namespace

// Compiles the declared lines into one string of printer bytes, plus the list of places in it
// where filled() later writes the field values. Layout mistakes throw here, when the structure is
// built, not in the middle of a printout.
Structure::Structure(const std::vector<Line>& all) {
    lines_ = int(all.size());
    std::vector<int> printed;
    for (int i = 0; i < lines_; ++i) {
        const Line& l = all[std::size_t(i)];
        // A line with control bytes counts as printed even when its text is blank, since those
        // bytes still have to go out.
        if (!l.control.empty() || !withoutTrailingBlanks(l.text).empty()) printed.push_back(i);
    }
    if (printed.empty()) {
        // With nothing to print, the bytes are just the feeds: three blank lines give
        // "\r\n\n\n\r".
        bytes_ = lines_ == 0 ? "\r" : feeds(lines_, "\r");
    } else if (printed.front() != 0) {
        // Blank lines are made from the feeds that follow a printed line, so there is nothing to
        // carry them ahead of the first one.
        throw std::logic_error("a structure starts with a blank line");
    }
    for (int i = 0; i < lines_; ++i) {
        const Line& l = all[std::size_t(i)];
        const auto at = std::find(printed.begin(), printed.end(), i);
        if (at == printed.end()) {
            if (!l.fields.empty()) throw std::logic_error("a blank line has fields");
            continue;
        }
        const std::string_view text = withoutTrailingBlanks(l.text);
        // Added before the holes are measured: hole offsets start from bytes_.size(), which must
        // already include these bytes.
        bytes_ += l.control;
        std::size_t next = 0;
        for (std::size_t c = 0; c < text.size();) {
            if (text[c] != kHole) {
                ++c;
                continue;
            }
            // A run of # is one hole, so two fields side by side need some other character between
            // them.
            std::size_t end = c;
            while (end < text.size() && text[end] == kHole) ++end;
            if (next == l.fields.size())
                throw std::logic_error("more holes than fields in \"" + std::string(text) + "\"");
            // Fields are matched to holes by order alone, from left to right.
            const ReportField& f = l.fields[next++];
            const int width = int(end - c), want = widthOf(f);
            if (want != 0 && want != width)
                throw std::logic_error("a field of " + std::to_string(want) + " in a hole of " + std::to_string(width) +
                                       " in \"" + std::string(text) + "\"");
            // The offset counts from the start of the whole structure. With 10 bytes already
            // compiled and a hole at column index 4 of this line, it is 14.
            holes_.push_back(Hole{bytes_.size() + c, width, f});
            c = end;
        }
        if (next != l.fields.size()) throw std::logic_error("more fields than holes in \"" + std::string(text) + "\"");
        // Holes become blanks one for one, so the text keeps its length and the offsets just
        // stored stay right.
        std::string shown(text);
        std::replace(shown.begin(), shown.end(), kHole, ' ');
        bytes_ += shown;
        // Blank lines fold into the feeds after the printed line before them. For "A", blank, "B"
        // the bytes are "A\n\n\rB\r\n\r": two feeds reach B and one leaves it, three in all for
        // three lines.
        const bool last = at + 1 == printed.end();
        if (!last)
            bytes_.append(std::size_t(*(at + 1) - i), '\n').append("\r");
        else
            bytes_ += feeds(lines_ - i, "\r");
    }
}

Structure Structure::blankLines(int n) {
    Structure s;
    s.lines_ = n;
    s.bytes_ = feeds(n, "\r");
    return s;
}

// There is no line feed, so what is printed next begins at the left of the same line.
Structure Structure::carriageReturn() {
    Structure s;
    s.bytes_.push_back('\r');
    return s;
}

// ---- Definitions -------------------------------------------------------------

ReportDef::ReportDef(int bodyLength, Structure header, Structure footer)
    : body_(bodyLength), header_(std::move(header)), footer_(std::move(footer)) {}

ReportDef& ReportDef::detail(std::string_view name, Structure s) {
    // Names must be unique because the lookup returns the first match, which would hide a second
    // detail of the same name.
    for (const auto& d : details_)
        if (d.first == name) throw std::logic_error("detail " + std::string(name) + " declared twice");
    details_.emplace_back(std::string(name), std::move(s));
    return *this;
}

const Structure& ReportDef::detail(std::string_view name) const {
    for (const auto& d : details_)
        if (d.first == name) return d.second;
    throw std::logic_error("the report has no detail " + std::string(name));
}

// The pointers lead into this definition, so use them before it changes or goes away.
std::vector<const Structure*> ReportDef::structures() const {
    std::vector<const Structure*> all{&header_, &footer_};
    for (const auto& d : details_) all.push_back(&d.second);
    return all;
}

// ---- Variables -----------------------------------------------------------------

namespace {

// A value given with `from` decimals as a variable with `to` decimals
// holds it. A report variable never drops decimals.
std::int64_t held(std::int64_t v, int from, int to) {
    // Refusing is deliberate: dropping decimals would quietly change totals. In the other
    // direction zeros are added, so 5 with no decimals becomes 500 in a variable with two.
    if (from > to) throw std::logic_error("a report variable without decimals takes no value with decimals");
    for (; from < to; ++from) v *= 10;
    return v;
}

}  // namespace

Report::Value& Report::Value::operator=(std::string_view cp437) {
    if (!var_.isText) throw std::logic_error("report variable " + var_.name + " is a number");
    var_.text = cp437;
    return *this;
}

Report::Value& Report::Value::setScaled(std::int64_t v, int decimals) {
    if (var_.isText) throw std::logic_error("report variable " + var_.name + " is a string");
    var_.scaled = held(v, decimals, var_.decimals);
    return *this;
}

Report::Value& Report::Value::addScaled(std::int64_t v, int decimals) {
    if (var_.isText) throw std::logic_error("report variable " + var_.name + " is a string");
    // Both sides must have the same scale before they are added, so the new value is converted
    // first. Adding 3 to a two-decimal total of 1250 (12.50) gives 1550.
    var_.scaled += held(v, decimals, var_.decimals);
    return *this;
}

std::string Report::Value::text() const { return var_.text; }
std::int64_t Report::Value::scaled() const { return var_.scaled; }

// ---- The open report -----------------------------------------------------------

Report::Report(const ReportDef& def, std::int16_t& pageNumber, std::int16_t& lineNumber)
    : def_(def), page_(pageNumber), line_(lineNumber) {
    // The variables are gathered from the holes of the header, the footer and every detail. A name
    // used in several structures is one shared variable, so one assignment shows in all of them.
    for (const Structure* s : def.structures()) {
        for (const Structure::Hole& h : s->holes()) {
            const ReportField& f = h.field;
            if (f.kind != ReportField::Kind::Text && f.kind != ReportField::Kind::Number) continue;
            const bool isText = f.kind == ReportField::Kind::Text;
            const int decimals = isText ? 0 : f.picture->decimals;
            auto known =
                std::find_if(vars_.begin(), vars_.end(), [&](const ReportVariable& v) { return v.name == f.name; });
            if (known == vars_.end()) {
                vars_.push_back(ReportVariable{f.name, isText, decimals, {}, 0});
            } else if (known->isText != isText || known->decimals != decimals) {
                // One stored value serves every hole of that name, so all of them must agree on
                // string or number and on the decimals.
                throw std::logic_error("report variable " + f.name + " is declared in two ways");
            }
        }
    }
}

// Returns the stored variable itself, so that assigning through operator[] reaches what filled()
// reads.
ReportVariable& Report::find(std::string_view name) {
    for (ReportVariable& v : vars_)
        if (v.name == name) return v;
    throw std::logic_error("the report has no variable " + std::string(name));
}

Report::Value Report::operator[](std::string_view name) { return Value(find(name)); }

// Works on a copy of the compiled bytes, so the structure can be printed again with other values.
// Bound fields are read at this moment, which is why callers set the page and line numbers first.
std::string Report::filled(const Structure& s) {
    std::string out = s.bytes();
    for (const Structure::Hole& h : s.holes()) {
        const ReportField& f = h.field;
        std::string shown;
        switch (f.kind) {
        case ReportField::Kind::Bound: shown = fitted(f.source.text(), h.width); break;
        case ReportField::Kind::BoundPicture: shown = formatted(*f.picture, f.source); break;
        case ReportField::Kind::Text:
        case ReportField::Kind::Number: {
            const ReportVariable& v = find(f.name);
            if (v.isText)
                shown = fitted(v.text, h.width);
            else if (f.picture->kind == Picture::Date)
                shown = formatDate(*f.picture, Day(v.scaled));
            else
                shown = formatNumber(*f.picture, v.scaled);
            break;
        }
        }
        // What a field shows never reaches the printer as a control code:
        // stored text cannot move the paper or switch the printer.
        for (char& ch : shown)
            if (std::uint8_t(ch) < 0x20 || std::uint8_t(ch) == 0x7F) ch = ' ';
        // Writes over the blanks in place without checking length, so a value must be no longer
        // than its hole; nothing after it shifts. The structure's own control bytes lie outside
        // the holes and stay as declared.
        std::copy(shown.begin(), shown.end(), out.begin() + std::ptrdiff_t(h.offset));
    }
    return out;
}

namespace {

// While the printer waits on a device or a spooler that is slow to take
// the printout, the keyboard is read as between blocks: Ctrl+Esc (or F12)
// gives the printout up, any other key is dropped.
class KeyboardWatch {
public:
    explicit KeyboardWatch(Printer& p) : printer_(p) {
        // The callback holds a pointer to this object. The destructor must therefore clear it, and
        // copying is forbidden.
        printer_.giveUp = [this] {
            Runtime& r = rt();
            while (r.keyboard() != key::None)
                if (r.readKey(0) == key::CtrlEsc) stopped_ = true;
            return stopped_;
        };
    }
    ~KeyboardWatch() { printer_.giveUp = nullptr; }
    KeyboardWatch(const KeyboardWatch&) = delete;
    KeyboardWatch& operator=(const KeyboardWatch&) = delete;
    bool stopped() const { return stopped_; }

private:
    Printer& printer_;
    bool stopped_ = false;
};

}  // namespace

bool Report::write(std::string_view bytes) {
    if (abandoned_) return false;
    Printer& printer = rt().printer();
    for (;;) {
        // Each try gets a fresh reason and a fresh watch, and sends the whole block again.
        std::string reason;
        const KeyboardWatch watch(printer);
        if (printer.print(bytes, reason)) return true;
        if (watch.stopped() || !printerPrompt(reason)) {
            // Giving up is lasting: from here write() returns false at once, and OPEN and PRINT do
            // nothing more.
            abandoned_ = true;
            open_ = false;
            return false;
        }
    }
}

// The bytes go out as they are and are not added to the page or line counts. A failure is kept in
// abandoned_, not returned.
void Report::send(std::string_view bytes) { write(bytes); }

Report::~Report() {
    // A printout that never reached its CLOSE (abandoned at the printer
    // prompt, or the program ending) still ends here.
    if (!ended_ && rt().hasPrinter()) {
        // One try only, with no prompt: the reason is dropped, since a destructor is no place to
        // wait for an answer.
        std::string reason;
        rt().printer().printDone(reason);
    }
}

void Report::endPrintout() {
    if (ended_ || !rt().hasPrinter()) return;
    // Set before the first try, so the destructor does not end the same printout a second time
    // however this turns out.
    ended_ = true;
    Printer& printer = rt().printer();
    for (;;) {
        std::string reason;
        bool done = false, stopped = false;
        {
            // The watch covers just the printDone call. Its answer is copied out so that the
            // keyboard is no longer being drained when the prompt or the notice waits for a key.
            const KeyboardWatch watch(printer);
            done = printer.printDone(reason);
            stopped = watch.stopped();
        }
        if (done) {
            if (const std::string file = printer.notice(); !file.empty()) savedNotice(file);
            return;
        }
        if (stopped || !printerPrompt(reason)) {
            printer.cancel();
            abandoned_ = true;
            return;
        }
    }
}

void Report::OPEN() {
    if (open_ || abandoned_) return;
    linesOnPage_ = 0;
    line_ = 1;
    page_ = 0;
    // Must come before pageHeader(): if the header is given up, write() clears open_, and setting
    // it afterwards would leave an abandoned report open.
    open_ = true;
    pageHeader();
}

void Report::pageHeader() {
    const Structure& h = def_.header();
    // Counted up before the header is filled, so a header field bound to the page number shows the
    // new page; OPEN starts from 0 to make the first page 1.
    page_ = std::int16_t(page_ + 1);
    line_ = 1;
    if (!write(filled(h))) return;
    line_ = std::int16_t(h.lineCount() + 1);
    // Only lines below the header count against the body length.
    linesOnPage_ = 0;
}

void Report::pageFooter() {
    const Structure& f = def_.footer();
    const int body = def_.bodyLength();
    // Feeds down to the foot of the body: with a body of 50 and 47 lines used, fill is 3. A body
    // length of 0 means no fixed page, and an overrun page has nothing left to fill.
    const int fill = body != 0 && linesOnPage_ <= body ? body - linesOnPage_ : 0;
    // Moved on before filled(f), so a line number shown in the footer is that of the footer's
    // first line.
    line_ = std::int16_t(line_ + fill);
    if (!write(feeds(fill, filled(f)))) return;
    line_ = std::int16_t(line_ + f.lineCount());
    linesOnPage_ += fill + f.lineCount();
}

void Report::PRINT(std::string_view detail) {
    // Looked up first, so a wrong name throws even when the report has been abandoned.
    const Structure& d = def_.detail(detail);
    if (abandoned_) return;
    if (!open_) OPEN();
    const int body = def_.bodyLength();
    // With a body of 50 and 48 lines used, a detail of 2 still fits and one of 3 starts a new
    // page. A detail is never split over two pages.
    if (body != 0 && linesOnPage_ + d.lineCount() > body) {
        // The count passes the body length when a detail is longer than the body; that page goes
        // straight to the next header without a footer.
        if (linesOnPage_ <= body) pageFooter();
        if (abandoned_) return;
        pageHeader();
    }
    if (!write(filled(d))) return;
    // Counted after the write, so while the detail's fields are being filled line_ still names its
    // first line.
    linesOnPage_ += d.lineCount();
    line_ = std::int16_t(line_ + d.lineCount());
}

void Report::CLOSE() {
    if (!open_) return;
    pageFooter();
    open_ = false;
    endPrintout();
}

// True tells the caller to stop printing. Ctrl+Esc closes the report with its footer but does not
// mark it abandoned, so a PRINT after that would open it again. Other waiting keys are used up.
bool Report::poll() {
    if (abandoned_) return true;
    Runtime& r = rt();
    while (r.keyboard() != key::None) {
        if (r.ask() == key::CtrlEsc) {
            CLOSE();
            return true;
        }
    }
    return false;
}

// ---- The printer prompt ------------------------------------------------------

namespace {

// A box of white on red (the prompt) or white on blue (the notice) in the
// middle of the display from row 9: its title, then the text over as many
// lines as it takes (one, in a box of seven rows), then what to press.
constexpr int kBoxWidth = 54, kTextWidth = 52, kBoxTop = 9, kBoxLeft = 13;
// The 6 are the box's rows besides the text: two borders, two blanks, the title and the keys. On
// 25 rows that leaves 11 lines, and the box ends on row 25.
constexpr int kMostLines = kRows - kBoxTop + 1 - 6;

ScreenDef boxScreen(std::uint8_t color, std::string_view title, const std::vector<std::string>& lines,
                    std::string_view keys) {
    const int n = int(lines.size());
    const std::string blank = "│" + std::string(kTextWidth, ' ') + "│";
    auto centred = [](std::string_view utf8) {
        // Counted in code page 437, where a character is one byte and one cell; UTF-8 length would
        // put the right border out of place. The 35-character title gets 8 blanks before and 9
        // after. The text must not exceed kTextWidth.
        const std::size_t chars = cp437::fromUtf8(utf8).size();
        const std::size_t before = (kTextWidth - chars) / 2;
        return "│" + std::string(before, ' ') + std::string(utf8) + std::string(kTextWidth - chars - before, ' ') +
               "│";
    };
    std::string rule;
    for (int i = 0; i < kTextWidth; ++i) rule += "─";
    ScreenDef def = ScreenDef(6 + n, kBoxWidth, kBoxTop, kBoxLeft, color).window();
    def.text(1, 1, "┌" + rule + "┐").text(2, 1, blank).text(3, 1, centred(title));
    for (int i = 0; i < n; ++i) {
        const std::string name = "LINE" + std::to_string(i + 1);
        // The message lines are string variables rather than texts because they are already in
        // code page 437, while text() expects UTF-8.
        def.text(4 + i, 1, blank).string(4 + i, 2, kTextWidth, name);
    }
    return def.text(4 + n, 1, blank).text(5 + n, 1, centred(keys)).text(6 + n, 1, "└" + rule + "┘");
}

// Shows the box with the text (UTF-8) and gives the key that closes it.
template <typename Answer>
void showBox(std::uint8_t color, std::string_view title, std::string_view text, std::string_view keys,
             Answer answer) {
    Runtime& r = rt();
    // Opening a Screen sets KEYCODE() to 0, so the value has to be saved before the box exists.
    const KeyCode last = r.lastKey;  // the caller's KEYCODE() outlives the box
    {
        // Converted before wrapping, so that the width counts cells and no character is split
        // between two lines.
        std::vector<std::string> lines = wrapped(cp437::fromUtf8(text), kTextWidth);
        if (lines.empty()) lines.emplace_back();
        if (int(lines.size()) > kMostLines) {
            lines.resize(std::size_t(kMostLines));
            lines.back().replace(kTextWidth - 3, std::string::npos, "...");
        }
        Screen box(boxScreen(color, title, lines, keys));
        for (std::size_t i = 0; i < lines.size(); ++i)
            box["LINE" + std::to_string(i + 1)] = CENTER(lines[i], kTextWidth);
        // The box has no fields to type in. readKey flushes the display first, so the box is
        // visible before the wait; a key the answer refuses only beeps.
        r.display.hideCursor();
        while (!answer(r.readKey(-1))) r.beep();
    }
    r.lastKey = last;
    // The box closed at the end of the block above, which put the display back; this makes the
    // terminal show it.
    r.flush();
}

std::vector<std::string>& reasonsShown() {
    // One list for the whole program, shared by every report and created on first use.
    static std::vector<std::string> reasons;
    return reasons;
}

}  // namespace

// Breaks text at blanks into lines of at most width characters, dropping the blanks around each
// break. Blank text gives no lines. The width must be at least 1, or the loop would take nothing
// off the text.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lead = text.find_first_not_of(' ');
        if (lead == std::string_view::npos) break;
        text.remove_prefix(lead);
        if (text.size() <= width) {
            lines.emplace_back(text);
            break;
        }
        // The search includes position width itself, so a line that fits exactly is kept whole:
        // "aaa bbb ccc" at width 7 finds the blank at 7 and gives "aaa bbb", then "ccc".
        std::size_t cut = text.rfind(' ', width);
        if (cut == std::string_view::npos || cut == 0) cut = width;  // a word longer than the line
        std::string_view line = text.substr(0, cut);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(cut);
    }
    return lines;
}

bool printerPrompt(std::string_view reason) {
    std::vector<std::string>& shown = reasonsShown();
    // Each different reason is kept once, in the order first shown, however often the user tries
    // again.
    if (std::find(shown.begin(), shown.end(), reason) == shown.end()) shown.emplace_back(reason);
    bool retry = false;
    showBox(0x4F, "THE PRINTER DID NOT TAKE THE REPORT", reason, "Press Enter to try again, Esc to stop printing",
            [&](KeyCode k) {
                // The assignment also supplies the true that closes the box. The keys below close
                // it too but leave retry false, which makes the caller give up.
                if (k == key::Enter || k == key::CtrlEnter || k == 'R' || k == 'r') return retry = true;
                return k == key::Esc || k == key::CtrlEsc || k == 'A' || k == 'a';
            });
    return retry;
}

const std::vector<std::string>& printerReasons() { return reasonsShown(); }

void savedNotice(std::string_view file) {
    // The file name is wrapped like any text, so one without blanks is cut every 52 characters.
    showBox(0x1F, "THERE IS NO PRINTER: THE REPORT IS SAVED AS", file, "Press any key to go on",
            [](KeyCode) { return true; });
}

}  // namespace dk
