/*
 * Checks decoding, header reading and encoding of pictures, with files made by ImageMagick, by the
 * project's own encoders or by hand. Size limits, page choice, orientation and downscaling are
 * steered through OpenOptions, and each test compares sizes, bands and a few pixel values. Lossy
 * formats are compared within a tolerance, PNG exactly. Failures must arrive as ImageTooLarge or
 * FileError, before any half-decoded picture is returned.
 */
#include "support/image/decode.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/base/files.hpp"
#include "support/image/convert.hpp"
#include "support/image/encode.hpp"
#include "support/image/magick.hpp"

namespace tkv::image {
namespace {

using tkv::testing::magick;
using tkv::testing::ScratchFolder;

std::string png_declaring_absurd_size() {
    return tkv::testing::png_declaring_size(100000, 100000);
}

TEST(OpenImage, RefusesAnAbsurdDeclaredSizeBeforeDecoding) {
    const std::string png = png_declaring_absurd_size();
    // Reading the header succeeds at this size; the refusal belongs to decoding.
    const ImageHeader header = read_image_header_from_bytes(png);
    EXPECT_EQ(header.width, 100000);
    EXPECT_EQ(header.height, 100000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(decode_image(png), ImageTooLarge);
    // The declared 100000 by 100000 is ten thousand million pixels, at least 10 GB at one byte
    // each, so a quick answer shows that the size was checked before the pixels were unpacked.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    ScratchFolder folder;
    write_file_atomic(folder / "huge.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000"></svg>)");
    EXPECT_THROW(open_image(folder / "huge.svg"), ImageTooLarge);
    OpenOptions small_limit;
    // The 4 by 4 picture has 16 pixels: a limit of 15 refuses it and 16 accepts it, so the limit
    // is inclusive.
    small_limit.max_pixels = 15;
    EXPECT_THROW(decode_image(encode_png(Image(4, 4, Bands::grey)), small_limit), ImageTooLarge);
    small_limit.max_pixels = 16;
    EXPECT_NO_THROW(decode_image(encode_png(Image(4, 4, Bands::grey)), small_limit));
}

TEST(OpenImage, MissingOrDamagedFilesAreFileErrorsNamingTheFile) {
    ScratchFolder folder;
    // The first 8 bytes are a correct PNG signature, so the type is recognised and the failure
    // comes from what follows.
    write_file_atomic(folder / "broken.png", "\x89PNG\r\n\x1a\n not really");
    for (const auto& name : {"missing.png", "broken.png"}) {
        try {
            open_image(folder / name);
            // Reached only when nothing was thrown; it ends the whole test, not just this round of
            // the loop.
            FAIL() << name;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // A PNG cut short after its header: the header reads, the pixels do not.
    const std::string png = encode_png(Image(64, 64, Bands::rgb, 90));
    // The signature and the header chunk take 8 + 25 = 33 bytes, so 60 bytes contain the size in
    // full but not the whole picture.
    write_file_atomic(folder / "cut.png", png.substr(0, 60));
    EXPECT_THROW(open_image(folder / "cut.png"), FileError);
}

TEST(OpenImage, APictureCutOffInItsPixelsIsRefusedNotHalfDecoded) {
    ScratchFolder folder;
    // Their headers read whole, so a reader that keeps going would hand back the rows
    // it has (WebP and GIF readers refuse such a file at its header already).
    for (const char* name : {"photo.png", "photo.jpg"}) {
        // The fixed seed gives the same picture each time, and its detail makes pixel data the
        // bulk of the file, so a cut at 60% falls among the pixels.
        magick({"-seed", "7", "-size", "400x300", "plasma:", (folder / name).string()});
        const std::string whole = read_file(folder / name);
        const std::string cut = std::string("cut_") + name;
        write_file_atomic(folder / cut, whole.substr(0, whole.size() * 6 / 10));
        // The uncut file must open, which ties the failure below to the cut alone.
        EXPECT_NO_THROW(open_image(folder / name)) << name;
        EXPECT_NO_THROW(read_image_header(folder / cut)) << cut;  // the header is whole
        try {
            open_image(folder / cut);
            ADD_FAILURE() << cut << " decoded although 40% of it is missing";
        } catch (const FileError& error) {
            // The message is checked as well, since a FileError for a file that cannot be found or
            // read would otherwise pass too.
            EXPECT_NE(std::string(error.what()).find("could not be decoded"), std::string::npos)
                << error.what();
        }
    }
}

// A JPEG with an EXIF block whose only entry is the orientation tag.
std::string jpeg_with_orientation(const Image& image, std::uint16_t orientation) {
    std::string jpeg = encode_jpeg(image, 95);
    // The block is a marker, a length, the Exif name, a big-endian TIFF header and a directory
    // with one entry. The length field 0x22 is 34: all 36 bytes except the 2 of the marker. The
    // total is passed to the constructor because the block is full of NULs. The literal is split
    // before "Exif" because the E would otherwise be taken as another hex digit of \x22.
    std::string exif(
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
        "\x00\x00\x00\x00",
        36);
    // The TIFF header starts at byte 10 and the entry at byte 20, with its value at 28. A
    // big-endian SHORT fills bytes 28 and 29, and orientations 1 to 8 fit in the second.
    exif[29] = static_cast<char>(orientation);  // low byte of the SHORT value
    // The block goes right after the 2-byte start marker of the JPEG.
    return jpeg.insert(2, exif);
}

TEST(OpenImage, AppliesTheExifOrientation) {
    ScratchFolder folder;
    // A dark bar on the left edge; orientation 6 means "turn a quarter clockwise to view".
    Image stored(40, 20, Bands::rgb, 255);
    // Blackens columns 0 to 9 over the full height; the remaining 30 columns stay white.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            for (int b = 0; b < 3; ++b) stored.at(x, y, b) = 0;
    write_file_atomic(folder / "turned.jpg", jpeg_with_orientation(stored, 6));
    const ImageHeader header = read_image_header(folder / "turned.jpg");
    EXPECT_EQ(header.orientation, 6);
    // The header keeps the stored orientation and offers the turned size beside it: 40 by 20
    // becomes 20 by 40.
    EXPECT_EQ(header.upright_width(), 20);
    EXPECT_EQ(header.upright_height(), 40);
    const Image upright = open_image(folder / "turned.jpg");
    ASSERT_EQ(upright.width(), 20);
    ASSERT_EQ(upright.height(), 40);
    // A clockwise quarter turn moves the left 10 columns to the top 10 rows, so row 2 is dark and
    // row 35 is white. The wide bounds allow for JPEG losses.
    EXPECT_LT(upright.at(10, 2), 60);    // the bar is now along the top
    EXPECT_GT(upright.at(10, 35), 200);  // the rest stays white
    OpenOptions as_stored;
    as_stored.apply_orientation = false;
    EXPECT_EQ(open_image(folder / "turned.jpg", as_stored).width(), 40);
}

TEST(OpenImage, DecodesEveryFormatWeMeetAs8BitPixels) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        Bands bands;
    };
    const std::array<Case, 7> cases{{{"p.png", Bands::rgb},
                                     {"p.jpg", Bands::rgb},
                                     {"p.webp", Bands::rgb},
                                     {"p.gif", Bands::rgb},
                                     {"p.bmp", Bands::rgb},
                                     {"p.tiff", Bands::rgb},
                                     {"p.avif", Bands::rgb}}};
    for (const auto& c : cases) {
        // The type is forced to true colour so that a picture of a single colour is not stored in
        // a reduced form where the format allows one.
        magick({"-size", "30x16", "xc:rgb(200,40,40)", "-type", "TrueColor", (folder / c.name).string()});
        const Image image = open_image(folder / c.name);
        EXPECT_EQ(image.width(), 30) << c.name;
        EXPECT_EQ(image.height(), 16) << c.name;
        // This must hold before the pixels are read, because the checks below use bands 0 and 1.
        ASSERT_EQ(image.bands(), c.bands) << c.name;
        EXPECT_NEAR(image.at(5, 5, 0), 200, 12) << c.name;
        EXPECT_NEAR(image.at(5, 5, 1), 40, 12) << c.name;
    }
    // 16-bit grey becomes 8-bit grey; CMYK becomes RGB.
    magick({"-size", "8x8", "xc:gray(50%)", "-depth", "16", "-type", "Grayscale",
            (folder / "g16.png").string()});
    const Image grey = open_image(folder / "g16.png");
    EXPECT_EQ(grey.bands(), Bands::grey);
    EXPECT_NEAR(grey.at(1, 1), 128, 2);
    magick({"-size", "8x8", "xc:white", "-colorspace", "CMYK", (folder / "cmyk.jpg").string()});
    const Image cmyk = open_image(folder / "cmyk.jpg");
    EXPECT_EQ(cmyk.bands(), Bands::rgb);
    EXPECT_GT(cmyk.at(1, 1, 0), 230);
    // SVG is rendered at its declared size, with transparency.
    write_file_atomic(folder / "s.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12">)"
                                        R"(<rect x="0" y="0" width="12" height="12" fill="#0000ff"/></svg>)");
    // The blue rectangle covers the left 12 of 24 columns: column 3 is full blue in band 2, and
    // column 20 is untouched, so its alpha in band 3 is 0.
    const Image svg = open_image(folder / "s.svg");
    EXPECT_EQ(svg.width(), 24);
    EXPECT_EQ(svg.bands(), Bands::rgba);
    EXPECT_EQ(svg.at(3, 3, 2), 255);
    EXPECT_EQ(svg.at(20, 3, 3), 0);
}

TEST(OpenImage, ReadsTheFirstFrameOfAnAnimationAndCountsItsFrames) {
    ScratchFolder folder;
    magick({"-size", "10x10", "xc:black", "xc:white", "-loop", "0", (folder / "anim.gif").string()});
    EXPECT_EQ(read_image_header(folder / "anim.gif").pages, 2);
    const Image first = open_image(folder / "anim.gif");
    // A height of 10, not 20, shows that one frame came back and not both stacked.
    EXPECT_EQ(first.height(), 10);
    EXPECT_LT(first.at(5, 5), 10);
    OpenOptions second;
    // Pages count from 0, so 1 is the white second frame.
    second.page = 1;
    EXPECT_GT(open_image(folder / "anim.gif", second).at(5, 5), 245);
}

TEST(OpenImage, KeepsTransparencyOfPaletteAndAlphaFiles) {
    ScratchFolder folder;
    // The PNG8 prefix makes ImageMagick write a palette file, where transparency belongs to
    // palette entries and not to a separate channel. The rectangle includes its corners and so
    // fills columns 0 to 4.
    magick({"-size", "10x10", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 4,9",
            "PNG8:" + (folder / "palette.png").string()});
    const Image image = open_image(folder / "palette.png");
    // Without alpha the last band would be a colour, and the two checks below would mean nothing.
    ASSERT_TRUE(has_alpha(image.bands()));
    EXPECT_EQ(image.at(8, 5, image.band_count() - 1), 0);
    EXPECT_EQ(image.at(2, 5, image.band_count() - 1), 255);
}

TEST(OpenImage, LimitsTheLargerSideWhileDecoding) {
    ScratchFolder folder;
    magick({"-size", "7200x100", "xc:gray", (folder / "wide.png").string()});
    OpenOptions options;
    // Half of 7200 is 3600, so the height is halved as well, from 100 to 50. A limit equal to the
    // width, as set further down, leaves the size alone.
    options.max_side = 3600;
    const Image image = open_image(folder / "wide.png", options);
    EXPECT_EQ(image.width(), 3600);
    EXPECT_EQ(image.height(), 50);
    options.max_side = 7200;
    EXPECT_EQ(open_image(folder / "wide.png", options).width(), 7200);
}

TEST(EncodeImage, PngRoundTripsExactlyAndJpegClosely) {
    // The 5 by 3 RGBA picture has 60 bytes filled with multiples of 7 that wrap past 255: byte 37
    // would be 259 and becomes 3. Alpha therefore varies from pixel to pixel, and equality shows
    // that colours under partial transparency come back unchanged.
    Image image(5, 3, Bands::rgba);
    for (std::size_t i = 0; i < image.pixels().size(); ++i)
        image.pixels()[i] = static_cast<std::uint8_t>(i * 7);
    const Image back = decode_image(encode_png(image));
    EXPECT_EQ(back.bands(), Bands::rgba);
    EXPECT_EQ(back.pixels(), image.pixels());
    const Image grey(16, 16, Bands::grey, 77);
    EXPECT_EQ(decode_image(encode_png(grey, 0)).pixels(), grey.pixels());
    const Image jpeg = decode_image(encode_jpeg(Image(16, 16, Bands::rgb, 120), 95));
    EXPECT_EQ(jpeg.bands(), Bands::rgb);
    EXPECT_NEAR(jpeg.at(8, 8, 1), 120, 3);
    // JPEG has no alpha channel, yet an RGBA picture must still be accepted and encoded.
    EXPECT_EQ(read_image_header_from_bytes(encode_jpeg(Image(16, 16, Bands::rgba, 120))).format, "jpeg");
}

TEST(OpenImage, AFirstDecodeOnAnotherThreadLeavesTheEnvironmentAlone) {
    // Another thread may be reading the environment to start a program at that
    // moment, so the imaging library must have made its changes before main.
    std::vector<std::string> before;
    // The entries are copied as strings, because the pointers alone would not show a value changed
    // in place.
    for (char** entry = environ; *entry != nullptr; ++entry) before.emplace_back(*entry);
    char** const array_before = environ;
    // The thread is joined before the environment is read again, so the second walk does not race
    // with the decoder.
    std::thread([] { (void)decode_image(encode_png(Image(4, 4, Bands::rgb, 9))); }).join();
    std::vector<std::string> after;
    for (char** entry = environ; *entry != nullptr; ++entry) after.emplace_back(*entry);
    // Adding a variable can move the whole array, so its address is compared as well as its
    // contents.
    EXPECT_EQ(environ, array_before);
    // Compared as a whole so that a failure does not print the environment.
    EXPECT_TRUE(after == before) << (after.size() - before.size()) << " entries were added";
}

}  // namespace
}  // namespace tkv::image
