// SPDX-License-Identifier: MIT
// What an attached file is, told by its content (its first bytes), never
// by its name; and the pictures and PDF pages in it as pixels, turned
// upright, for the screens and printouts that show them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace dk::attach {

enum class Format { Jpeg, Png, Heif, Webp, Pdf, Other };
std::string_view formatName(Format f);  // "jpeg", "png", "heif", "webp", "pdf", "other"
bool isPicture(Format f);

// By the first bytes of a file (16 are enough).
Format formatOf(std::string_view head);
// By the first bytes of the file at path; Other when it cannot be read.
Format formatOfFile(const std::string& path);

// A picture or PDF that cannot be read; the text says why.
struct MediaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ImageInfo {
    Format format = Format::Other;
    int width = 0, height = 0;  // as stored, before turning
    // The EXIF orientation, 1..8 (1: as stored). A HEIF's own rotation and
    // mirroring are applied by its decoder, so that its width and height
    // are those shown and its orientation 1.
    int orientation = 1;
    // Width and height once turned upright.
    int uprightWidth() const { return orientation >= 5 ? height : width; }
    int uprightHeight() const { return orientation >= 5 ? width : height; }
};
// The size and orientation of a picture, without decoding its pixels.
// Throws MediaError (a PDF or another file is no picture).
ImageInfo imageInfo(const std::string& path);

// Pixels, four bytes each (R, G, B, A, not premultiplied), row by row
// from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};
// A picture decoded and turned upright by its orientation. Throws MediaError.
Pixels decodeUpright(const std::string& path);
// The orientation applied to pixels as stored (1..8, EXIF's meaning).
Pixels orient(const Pixels& stored, int orientation);

// The number of pages of a PDF; throws MediaError.
int pdfPages(const std::string& path);
// The size of a page in points (1/72 inch).
struct PageSize {
    double width = 0, height = 0;
};
PageSize pdfPageSize(const std::string& path, int page);
// Page (1 is the first) drawn on white, scaled so that it fits within
// maxWidth x maxHeight pixels. Throws MediaError.
Pixels renderPdfPage(const std::string& path, int page, int maxWidth, int maxHeight);
// Page drawn as vectors on a cairo context (a PDF being made, say), at its
// size in points from the context's origin; the context is saved and
// restored around it. Throws MediaError.
void drawPdfPage(const std::string& path, int page, cairo_t* cr);

}  // namespace dk::attach
