/*
 * Checks the picture reader and the PNG converter against pictures that ImageMagick writes into a
 * temporary folder during the run, and against short byte strings that must be refused with
 * EngineError. Results are judged by format, pixel size and, for conversions, the PNG header byte
 * that tells whether there is alpha. The folder is removed with its object, so it is declared
 * before the files and outlives their use.
 */
#include "support/docx/picture.hpp"

#include <gtest/gtest.h>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/docx/docx_testing.hpp"

namespace tkv::docx {
namespace {

namespace fs = std::filesystem;
using testing::DocxTempFolder;

TEST(DocxPicture, HeadersGiveFormatAndSize) {
    DocxTempFolder folder;
    struct Case {
        const char* name;
        PictureFormat format;
    };
    for (const Case& c : {Case{"p.png", PictureFormat::png}, Case{"p.jpg", PictureFormat::jpeg},
                          Case{"p.gif", PictureFormat::gif}, Case{"p.bmp", PictureFormat::bmp},
                          Case{"p.tif", PictureFormat::tiff}, Case{"prog.jpg", PictureFormat::jpeg}}) {
        const fs::path path = folder.path() / c.name;
        std::vector<std::string> args = {"-size", "123x45", "gradient:red-blue"};
        // Plane interlacing makes a progressive JPEG, whose size stands under a different frame
        // marker than in a baseline one.
        if (std::string(c.name) == "prog.jpg") args.insert(args.end(), {"-interlace", "Plane"});
        args.push_back(path.string());
        testing::make_image(args);
        const Picture picture = read_picture_file(path);
        EXPECT_EQ(picture.format, c.format) << c.name;
        EXPECT_EQ(picture.pixel_width, 123) << c.name;
        EXPECT_EQ(picture.pixel_height, 45) << c.name;
    }
}

TEST(DocxPicture, DamagedOrForeignBytesAreRefused) {
    EXPECT_THROW(picture_from_bytes("not a picture"), EngineError);
    // The length 10 is given because the first NUL would otherwise end the string: these are the 8
    // signature bytes of a PNG with no complete chunk after them.
    EXPECT_THROW(picture_from_bytes(std::string("\x89PNG\r\n\x1a\n\0\0", 10)), EngineError);
    EXPECT_THROW(picture_from_bytes("\xFF\xD8\xFF\xE0"), EngineError);
    EXPECT_THROW(convert_to_png("<svg"), EngineError);
}

TEST(DocxPicture, ConversionKeepsSizeAndTransparency) {
    DocxTempFolder folder;
    const fs::path webp = folder.path() / "a.webp";
    testing::make_image(
        {"-size", "30x10", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 9,9", webp.string()});
    const Picture from_webp = convert_file_to_png(webp);
    EXPECT_EQ(from_webp.format, PictureFormat::png);
    EXPECT_EQ(from_webp.pixel_width, 30);
    EXPECT_EQ(from_webp.pixel_height, 10);
    // Colour type 6 in the PNG header is RGB with alpha.
    EXPECT_EQ(static_cast<unsigned char>(from_webp.bytes[25]), 6);

    const Picture from_svg = convert_to_png(
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'><circle cx='16' cy='16' r='8' "
        "fill='blue'/></svg>");
    EXPECT_EQ(from_svg.pixel_width, 64);
    EXPECT_EQ(from_svg.pixel_height, 32);
    // Index 25 comes after 8 signature bytes, 8 of chunk length and type, 8 of width and height
    // and 1 of bit depth.
    EXPECT_EQ(static_cast<unsigned char>(from_svg.bytes[25]), 6);

    const fs::path palette = folder.path() / "p.gif";
    testing::make_image({"-size", "8x8", "xc:green", palette.string()});
    const Picture from_gif = convert_file_to_png(palette);
    EXPECT_EQ(from_gif.pixel_width, 8);
    EXPECT_EQ(static_cast<unsigned char>(from_gif.bytes[25]), 2)
        << "a palette picture without alpha becomes RGB";
}

}  // namespace
}  // namespace tkv::docx
