// SPDX-License-Identifier: MIT
// The laid-out pages drawn with cairo into a PDF, in DejaVu Sans Mono
// loaded from its file through FreeType so that exactly that font is
// embedded, whatever fontconfig would pick.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/cp437.h"
#include "print/files.h"
#include "print/fontface.h"
#include "print/render.h"

namespace dk::print {
namespace {

template <auto Destroy>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Destroy(p);
    }
};
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, Deleter<cairo_scaled_font_destroy>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_destroy>>;
using ContextPtr = std::unique_ptr<cairo_t, Deleter<cairo_destroy>>;
using OptionsPtr = std::unique_ptr<cairo_font_options_t, Deleter<cairo_font_options_destroy>>;

// The printout font, ready to draw: a scaled font for each pitch, the
// glyph of every code page 437 byte, and where the baseline sits in the
// 12 pt band of a line.
struct Font {
    FontFacePtr face;
    std::array<ScaledFontPtr, std::size(kPitches)> scaled;
    std::array<unsigned long, 256> glyph{};
    double baseline = 0;

    cairo_scaled_font_t* at(Pitch p) const {
        for (std::size_t i = 0; i < std::size(kPitches); ++i)
            if (kPitches[i].pitch == p) return scaled[i].get();
        return scaled[0].get();
    }
};

std::optional<Font> loadFont(const std::string& path, std::string& error) {
    const std::string cannot = "the printout font " + path + " cannot be used: ";
    OpenedFont opened = openFontFace(path);
    switch (opened.failure) {
    case OpenedFont::Failure::None: break;
    case OpenedFont::Failure::NoFreeType: error = cannot + "FreeType does not start"; return std::nullopt;
    case OpenedFont::Failure::Unreadable: {
        std::error_code ec;
        error = cannot + (std::filesystem::exists(path, ec) ? "it is not a font FreeType can read"
                                                            : "the file is missing (it comes with fonts-dejavu-core)");
        return std::nullopt;
    }
    case OpenedFont::Failure::NoMemory: error = cannot + "out of memory"; return std::nullopt;
    }
    Font font;
    const FT_Face face = opened.ft;
    for (int b = 1; b < 256; ++b) {
        if (b == ' ' || !strikes(std::uint8_t(b))) continue;  // never drawn
        font.glyph[std::size_t(b)] = FT_Get_Char_Index(face, cp437::toUnicode(std::uint8_t(b)));
        if (font.glyph[std::size_t(b)] == 0) {
            error = cannot + "it has no glyph for " + cp437::glyphUtf8(std::uint8_t(b));
            return std::nullopt;
        }
    }
    font.face = std::move(opened.face);

    OptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_matrix_t identity, unit;
    cairo_matrix_init_identity(&identity);
    cairo_matrix_init_identity(&unit);  // the font at 1 pt: extents in ems

    // How far the glyphs of the code page reach above and below the
    // baseline, and the advance the pitches stretch.
    ScaledFontPtr em(cairo_scaled_font_create(font.face.get(), &unit, &identity, options.get()));
    if (cairo_scaled_font_status(em.get()) != CAIRO_STATUS_SUCCESS) {
        error = cannot + cairo_status_to_string(cairo_scaled_font_status(em.get()));
        return std::nullopt;
    }
    double above = 0, below = 0;
    for (unsigned long g : font.glyph) {
        if (g == 0) continue;
        cairo_glyph_t glyph{g, 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(em.get(), &glyph, 1, &e);
        if (e.width <= 0 || e.height <= 0) continue;
        above = std::max(above, -e.y_bearing);
        below = std::max(below, e.y_bearing + e.height);
    }
    cairo_glyph_t digit{font.glyph[std::size_t('0')], 0, 0};
    cairo_text_extents_t d;
    cairo_scaled_font_glyph_extents(em.get(), &digit, 1, &d);
    const double advance = std::round(d.x_advance * 1000) / 1000;
    if (advance <= 0 || above + below <= 0) {
        error = cannot + "its glyphs have no size";
        return std::nullopt;
    }
    // The size at which the tallest glyphs fit in a band, the ink centred
    // in it.
    const double size = std::min(kFontSize, kLineHeight / (above + below));
    font.baseline = (kLineHeight - (above + below) * size) / 2 + above * size;

    // Each pitch stretches the advance to its cell. The PDF gives glyph
    // widths in whole thousandths of an em, and a reader moves by those:
    // stretched from the rounded advance, a run of glyphs keeps to its
    // cells in the file, not only in cairo.
    for (std::size_t i = 0; i < std::size(kPitches); ++i) {
        const double cell = 72.0 / kPitches[i].perInch;
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, cell / advance, size);
        font.scaled[i].reset(cairo_scaled_font_create(font.face.get(), &m, &identity, options.get()));
        if (cairo_scaled_font_status(font.scaled[i].get()) != CAIRO_STATUS_SUCCESS) {
            error = cannot + cairo_status_to_string(cairo_scaled_font_status(font.scaled[i].get()));
            return std::nullopt;
        }
    }
    return font;
}

// One call of cairo for a run of cells of one pitch: each glyph at its
// cell, each with its Unicode text so that the PDF reads back as text.
class Run {
public:
    void add(const Font& font, const Cell& c, double baseline) {
        const std::size_t before = utf8_.size();
        utf8_ += cp437::glyphUtf8(c.byte);
        glyphs_.push_back({font.glyph[c.byte], cellX(c), baseline});
        clusters_.push_back({int(utf8_.size() - before), 1});
    }
    void draw(cairo_t* cr) {
        if (glyphs_.empty()) return;
        cairo_show_text_glyphs(cr, utf8_.data(), int(utf8_.size()), glyphs_.data(), int(glyphs_.size()),
                               clusters_.data(), int(clusters_.size()), cairo_text_cluster_flags_t(0));
        utf8_.clear();
        glyphs_.clear();
        clusters_.clear();
    }

private:
    std::string utf8_;
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
};

void drawPage(cairo_t* cr, const Font& font, const Page& page, Run& run) {
    for (std::size_t n = 0; n < page.lines.size(); ++n) {
        const double baseline = double(n) * kLineHeight + font.baseline;
        const std::vector<Cell>& cells = page.lines[n].cells;
        for (std::size_t i = 0; i < cells.size();) {
            const Pitch pitch = cells[i].pitch;
            for (; i < cells.size() && cells[i].pitch == pitch; ++i) run.add(font, cells[i], baseline);
            cairo_set_scaled_font(cr, font.at(pitch));
            run.draw(cr);
        }
    }
}

// The title as UTF-8 for the metadata, a byte that is not UTF-8 shown as
// U+FFFD (the title may come from a file name).
std::string utf8Title(std::string_view title) {
    std::string out;
    while (!title.empty()) {
        const cp437::Utf8Char c = cp437::decodeUtf8(title);
        if (c.status == cp437::Utf8Char::Ok && c.cp != 0) {
            out += title.substr(0, c.length);
            title.remove_prefix(c.length);
        } else {
            out += "\uFFFD";
            title.remove_prefix(c.status == cp437::Utf8Char::Invalid ? c.length : 1);
        }
    }
    return out;
}

}  // namespace

struct PdfWriter::Impl {
    Write write;
    std::string error;  // the first failure
    std::optional<Font> font;
    SurfacePtr surface;
    ContextPtr cr;
    Run run;
    bool finished = false;

    static cairo_status_t toWrite(void* closure, const unsigned char* data, unsigned int length) {
        Impl& self = *static_cast<Impl*>(closure);
        try {
            return self.write(std::string_view(reinterpret_cast<const char*>(data), length)) ? CAIRO_STATUS_SUCCESS
                                                                                             : CAIRO_STATUS_WRITE_ERROR;
        } catch (const std::bad_alloc&) {
            return CAIRO_STATUS_NO_MEMORY;
        }
    }
    bool failed(cairo_status_t status) {
        if (status == CAIRO_STATUS_SUCCESS) return false;
        if (error.empty()) error = std::string("the PDF cannot be made: ") + cairo_status_to_string(status);
        return true;
    }
};

PdfWriter::PdfWriter(std::string_view title, Write write, const PdfOptions& options) : impl_(new Impl) {
    Impl& m = *impl_;
    m.write = std::move(write);
    m.font = loadFont(options.fontPath, m.error);
    if (!m.font) return;
    const Paper paper = options.paper ? *options.paper : systemPaper();
    const Placement at = placement(paper);
    m.surface.reset(
        cairo_pdf_surface_create_for_stream(&Impl::toWrite, &m, paperDef(paper).width, paperDef(paper).height));
    cairo_pdf_surface_set_metadata(m.surface.get(), CAIRO_PDF_METADATA_TITLE, utf8Title(title).c_str());
    cairo_pdf_surface_set_metadata(m.surface.get(), CAIRO_PDF_METADATA_CREATOR, "DOMUSTAK");
    m.cr.reset(cairo_create(m.surface.get()));
    cairo_set_source_rgb(m.cr.get(), 0, 0, 0);
    // The sheet's printed area scaled onto the paper.
    cairo_translate(m.cr.get(), at.left - kLeftMargin * at.scale, at.top);
    cairo_scale(m.cr.get(), at.scale, at.scale);
}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::page(const Page& p, std::string& error) {
    Impl& m = *impl_;
    if (m.error.empty() && !m.finished) {
        drawPage(m.cr.get(), *m.font, p, m.run);
        cairo_show_page(m.cr.get());
        m.failed(cairo_status(m.cr.get()));
    }
    error = m.error;
    return m.error.empty();
}

bool PdfWriter::finish(std::string& error) {
    Impl& m = *impl_;
    if (m.error.empty() && !m.finished) {
        m.finished = true;
        m.failed(cairo_status(m.cr.get()));
        m.cr.reset();
        cairo_surface_finish(m.surface.get());  // one blank page when none was drawn
        m.failed(cairo_surface_status(m.surface.get()));
    }
    error = m.error;
    return m.error.empty();
}

bool renderPdf(const Pages& pages, std::string_view title, std::string& pdf, std::string& error,
               const PdfOptions& options) {
    std::string out;
    PdfWriter writer(
        title,
        [&out](std::string_view bytes) {
            out.append(bytes);
            return true;
        },
        options);
    for (const Page& page : pages)
        if (!writer.page(page, error)) return false;
    if (!writer.finish(error)) return false;
    pdf = std::move(out);
    return true;
}

bool writePdf(const Pages& pages, std::string_view title, const std::string& path, std::string& error,
              const PdfOptions& options) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (!target.has_filename()) {
        error = "cannot write " + path + ": not a file name";
        return false;
    }
    std::string pdf;
    if (!renderPdf(pages, title, pdf, error, options)) return false;

    return replaceFile(path, pdf, error);
}

}  // namespace dk::print
