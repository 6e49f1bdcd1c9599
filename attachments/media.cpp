// SPDX-License-Identifier: MIT
// Pictures through their own libraries: JPEG with libturbojpeg and its
// EXIF orientation with libexif, PNG with cairo's loader, HEIF with
// libheif, WebP with libwebp; PDF pages with poppler drawing on cairo.
#include "attachments/media.h"

#include <cairo.h>
#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <poppler.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace dk::attach {

namespace {

// Tells a file's format from its leading bytes and turns it into dimensions, an orientation or
// RGBA pixels. The public functions pick a decoder by formatOfFile, and the decoders fill a Pixels
// of one common layout. What cairo holds, a loaded PNG or a drawn PDF page, passes through
// fromSurface, while JPEG pixels go on through orient. Files that cannot be read or drawn end in a
// MediaError whose text starts with the path. Nothing is kept between calls, so a function given a
// path opens the file anew.
constexpr std::array<std::string_view, 6> kFormatNames{"jpeg", "png", "heif", "webp", "pdf", "other"};

// The brands of an ISO media file that libheif reads as a picture.
constexpr std::array<std::string_view, 9> kHeifBrands{"heic", "heix", "heim", "heis", "hevc",
                                                      "hevx", "mif1", "msf1", "avif"};

// The whole file is held in memory because the JPEG, EXIF and WebP calls take a buffer. A failed
// open and a failure while reading are reported separately, as the stream may simply look ended in
// the second case.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MediaError(path + ": cannot be read: " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw MediaError(path + ": cannot be read");
    return bytes;
}

// The caller must make sure that at + 4 bytes are there. Going through uint8_t stops a signed char
// from spreading its sign bit: bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(std::string_view s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

// The orientation in a JPEG's EXIF block; 1 when there is none or it is
// out of range.
int exifOrientation(const std::string& bytes) {
    ExifData* data =
        exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
    if (!data) return 1;
    int orientation = 1;
    // Type and count are checked before the value is read, since exif_get_short takes two bytes
    // from the entry's data without looking at either.
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        e && e->format == EXIF_FORMAT_SHORT && e->components >= 1) {
        // EXIF data may be little or big endian, and the block itself says which.
        const int v = exif_get_short(e->data, exif_data_get_byte_order(data));
        if (v >= 1 && v <= 8) orientation = v;
    }
    // The entry belongs to data, so it may be released only after the value has been read.
    exif_data_unref(data);
    return orientation;
}

// Owns a decompressor. The handle is null when it could not be made, so users test h before the
// first call.
struct TjHandle {
    tjhandle h = tjInitDecompress();
    ~TjHandle() {
        if (h) tjDestroy(h);
    }
};

// Owns the context, the handle of the main picture and, once decodeHeif has filled it in, the
// decoded image. They are released in the reverse order of their making.
struct HeifPicture {
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    explicit HeifPicture(const std::string& path) {
        heif_error e = heif_context_read_from_file(ctx, path.c_str(), nullptr);
        // A HEIF file can hold several pictures; the one marked as primary is used for the size
        // and for the pixels.
        if (e.code == heif_error_Ok) e = heif_context_get_primary_image_handle(ctx, &handle);
        if (e.code != heif_error_Ok) fail(path, e);
    }
    ~HeifPicture() {
        if (image) heif_image_release(image);
        if (handle) heif_image_handle_release(handle);
        heif_context_free(ctx);
    }
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;
    [[noreturn]] static void fail(const std::string& path, const heif_error& e) {
        throw MediaError(path + ": not a HEIF picture that can be read (" + (e.message ? e.message : "") + ")");
    }
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// An ARGB32 surface (premultiplied, native order) as RGBA.
Pixels fromSurface(cairo_surface_t* s) {
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(s);
    Pixels p;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    // Bytes from one row to the next, which may be more than width * 4; rows are therefore
    // addressed by stride in the source and by width in the result.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // In RGB24 the top byte of a pixel is unused and may hold anything, so alpha is set to 255
    // instead of being read.
    const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t v;
            // The pixel is one 32-bit number in native order, so the shifts below find A, R, G and
            // B on either byte order.
            std::memcpy(&v, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
            const unsigned a = opaque ? 255 : v >> 24;
            // Undoes the premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) /
            // 128 = 128. At a = 255 the value is unchanged, and a = 0 is caught first to avoid
            // dividing by zero.
            auto un = [&](unsigned c) { return std::uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); };
            std::uint8_t* o = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
            o[0] = un((v >> 16) & 255);
            o[1] = un((v >> 8) & 255);
            o[2] = un(v & 255);
            o[3] = std::uint8_t(a);
        }
    return p;
}

Pixels decodeJpeg(const std::string& path, const std::string& bytes) {
    TjHandle tj;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    auto* buf = reinterpret_cast<const unsigned char*>(bytes.data());
    // The header is read first because the pixel buffer has to be sized before decoding.
    if (!tj.h || tjDecompressHeader3(tj.h, buf, (unsigned long)bytes.size(), &w, &h, &subsamp, &colorspace) != 0)
        throw MediaError(path + ": not a JPEG picture that can be read (" + tjGetErrorStr2(tj.h) + ")");
    Pixels p{.width = w, .height = h, .rgba = std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
    // The 0 is the pitch and means rows packed without padding, as Pixels expects. A nonzero
    // result that is not fatal is a warning, for instance about a file cut short, and the pixels
    // decoded so far are kept.
    if (tjDecompress2(tj.h, buf, (unsigned long)bytes.size(), p.rgba.data(), w, 0, h, TJPF_RGBA, TJFLAG_ACCURATEDCT) !=
            0 &&
        tjGetErrorCode(tj.h) == TJERR_FATAL)
        throw MediaError(path + ": not a JPEG picture that can be read (" + tjGetErrorStr2(tj.h) + ")");
    return p;
}

Pixels decodePng(const std::string& path) {
    Surface loaded(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    // Cairo reports failure through the surface's status and does not return null, so the status
    // is what has to be tested.
    if (cairo_surface_status(loaded.get()) != CAIRO_STATUS_SUCCESS)
        throw MediaError(path + ": not a PNG picture that can be read (" +
                         cairo_status_to_string(cairo_surface_status(loaded.get())) + ")");
    const cairo_format_t f = cairo_image_surface_get_format(loaded.get());
    // fromSurface reads four bytes for a pixel, so these two formats can go to it directly.
    if (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24) return fromSurface(loaded.get());
    // Other formats drawn onto ARGB32.
    const int w = cairo_image_surface_get_width(loaded.get()), h = cairo_image_surface_get_height(loaded.get());
    // Painting onto an ARGB32 surface lets cairo do the conversion. A new surface starts fully
    // transparent, so the picture's own transparency survives.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_surface(cr, loaded.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return fromSurface(s.get());
}

// The result needs no orient(): libheif applies the file's rotation and mirroring while decoding.
// The image is stored in pic, so it is released on the error paths below too.
Pixels decodeHeif(const std::string& path) {
    HeifPicture pic(path);
    const heif_error e =
        heif_decode_image(pic.handle, &pic.image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (e.code != heif_error_Ok) HeifPicture::fail(path, e);
    Pixels p;
    p.width = heif_image_get_width(pic.image, heif_channel_interleaved);
    p.height = heif_image_get_height(pic.image, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* data = heif_image_get_plane_readonly(pic.image, heif_channel_interleaved, &stride);
    if (!data || p.width <= 0 || p.height <= 0) throw MediaError(path + ": the HEIF picture has no pixels");
    p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    // Copied row by row because the decoder's stride may include padding that Pixels does not
    // have.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[std::size_t(y) * std::size_t(p.width) * 4], data + std::size_t(y) * std::size_t(stride),
                    std::size_t(p.width) * 4);
    return p;
}

Pixels decodeWebp(const std::string& path, const std::string& bytes) {
    int w = 0, h = 0;
    auto* buf = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The buffer belongs to libwebp's allocator, so it is copied into the vector and given back
    // with WebPFree.
    std::uint8_t* out = WebPDecodeRGBA(buf, bytes.size(), &w, &h);
    if (!out) throw MediaError(path + ": not a WebP picture that can be read");
    Pixels p{.width = w, .height = h};
    p.rgba.assign(out, out + std::size_t(w) * std::size_t(h) * 4);
    WebPFree(out);
    return p;
}

struct PdfDocument {
    PopplerDocument* doc = nullptr;
    explicit PdfDocument(const std::string& path) {
        char resolved[PATH_MAX];
        // g_filename_to_uri accepts absolute paths only, so a relative one is resolved first.
        if (!::realpath(path.c_str(), resolved)) throw MediaError(path + ": cannot be read: " + std::strerror(errno));
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(resolved, nullptr, &error);
        // Either step can fail and fill in error; a null doc afterwards stands for both cases.
        if (uri) doc = poppler_document_new_from_file(uri, nullptr, &error);
        g_free(uri);
        if (!doc) {
            const std::string why = error ? error->message : "unknown error";
            if (error) g_error_free(error);
            throw MediaError(path + ": not a PDF that can be read (" + why + ")");
        }
    }
    // doc is not null here: the constructor throws without one, and then no destructor runs.
    ~PdfDocument() { g_object_unref(doc); }
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    // Takes page numbers from 1, while poppler counts from 0. The caller owns the page returned
    // and must release it with g_object_unref.
    PopplerPage* page(const std::string& path, int n) const {
        if (n < 1 || n > poppler_document_get_n_pages(doc))
            throw MediaError(path + ": has no page " + std::to_string(n));
        return poppler_document_get_page(doc, n - 1);
    }
};

}  // namespace

// The enumerator's value is the index, so kFormatNames has to keep the order of Format.
std::string_view formatName(Format f) { return kFormatNames[std::size_t(f)]; }

bool isPicture(Format f) { return f == Format::Jpeg || f == Format::Png || f == Format::Heif || f == Format::Webp; }

// A head shorter than a signature gives a shorter substr and does not match, so an empty or tiny
// file comes out as Other.
Format formatOf(std::string_view h) {
    auto starts = [&](std::string_view magic) { return h.substr(0, magic.size()) == magic; };
    if (starts("\xFF\xD8\xFF")) return Format::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n")) return Format::Png;
    // RIFF also wraps sound and video files; the four bytes at 8 tell which kind it is.
    if (starts("RIFF") && h.size() >= 12 && h.substr(8, 4) == "WEBP") return Format::Webp;
    if (starts("%PDF-")) return Format::Pdf;
    // An ISO media file has a box size in bytes 0 to 3, "ftyp" at 4 and its major brand at 8.
    // Videos share this form, hence the list of brands.
    if (h.size() >= 12 && h.substr(4, 4) == "ftyp")
        for (std::string_view brand : kHeifBrands)
            if (h.substr(8, 4) == brand) return Format::Heif;
    return Format::Other;
}

Format formatOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 16> head{};
    in.read(head.data(), head.size());
    // gcount() is 0 when the file could not be opened, which leaves an empty head and so Other.
    return formatOf(std::string_view(head.data(), std::size_t(in.gcount())));
}

ImageInfo imageInfo(const std::string& path) {
    ImageInfo info{.format = formatOfFile(path)};
    switch (info.format) {
    case Format::Jpeg: {
        const std::string bytes = readWhole(path);
        TjHandle tj;
        int subsamp = 0, colorspace = 0;
        if (!tj.h ||
            tjDecompressHeader3(tj.h, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size(),
                                &info.width, &info.height, &subsamp, &colorspace) != 0)
            throw MediaError(path + ": not a JPEG picture that can be read");
        info.orientation = exifOrientation(bytes);
        return info;
    }
    case Format::Png: {
        std::ifstream in(path, std::ios::binary);
        std::array<char, 24> head{};
        in.read(head.data(), head.size());
        const std::string_view h(head.data(), std::size_t(in.gcount()));
        // A PNG starts with an 8-byte signature, a 4-byte length and "IHDR"; width and height
        // follow at 16 and 20, so 24 bytes suffice.
        if (h.size() < 24 || h.substr(12, 4) != "IHDR") throw MediaError(path + ": not a PNG picture that can be read");
        info.width = int(bigEndian32(h, 16));
        info.height = int(bigEndian32(h, 20));
        return info;
    }
    case Format::Heif: {
        HeifPicture pic(path);
        // The handle knows the size without the picture being decoded.
        info.width = heif_image_handle_get_width(pic.handle);
        info.height = heif_image_handle_get_height(pic.handle);
        return info;
    }
    case Format::Webp: {
        const std::string bytes = readWhole(path);
        if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &info.width, &info.height))
            throw MediaError(path + ": not a WebP picture that can be read");
        return info;
    }
    case Format::Pdf:
    case Format::Other: break;
    }
    throw MediaError(path + ": not a picture");
}

Pixels orient(const Pixels& in, int orientation) {
    // 1 means as stored, and values out of range are treated the same way.
    if (orientation < 2 || orientation > 8) return in;
    const int W = in.width, H = in.height;
    Pixels out;
    // Orientations 5 to 8 include a quarter turn, so the sides change places: 4 x 3 becomes 3 x 4.
    out.width = orientation >= 5 ? H : W;
    out.height = orientation >= 5 ? W : H;
    out.rgba.resize(in.rgba.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Works backwards, finding for each target pixel the stored pixel that belongs there.
            // With orientation 6 and a 4 x 3 picture, target (0, 0) takes stored (0, 2): the
            // bottom left corner moves to the top left, a quarter turn clockwise.
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = W - 1 - x; break;
            case 3: sx = W - 1 - x, sy = H - 1 - y; break;
            case 4: sy = H - 1 - y; break;
            case 5: sx = y, sy = x; break;
            case 6: sx = y, sy = H - 1 - x; break;
            case 7: sx = W - 1 - y, sy = H - 1 - x; break;
            case 8: sx = W - 1 - y, sy = x; break;
            default: break;
            }
            std::memcpy(&out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4], in.at(sx, sy), 4);
        }
    return out;
}

Pixels decodeUpright(const std::string& path) {
    switch (formatOfFile(path)) {
    case Format::Jpeg: {
        const std::string bytes = readWhole(path);
        // One read serves both the pixels and the EXIF block. JPEG is the one format here that
        // needs turning as a separate step.
        return orient(decodeJpeg(path, bytes), exifOrientation(bytes));
    }
    case Format::Png: return decodePng(path);
    case Format::Heif: return decodeHeif(path);
    case Format::Webp: return decodeWebp(path, readWhole(path));
    case Format::Pdf:
    case Format::Other: break;
    }
    throw MediaError(path + ": not a picture");
}

int pdfPages(const std::string& path) {
    if (formatOfFile(path) != Format::Pdf) throw MediaError(path + ": not a PDF");
    // The temporary document lives until the end of the full expression, so the count is taken
    // before it is released.
    return poppler_document_get_n_pages(PdfDocument(path).doc);
}

PageSize pdfPageSize(const std::string& path, int n) {
    PdfDocument pdf(path);
    PopplerPage* page = pdf.page(path, n);
    PageSize size;
    poppler_page_get_size(page, &size.width, &size.height);
    g_object_unref(page);
    return size;
}

Pixels renderPdfPage(const std::string& path, int n, int maxWidth, int maxHeight) {
    if (formatOfFile(path) != Format::Pdf) throw MediaError(path + ": not a PDF");
    if (maxWidth < 1 || maxHeight < 1) throw MediaError(path + ": no room to draw a page in");
    PdfDocument pdf(path);
    PopplerPage* page = pdf.page(path, n);
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    // The smaller ratio makes both sides fit. A 612 x 792 page in 800 x 600 gets min(1.307, 0.758)
    // and becomes 464 x 600 pixels. The floor of 1.0 prevents a division by zero for a page
    // without size.
    const double scale = std::min(maxWidth / std::max(w, 1.0), maxHeight / std::max(h, 1.0));
    // A very long, thin page could round to 0 pixels on one side, so at least 1 is kept.
    const int pw = std::max(1, int(std::lround(w * scale))), ph = std::max(1, int(std::lround(h * scale)));
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph), cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    // A PDF page paints no background of its own, and without this the paper would come out
    // transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Poppler draws in points; the scale turns them into pixels. It is set after the white paint,
    // which covers the whole surface either way.
    cairo_scale(cr, scale, scale);
    poppler_page_render(page, cr);
    // Taken before the context is destroyed, and thrown only after context and page have been
    // released.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    g_object_unref(page);
    if (status != CAIRO_STATUS_SUCCESS)
        throw MediaError(path + ": page " + std::to_string(n) + " cannot be drawn (" + cairo_status_to_string(status) +
                         ")");
    return fromSurface(s.get());
}

void drawPdfPage(const std::string& path, int n, cairo_t* cr) {
    if (formatOfFile(path) != Format::Pdf) throw MediaError(path + ": not a PDF");
    PdfDocument pdf(path);
    PopplerPage* page = pdf.page(path, n);
    // Poppler may change the transformation, clip and colours while it draws; the caller gets its
    // own back.
    cairo_save(cr);
    poppler_page_render_for_printing(page, cr);
    cairo_restore(cr);
    g_object_unref(page);
    // A cairo context keeps its first error, so one test after drawing is enough; it also shows an
    // error the context had on arrival.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw MediaError(path + ": page " + std::to_string(n) + " cannot be drawn (" +
                         cairo_status_to_string(cairo_status(cr)) + ")");
}

}  // namespace dk::attach
