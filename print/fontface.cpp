// SPDX-License-Identifier: MIT
#include "print/fontface.h"

namespace dk::print {

namespace {

struct FreeTypeFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first: FT_Done_FreeType also frees the library's faces, so the other order
    // would free it twice.
    ~FreeTypeFont() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};
// cairo tells user data apart by the key's address; its content does not matter.
const cairo_user_data_key_t kFreeTypeKey{};
void releaseFreeType(void* p) { delete static_cast<FreeTypeFont*>(p); }

}  // namespace

OpenedFont openFontFace(const std::string& path) {
    OpenedFont opened;
    auto ft = std::make_unique<FreeTypeFont>();
    if (FT_Init_FreeType(&ft->library) != 0) {
        opened.failure = OpenedFont::Failure::NoFreeType;
        return opened;
    }
    if (FT_New_Face(ft->library, path.c_str(), 0, &ft->face) != 0) {
        opened.failure = OpenedFont::Failure::Unreadable;
        return opened;
    }
    FontFacePtr face(cairo_ft_font_face_create_for_ft_face(ft->face, 0));
    // cairo calls releaseFreeType when it destroys the font face. If attaching fails, ft still
    // owns the FreeType objects, and as the later local, face is dropped before them.
    if (cairo_font_face_set_user_data(face.get(), &kFreeTypeKey, ft.get(), releaseFreeType) != CAIRO_STATUS_SUCCESS) {
        opened.failure = OpenedFont::Failure::NoMemory;
        return opened;
    }
    opened.ft = ft.release()->face;  // the font face owns it now
    opened.face = std::move(face);
    return opened;
}

}  // namespace dk::print
