// SPDX-License-Identifier: MIT
// The printout renderer on a 100-page master list, at 10 and at 15
// characters per inch: the layout, the text, the PDF in memory and on
// disk, against bare cairo drawing the same glyphs at the same places in
// the same font in the same run. Run by hand:
//
//   build/bench/print_bench [pages]      (pages defaults to 100)
//
// The PDF files go to a scratch folder under $TMPDIR (or /tmp), which is
// removed at the end.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "print/render.h"
#include "tests/print/streams.h"

using namespace dk::print;

namespace {

using Clock = std::chrono::steady_clock;

// The best of a few runs, in seconds.
double secondsOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto t0 = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "print_bench: %s\n", what.c_str());
    std::exit(1);
}

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Bare cairo: the calls the renderer makes of cairo, one show_text_glyphs
// for each run of one pitch on a line, every glyph at its cell with its
// text, their arguments made beforehand, so that only cairo's own work is
// timed.
class BareCairo {
public:
    explicit BareCairo(const Pages& pages) {
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, PdfOptions{}.fontPath.c_str(), 0, &face_) != 0)
            die("cannot load " + PdfOptions{}.fontPath);
        font_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // The font stretched to each pitch (the face is monospace).
        const double advance = std::round(1000.0 * face_->max_advance_width / face_->units_per_EM) / 1000;
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        for (std::size_t i = 0; i < std::size(kPitches); ++i) {
            cairo_matrix_t size;
            cairo_matrix_init_scale(&size, 72.0 / kPitches[i].perInch / advance, kFontSize);
            scaled_[i] = cairo_scaled_font_create(font_, &size, &identity, options);
        }
        cairo_font_options_destroy(options);
        for (const Page& page : pages) {
            std::vector<Run>& runs = pages_.emplace_back();
            for (std::size_t n = 0; n < page.lines.size(); ++n) {
                for (const Cell& c : page.lines[n].cells) {
                    if (runs.empty() || runs.back().pitch != c.pitch || runs.back().line != n)
                        runs.push_back({.line = n, .pitch = c.pitch});
                    Run& run = runs.back();
                    const std::string utf8 = dk::cp437::glyphUtf8(c.byte);
                    run.utf8 += utf8;
                    run.glyphs.push_back({FT_Get_Char_Index(face_, dk::cp437::toUnicode(c.byte)), cellX(c),
                                          double(n) * kLineHeight + 9.5});
                    run.clusters.push_back({int(utf8.size()), 1});
                }
            }
        }
    }
    ~BareCairo() {
        for (cairo_scaled_font_t* f : scaled_) cairo_scaled_font_destroy(f);
        cairo_font_face_destroy(font_);
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    void draw() {
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, kPageWidth, kPageHeight);
        cairo_t* cr = cairo_create(surface);
        for (const std::vector<Run>& page : pages_) {
            for (const Run& r : page) {
                for (std::size_t i = 0; i < std::size(kPitches); ++i)
                    if (kPitches[i].pitch == r.pitch) cairo_set_scaled_font(cr, scaled_[i]);
                cairo_show_text_glyphs(cr, r.utf8.data(), int(r.utf8.size()), r.glyphs.data(), int(r.glyphs.size()),
                                       r.clusters.data(), int(r.clusters.size()), cairo_text_cluster_flags_t(0));
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) die("bare cairo failed");
        cairo_surface_destroy(surface);
    }

private:
    struct Run {
        std::size_t line = 0;
        Pitch pitch = Pitch::Pica;
        std::string utf8;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
    };
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* font_ = nullptr;
    cairo_scaled_font_t* scaled_[std::size(kPitches)] = {};
    std::vector<std::vector<Run>> pages_;
};

}  // namespace

int main(int argc, char** argv) {
    const int pageCount = argc > 1 ? std::atoi(argv[1]) : 100;
    if (pageCount < 1) die("usage: print_bench [pages]");

    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/print_bench-XXXXXX";
    if (!::mkdtemp(folder.data())) die("cannot make a scratch folder");

    std::printf("%d pages          layout     text   PDF (memory)   PDF (file)   bare cairo   PDF/bare   PDF size\n",
                pageCount);
    for (const auto* list : {&streams::kRegular, &streams::kCondensed}) {
        // Full pages of items; the totals fit under the last page's items.
        const int perPage = list->body / list->itemLines;
        const std::string stream = streams::masterList(*list, perPage * pageCount);
        Pages pages;
        std::string text, pdf, error;
        const double tLayout = secondsOf([&] { pages = layout(stream); });
        if (int(pages.size()) != pageCount) die("the list came out " + std::to_string(pages.size()) + " pages long");
        const double tText = secondsOf([&] { text = toText(pages); });
        const double tPdf = secondsOf([&] {
            if (!renderPdf(pages, "all", pdf, error)) die(error);
        });
        const std::string path = folder + "/all.pdf";
        const double tFile = secondsOf([&] {
            if (!writePdf(pages, "all", path, error)) die(error);
        });
        BareCairo bare(pages);
        const double tBare = secondsOf([&] { bare.draw(); });
        std::printf("%-14s %8.1f ms %6.1f ms %11.1f ms %9.1f ms %9.1f ms %9.2fx %7zu KB\n",
                    list == &streams::kRegular ? "10 per inch" : "15 per inch", tLayout * 1e3, tText * 1e3, tPdf * 1e3,
                    tFile * 1e3, tBare * 1e3, tPdf / tBare, pdf.size() / 1024);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
