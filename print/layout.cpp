// SPDX-License-Identifier: MIT
// The printer stream laid on pages, and the pages as plain text.
#include <cstddef>
#include <string>

#include "base/cp437.h"
#include "print/render.h"

namespace dk::print {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Head steps a character takes at a pitch.
int stepsOf(Pitch p) { return kStepsPerInch / pitchDef(p).perInch; }

// The print head and the paper under it.
class Head {
public:
    explicit Head(Pages& pages) : pages_(pages) {}

    void carriageReturn() {
        column_ = 1;
        position_ = 0;
    }
    void lineFeed() {
        ++line_;
        carriageReturn();
    }
    void select(Pitch p) { pitch_ = p; }
    void strike(unsigned char b) {
        if (position_ + stepsOf(pitch_) > kLineSteps) lineFeed();
        if (b != ' ') lineAt().cells.push_back({.column = column_, .position = position_, .pitch = pitch_, .byte = b});
        ++column_;
        position_ += stepsOf(pitch_);
    }
    // The pages the line feeds made: ceil(L / 66), and at least the page
    // of the last character struck.
    void finish() {
        const std::size_t fed = (line_ + kLinesPerPage - 1) / kLinesPerPage;
        if (pages_.size() < fed) pages_.resize(fed);
    }

private:
    Line& lineAt() {
        const std::size_t page = line_ / kLinesPerPage, line = line_ % kLinesPerPage;
        if (pages_.size() <= page) pages_.resize(page + 1);
        std::vector<Line>& lines = pages_[page].lines;
        if (lines.size() <= line) lines.resize(line + 1);
        return lines[line];
    }

    Pages& pages_;
    std::size_t line_ = 0;  // line feeds so far: the line is line_ % 66 of page line_ / 66
    int column_ = 1;
    int position_ = 0;
    Pitch pitch_ = Pitch::Pica;
};

}  // namespace

const PitchDef& pitchDef(Pitch p) {
    for (const PitchDef& s : kPitches)
        if (s.pitch == p) return s;
    return kPitches[0];
}

double cellX(const Cell& c) { return kLeftMargin + c.position * 72.0 / kStepsPerInch; }

Pages layout(std::string_view stream) {
    Pages pages;
    Head head(pages);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(stream[i]);
        if (b == kCr) {
            head.carriageReturn();
        } else if (b == kLf) {
            head.lineFeed();
        } else if (b == kEsc) {
            if (i + 1 >= stream.size() || !strikes(static_cast<std::uint8_t>(stream[i + 1]))) continue;
            const char code = stream[++i];
            for (const PitchDef& s : kPitches)
                if (s.code == code) head.select(s.pitch);
        } else if (strikes(b)) {
            head.strike(b);
        }
    }
    head.finish();
    return pages;
}

std::string toText(const Pages& pages) {
    std::string text;
    std::string row;  // code page 437, one byte a column
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) text += '\f';
        // A page's lines stop at the last one with a character.
        for (const Line& line : pages[p].lines) {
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
    }
    return text;
}

}  // namespace dk::print
