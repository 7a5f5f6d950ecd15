#include <gtest/gtest.h>

#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::imageocr {
namespace {

using testing::run_tool;
using testing::ScratchFolder;

// The JPEG with an EXIF segment holding only the orientation tag, right after its start marker.
std::string with_orientation(const std::string& jpeg, int orientation) {
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                             std::string("\x12\x01\x03\0\x01\0\0\0", 8) +
                             std::string(1, static_cast<char>(orientation)) + std::string(3, '\0') +
                             std::string(4, '\0');
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::string user_error(const std::filesystem::path& path) {
    try {
        open_image(path);
        return "";
    } catch (const UserError& e) {
        return e.what();
    }
}

TEST(OpenImage, TransparencyBecomesWhiteAndOrientationIsApplied) {
    ScratchFolder folder;
    run_tool({"convert", "-size", "7x5", "xc:none", (folder / "clear.png").string()});
    const image::Image clear = open_image(folder / "clear.png");
    EXPECT_EQ(clear.width(), 7);
    EXPECT_EQ(clear.bands(), image::Bands::rgb);
    EXPECT_EQ(clear.at(3, 2, 0), 255);
    EXPECT_EQ(clear.at(3, 2, 2), 255);
    // Stored 40 × 30 with its top row red; orientation 6 turns it a quarter clockwise.
    run_tool({"convert", "-size", "40x30", "xc:white", "-fill", "red", "-draw", "rectangle 0,0 39,3",
              (folder / "plain.jpg").string()});
    write_file_atomic(folder / "turned.jpg", with_orientation(read_file(folder / "plain.jpg"), 6));
    const image::Image turned = open_image(folder / "turned.jpg");
    EXPECT_EQ(turned.width(), 30);
    EXPECT_EQ(turned.height(), 40);
    EXPECT_GT(turned.at(28, 20, 0), 200);  // the red edge is now on the right
    EXPECT_LT(turned.at(28, 20, 1), 80);
    EXPECT_GT(turned.at(2, 20, 1), 200);
}

TEST(OpenImage, RefusesSeveralFramesAndMoreThanThirtyMegapixels) {
    ScratchFolder folder;
    run_tool({"convert", "-size", "10x10", "xc:white", "xc:black", (folder / "two.tif").string()});
    EXPECT_EQ(user_error(folder / "two.tif"),
              "Select a single-page image. For a multi-page TIFF or animated image, export the required page "
              "to PNG "
              "first.");
    run_tool({"convert", "-size", "10x10", "xc:white", (folder / "one.tif").string()});
    EXPECT_EQ(user_error(folder / "one.tif"), "");
    run_tool({"convert", "-size", "6000x5001", "xc:white", (folder / "big.png").string()});
    EXPECT_EQ(user_error(folder / "big.png"),
              "This image exceeds 30 megapixels. Split it into smaller images before conversion.");
    run_tool({"convert", "-size", "6000x5000", "xc:white", (folder / "limit.png").string()});
    EXPECT_EQ(open_image(folder / "limit.png").height(), 5000);
}

TEST(OpenImage, ADamagedFileFailsWithTheImagingError) {
    ScratchFolder folder;
    run_tool({"convert", "-size", "50x50", "xc:white", (folder / "page.png").string()});
    std::string bytes = read_file(folder / "page.png");
    bytes.resize(bytes.size() / 2);
    write_file_atomic(folder / "cut.png", bytes);
    write_file_atomic(folder / "noise.png", "not an image at all");
    EXPECT_THROW(open_image(folder / "cut.png"), FileError);
    EXPECT_THROW(open_image(folder / "noise.png"), FileError);
    EXPECT_THROW(open_image(folder / "missing.png"), FileError);
}

}  // namespace
}  // namespace tkv::imageocr
