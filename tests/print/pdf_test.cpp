// SPDX-License-Identifier: MIT
// The printouts as PDF, read back with poppler's tools: the pages and
// their size, the title, the embedded font, the text, where every word
// stands, and (rasterised) that every glyph stays in its line's band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "print/render.h"
#include "tests/print/poppler.h"
#include "tests/print/streams.h"

namespace dk::print {
namespace {

namespace fs = std::filesystem;
using poppler::run;

// Renders printer streams to PDF files in a scratch folder, runs poppler's command line tools on
// them and compares the parsed output with what the laid-out pages call for. The stream goes
// through layout and writePdf on one side and through layout and toText on the other, so the text
// checks compare the PDF with its own pages; word positions are worked out afresh from line,
// column and cell width. The Pdf fixture skips its tests when a tool is missing, and Printout
// repeats a set of checks over several printouts. Failure stands apart and checks writes that must
// be refused.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives one part more than there are separators, so text that ends in one has an empty last part:
// "a\nb\n" gives "a", "b" and "". Empty text gives one empty part. The callers count on this when
// they drop or count the last part.
std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t to; (to = s.find(at, from)) != std::string::npos; from = to + 1)
        parts.push_back(s.substr(from, to - from));
    parts.push_back(s.substr(from));
    return parts;
}

// Characters of UTF-8 text.
std::size_t charsOf(const std::string& s) {
    std::size_t n = 0;
    // A byte of the form 10xxxxxx continues a character and is not counted, so É, two bytes,
    // counts once.
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

class Pdf : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests use the
    // tools and the folder without checking for them again.
    void SetUp() override {
        const std::string missing = poppler::missingTools();
        if (!missing.empty())
            GTEST_SKIP() << "poppler-utils is not installed (no " << missing
                         << "); the PDF tests read the files with it";
        ASSERT_FALSE(dir.path().empty()) << "no scratch folder";
    }

    // The stream rendered to a PDF file in the scratch folder.
    std::string render(const std::string& stream, const std::string& title, Paper paper = Paper::Letter) {
        const std::string path = dir / (title + "-" + paperDef(paper).name + ".pdf");
        std::string error;
        PdfOptions options;
        options.paper = paper;
        EXPECT_TRUE(writePdf(layout(stream), title, path, error, options)) << error;
        return path;
    }

    // Belongs to the fixture object, which gtest makes anew for each test. The test that counts
    // the folder's entries relies on finding nothing there but its own output.
    poppler::ScratchDir dir;
};

// A printout of the reports, and the pitch of each of its lines.
struct PrintoutCase {
    const char* name;  // the report name: the title
    std::function<std::string()> stream;
    int pages;
    // In points. It has to be given here because the text the positions are worked out from
    // carries no pitch.
    std::function<double(int line)> cellWidth;  // line of a page, from 1
};
void PrintTo(const PrintoutCase& c, std::ostream* os) { *os << c.name; }

// The streams are functions, so a printout is built when its test runs. With 13 items to a full
// page of the regular list, 30 items take three pages: 13, 13 and 4.
const PrintoutCase kPrintouts[] = {
    {.name = "all",
     .stream = [] { return streams::masterList(streams::kRegular, 30); },
     .pages = 3,
     .cellWidth = [](int) { return 7.2; }},
    // The header's first line at 10 per inch, then ESC "g" to the page end.
    {.name = "all-condensed",
     .stream = [] { return streams::masterList(streams::kCondensed, 40); },
     .pages = 3,
     .cellWidth = [](int line) { return line == 1 ? 7.2 : 4.8; }},
    {.name = "worksheet", .stream = streams::worksheet, .pages = 1, .cellWidth = [](int) { return 7.2; }},
};

// WithParamInterface adds GetParam without a second Test base, so the skip in Pdf's SetUp holds
// here as well.
class Printout : public Pdf, public ::testing::WithParamInterface<PrintoutCase> {};

// gtest allows no hyphen in a test name, so all-condensed runs as all_condensed.
INSTANTIATE_TEST_SUITE_P(Pdf, Printout, ::testing::ValuesIn(kPrintouts), [](const auto& info) {
    std::string n = info.param.name;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

// pdfinfo's "Key: value" lines.
std::map<std::string, std::string> infoOf(const std::string& path) {
    std::map<std::string, std::string> info;
    // The page range makes pdfinfo print a size line for each page instead of one for the
    // document; the high last page stands for the end.
    const poppler::Output out = run({"pdfinfo", "-f", "1", "-l", "9999", path});
    for (const std::string& line : split(out.out, '\n')) {
        // The key ends at the first colon, since a value such as a time can hold more of them. A
        // key with nothing but blanks after it is kept with an empty value.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        info[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return info;
}

// The papers, as pdfinfo names their size.
struct PaperCase {
    Paper paper;
    const char* size;
};
const PaperCase kPaperCases[] = {
    {.paper = Paper::Letter, .size = "612 x 792 pts (letter)"},
    {.paper = Paper::A4, .size = "595.276 x 841.89 pts (A4)"},
};

TEST_P(Printout, HasItsPagesOnEitherPaperAndItsTitle) {
    for (const PaperCase& paper : kPaperCases) {
        SCOPED_TRACE(paper.size);
        const std::string path = render(GetParam().stream(), GetParam().name, paper.paper);
        std::map<std::string, std::string> info = infoOf(path);
        EXPECT_EQ(info["Title"], GetParam().name);
        EXPECT_EQ(info["Pages"], std::to_string(GetParam().pages));
        auto sizeOf = [&](int page) {  // "Page    1 size"
            std::string number = std::to_string(page);
            const auto it = info.find("Page " + std::string(4 - number.size(), ' ') + number + " size");
            return it == info.end() ? std::string("none") : it->second;
        };
        for (int p = 1; p <= GetParam().pages; ++p) EXPECT_EQ(sizeOf(p), paper.size) << "page " << p;
        EXPECT_EQ(sizeOf(GetParam().pages + 1), "none");
    }
}

// The system's paper as libpaper gives it: PAPERSIZE first; a size that
// is neither is taken as the nearer.
TEST(Paper, IsTheSystemsDefaultLetterOrA4) {
    struct Case {
        const char* papersize;
        Paper paper;
    };
    // Nearer: the smaller distance between the corners (legal, 612 x 1008,
    // is 167 pt from A4 and 216 from Letter).
    const Case cases[] = {{"a4", Paper::A4},     {"letter", Paper::Letter},   {"Letter", Paper::Letter},
                          {"a3", Paper::A4},     {"executive", Paper::Letter}, {"legal", Paper::A4},
                          {"statement", Paper::Letter}};
    const char* saved = std::getenv("PAPERSIZE");
    const std::string restore = saved ? saved : "";
    for (const Case& c : cases) {
        ::setenv("PAPERSIZE", c.papersize, 1);
        EXPECT_EQ(systemPaper(), c.paper) << c.papersize;
    }
    saved ? ::setenv("PAPERSIZE", restore.c_str(), 1) : ::unsetenv("PAPERSIZE");
    EXPECT_EQ(paperNamed("A4"), Paper::A4);
    EXPECT_EQ(paperNamed("letter"), Paper::Letter);
    EXPECT_EQ(paperNamed("legal"), std::nullopt);
}

// pdftotext -layout guesses the blanks between words from their distance,
// so runs of blanks are compared as one; the words and the lines are
// compared as they are.
std::string collapsed(const std::string& line) {
    // A blank is kept only after a character that is not one, which drops the indent as well; the
    // loop at the end takes off the one blank that may be left. "  AB   C " becomes "AB C".
    std::string out;
    for (char c : line)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
// pdftotext ends each page with a form feed, while toText puts one between pages. Three pages from
// pdftotext therefore split into four parts, and the empty last one has to go. Blank lines at the
// foot of a page are dropped on both sides; those between printed lines stay and are compared.
std::vector<std::vector<std::string>> pagesOfLines(const std::string& text, bool endsInFormFeed) {
    std::vector<std::string> pages = split(text, '\f');
    if (endsInFormFeed && !pages.empty()) pages.pop_back();
    std::vector<std::vector<std::string>> out;
    for (const std::string& p : pages) {
        std::vector<std::string> lines;
        for (const std::string& l : split(p, '\n')) lines.push_back(collapsed(l));
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        out.push_back(lines);
    }
    return out;
}

TEST_P(Printout, ReadsBackAsItsText) {
    const std::string stream = GetParam().stream();
    const std::string path = render(stream, GetParam().name);
    const poppler::Output text = run({"pdftotext", "-layout", "-enc", "UTF-8", path, "-"});
    ASSERT_EQ(text.status, 0);
    const auto got = pagesOfLines(text.out, true);
    const auto want = pagesOfLines(toText(layout(stream)), false);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t p = 0; p < want.size(); ++p) EXPECT_EQ(got[p], want[p]) << "page " << p + 1;
}

// A word on a page, in points from the top left corner.
struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// One pattern matches both kinds of tag in the order they stand. A page tag leaves the first group
// unmatched and opens a new page, and a word tag adds to the page opened last. A word ahead of the
// first page tag is passed over, as there is no page to hold it.
std::vector<std::vector<Word>> wordsOf(const std::string& bbox) {
    std::vector<std::vector<Word>> pages;
    static const std::regex kTag(
        R"re(<page [^>]*>|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), kTag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            pages.emplace_back();
            continue;
        }
        std::string text = m[5];
        // The ampersand comes last. Decoded first, "&amp;lt;" would turn into "&lt;" and then into
        // "<", though the printed text was "&lt;".
        for (const auto& [entity, c] :
             {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
            for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
                text.replace(at, std::strlen(entity), c);
        if (!pages.empty())
            pages.back().push_back({text, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return pages;
}

// Every word where its line and column put it on the paper: the sheet
// scaled by one factor and centred, so that columns keep one pitch and
// lines one height, and every word a quarter inch inside every edge.
TEST_P(Printout, PutsEveryWordAtItsCellInItsLineBandOnEitherPaper) {
    const std::string stream = GetParam().stream();
    for (const PaperCase& paper : kPaperCases) {
        SCOPED_TRACE(paper.size);
        const std::string path = render(stream, GetParam().name, paper.paper);
        const poppler::Output bbox = run({"pdftotext", "-bbox", path, "-"});
        ASSERT_EQ(bbox.status, 0);
        std::vector<std::vector<Word>> got = wordsOf(bbox.out);
        const Placement at = placement(paper.paper);
        const double width = paperDef(paper.paper).width, height = paperDef(paper.paper).height;
        EXPECT_NEAR(at.left + at.scale * 576, width - at.left, 1e-9) << "centred across";
        EXPECT_NEAR(at.top + at.scale * 792, height - at.top, 1e-9) << "centred down";
        const double lineHeight = 12 * at.scale;

        // The words of the text, each where its line and column put it.
        const std::vector<std::string> textPages = split(toText(layout(stream)), '\f');
        ASSERT_EQ(got.size(), textPages.size());
        int words = 0;
        for (std::size_t p = 0; p < textPages.size(); ++p) {
            std::vector<Word> want;
            const std::vector<std::string> lines = split(textPages[p], '\n');
            for (std::size_t l = 0; l < lines.size(); ++l) {
                const double pitch = GetParam().cellWidth(int(l + 1)) * at.scale;
                const std::string& line = lines[l];
                for (std::size_t i = 0; i < line.size();) {
                    if (line[i] == ' ') {
                        ++i;
                        continue;
                    }
                    const std::size_t end = std::min(line.find(' ', i), line.size());
                    const std::string word = line.substr(i, end - i);
                    const double column = double(charsOf(line.substr(0, i)) + 1);
                    const double x = at.left + (column - 1) * pitch;
                    const double y = at.top + double(l) * lineHeight;
                    want.push_back({word, x, y, x + double(charsOf(word)) * pitch, y + lineHeight});
                    i = end;
                }
            }
            std::vector<Word>& page = got[p];
            auto lineOf = [&](const Word& w) { return int((w.yMin - at.top) / lineHeight); };
            std::sort(page.begin(), page.end(), [&](const Word& a, const Word& b) {
                return lineOf(a) != lineOf(b) ? lineOf(a) < lineOf(b) : a.xMin < b.xMin;
            });
            ASSERT_EQ(page.size(), want.size()) << "page " << p + 1;
            for (std::size_t w = 0; w < want.size(); ++w) {
                const Word& g = page[w];
                const Word& e = want[w];
                SCOPED_TRACE("page " + std::to_string(p + 1) + ", line " + std::to_string(lineOf(e) + 1) + ", \"" +
                             e.text + "\"");
                EXPECT_EQ(g.text, e.text);
                EXPECT_NEAR(g.xMin, e.xMin, 0.1);
                EXPECT_NEAR(g.xMax, e.xMax, 0.1);  // the advance stretched to the pitch
                EXPECT_GE(g.yMin, e.yMin - 0.05);
                EXPECT_LE(g.yMax, e.yMax + 0.05);
                // A quarter inch inside every edge of the paper.
                EXPECT_GE(g.xMin, 18);
                EXPECT_GE(g.yMin, 18);
                EXPECT_LE(g.xMax, width - 18);
                EXPECT_LE(g.yMax, height - 18);
                ++words;
            }
        }
        EXPECT_GT(words, 0);
    }
}

// The 8-inch line and the 66 lines fill the paper's room one way or the
// other: from column 1 to column 80 is 79 pitches, from line 1 to line 66
// 65 line heights, at the same scale.
TEST_F(Pdf, TheFirstAndLastColumnsAndLinesAreWholePitchesApart) {
    std::string stream = "A" + std::string(78, ' ') + "B\r\n" + std::string(64, '\n') + "C" + std::string(78, ' ') +
                         "D\r\n";
    for (const PaperCase& paper : kPaperCases) {
        SCOPED_TRACE(paper.size);
        const poppler::Output bbox = run({"pdftotext", "-bbox", render(stream, "corners", paper.paper), "-"});
        const std::vector<std::vector<Word>> pages = wordsOf(bbox.out);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 4u) << bbox.out;
        std::map<std::string, Word> w;
        for (const Word& word : pages[0]) w[word.text] = word;
        const Placement at = placement(paper.paper);
        EXPECT_NEAR(w["B"].xMin - w["A"].xMin, 79 * 7.2 * at.scale, 0.01);
        EXPECT_NEAR(w["D"].xMin - w["C"].xMin, 79 * 7.2 * at.scale, 0.01);
        EXPECT_NEAR(w["C"].yMin - w["A"].yMin, 65 * 12 * at.scale, 0.01);
        EXPECT_GE(w["A"].xMin, 18);
        EXPECT_LE(w["B"].xMax, paperDef(paper.paper).width - 18);
        EXPECT_LE(w["D"].yMax, paperDef(paper.paper).height - 18);
    }
}

TEST_F(Pdf, EmbedsDejaVuSansMonoWithItsUnicode) {
    const std::string path = render(streams::masterList(streams::kCondensed, 3), "all-condensed");
    const poppler::Output fonts = run({"pdffonts", path});
    ASSERT_EQ(fonts.status, 0);
    const std::vector<std::string> lines = split(fonts.out, '\n');
    // The column heads, the rule, one font and the last line feed.
    ASSERT_EQ(lines.size(), 4u) << fonts.out;
    // Reads the row as words parted by blanks. This works while the type is a single word; a type
    // of two words would shift the fields after it and fail the checks.
    std::istringstream font(lines[2]);
    std::string name, type, encoding, embedded, subset, unicode;
    font >> name >> type >> encoding >> embedded >> subset >> unicode;
    // An embedded subset has a tag and a plus sign before its name, so only the end of the name is
    // fixed.
    EXPECT_TRUE(name.ends_with("+DejaVuSansMono")) << lines[2];
    EXPECT_EQ(type, "TrueType");
    EXPECT_EQ(embedded, "yes");
    EXPECT_EQ(unicode, "yes");
}

// A binary PGM (P5) from pdftoppm -gray.
struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    unsigned char at(int x, int y) const {
        // Where char is signed, white (255) would read as -1 and count as ink.
        return static_cast<unsigned char>(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    }
};
// Anything but a complete 8-bit P5 image gives an empty Gray, whose width of 0 fails the caller's
// size check before a pixel is read.
Gray readPgm(const std::string& path) {
    Gray g;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> g.width >> g.height >> maxval;
    // A single whitespace byte parts the header from the pixels, and >> leaves it unread. Kept in,
    // it would shift the image by one pixel.
    in.get();
    if (magic != "P5" || maxval != 255 || g.width <= 0 || g.height <= 0) return {};
    g.pixels.resize(std::size_t(g.width) * std::size_t(g.height));
    in.read(g.pixels.data(), std::streamsize(g.pixels.size()));
    if (in.gcount() != std::streamsize(g.pixels.size())) return {};
    return g;
}

// Every character the printer strikes, on lines 1, 3 and 5 (the last at
// 15 per inch), blank lines between them.
std::string everyGlyph() {
    std::string lines[3];
    // b is an int because a byte could not pass 0xff to end the loop. The ranges hold at most 80,
    // 80 and 64 codes, so no line runs past its 80 cells, or 120 condensed, and spills onto a line
    // meant to stay blank.
    for (int b = 0x20; b <= 0xff; ++b)
        if (strikes(std::uint8_t(b))) lines[b < 0x70 ? 0 : b < 0xc0 ? 1 : 2] += char(b);
    return lines[0] + "\n\n\r" + lines[1] + "\n\n\r\x1bg" + lines[2] + "\r\n";
}

TEST_F(Pdf, EveryGlyphStaysInsideItsLineBandAndAQuarterInchInside) {
    for (const PaperCase& paper : kPaperCases) {
        SCOPED_TRACE(paper.size);
        const std::string path = render(everyGlyph(), "glyphs", paper.paper);
        constexpr int kDpi = 300;
        const poppler::Output ppm =
            run({"pdftoppm", "-gray", "-r", std::to_string(kDpi), "-singlefile", path, dir / "glyphs"});
        ASSERT_EQ(ppm.status, 0);
        const Gray page = readPgm(dir / "glyphs.pgm");
        const PaperDef& size = paperDef(paper.paper);
        ASSERT_NEAR(page.width, size.width * kDpi / 72, 1);
        ASSERT_NEAR(page.height, size.height * kDpi / 72, 1);
        const Placement at = placement(paper.paper);
        const double band = 12 * at.scale * kDpi / 72, top = at.top * kDpi / 72;  // pixel rows
        const int margin = 18 * kDpi / 72;
        // The rasteriser fits outlines to the pixel grid, which may shade the
        // one pixel row beyond the edge of a band (the edge falls within a
        // pixel row when scaled); nothing reaches further.
        auto printedLineNear = [&](int y) {
            for (int line : {1, 3, 5})
                if (y >= std::floor(top + (line - 1) * band) - 1 && y <= std::ceil(top + line * band)) return line;
            return 0;
        };
        std::vector<int> inkRows(6, 0);
        int leftmost = page.width, rightmost = 0;
        for (int y = 0; y < page.height; ++y) {
            bool ink = false;
            for (int x = 0; x < page.width; ++x)
                if (page.at(x, y) < 250) {
                    ink = true;
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            if (!ink) continue;
            const int line = printedLineNear(y);
            EXPECT_NE(line, 0) << "ink on pixel row " << y;
            EXPECT_GE(y, margin);
            ++inkRows[std::size_t(line)];
        }
        EXPECT_GE(leftmost, margin);
        EXPECT_LT(rightmost, page.width - margin);
        // At about 10 pt the tall and the deep glyphs span most of the band.
        for (int line : {1, 3, 5}) EXPECT_GE(inkRows[std::size_t(line)], int(band * 8 / 10)) << "line " << line;
    }
}

TEST_F(Pdf, EveryGlyphReadsBackAsItsUnicodeCharacter) {
    const std::string stream = everyGlyph();
    const std::string path = render(stream, "glyphs");
    const poppler::Output text = run({"pdftotext", "-raw", "-enc", "UTF-8", path, "-"});
    ASSERT_EQ(text.status, 0);
    // pdftotext drops the blanks (U+0020, U+00A0) at either end of a line.
    auto trimmed = [](std::string s) {
        // Goes round until a pass removes nothing, as blanks of both kinds can follow one another.
        // U+00A0 is two bytes in UTF-8, which is why whole strings are taken off and not single
        // chars.
        for (bool again = true; again;) {
            again = false;
            for (const std::string blank : {" ", "\u00a0"}) {
                while (s.starts_with(blank)) s.erase(0, blank.size()), again = true;
                while (s.ends_with(blank)) s.erase(s.size() - blank.size()), again = true;
            }
        }
        return s;
    };
    std::vector<std::string> got, want;
    // Keeps the text before the first form feed, which is page one; the blank lines between the
    // glyph lines are left out on both sides.
    for (const std::string& line : split(text.out.substr(0, text.out.find('\f')), '\n'))
        if (!trimmed(line).empty()) got.push_back(trimmed(line));
    for (const std::string& line : split(toText(layout(stream)), '\n'))
        if (!line.empty()) want.push_back(trimmed(line));
    // Without this, two empty lists would compare as equal.
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(got, want);
}

TEST_F(Pdf, ATitleThatIsNotUtf8StillMakesThePdf) {
    const std::string path = dir / "title.pdf";
    std::string error;
    // The lone \xe9 is not valid UTF-8 and must come back as U+FFFD, while the well-formed é after
    // it stays. Parentheses and the backslash have a meaning of their own in a PDF string, so they
    // have to survive the trip unchanged.
    ASSERT_TRUE(writePdf(layout("A\n"), "caf\xe9 \xc3\xa9 (1) \\", path, error)) << error;
    EXPECT_EQ(infoOf(path)["Title"], "caf\uFFFD é (1) \\");
}

TEST_F(Pdf, NothingPrintedIsOneBlankPage) {
    std::string pdf, error;
    // The stream lays out to no pages, yet the PDF must still have one to show.
    ASSERT_TRUE(renderPdf(layout("\r"), "nothing", pdf, error)) << error;
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    const std::string path = dir / "nothing.pdf";
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // pdfinfo opens it.
    std::ofstream(path, std::ios::binary) << pdf;
    EXPECT_EQ(infoOf(path)["Pages"], "1");
    const poppler::Output text = run({"pdftotext", path, "-"});
    EXPECT_EQ(text.out.find_first_not_of("\f\n"), std::string::npos) << text.out;
}

TEST_F(Pdf, ASecondPrintoutToTheSamePathReplacesTheFirst) {
    const std::string path = dir / "list.pdf";
    std::string error;
    ASSERT_TRUE(writePdf(layout(streams::masterList(streams::kRegular, 30)), "all", path, error)) << error;
    ASSERT_TRUE(writePdf(layout(streams::worksheet()), "worksheet", path, error)) << error;
    std::map<std::string, std::string> info = infoOf(path);
    EXPECT_EQ(info["Title"], "worksheet");
    EXPECT_EQ(info["Pages"], "1");
    // A single entry means that the second write left no working file beside the printout.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A PDF that cannot be made or written is an error that names the reason,
// and leaves neither a file nor a piece of one.
struct FailureCase {
    const char* name;
    // A function, because the folder is made when the test runs and its path is not known before.
    std::function<std::string(const poppler::ScratchDir&)> path;  // where to write
    std::function<std::string(const poppler::ScratchDir&)> font;  // empty: the printout font
    const char* reason;
    const char* needs = nullptr;  // a file the case takes from the system
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// Not built on Pdf: it reads no PDF back, so it runs without poppler's tools.
class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, IsReportedAndLeavesThePathAsItWas) {
    const poppler::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::create_directory(dir.path() / "folder");
    std::ofstream(dir / "kept.pdf") << "the last printout";
    std::ofstream(dir / "notes.ttf") << "not a font";
    // Lists the paths in the folder and below it, so a file left inside "folder" shows too. They
    // are sorted because a directory is read in no set order. It is called once before the write
    // and once after.
    const auto before = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = before();

    PdfOptions options;
    // A case with nullptr here has an empty function, and the options keep their default font.
    if (GetParam().font) options.fontPath = GetParam().font(dir);
    if (GetParam().needs && !fs::exists(GetParam().needs)) GTEST_SKIP() << GetParam().needs << " is not installed";
    std::string error;
    EXPECT_FALSE(writePdf(layout(streams::worksheet()), "worksheet", GetParam().path(dir), error, options));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(before(), files);
    // The list of names would not show a file that was emptied or overwritten, so the old
    // printout's content is checked as well.
    EXPECT_EQ(readFile(dir / "kept.pdf"), "the last printout");
}

// The folders and files named here are made at the start of the test body, except "missing", whose
// absence is the point of the first case. The font cases aim at kept.pdf, so they also show that a
// failure spares a printout already there.
INSTANTIATE_TEST_SUITE_P(
    Pdf, Failure,
    ::testing::Values(
        FailureCase{"NoSuchFolder", [](const auto& d) { return d / "missing/list.pdf"; }, nullptr,
                    "No such file or directory"},
        FailureCase{"APathThatIsAFolder", [](const auto& d) { return d / "folder"; }, nullptr, "Is a directory"},
        FailureCase{"APathThatEndsInASlash", [](const auto& d) { return d / "folder/"; }, nullptr, "not a file name"},
        FailureCase{"TheFontIsMissing", [](const auto& d) { return d / "kept.pdf"; },
                    [](const auto& d) { return d / "DejaVuSansMono.ttf"; }, "the file is missing"},
        FailureCase{"TheFontFileIsNoFont", [](const auto& d) { return d / "kept.pdf"; },
                    [](const auto& d) { return d / "notes.ttf"; }, "not a font"},
        // DejaVu Serif lacks one of the code page's glyphs.
        FailureCase{"TheFontLacksAGlyph", [](const auto& d) { return d / "kept.pdf"; },
                    [](const auto&) { return std::string(kSerif); }, "has no glyph for", kSerif}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dk::print
