// SPDX-License-Identifier: MIT
// The attached files as the pack shows them: what each is (by its first
// bytes, not its name), whether it is there and whole, and the pictures
// and PDF pages drawn from it.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "attachments/media.h"
#include "claim/pack.h"

namespace dk::claim {

using Form = attach::Format;

// What the pack found of an attached file before drawing anything.
struct Probe {
    Form form = Form::Other;
    int width = 0, height = 0;  // a picture's pixels as stored
    int orientation = 1;        // EXIF orientation 1..8
    int pages = 0;              // a PDF's pages
    std::string problem;        // why it cannot be shown: "the file is missing"; "" when it can
};

// Looks at the file: there, readable, of the size and SHA-256 it was
// attached with (when they are known and a hash is given), its form, and
// for a picture or a PDF that its header can be read.
Probe probe(const Evidence& e, const PackInfo& info);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A picture decoded for drawing: a JPEG's pixels at no more than the
// size it is drawn at (the decoder's own scaling), with the original
// JPEG data attached, which is what a PDF embeds; the pixels of the
// other forms (PNG, HEIF, WebP), upright.
struct Picture {
    Surface surface;
    int orientation = 1;
    std::string problem;  // why it could not be decoded; surface empty then
};
// longest: the fewest pixels the picture's longer side should keep;
// found: what probe() said of the file.
Picture loadPicture(const std::string& path, const Probe& found, int longest);

// Draws the picture upright (by its orientation) as large as fits in the
// box x, y, w, h, centred across it at its top; the height it takes.
double drawPicture(cairo_t* cr, const Picture& p, double x, double y, double w, double h);

// Draws page `index` (0 is the first) of the PDF at path as vectors,
// scaled to fit the box and framed; false with the reason in problem
// when it cannot be.
bool drawPdfPage(cairo_t* cr, const std::string& path, int index, double x, double y, double w, double h,
                 std::string& problem);

}  // namespace dk::claim
