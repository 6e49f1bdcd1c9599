// SPDX-License-Identifier: MIT
// Report output: structures compiled from their declared lines, the open
// report with its page header, page breaks, fill lines and page footer,
// the keyboard poll, and the printer prompt.
#include "ui/report.h"

#include <algorithm>
#include <stdexcept>

#include "ui/runtime.h"

namespace dk {

// ---- Fields ----------------------------------------------------------------

ReportField field(Var source) {
    ReportField f;
    f.kind = ReportField::Kind::Bound;
    f.source = source;
    return f;
}

ReportField field(Var source, int width) {
    ReportField f = field(source);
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
    if (f.picture->kind == Picture::String)
        throw std::logic_error("report variable " + f.name + ": a string has no picture");
    return f;
}

// ---- Structures --------------------------------------------------------------

namespace {

// A carriage return, n line feeds, then what follows. (Written as appends:
// GCC 12 at -O3 takes "\r" + std::string(n, '\n') for an overlapping copy.)
std::string feeds(int n, std::string_view after) {
    std::string s = "\r";
    s.append(std::size_t(n), '\n');
    s.append(after);
    return s;
}

constexpr char kHole = '#';

std::string_view withoutTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The width a field needs from its hole; 0 when any width will do.
int widthOf(const ReportField& f) {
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

std::string fitted(std::string s, int width) {
    s.resize(std::size_t(width), ' ');
    return s;
}

std::string formatted(const Picture& p, const Var& v) {
    switch (p.kind) {
    case Picture::Date: return formatDate(p, Day(v.number(0)));
    case Picture::Number: return formatNumber(p, v.number(p.decimals));
    case Picture::String: break;
    }
    return formatString(p, v.text());
}

}  // namespace

Structure::Structure(const std::vector<Line>& all) {
    lines_ = int(all.size());
    std::vector<int> printed;
    for (int i = 0; i < lines_; ++i) {
        const Line& l = all[std::size_t(i)];
        if (!l.control.empty() || !withoutTrailingBlanks(l.text).empty()) printed.push_back(i);
    }
    if (printed.empty()) {
        bytes_ = lines_ == 0 ? "\r" : feeds(lines_, "\r");
    } else if (printed.front() != 0) {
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
        bytes_ += l.control;
        std::size_t next = 0;
        for (std::size_t c = 0; c < text.size();) {
            if (text[c] != kHole) {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end < text.size() && text[end] == kHole) ++end;
            if (next == l.fields.size())
                throw std::logic_error("more holes than fields in \"" + std::string(text) + "\"");
            const ReportField& f = l.fields[next++];
            const int width = int(end - c), want = widthOf(f);
            if (want != 0 && want != width)
                throw std::logic_error("a field of " + std::to_string(want) + " in a hole of " + std::to_string(width) +
                                       " in \"" + std::string(text) + "\"");
            holes_.push_back(Hole{bytes_.size() + c, width, f});
            c = end;
        }
        if (next != l.fields.size()) throw std::logic_error("more fields than holes in \"" + std::string(text) + "\"");
        std::string shown(text);
        std::replace(shown.begin(), shown.end(), kHole, ' ');
        bytes_ += shown;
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

Structure Structure::carriageReturn() {
    Structure s;
    s.bytes_.push_back('\r');
    return s;
}

// ---- Definitions -------------------------------------------------------------

ReportDef::ReportDef(int bodyLength, Structure header, Structure footer)
    : body_(bodyLength), header_(std::move(header)), footer_(std::move(footer)) {}

ReportDef& ReportDef::detail(std::string_view name, Structure s) {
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
    var_.scaled += held(v, decimals, var_.decimals);
    return *this;
}

std::string Report::Value::text() const { return var_.text; }
std::int64_t Report::Value::scaled() const { return var_.scaled; }

// ---- The open report -----------------------------------------------------------

Report::Report(const ReportDef& def, std::int16_t& pageNumber, std::int16_t& lineNumber)
    : def_(def), page_(pageNumber), line_(lineNumber) {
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
                throw std::logic_error("report variable " + f.name + " is declared in two ways");
            }
        }
    }
}

ReportVariable& Report::find(std::string_view name) {
    for (ReportVariable& v : vars_)
        if (v.name == name) return v;
    throw std::logic_error("the report has no variable " + std::string(name));
}

Report::Value Report::operator[](std::string_view name) { return Value(find(name)); }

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
        std::copy(shown.begin(), shown.end(), out.begin() + std::ptrdiff_t(h.offset));
    }
    return out;
}

bool Report::write(std::string_view bytes) {
    if (abandoned_) return false;
    for (;;) {
        std::string reason;
        if (rt().printer().print(bytes, reason)) return true;
        if (!printerPrompt(reason)) {
            abandoned_ = true;
            open_ = false;
            return false;
        }
    }
}

void Report::send(std::string_view bytes) { write(bytes); }

Report::~Report() {
    // A printout that never reached its CLOSE (abandoned at the printer
    // prompt, or the program ending) still ends here.
    if (!ended_ && rt().hasPrinter()) {
        std::string reason;
        rt().printer().printDone(reason);
    }
}

void Report::endPrintout() {
    if (ended_ || !rt().hasPrinter()) return;
    ended_ = true;
    Printer& printer = rt().printer();
    for (;;) {
        std::string reason;
        if (printer.printDone(reason)) return;
        if (!printerPrompt(reason)) {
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
    open_ = true;
    pageHeader();
}

void Report::pageHeader() {
    const Structure& h = def_.header();
    page_ = std::int16_t(page_ + 1);
    line_ = 1;
    if (!write(filled(h))) return;
    line_ = std::int16_t(h.lineCount() + 1);
    linesOnPage_ = 0;
}

void Report::pageFooter() {
    const Structure& f = def_.footer();
    const int body = def_.bodyLength();
    const int fill = body != 0 && linesOnPage_ <= body ? body - linesOnPage_ : 0;
    line_ = std::int16_t(line_ + fill);
    if (!write(feeds(fill, filled(f)))) return;
    line_ = std::int16_t(line_ + f.lineCount());
    linesOnPage_ += fill + f.lineCount();
}

void Report::PRINT(std::string_view detail) {
    const Structure& d = def_.detail(detail);
    if (abandoned_) return;
    if (!open_) OPEN();
    const int body = def_.bodyLength();
    if (body != 0 && linesOnPage_ + d.lineCount() > body) {
        if (linesOnPage_ <= body) pageFooter();
        if (abandoned_) return;
        pageHeader();
    }
    if (!write(filled(d))) return;
    linesOnPage_ += d.lineCount();
    line_ = std::int16_t(line_ + d.lineCount());
}

void Report::CLOSE() {
    if (!open_) return;
    pageFooter();
    open_ = false;
    endPrintout();
}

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

constexpr std::string_view kReason = "REASON";

// A window of white on red in the middle of the display, rows 9-15.
ScreenDef promptScreen() {
    return ScreenDef(7, 54, 9, 13, 0x4F)
        .window()
        .text(1, 1, "┌────────────────────────────────────────────────────┐")
        .text(2, 1, "│                                                    │")
        .text(3, 1, "│        THE PRINTER DID NOT TAKE THE REPORT         │")
        .text(4, 1, "│                                                    │")
        .text(5, 1, "│                                                    │")
        .text(6, 1, "│   Press Enter to try again, Esc to stop printing   │")
        .text(7, 1, "└────────────────────────────────────────────────────┘")
        .string(4, 2, 52, kReason);
}

}  // namespace

bool printerPrompt(std::string_view reason) {
    Runtime& r = rt();
    const KeyCode last = r.lastKey;  // the caller's KEYCODE() outlives the prompt
    bool retry = false;
    {
        Screen prompt(promptScreen());
        prompt[kReason] = CENTER(reason.substr(0, 52), 52);
        r.display.hideCursor();
        for (;;) {
            const KeyCode k = r.readKey(-1);
            if (k == key::Enter || k == key::CtrlEnter || k == 'R' || k == 'r') {
                retry = true;
                break;
            }
            if (k == key::Esc || k == key::CtrlEsc || k == 'A' || k == 'a') break;
            r.beep();
        }
    }
    r.lastKey = last;
    r.flush();
    return retry;
}

}  // namespace dk
