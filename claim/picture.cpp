// SPDX-License-Identifier: MIT
// Reading the attached files: JPEG through libturbojpeg (the EXIF
// orientation through libexif), PNG through cairo, PDF through
// poppler-glib.
#include "claim/picture.h"

#include <sys/stat.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace dk::claim {

namespace {

// The first bytes of a file (all of it when it is shorter); false when it
// cannot be read.
bool readStart(const std::string& path, std::size_t n, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.resize(n);
    const std::size_t got = std::fread(out.data(), 1, n, f);
    // A short read is normal for a file under n bytes; only the stream's error flag makes it a
    // failure. The flag has to be read before fclose ends the stream.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    out.resize(got);
    return ok;
}

// A whole file in memory from malloc, for cairo to free with the JPEG
// data it is attached as.
struct Bytes {
    // Owned here until release() hands it on, so every early return in loadPicture() frees the
    // file's bytes.
    unsigned char* data = nullptr;
    std::size_t size = 0;
    ~Bytes() { std::free(data); }
    // Gives up ownership but leaves size as it was; the caller must free the pointer or pass it to
    // something that will.
    unsigned char* release() {
        unsigned char* d = data;
        data = nullptr;
        return d;
    }
};
bool readAll(const std::string& path, Bytes& b) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    // An empty file fails here, and so does a failed ftell, which gives -1.
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        b.data = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
        b.size = std::size_t(size);
        // Fewer bytes than were measured is a failure. The buffer stays in b either way, and its
        // destructor frees it.
        ok = b.data && std::fread(b.data, 1, b.size, f) == b.size;
    }
    std::fclose(f);
    return ok;
}

struct Tj {
    // Null when the decoder cannot be set up, so the destructor and loadPicture() both test it.
    tjhandle h = tjInitDecompress();
    ~Tj() {
        if (h) tjDestroy(h);
    }
};

}  // namespace

// The checks run from cheap to costly: stat, size, first bytes, hash of the whole file, then the
// header. The first one that fails sets problem and returns, leaving form at Other and the counts
// at 0.
Probe probe(const Evidence& e, const PackInfo& info) {
    Probe p;
    struct stat st {};
    if (::stat(e.path.c_str(), &st) != 0) {
        p.problem = errno == ENOENT ? "the file is missing"
                                    : std::string("the file cannot be reached: ") + std::strerror(errno);
        return p;
    }
    if (!S_ISREG(st.st_mode)) {
        p.problem = "it is not a file";
        return p;
    }
    // A negative recorded size means it is unknown, and the comparison is skipped.
    if (e.size >= 0 && st.st_size != e.size) {
        p.problem = "the file is " + std::to_string(st.st_size) + " bytes, not the " + std::to_string(e.size) +
                    " it was attached with";
        return p;
    }
    // Its form by its first bytes.
    std::string start;
    if (!readStart(e.path, 64, start)) {
        p.problem = std::string("the file cannot be read: ") + std::strerror(errno);
        return p;
    }
    // Compared only when a hash was recorded and the caller supplied a function to compute one;
    // otherwise a change that keeps the size goes unnoticed here.
    if (!e.sha256.empty() && info.sha256) {
        const std::optional<std::string> h = info.sha256(e.path);
        if (!h) {
            p.problem = "the file cannot be read";
            return p;
        }
        if (*h != e.sha256) {
            p.problem = "the file has changed since it was attached (its SHA-256 is not the one recorded)";
            return p;
        }
    }
    p.form = attach::formatOf(start);
    // From here on form is already set, so a damaged file still reports what it is along with its
    // problem. A form that is neither a picture nor a PDF passes with no further check.
    try {
        if (attach::isPicture(p.form)) {
            const attach::ImageInfo image = attach::imageInfo(e.path);
            p.width = image.width;
            p.height = image.height;
            p.orientation = image.orientation;
            if (p.width <= 0 || p.height <= 0) p.problem = "the picture has no size";
        } else if (p.form == Form::Pdf) {
            p.pages = attach::pdfPages(e.path);
            if (p.pages < 1) p.problem = "the PDF has no pages";
        }
    } catch (const attach::MediaError&) {
        p.problem = "the " + std::string(attach::formatName(p.form)) + " file is damaged (it cannot be read)";
    }
    return p;
}

namespace {

// Pixels of a form other than JPEG, upright, as cairo keeps them
// (premultiplied, native order).
Picture otherPicture(const std::string& path) {
    Picture pic;
    try {
        const attach::Pixels px = attach::decodeUpright(path);
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height));
        // cairo reports a failed creation through the surface's status and not by a null pointer.
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
            pic.problem = "out of memory";
            return pic;
        }
        // cairo must finish its own pending work before the pixels are written directly, and be
        // told afterwards by mark_dirty.
        cairo_surface_flush(s.get());
        unsigned char* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        for (int y = 0; y < px.height; ++y) {
            // Rows are stride bytes apart, which need not equal width * 4.
            auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            for (int x = 0; x < px.width; ++x) {
                const std::uint8_t* c = px.at(x, y);
                const std::uint32_t a = c[3];
                // Each colour is multiplied by alpha and rounded down: 200 at alpha 128 gives 200
                // * 128 / 255 = 100. Building the pixel by shifts in a 32-bit value gives cairo's
                // native order on either endianness.
                row[x] = a << 24 | (c[0] * a / 255) << 16 | (c[1] * a / 255) << 8 | (c[2] * a / 255);
            }
        }
        cairo_surface_mark_dirty(s.get());
        pic.surface = std::move(s);
    } catch (const attach::MediaError&) {
        pic.problem = "the " + std::string(attach::formatName(attach::formatOfFile(path))) +
                      " file is damaged (it cannot be decoded)";
    }
    return pic;
}

}  // namespace

Picture loadPicture(const std::string& path, const Probe& found, int longest) {
    // These pixels come upright, so orientation stays 1 and drawPicture() does not turn them
    // again. They are decoded at full size; longest has no effect on them.
    if (found.form != Form::Jpeg) return otherPicture(path);
    Picture pic;
    Bytes jpeg;
    if (!readAll(path, jpeg)) {
        pic.problem = "the file cannot be read";
        return pic;
    }
    pic.orientation = found.orientation;
    // The smallest of the decoder's scalings that keeps `longest` pixels:
    // the pixels are only what a reader shows when it cannot use the JPEG.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int w = found.width, h = found.height;
    // Capping at the picture's own side means a small picture is never enlarged: no factor is then
    // both >= wanted and < best, and w and h stay as found.
    const int side = std::max(found.width, found.height), wanted = std::min(longest, side);
    int best = side;
    for (int i = 0; i < count; ++i) {
        const int s = TJSCALED(side, factors[i]);
        // For 4000 x 3000 with longest 1200, 1/4 gives 1000 and is too small, while 3/8 gives 1500
        // and is the least that suffices, so the surface is 1500 x 1125.
        if (s >= wanted && s < best) {
            best = s;
            w = TJSCALED(found.width, factors[i]);
            h = TJSCALED(found.height, factors[i]);
        }
    }
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        pic.problem = "out of memory";
        return pic;
    }
    cairo_surface_flush(s.get());
    Tj tj;
    // RGB24 is a native 32-bit value with red above green above blue, so its bytes in memory run
    // B, G, R, unused on a little-endian machine and the reverse on a big-endian one.
    constexpr int kPixels = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
    const int rc = tj.h ? tjDecompress2(tj.h, jpeg.data, static_cast<unsigned long>(jpeg.size),
                                        cairo_image_surface_get_data(s.get()), w,
                                        cairo_image_surface_get_stride(s.get()), h, kPixels, TJFLAG_FASTDCT)
                        : -1;
    // A warning (a JPEG that ends early) is damage too: part of the picture is grey.
    if (rc != 0) {
        pic.problem = "the JPEG is damaged (" + std::string(tj.h ? tjGetErrorStr2(tj.h) : "no decoder") + ")";
        return pic;
    }
    // This comes before the JPEG is attached, as the attached data must belong to pixels that no
    // longer change.
    cairo_surface_mark_dirty(s.get());
    const std::size_t size = jpeg.size;
    unsigned char* data = jpeg.release();
    // The pointer is passed twice: as the data and as the argument cairo gives to std::free when
    // it lets the data go. On failure cairo has not taken it, so it is freed here.
    if (cairo_surface_set_mime_data(s.get(), CAIRO_MIME_TYPE_JPEG, data, size, std::free, data) !=
        CAIRO_STATUS_SUCCESS) {
        std::free(data);
        pic.problem = "out of memory";
        return pic;
    }
    pic.surface = std::move(s);
    return pic;
}

// Needs a surface, so a Picture with a problem must not be passed in.
double drawPicture(cairo_t* cr, const Picture& p, double x, double y, double w, double h) {
    cairo_surface_t* s = p.surface.get();
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    // Orientations 5 to 8 include a quarter turn, which swaps width and height as seen.
    const bool turned = p.orientation >= 5;
    const double dw = turned ? sh : sw, dh = turned ? sw : sh;  // as it is seen
    const double scale = std::min(w / dw, h / dh);
    // Where a pixel (u, v) of the picture as stored is seen (EXIF's eight
    // orientations: the mirrorings and the quarter turns).
    cairo_matrix_t m;
    switch (p.orientation) {
    case 2: cairo_matrix_init(&m, -1, 0, 0, 1, sw, 0); break;
    case 3: cairo_matrix_init(&m, -1, 0, 0, -1, sw, sh); break;
    case 4: cairo_matrix_init(&m, 1, 0, 0, -1, 0, sh); break;
    case 5: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
    // Here (u, v) goes to (sh - v, u). A 400 x 300 picture is seen as 300 x 400, with its stored
    // top left corner at the top right; in a box 150 x 200 the scale is 0.5 and the height
    // returned 200.
    case 6: cairo_matrix_init(&m, 0, 1, -1, 0, sh, 0); break;
    case 7: cairo_matrix_init(&m, 0, -1, -1, 0, sh, sw); break;
    case 8: cairo_matrix_init(&m, 0, -1, 1, 0, 0, sw); break;
    default: cairo_matrix_init_identity(&m); break;
    }
    cairo_save(cr);
    cairo_translate(cr, x + (w - dw * scale) / 2, y);
    cairo_scale(cr, scale, scale);
    // Applied last, so it acts first on the picture's coordinates: turned, then scaled, then moved
    // into the box. The rectangle below is therefore in stored pixels, sw by sh.
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, so it is set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_fill(cr);
    cairo_restore(cr);
    return dh * scale;
}

bool drawPdfPage(cairo_t* cr, const std::string& path, int index, double x, double y, double w, double h,
                 std::string& problem) {
    // Tells the handler whether a cairo_save is still open, so that the caller gets its context
    // back with saves and restores balanced.
    bool saved = false;
    try {
        // Pages are counted from 0 here and from 1 in attach.
        const attach::PageSize size = attach::pdfPageSize(path, index + 1);
        if (size.width <= 0 || size.height <= 0) {
            problem = "page " + std::to_string(index + 1) + " of the PDF has no size";
            return false;
        }
        const double scale = std::min(w / size.width, h / size.height);
        // Centred both ways, unlike drawPicture(). A 600 x 800 page in a 300 x 500 box at 0, 0
        // gets scale 0.5, is 300 x 400 and starts at top 50.
        const double left = x + (w - size.width * scale) / 2, top = y + (h - size.height * scale) / 2;
        cairo_save(cr);
        saved = true;
        cairo_translate(cr, left, top);
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, 0, 0, size.width, size.height);
        // Keeps whatever the page draws beyond its edges off the rest of the sheet.
        cairo_clip(cr);
        attach::drawPdfPage(path, index + 1, cr);
        cairo_restore(cr);
        saved = false;
        // The page's edge, so that where the document ends shows on paper.
        cairo_save(cr);
        // Stroked after the restore, so the line is 0.5 in the caller's units whatever the page's
        // scale, and the clip does not cut off its outer half.
        cairo_set_line_width(cr, 0.5);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_rectangle(cr, left, top, size.width * scale, size.height * scale);
        cairo_stroke(cr);
        cairo_restore(cr);
        return true;
    } catch (const attach::MediaError&) {
        if (saved) cairo_restore(cr);
        problem = "page " + std::to_string(index + 1) + " of the PDF cannot be drawn (it is damaged)";
        return false;
    }
}

}  // namespace dk::claim
