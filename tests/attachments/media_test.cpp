// SPDX-License-Identifier: MIT
// Attached files told apart by their content, and their pictures and PDF
// pages read as pixels, turned upright by the EXIF orientation.
#include <gtest/gtest.h>

#include <poppler.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "attachments/media.h"
#include "attachments/testmedia.h"
#include "data/testdir.h"

namespace dk::attach {
namespace {

using testing_support::TestDir;
using testing_support::writeFile;
using testmedia::Rgb;

// The colour at a point, within what JPEG's loss leaves of it.
::testing::AssertionResult near(const Pixels& p, int x, int y, Rgb want) {
    const std::uint8_t* c = p.at(x, y);
    // Red, green and blue may each be off by up to 39; a difference of 40 fails. Alpha is not
    // compared.
    if (std::abs(c[0] - want.r) < 40 && std::abs(c[1] - want.g) < 40 && std::abs(c[2] - want.b) < 40)
        return ::testing::AssertionSuccess();
    // The bytes are converted to int because a stream would write a uint8_t as a character.
    return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << int(c[0]) << "," << int(c[1]) << ","
                                         << int(c[2]) << " not " << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b);
}

// The centres of the four blocks of an upright picture hold these.
void expectBlocks(const Pixels& p, Rgb tl, Rgb tr, Rgb bl, Rgb br) {
    // The quarter points lie well inside the blocks, away from the edges where lossy colours mix.
    // For 64 x 32 they are (16,8), (48,8), (16,24) and (48,24).
    const int qx = p.width / 4, qy = p.height / 4;
    EXPECT_TRUE(near(p, qx, qy, tl)) << "top left";
    EXPECT_TRUE(near(p, 3 * qx, qy, tr)) << "top right";
    EXPECT_TRUE(near(p, qx, 3 * qy, bl)) << "bottom left";
    EXPECT_TRUE(near(p, 3 * qx, 3 * qy, br)) << "bottom right";
}

TEST(Formats, AreToldByTheirFirstBytesWhateverTheName) {
    TestDir dir;
    struct Case {
        const char* name;  // the extension lies where it can
        std::string bytes;
        Format format;
    };
    // The two ftyp samples pass their length, 24, because a string built from the literal alone
    // would end at its first zero byte. The literal is split after \x18, as the f of "ftyp" would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"a.png", testmedia::jpeg(8, 8), Format::Jpeg},
        {"b.jpg", testmedia::png(8, 8), Format::Png},
        {"c.pdf", testmedia::webp(8, 8), Format::Webp},
        {"d.txt", testmedia::pdf(1, "x"), Format::Pdf},
        {"e.heic",
         std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1heic",
                     24),
         Format::Heif},
        {"f.heic",
         std::string("\0\0\0\x18"
                     "ftypisom\0\0\0\0isomiso2",
                     24),
         Format::Other},  // a video
        {"g.jpg", "plain text, not a picture", Format::Other},
        {"h.jpg", "", Format::Other},
        {"i.webp", "RIFF\x10\0\0\0WAVEfmt ", Format::Other},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        // Compared by name so that a failure shows readable formats instead of enum values.
        EXPECT_EQ(formatName(formatOfFile(c.name)), formatName(c.format)) << c.name;
    }
    // A file that does not exist is reported as Other; no exception is expected.
    EXPECT_EQ(formatOfFile("not there"), Format::Other);
}

TEST(Pictures, SizeAndOrientationWithoutDecoding) {
    TestDir dir;
    writeFile("plain.jpg", testmedia::jpeg(32, 16));
    writeFile("turned.jpg", testmedia::withOrientation(testmedia::jpeg(32, 16), 6));
    writeFile("p.png", testmedia::png(30, 10));
    writeFile("w.webp", testmedia::webp(12, 6));
    writeFile("doc.pdf", testmedia::pdf(1, "x"));
    const ImageInfo plain = imageInfo("plain.jpg");
    EXPECT_EQ(plain.format, Format::Jpeg);
    EXPECT_EQ(plain.width, 32);
    EXPECT_EQ(plain.height, 16);
    // A JPEG without an orientation tag counts as 1, already upright.
    EXPECT_EQ(plain.orientation, 1);
    const ImageInfo turned = imageInfo("turned.jpg");
    EXPECT_EQ(turned.orientation, 6);
    // Width and height stay as stored; only the upright pair swaps. Orientation 6 is a quarter
    // turn, so 32 x 16 becomes 16 x 32.
    EXPECT_EQ(turned.uprightWidth(), 16);
    EXPECT_EQ(turned.uprightHeight(), 32);
    const ImageInfo p = imageInfo("p.png");
    EXPECT_EQ(p.format, Format::Png);
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 10);
    const ImageInfo w = imageInfo("w.webp");
    EXPECT_EQ(w.width, 12);
    EXPECT_EQ(w.height, 6);
    // A PDF is a known format but not a picture, so asking for its image size must throw.
    EXPECT_THROW(imageInfo("doc.pdf"), MediaError);
}

// Each EXIF orientation, and where the stored picture's blocks (red,
// green / blue, white) are once it is turned upright.
TEST(Pictures, AJpegIsTurnedUprightByEveryExifOrientation) {
    TestDir dir;
    using testmedia::kBlue, testmedia::kGreen, testmedia::kRed, testmedia::kWhite;
    struct Case {
        int orientation;
        Rgb tl, tr, bl, br;
    };
    // Orientation 6, for example, turns the stored picture a quarter clockwise: blue moves from
    // bottom left to top left, and red from top left to top right.
    const Case cases[] = {
        {1, kRed, kGreen, kBlue, kWhite}, {2, kGreen, kRed, kWhite, kBlue}, {3, kWhite, kBlue, kGreen, kRed},
        {4, kBlue, kWhite, kRed, kGreen}, {5, kRed, kBlue, kGreen, kWhite}, {6, kBlue, kRed, kWhite, kGreen},
        {7, kWhite, kGreen, kBlue, kRed}, {8, kGreen, kWhite, kRed, kBlue},
    };
    // Wider than tall on purpose: orientations 5 to 8 swap the sides, and a square picture could
    // not show that. The picture is encoded once and only its tag differs between cases.
    const std::string stored = testmedia::jpeg(64, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        writeFile("photo.jpg", testmedia::withOrientation(stored, c.orientation));
        const Pixels p = decodeUpright("photo.jpg");
        EXPECT_EQ(p.width, c.orientation >= 5 ? 32 : 64);
        EXPECT_EQ(p.height, c.orientation >= 5 ? 64 : 32);
        expectBlocks(p, c.tl, c.tr, c.bl, c.br);
    }
}

TEST(Pictures, PngWebpAndHeicDecodeToTheirPixels) {
    TestDir dir;
    using testmedia::kBlue, testmedia::kGreen, testmedia::kRed, testmedia::kWhite;
    writeFile("p.png", testmedia::png(40, 20));
    writeFile("w.webp", testmedia::webp(40, 20));
    for (const char* name : {"p.png", "w.webp"}) {
        SCOPED_TRACE(name);
        const Pixels p = decodeUpright(name);
        EXPECT_EQ(p.width, 40);
        EXPECT_EQ(p.height, 20);
        // The fourth byte of a pixel is alpha, and a picture without transparency must come out
        // opaque.
        EXPECT_EQ(p.at(0, 0)[3], 255);
        expectBlocks(p, kRed, kGreen, kBlue, kWhite);
    }
    // The encoder is needed only to make the sample. The skip stands after the PNG and WebP
    // checks, so those run on every machine.
    if (!testmedia::canEncodeHeic()) GTEST_SKIP() << "libheif here has no HEVC encoder";
    writeFile("h.heic", testmedia::heic(64, 32));
    ASSERT_EQ(formatOfFile("h.heic"), Format::Heif);
    const ImageInfo info = imageInfo("h.heic");
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    const Pixels p = decodeUpright("h.heic");
    // ASSERT rather than EXPECT, since the block check takes its points from the size and would
    // mean little on a wrong one.
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 32);
    expectBlocks(p, kRed, kGreen, kBlue, kWhite);
}

TEST(Pictures, DamagedOrForeignFilesAreRefusedWithTheirName) {
    TestDir dir;
    const std::string good = testmedia::jpeg(32, 32);
    // The samples break at different depths: a JPEG cut after 20 bytes, a PNG signature followed
    // by garbage, a HEIC with nothing but its ftyp box, plain text, and a name for which no file
    // is written.
    writeFile("cut.jpg", good.substr(0, 20));
    writeFile("bad.png", "\x89PNG\r\n\x1A\n garbage");
    writeFile("bad.heic", std::string("\0\0\0\x18"
                                      "ftypheic\0\0\0\0mif1heic",
                                      24));
    writeFile("text.txt", "hello");
    for (const char* name : {"cut.jpg", "bad.png", "bad.heic", "text.txt", "missing.jpg"}) {
        try {
            decodeUpright(name);
            // Reached only when no exception came. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << name << " decoded";
        } catch (const MediaError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST(Pdf, PagesCountedAndDrawnToFit) {
    TestDir dir;
    writeFile("receipt.pdf", testmedia::pdf(3, "RECEIPT"));
    EXPECT_EQ(pdfPages("receipt.pdf"), 3);
    const PageSize size = pdfPageSize("receipt.pdf", 2);
    // Page sizes are in points; 595 x 842 is A4.
    EXPECT_DOUBLE_EQ(size.width, 595);
    EXPECT_DOUBLE_EQ(size.height, 842);
    // The page keeps its proportions inside the 300 x 300 box. The height is the tighter side, so
    // the scale is 300 / 842 and the width 211.995, rounded to 212.
    const Pixels p = renderPdfPage("receipt.pdf", 1, 300, 300);
    EXPECT_EQ(p.height, 300);
    EXPECT_EQ(p.width, 212);  // 595 x 300 / 842
    // The blocks fill the upper half; the lower is white paper with a line of text.
    EXPECT_TRUE(near(p, p.width / 4, p.height / 8, testmedia::kRed));
    EXPECT_TRUE(near(p, 3 * p.width / 4, 3 * p.height / 8, testmedia::kWhite));
    EXPECT_TRUE(near(p, p.width / 4, 3 * p.height / 8, testmedia::kBlue));
    EXPECT_TRUE(near(p, p.width / 2, 7 * p.height / 8, testmedia::kWhite));
    // Counts pixels in the lower half whose red value is below 160, which paper white is not. A
    // threshold is used because the exact shapes depend on the font and its smoothing.
    int dark = 0;
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) dark += p.at(x, y)[0] < 160;
    EXPECT_GT(dark, 20) << "the text is drawn";
    // Pages count from 1, so in a file of three both 4 and 0 are out of range.
    EXPECT_THROW(renderPdfPage("receipt.pdf", 4, 100, 100), MediaError);
    EXPECT_THROW(renderPdfPage("receipt.pdf", 0, 100, 100), MediaError);
    // It has the PDF header and so passes for a PDF by its first bytes, but there is no document
    // behind it to open.
    writeFile("broken.pdf", "%PDF-1.4\nnothing more");
    EXPECT_THROW(pdfPages("broken.pdf"), MediaError);
    writeFile("photo.jpg", testmedia::jpeg(8, 8));
    EXPECT_THROW(pdfPages("photo.jpg"), MediaError);
}

// A receipt's page drawn into a new PDF stays text: its words read back.
TEST(Pdf, APageDrawnIntoAnotherPdfKeepsItsText) {
    TestDir dir;
    writeFile("receipt.pdf", testmedia::pdf(2, "RECEIPT 4711"));
    cairo_surface_t* s = cairo_pdf_surface_create("pack.pdf", 595, 842);
    cairo_t* cr = cairo_create(s);
    drawPdfPage("receipt.pdf", 2, cr);
    cairo_show_page(cr);
    // Tried after the first page was shown, so the page count below also proves that a refused
    // page adds none to the new file.
    EXPECT_THROW(drawPdfPage("receipt.pdf", 3, cr), MediaError);
    cairo_destroy(cr);
    // The PDF is complete only once the surface is finished, which happens when its last reference
    // goes. The context holds one too, so both are released before the file is read.
    cairo_surface_destroy(s);
    ASSERT_EQ(pdfPages("pack.pdf"), 1);
    char path[PATH_MAX];
    // g_filename_to_uri accepts only absolute paths, hence the detour through realpath.
    ASSERT_NE(::realpath("pack.pdf", path), nullptr);
    gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
    PopplerDocument* doc = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    ASSERT_NE(doc, nullptr);
    // Poppler counts pages from 0, unlike the functions under test, so this is the new file's only
    // page.
    PopplerPage* page = poppler_document_get_page(doc, 0);
    gchar* text = poppler_page_get_text(page);
    // The words "page 2" show that the second page of the receipt was drawn, and finding them at
    // all shows that it was not turned into an image.
    EXPECT_NE(std::string(text).find("RECEIPT 4711 page 2"), std::string::npos) << text;
    g_free(text);
    g_object_unref(page);
    g_object_unref(doc);
}

}  // namespace
}  // namespace dk::attach
