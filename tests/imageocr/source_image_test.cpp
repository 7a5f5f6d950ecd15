/*
 * Opens small pictures made on the spot by ImageMagick, or patched byte by byte, and checks what
 * open_image makes of them: upright RGB pixels on white, a user message for pictures it declines,
 * or a FileError for damaged and missing files. Each test works in its own temporary folder, where
 * a picture has to be written before it is opened. Refusals are compared as text through
 * user_error, where an empty string means the picture opened.
 */
#include <gtest/gtest.h>

#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/magick.hpp"

namespace tkv::imageocr {
namespace {

using testing::run_tool;
using Folder = tkv::testing::TempFolder;

// The JPEG with an EXIF segment holding only the orientation tag, right after its start marker.
std::string with_orientation(const std::string& jpeg, int orientation) {
    // The byte counts are given explicitly because the pieces hold zero bytes, at which a string
    // built from a plain literal would end.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                             std::string("\x12\x01\x03\0\x01\0\0\0", 8) +
                             std::string(1, static_cast<char>(orientation)) + std::string(3, '\0') +
                             std::string(4, '\0');
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker, and is stored high byte
    // first. Here the TIFF part is 26 bytes and the body 32, so the length is 34, written as 0x00
    // 0x22.
    const std::size_t length = body.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
    // The first two bytes are the start marker, which has to stay in front; the rest of the
    // picture follows the new segment unchanged.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The message of the UserError that opening raises, or an empty string when the picture opens.
// Exceptions of other types pass through and fail the calling test.
std::string user_error(const std::filesystem::path& path) {
    try {
        open_image(path);
        return "";
    } catch (const UserError& e) {
        return e.what();
    }
}

TEST(OpenImage, TransparencyBecomesWhiteAndOrientationIsApplied) {
    const Folder folder("tkv-imageocr-source");
    run_tool({"convert", "-size", "7x5", "xc:none", (folder.path() / "clear.png").string()});
    const image::Image clear = open_image(folder.path() / "clear.png");
    EXPECT_EQ(clear.width(), 7);
    EXPECT_EQ(clear.bands(), image::Bands::rgb);
    EXPECT_EQ(clear.at(3, 2, 0), 255);
    EXPECT_EQ(clear.at(3, 2, 2), 255);
    // Half-transparent blue is blended halfway towards white; a palette keeps its colours.
    run_tool({"convert", "-size", "4x4", "xc:rgba(0,0,255,0.5)", (folder.path() / "half.png").string()});
    const image::Image half = open_image(folder.path() / "half.png");
    // Red is 0 in the blue and 255 in the white, so half of each gives 127.5; the tolerance of 1
    // allows either rounding. Blue is 255 in both and stays exact.
    EXPECT_NEAR(half.at(1, 1, 0), 128, 1);
    EXPECT_EQ(half.at(1, 1, 2), 255);
    run_tool({"convert", "-size", "4x4", "xc:rgb(200,30,40)", "-colors", "2", "-type", "Palette",
              "PNG8:" + (folder.path() / "palette.png").string()});
    const image::Image palette = open_image(folder.path() / "palette.png");
    EXPECT_EQ(palette.bands(), image::Bands::rgb);
    EXPECT_EQ(palette.at(2, 2, 0), 200);
    EXPECT_EQ(palette.at(2, 2, 1), 30);
    // Stored 40 × 30 with its top row red; orientation 6 turns it a quarter clockwise.
    run_tool({"convert", "-size", "40x30", "xc:white", "-fill", "red", "-draw", "rectangle 0,0 39,3",
              (folder.path() / "plain.jpg").string()});
    write_file_atomic(folder.path() / "turned.jpg",
                      with_orientation(read_file(folder.path() / "plain.jpg"), 6));
    const image::Image turned = open_image(folder.path() / "turned.jpg");
    EXPECT_EQ(turned.width(), 30);
    EXPECT_EQ(turned.height(), 40);
    // A quarter turn clockwise sends stored row y to column 29 - y, so the red rows 0 to 3 become
    // columns 26 to 29. Column 28 was row 1, and column 2 was row 27, which is white. Limits are
    // used in place of exact values because JPEG is lossy.
    EXPECT_GT(turned.at(28, 20, 0), 200);  // the red edge is now on the right
    EXPECT_LT(turned.at(28, 20, 1), 80);
    EXPECT_GT(turned.at(2, 20, 1), 200);
}

TEST(OpenImage, RefusesSeveralFramesAndMoreThanThirtyMegapixels) {
    const Folder folder("tkv-imageocr-source");
    run_tool({"convert", "-size", "10x10", "xc:white", "xc:black", (folder.path() / "two.tif").string()});
    EXPECT_EQ(user_error(folder.path() / "two.tif"),
              "Select a single-page image. For a multi-page TIFF or animated image, export the required page "
              "to PNG "
              "first.");
    run_tool({"convert", "-size", "10x10", "xc:white", "xc:black", "-loop", "0",
              (folder.path() / "two.gif").string()});
    EXPECT_EQ(user_error(folder.path() / "two.gif"), user_error(folder.path() / "two.tif"));
    // A TIFF with a single frame opens, so it is the number of frames that is refused and not the
    // format.
    run_tool({"convert", "-size", "10x10", "xc:white", (folder.path() / "one.tif").string()});
    EXPECT_EQ(user_error(folder.path() / "one.tif"), "");
    // 6000 × 5001 is 30,006,000 pixels, one row over the limit; 6000 × 5000 below is exactly 30
    // million and must still open.
    run_tool({"convert", "-size", "6000x5001", "xc:white", (folder.path() / "big.png").string()});
    EXPECT_EQ(user_error(folder.path() / "big.png"),
              "This image exceeds 30 megapixels. Split it into smaller images before conversion.");
    run_tool({"convert", "-size", "6000x5000", "xc:white", (folder.path() / "limit.png").string()});
    EXPECT_EQ(open_image(folder.path() / "limit.png").height(), 5000);
    // A small file whose header claims 20000 × 20000 pixels is refused before its data is decoded.
    write_file_atomic(folder.path() / "claims.png", tkv::testing::png_declaring_size(20000, 20000));
    EXPECT_EQ(user_error(folder.path() / "claims.png"),
              "This image exceeds 30 megapixels. Split it into smaller images before conversion.");
}

TEST(OpenImage, ADamagedFileFailsWithTheImagingError) {
    // A fixed seed makes the same picture on each run.
    const Folder folder("tkv-imageocr-source");
    // Cut inside its pixels: the imaging library would hand back the rows it has.
    run_tool({"convert", "-seed", "3", "-size", "400x300", "plasma:", (folder.path() / "page.png").string()});
    std::string bytes = read_file(folder.path() / "page.png");
    // Keeping the first 70 percent leaves the header readable, so the failure has to come from the
    // missing pixel data.
    bytes.resize(bytes.size() * 7 / 10);
    write_file_atomic(folder.path() / "cut.png", bytes);
    write_file_atomic(folder.path() / "noise.png", "not an image at all");
    EXPECT_THROW(open_image(folder.path() / "cut.png"), FileError);
    EXPECT_THROW(open_image(folder.path() / "noise.png"), FileError);
    EXPECT_THROW(open_image(folder.path() / "missing.png"), FileError);
}

}  // namespace
}  // namespace tkv::imageocr
