// SPDX-License-Identifier: MIT
// The pictures drawn with libchafa. Block symbols are laid out cell by
// cell from chafa's canvas, each row placed by a cursor move and coloured
// with the same 16 colours (8 behind) as the program's own cells; the
// pixel modes are chafa's own output for kitty and for sixels, placed at
// the picture's top-left cell.
#include "photo/photo.h"

#include <chafa.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/cp437.h"

namespace dk::photo {

namespace {

constexpr int kCols = 80, kRows = 25;
// Colour indices above 15 stand for transparency and the terminal's own
// colours; they are drawn black, as the area around the picture.
constexpr int kBlack = 0;

struct Unref {
    void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
    void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
    void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
    void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref>;

std::string cup(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

int colourOrBlack(int index, int count) { return index >= 0 && index < count ? index : kBlack; }

// Chafa's 16 colours are counted as ANSI counts them (red before blue).
std::string sgr(int fg, int bg) {
    const int f = fg < 8 ? 30 + fg : 90 + fg - 8;
    return "\x1b[" + std::to_string(f) + ";" + std::to_string(40 + bg) + "m";
}

const std::string_view kBlankArea = "\x1b[0m\x1b[H\x1b[2J";

Owned<ChafaCanvas> canvasFor(const Image& image, const Graphics& g, Fit f) {
    Owned<ChafaCanvasConfig> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), f.cols, f.rows);
    chafa_canvas_config_set_cell_geometry(config.get(), g.cellWidth, g.cellHeight);
    Owned<ChafaSymbolMap> symbols(chafa_symbol_map_new());
    if (g.mode == Graphics::Mode::Symbols) {
        chafa_symbol_map_add_by_tags(symbols.get(), ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
        chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
        chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_INDEXED_16_8);
        chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
    } else {
        chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
        chafa_canvas_config_set_pixel_mode(
            config.get(), g.mode == Graphics::Mode::Kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    }
    Owned<ChafaCanvas> canvas(chafa_canvas_new(config.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.rgba, image.width, image.height,
                                 image.width * 4);
    return canvas;
}

std::string symbols(ChafaCanvas* canvas, Fit f) {
    std::string out;
    const int top = 1 + (kRows - f.rows) / 2, left = 1 + (kCols - f.cols) / 2;
    for (int y = 0; y < f.rows; ++y) {
        out += cup(top + y, left);
        int fgNow = -1, bgNow = -1;
        for (int x = 0; x < f.cols; ++x) {
            const gunichar c = chafa_canvas_get_char_at(canvas, x, y);
            if (c == 0) continue;  // the right half of a wide symbol
            int fg = 0, bg = 0;
            chafa_canvas_get_raw_colors_at(canvas, x, y, &fg, &bg);  // palette indices
            fg = colourOrBlack(fg, 16);
            bg = colourOrBlack(bg, 8);
            if (fg != fgNow || bg != bgNow) out += sgr(fg, bg);
            fgNow = fg, bgNow = bg;
            cp437::appendUtf8(out, char32_t(c));
        }
        out += "\x1b[0m";
    }
    return out;
}

}  // namespace

Fit fit(int width, int height, int columns, int rows, const Graphics& g) {
    if (width <= 0 || height <= 0) return {};
    gint w = columns, h = rows;
    const float ratio = float(std::max(g.cellWidth, 1)) / float(std::max(g.cellHeight, 1));
    chafa_calc_canvas_geometry(width, height, &w, &h, ratio, TRUE, FALSE);
    return {std::clamp(int(w), 1, columns), std::clamp(int(h), 1, rows)};
}

std::string draw(const Image& image, const Graphics& g) {
    std::string out(kBlankArea);
    if (image.width <= 0 || image.height <= 0 || !image.rgba) return out;
    const bool pixels = g.mode != Graphics::Mode::Symbols;
    const Fit f = fit(image.width, image.height, kCols, pixels ? kRows - 1 : kRows, g);
    Owned<ChafaCanvas> canvas = canvasFor(image, g, f);
    if (!pixels) return out + symbols(canvas.get(), f);
    Owned<ChafaTermInfo> info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
    GString* printed = chafa_canvas_print(canvas.get(), info.get());
    out += cup(1 + (kRows - 1 - f.rows) / 2, 1 + (kCols - f.cols) / 2);
    out.append(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return out;
}

std::string undraw(const Graphics& g) {
    if (g.mode == Graphics::Mode::Kitty) return "\x1b_Ga=d\x1b\\";
    return {};
}

}  // namespace dk::photo
