// SPDX-License-Identifier: MIT
// Fuzzes the printout layout and its text: any bytes as a printer stream.
// The layout must not crash, must make ceil(L / 66) pages for L line
// feeds (more only for characters after the last of them and for lines
// longer than the line), must keep every character inside the line of
// its page; the text must be UTF-8 with a form feed between pages and no
// trailing blanks or trailing empty lines, and be no longer than the
// stream allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "print/render.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dk::print;
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    std::size_t feeds = 0, struck = 0;
    for (char c : stream) {
        feeds += c == '\n';
        struck += strikes(static_cast<std::uint8_t>(c));
    }
    // Each full line of 80 or more characters may take one line more.
    const std::size_t lines = feeds + struck / 80;

    const Pages pages = layout(stream);
    check(pages.size() >= (feeds + kLinesPerPage - 1) / kLinesPerPage);
    check(pages.size() <= lines / kLinesPerPage + 1);
    for (const Page& page : pages) {
        check(page.lines.size() <= std::size_t(kLinesPerPage));
        check(page.lines.empty() || !page.lines.back().cells.empty());
        for (const Line& line : page.lines)
            for (const Cell& c : line.cells) {
                const int steps = kStepsPerInch / pitchDef(c.pitch).perInch;
                check(c.column >= 1 && c.position >= (c.column - 1) * 4);
                check(c.position + steps <= kLineSteps);
                check(cellX(c) >= kLeftMargin && cellX(c) < kPageWidth);
                check(strikes(c.byte) && c.byte != ' ');
            }
    }

    const std::string text = toText(pages);
    // At most 120 columns of 3 bytes a line, and a form feed a page.
    check(text.size() <= (lines + 1) * (120 * 3 + 1) + pages.size());
    std::size_t formFeeds = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const dk::cp437::Utf8Char ch = dk::cp437::decodeUtf8(rest);
        check(ch.status == dk::cp437::Utf8Char::Ok);
        check(ch.cp >= 0x20 || ch.cp == '\n' || ch.cp == '\f');
        formFeeds += ch.cp == '\f';
        rest.remove_prefix(ch.length);
    }
    check(formFeeds + 1 == (pages.empty() ? 1 : pages.size()));
    check(text.find(" \n") == std::string::npos);
    // Each page's text: its lines, each ending in a line feed, the last
    // of them not empty.
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find('\f', from);
        if (to == std::string::npos) to = text.size();
        const std::string_view page = std::string_view(text).substr(from, to - from);
        check(page.empty() || (page.back() == '\n' && !page.ends_with("\n\n") && page != "\n"));
        std::size_t pageLines = 0;
        for (char c : page) pageLines += c == '\n';
        check(pageLines <= std::size_t(kLinesPerPage));
        from = to + 1;
    }
    return 0;
}
