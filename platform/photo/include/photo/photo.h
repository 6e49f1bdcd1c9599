// SPDX-License-Identifier: MIT
// A picture drawn over the 80 x 25 area of the display, in the way the
// terminal said it draws one (term/backend.h): kitty's graphics protocol,
// sixels, or Unicode block symbols in the 16 colours. The pixels come in,
// the bytes for the terminal go out; the run time writes them.
#pragma once

#include <cstdint>
#include <string>

#include "term/backend.h"

namespace dk::photo {

// Pixels, four bytes each (R, G, B, A, not premultiplied), row by row from
// the top.
struct Image {
    int width = 0, height = 0;
    const std::uint8_t* rgba = nullptr;
};

// The area is blanked (black) and the picture drawn as large as it fits,
// its shape kept, in the middle. The pixel modes keep off the last row, so
// that the terminal never scrolls. An empty image draws the blank area.
std::string draw(const Image& image, const Graphics& graphics);

// What takes the picture away again before the cells are drawn afresh:
// kitty's images stay over the text until they are deleted; the other
// modes leave nothing that a full repaint does not cover.
std::string undraw(const Graphics& graphics);

// The cells a picture of that size takes within columns x rows cells of
// that many pixels each: its shape kept, as large as it fits.
struct Fit {
    int cols = 0, rows = 0;
};
Fit fit(int width, int height, int columns, int rows, const Graphics& graphics);

}  // namespace dk::photo
