// SPDX-License-Identifier: MIT
// A font file opened with FreeType and made into a cairo font face that
// keeps the FreeType face (and its library) alive as long as cairo keeps
// the font face: its cache may hold it after the caller lets go.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace dk::print {

struct FontFaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

struct OpenedFont {
    enum class Failure { None, NoFreeType, Unreadable, NoMemory };
    Failure failure = Failure::None;
    FontFacePtr face;      // null on a failure
    FT_Face ft = nullptr;  // the FreeType face behind it, as long as face lives
};

// Unreadable covers a missing file as well as one FreeType cannot read.
OpenedFont openFontFace(const std::string& path);

}  // namespace dk::print
