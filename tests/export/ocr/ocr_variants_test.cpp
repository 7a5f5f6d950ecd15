/*
 * Checks the five renderings of a picture that OCR tries, from opening the file to the finished
 * pixels. Opening turns the picture into RGB and puts transparent areas on a contrasting ground;
 * each variant is then scaled by its own factor and kept within 3600 pixels a side. Most checks
 * write a picture to a scratch folder and inspect sizes, bands or grey levels, while the threshold
 * and the size limit are also tested directly on images in memory.
 */
#include "export/ocr/ocr_variants.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/base/files.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"
#include "support/image/filters.hpp"
#include "support/image/magick.hpp"
#include "support/image/statistics.hpp"

namespace tkv::ocr {
namespace {

using image::Bands;
using image::Image;
using tkv::testing::ScratchFolder;

// The defaulted comparison goes member by member and is what lets EXPECT_EQ compare whole vectors
// of sizes.
struct Size {
    int width, height;
    friend bool operator==(const Size&, const Size&) = default;
};

// The dimensions go into the file name so that cases sharing a folder do not overwrite each other.
// The picture is flat grey, since just its size matters here.
std::vector<Size> variant_sizes(const ScratchFolder& folder, int width, int height) {
    const auto path = folder / ("s" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    write_file_atomic(path, image::encode_png(Image(width, height, Bands::rgb, 128), 1));
    std::vector<Size> sizes;
    for (const auto& v : prepare_image_variants(path)) sizes.push_back({v.image.width(), v.image.height()});
    return sizes;
}

TEST(PrepareImageVariants, EnlargesEachVariantByItsOwnRule) {
    ScratchFolder folder;
    struct Case {
        int width, height;
        std::vector<Size> expected;
    };
    // Sizes follow the order of the variants. 400x300 is doubled for the first and tripled for the
    // rest; 1700x100 is doubled just for the third and fourth, as 3400 still fits under 3600.
    // 5000x3000 shrinks to 3600 wide, and 3000 * 3600 / 5000 gives 2160.
    const std::vector<Case> cases = {
        {400, 300, {{800, 600}, {1200, 900}, {1200, 900}, {1200, 900}, {1200, 900}}},
        {1000, 800, {{1000, 800}, {2000, 1600}, {2000, 1600}, {2000, 1600}, {2000, 1600}}},
        {1700, 100, {{1700, 100}, {1700, 100}, {3400, 200}, {3400, 200}, {1700, 100}}},
        {200, 100, {{600, 300}, {600, 300}, {600, 300}, {600, 300}, {600, 300}}},
        {5000, 3000, {{3600, 2160}, {3600, 2160}, {3600, 2160}, {3600, 2160}, {3600, 2160}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(variant_sizes(folder, c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(PrepareImageVariants, NamesOrderAndPixelFormats) {
    ScratchFolder folder;
    const auto path = folder / "colour.png";
    write_file_atomic(path, image::encode_png(Image(300, 200, Bands::rgb, 90)));
    // Content and time are taken before the call, so the checks at the end can show that the
    // source file was not rewritten, even with identical bytes.
    const auto before = read_file(path);
    const auto modified = std::filesystem::last_write_time(path);
    const auto variants = prepare_image_variants(path);
    std::vector<std::string> names;
    for (const auto& v : variants) names.push_back(v.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"baseline_upscale", "grayscale_contrast", "upscale_contrast_sharpen",
                                        "threshold_bw", "dark_background_inverted"}));
    EXPECT_EQ(variants[0].image.bands(), Bands::rgb);
    for (std::size_t i = 1; i < variants.size(); ++i) EXPECT_EQ(variants[i].image.bands(), Bands::grey) << i;
    // A grey image has one byte per pixel, so if levels 0 and 255 together account for all bytes,
    // no in-between shade is left.
    const auto hist = image::histogram(variants[3].image);
    std::uint64_t black_or_white = hist[0] + hist[255];
    EXPECT_EQ(black_or_white, variants[3].image.pixels().size());
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), modified);
}

TEST(PrepareImageVariants, ThresholdSplitsBetween170And171) {
    // Two neighbouring levels pin both the constant and the comparison: a pixel exactly at 170
    // turns black, the next one up turns white.
    Image grey(2, 1, Bands::grey);
    grey.pixels() = {170, 171};
    EXPECT_EQ(image::threshold(grey, kBlackWhiteThreshold).pixels(), (std::vector<std::uint8_t>{0, 255}));
}

TEST(LimitImageSize, BoundsTheLargerSideAt3600) {
    struct Case {
        int width, height, expected_width, expected_height;
    };
    // 2999 * 3600 / 4000 is 2699.1 and becomes 2699. For 10000x1 the height would be 0.36, so it
    // is held at 1 to keep the image from vanishing. A side of exactly 3600 is left alone.
    for (const auto& c : std::vector<Case>{{7200, 100, 3600, 50},
                                           {4000, 2999, 3600, 2699},
                                           {10000, 1, 3600, 1},
                                           {3600, 3600, 3600, 3600}}) {
        const Image out = limit_image_size(Image(c.width, c.height, Bands::grey, 1));
        EXPECT_EQ(out.width(), c.expected_width);
        EXPECT_EQ(out.height(), c.expected_height);
    }
}

TEST(OpenBaseImage, TurnsUprightAndReadsTransparentImagesAgainstAContrastingGround) {
    ScratchFolder folder;
    // Black text on a fully transparent black ground: dropping alpha would leave solid black.
    tkv::testing::magick({"-size", "200x60", "xc:rgba(0,0,0,0)", "-fill", "black", "-font", "DejaVu-Sans",
                          "-pointsize", "30", "-annotate", "+10+40", "Ink", (folder / "dark.png").string()});
    const Image dark = open_base_image(folder / "dark.png");
    EXPECT_EQ(dark.bands(), Bands::rgb);
    // A high mean shows a light ground but would also fit an empty white picture; the check for
    // pure black pixels below shows that the letters survived.
    EXPECT_GT(image::mean_grey(dark), 200.0);
    EXPECT_EQ(image::histogram(image::to_grey(dark))[0] > 0, true);
    // White text on transparent white ground gets a black one.
    tkv::testing::magick({"-size", "200x60", "xc:rgba(255,255,255,0)", "-fill", "white", "-font",
                          "DejaVu-Sans", "-pointsize", "30", "-annotate", "+10+40", "Ink",
                          (folder / "light.png").string()});
    // The strokes cover little of the picture, so a mean under 60 means the ground itself is dark.
    EXPECT_LT(image::mean_grey(open_base_image(folder / "light.png")), 60.0);

    // A file whose header declares an absurd size is refused before it is decoded.
    write_file_atomic(folder / "huge.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="90000" height="90000"></svg>)");
    // 90000 by 90000 is 8.1 billion pixels, declared by a file of under a hundred bytes, so file
    // size could not serve as the guard.
    EXPECT_THROW(prepare_image_variants(folder / "huge.svg"), image::ImageTooLarge);
    write_file_atomic(folder / "broken.jpg", "not a picture");
    // The suffix promises a JPEG, but the bytes decide.
    EXPECT_THROW(prepare_image_variants(folder / "broken.jpg"), FileError);
}

}  // namespace
}  // namespace tkv::ocr
