// SPDX-License-Identifier: MIT
// The printer stream laid on pages, and the pages as plain text.
#include <cstddef>
#include <string>
#include <utility>

#include "base/cp437.h"
#include "print/render.h"

namespace dk::print {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Head steps a character takes at a pitch.
int stepsOf(Pitch p) { return kStepsPerInch / pitchDef(p).perInch; }

}  // namespace

const PitchDef& pitchDef(Pitch p) {
    for (const PitchDef& s : kPitches)
        if (s.pitch == p) return s;
    return kPitches[0];
}

double cellX(const Cell& c) { return kLeftMargin + c.position * 72.0 / kStepsPerInch; }

// ---- The head and the paper under it, a page at a time --------------------------

PageLayout::PageLayout(std::function<void(Page&&)> pageDone) : done_(std::move(pageDone)) {}

void PageLayout::feed(std::string_view bytes) {
    for (const char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (escape_) {
            // An escape and one more byte, unless that is a control byte:
            // the escape is then dropped and the byte does what it does.
            escape_ = false;
            if (strikes(b)) {
                for (const PitchDef& s : kPitches)
                    if (s.code == char(b)) pitch_ = s.pitch;
                continue;
            }
        }
        if (b == kCr) {
            carriageReturn();
        } else if (b == kLf) {
            lineFeed();
        } else if (b == kEsc) {
            escape_ = true;
        } else if (strikes(b)) {
            strike(b);
        }
    }
}

void PageLayout::finish() {
    // The page the head is on was fed into, or has a character.
    if (line_ % kLinesPerPage != 0 || !page_.lines.empty()) handOn();
    escape_ = false;
}

void PageLayout::carriageReturn() {
    column_ = 1;
    position_ = 0;
}

void PageLayout::lineFeed() {
    ++line_;
    carriageReturn();
    // The page is full: L line feeds make ceil(L / 66) pages.
    if (line_ % kLinesPerPage == 0) handOn();
}

void PageLayout::strike(unsigned char b) {
    if (position_ + stepsOf(pitch_) > kLineSteps) lineFeed();
    if (b != ' ') {
        const std::size_t line = line_ % kLinesPerPage;
        if (page_.lines.size() <= line) page_.lines.resize(line + 1);
        page_.lines[line].cells.push_back({.column = column_, .position = position_, .pitch = pitch_, .byte = b});
    }
    ++column_;
    position_ += stepsOf(pitch_);
}

void PageLayout::handOn() {
    Page page = std::move(page_);
    page_ = Page{};
    ++pages_;
    done_(std::move(page));
}

Pages layout(std::string_view stream) {
    Pages pages;
    PageLayout head([&pages](Page&& p) { pages.push_back(std::move(p)); });
    head.feed(stream);
    head.finish();
    return pages;
}

std::string pageText(const Page& page) {
    std::string text;
    std::string row;  // code page 437, one byte a column
    // A page's lines stop at the last one with a character.
    for (const Line& line : page.lines) {
        row.clear();
        for (const Cell& c : line.cells) {
            const std::size_t at = std::size_t(c.column - 1);
            if (row.size() <= at) row.resize(at + 1, ' ');
            row[at] = char(c.byte);
        }
        row.erase(row.find_last_not_of(' ') + 1);
        text += cp437::toUtf8(row);
        text += '\n';
    }
    return text;
}

std::string toText(const Pages& pages) {
    std::string text;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) text += '\f';
        text += pageText(pages[p]);
    }
    return text;
}

}  // namespace dk::print
