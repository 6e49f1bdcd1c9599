// SPDX-License-Identifier: MIT
// Printouts on paper as the dot-matrix printer lays them: the printer's
// byte stream (ESC "P" 10 characters per inch, ESC "g" 15, carriage
// return, line feed, code page 437 text, no form feeds) read into pages of
// 66 lines, then drawn into a PDF or written out as plain text.
//
//     const print::Pages pages = print::layout(stream);
//     std::string error;
//     if (!print::writePdf(pages, "all", "list.pdf", error)) ...
//     const std::string text = print::toText(pages);
//
// The printer's sheet: 8.5 x 11 inches, 612 x 792 pt, 66 lines of 12 pt
// (6 lines per inch); line n is the band from (n - 1) x 12 pt to n x 12 pt
// below the top edge, and every 66 line feeds start a new page. The print
// head starts at the top of the first page, in column 1, at 10 characters
// per inch.
//
// On paper (a PDF) the sheet's printed area, the 66 lines by the 8-inch
// line, is scaled uniformly and centred on the paper so that every glyph
// lies at least 18 pt (a quarter inch) inside every edge, where any laser
// printer reaches: columns keep one pitch and lines one height. The paper
// is Letter or A4, the system's default (libpaper: PAPERSIZE,
// /etc/papersize) unless one is asked for; any other size is taken as the
// nearer of the two.
//
// Across the line the head moves in steps of 1/60 inch: 6 for a character
// at 10 per inch, 4 at 15, so column c of a line at one pitch starts at
// 18 + (c - 1) x 7.2 pt or 18 + (c - 1) x 4.8 pt, with no drift however
// long the line. A pitch code takes effect at the head's position: the
// characters after it go on from where the last one ended. A carriage
// return takes the head back to column 1; a line feed moves the paper one
// line and, as on the printer, the head back to column 1 too. The line is
// 8 inches long (80 columns at 10 per inch, 120 at 15): a character that
// would pass its end goes to column 1 of the next line, as if a line feed
// came before it. A character struck where another already stands prints
// over it. Other control bytes (00-1F, 7F) print nothing; an escape
// sequence other than the two pitch codes is its escape byte and one
// more, and prints nothing (an escape followed by a control byte is
// dropped and the control byte does what it does).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::print {

// The printer's sheet and the font, in points.
inline constexpr int kLinesPerPage = 66;
inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;
inline constexpr double kLineHeight = 12;
inline constexpr double kLeftMargin = 18;
// The nominal size of the printout font; it is made smaller should the
// font's glyphs not fit in a line band at this size.
inline constexpr double kFontSize = 10;
// The head moves in steps of 1/60 inch, along an 8-inch line.
inline constexpr int kStepsPerInch = 60;
inline constexpr int kLineSteps = 8 * kStepsPerInch;

// The paper a PDF is made on.
enum class Paper : std::uint8_t { Letter, A4 };
struct PaperDef {
    Paper paper;
    const char* name;  // as --paper and libpaper spell it
    double width, height;
};
inline constexpr PaperDef kPapers[] = {
    {.paper = Paper::Letter, .name = "letter", .width = 612, .height = 792},
    {.paper = Paper::A4, .name = "a4", .width = 210 * 72 / 25.4, .height = 297 * 72 / 25.4},
};
const PaperDef& paperDef(Paper p);
// "a4" or "letter", in any case; nothing for another name.
std::optional<Paper> paperNamed(std::string_view name);
// Letter or A4, whichever is nearer to a paper of that size (in points).
Paper nearestPaper(double width, double height);
// The system's default paper as libpaper gives it.
Paper systemPaper();

// The least distance from any glyph to any edge of the paper.
inline constexpr double kPaperMargin = 18;
// Where the sheet's printed area lies on the paper: a point (x, y) of the
// sheet is at (left + (x - kLeftMargin) x scale, top + y x scale).
struct Placement {
    double scale, left, top;
};
Placement placement(Paper p);

enum class Pitch : std::uint8_t { Pica, Condensed };

struct PitchDef {
    Pitch pitch;
    char code;    // the byte after ESC that selects it
    int perInch;  // characters per inch
};
inline constexpr PitchDef kPitches[] = {
    {.pitch = Pitch::Pica, .code = 'P', .perInch = 10},
    {.pitch = Pitch::Condensed, .code = 'g', .perInch = 15},
};
const PitchDef& pitchDef(Pitch p);

// Whether the printer strikes a byte: all but the control bytes 00-1F and 7F.
inline bool strikes(std::uint8_t b) { return b >= 0x20 && b != 0x7f; }

// One character struck on the paper. Blanks are not kept: they only move
// the head.
struct Cell {
    int column = 1;    // characters since the line's last carriage return, from 1
    int position = 0;  // head steps (1/60 inch) from the left margin
    Pitch pitch = Pitch::Pica;
    std::uint8_t byte = 0;  // code page 437
};
// Where the cell's character starts, in points from the sheet's left edge.
double cellX(const Cell& c);

// One printed line: its characters in the order struck.
struct Line {
    std::vector<Cell> cells;
};

// One sheet: lines[i] is line i + 1; the list stops at the last line that
// has a character, so a blank page has none.
struct Page {
    std::vector<Line> lines;
};

using Pages = std::vector<Page>;

// Lays a printer stream on pages: L line feeds make ceil(L / 66) pages,
// and characters after the last line feed print on the line they are on
// (which may start one more page). A line that runs past the end of the
// line takes one line more.
Pages layout(std::string_view stream);

// The pages as UTF-8 text: each printed line with its trailing blanks
// dropped and a line feed after it, a page's trailing empty lines dropped,
// each page after the first starting with a form feed. Where characters
// were struck over each other, the last one shows.
std::string toText(const Pages& pages);

struct PdfOptions {
    // A monospace TrueType font with every code page 437 glyph.
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    // The paper; the system's default when not given.
    std::optional<Paper> paper;
};

// The pages as a PDF on the paper (one blank page when there are none) with the title
// in its metadata (UTF-8; a byte that is not shows as U+FFFD) and the font
// embedded. False, with the reason in error, when the font cannot be used
// or cairo fails.
bool renderPdf(const Pages& pages, std::string_view title, std::string& pdf, std::string& error,
               const PdfOptions& options = {});

// renderPdf into the file at path, replacing it. The PDF is written to a
// new file in the same folder and renamed over path once complete, so a
// failure leaves path as it was and no partial file behind. False, with
// the reason in error, when it cannot be made or written.
bool writePdf(const Pages& pages, std::string_view title, const std::string& path, std::string& error,
              const PdfOptions& options = {});

}  // namespace dk::print
