// SPDX-License-Identifier: MIT
// Pictures and PDFs made by the tests themselves: a JPEG (libturbojpeg),
// the same with an EXIF orientation written into it by hand, a PNG and a
// PDF (cairo), a HEIC (libheif, when it has an encoder for HEVC). The
// pictures are four blocks of colour, so that turning them shows.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>
#include <libheif/heif.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dk::testmedia {

struct Rgb {
    std::uint8_t r, g, b;
};
// The blocks: top left red, top right green, bottom left blue, bottom
// right white.
inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

inline Rgb blockAt(int x, int y, int w, int h) {
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
}

inline std::vector<std::uint8_t> blocksRgb(int w, int h) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = blockAt(x, y, w, h);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

inline std::string jpeg(int w, int h, int quality = 95) {
    const std::vector<std::uint8_t> rgb = blocksRgb(w, h);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, quality, 0);
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// An APP1 Exif segment with IFD0 holding the orientation alone (little
// endian), put right after the JPEG's SOI.
inline std::string withOrientation(const std::string& jpegBytes, int orientation) {
    std::string tiff("II*\0\x08\0\0\0", 8);                   // header, IFD0 at 8
    tiff += std::string("\x01\0", 2);                         // one entry
    tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8);       // 0x0112 SHORT x1
    tiff += char(orientation), tiff += std::string(3, '\0');  // the value
    tiff += std::string(4, '\0');                             // no next IFD
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 255) + body;
    return jpegBytes.substr(0, 2) + app1 + jpegBytes.substr(2);
}

inline cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

inline void paintBlocks(cairo_t* cr, double w, double h) {
    const std::array<std::pair<Rgb, std::array<double, 2>>, 4> blocks{
        {{kRed, {0, 0}}, {kGreen, {w / 2, 0}}, {kBlue, {0, h / 2}}, {kWhite, {w / 2, h / 2}}}};
    for (const auto& [c, at] : blocks) {
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_rectangle(cr, at[0], at[1], w / 2, h / 2);
        cairo_fill(cr);
    }
}

inline std::string png(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    paintBlocks(cr, w, h);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(s, appendTo, &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

// A PDF of A4 pages, each with a line of text and the page's number, the
// first with the blocks filling its upper half.
inline std::string pdf(int pages, const std::string& text) {
    std::string bytes;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(appendTo, &bytes, 595, 842);
    cairo_t* cr = cairo_create(s);
    for (int p = 1; p <= pages; ++p) {
        if (p == 1) paintBlocks(cr, 595, 421);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 18);
        cairo_move_to(cr, 72, 500);
        cairo_show_text(cr, (text + " page " + std::to_string(p)).c_str());
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return bytes;
}

inline std::string webp(int w, int h) {
    const std::vector<std::uint8_t> rgb = blocksRgb(w, h);
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &out);
    std::string bytes(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return bytes;
}

inline bool canEncodeHeic() { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

inline heif_error appendHeif(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A HEIC of the blocks; "" when libheif cannot encode HEVC here.
inline std::string heic(int w, int h) {
    if (!canEncodeHeic()) return {};
    heif_context* ctx = heif_context_alloc();
    heif_image* img = nullptr;
    heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img);
    heif_image_add_plane(img, heif_channel_interleaved, w, h, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    const std::vector<std::uint8_t> rgb = blocksRgb(w, h);
    for (int y = 0; y < h; ++y)
        std::copy(rgb.begin() + std::ptrdiff_t(y) * w * 3, rgb.begin() + std::ptrdiff_t(y + 1) * w * 3,
                  plane + std::ptrdiff_t(y) * stride);
    heif_encoder* enc = nullptr;
    heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &enc);
    heif_encoder_set_lossy_quality(enc, 90);
    heif_context_encode_image(ctx, img, enc, nullptr, nullptr);
    heif_encoder_release(enc);
    heif_image_release(img);
    std::string bytes;
    heif_writer writer{.writer_api_version = 1, .write = appendHeif};
    heif_context_write(ctx, &writer, &bytes);
    heif_context_free(ctx);
    return bytes;
}

}  // namespace dk::testmedia
