/*
 * Checks the image operations on small hand-made pictures whose result can be worked out on paper:
 * resizing, cropping, turning, converting between band layouts, filters and statistics. Each test
 * builds its own images, calls the functions and compares pixels, so no state passes from one test
 * to the next. Exact bytes are expected where rounding is part of the rule being checked;
 * resampled pixels get a tolerance instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/image/convert.hpp"
#include "support/image/filters.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::image {
namespace {

Image checkerboard(int size) {
    Image image(size, size, Bands::grey);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.at(x, y) = (x + y) % 2 ? 255 : 0;
    return image;
}

TEST(Resize, GivesExactlyTheSizeAskedFor) {
    const Image source(97, 61, Bands::rgb, 100);
    // From 97 × 61 these cover a single pixel, a large enlargement, exact doubling and tripling,
    // uneven shrinking, and a width that stays while the height grows.
    const int sizes[][2] = {{1, 1}, {3600, 2160}, {194, 122}, {33, 7}, {97, 300}, {291, 183}};
    for (const auto& s : sizes) {
        const Image out = resize(source, s[0], s[1]);
        EXPECT_EQ(out.width(), s[0]);
        EXPECT_EQ(out.height(), s[1]);
        EXPECT_EQ(out.bands(), Bands::rgb);
        // Filter weights must add up to one, so a flat 100 stays within a level of 100 even in the
        // corner, where the filter hangs over the edge.
        EXPECT_NEAR(out.at(0, 0, 1), 100, 1);
    }
    EXPECT_THROW(resize(source, 0, 5), std::invalid_argument);
}

TEST(Resize, ShrinkingAveragesInsteadOfDroppingPixels) {
    // A one-pixel checkerboard reduced tenfold must come out mid grey everywhere;
    // a filter that does not widen with the scale keeps black and white speckles.
    for (const Kernel kernel : {Kernel::lanczos3, Kernel::cubic, Kernel::linear}) {
        const Image out = resize(checkerboard(200), 20, 20, kernel);
        // An output pixel stands for 10 × 10 source pixels, half of them 255, so the true mean is
        // 127.5. The two outermost rows and columns are skipped because the filter is cut off by
        // the image edge there.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x) ASSERT_NEAR(out.at(x, y), 128, 12) << x << "," << y;
    }
}

TEST(Resize, TransparentColourDoesNotBleedIntoVisiblePixels) {
    Image image(8, 8, Bands::rgba);  // left half transparent black, right half opaque white
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            for (int b = 0; b < 4; ++b) image.at(x, y, b) = 255;
    const Image out = resize(image, 16, 16);
    // Output column 9 has its centre at 9.5 / 2 = 4.75 source columns, close to the transparent
    // black of column 3. Colour has to be weighted by alpha, or a filter reaching that far would
    // mix black into the white.
    EXPECT_GT(out.at(9, 8, 0), 245);  // just right of the edge, still white
    EXPECT_LT(out.at(2, 8, 3), 10);
}

TEST(Crop, CopiesTheBoxAndFillsWhatLiesOutside) {
    Image image(4, 3, Bands::grey);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.at(x, y) = static_cast<std::uint8_t>(10 * y + x + 1);
    // A box is left, top, right, bottom with the last two exclusive, so this takes columns 1 and 2
    // of rows 1 and 2.
    const Image inside = crop(image, {1, 1, 3, 3});
    EXPECT_EQ(inside.pixels(), (std::vector<std::uint8_t>{12, 13, 22, 23}));
    // Column -1 and row 3 lie outside the image and take the fill value 0.
    const Image spill = crop(image, {-1, 2, 2, 4}, 0);
    EXPECT_EQ(spill.pixels(), (std::vector<std::uint8_t>{0, 21, 22, 0, 0, 0}));
    // Left equals right, so the box has no width: the result is an empty image, not an error.
    EXPECT_TRUE(crop(image, {2, 2, 2, 5}).empty());
}

TEST(Geometry, FillBoxAndQuarterTurns) {
    Image image(3, 2, Bands::rgba, 0);
    // The right edge 9 is clipped to the width 3, and a colour given without alpha is written as
    // opaque.
    fill_box(image, {1, 0, 9, 1}, {10, 20, 30});
    EXPECT_EQ(image.at(2, 0, 1), 20);
    EXPECT_EQ(image.at(2, 0, 3), 255);
    EXPECT_EQ(image.at(0, 0, 3), 0);
    Image grid(3, 2, Bands::grey);  // 1 2 3 / 4 5 6
    for (int i = 0; i < 6; ++i) grid.pixels()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    // Turns go clockwise: the left column 1, 4 read upwards becomes the top row 4, 1, and the
    // result is 2 wide and 3 high.
    EXPECT_EQ(rotate_quarters(grid, 1).pixels(), (std::vector<std::uint8_t>{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(rotate_quarters(grid, 2).pixels(), (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(rotate_quarters(grid, 3).pixels(), (std::vector<std::uint8_t>{3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(rotate_quarters(grid, 0, true).pixels(), (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(Convert, LumaGreyAndBandLayouts) {
    // 0.299, 0.587 and 0.114 of 255 are 76.2, 149.7 and 29.1, each rounded to the nearest level.
    EXPECT_EQ(luma(255, 0, 0), 76);
    EXPECT_EQ(luma(0, 255, 0), 150);
    EXPECT_EQ(luma(0, 0, 255), 29);
    EXPECT_EQ(luma(255, 255, 255), 255);
    Image rgb(1, 1, Bands::rgb);
    rgb.at(0, 0, 0) = 255;
    EXPECT_EQ(to_grey(rgb).at(0, 0), 76);
    const Image rgba = to_rgba(Image(1, 1, Bands::grey, 9));
    EXPECT_EQ(rgba.pixels(), (std::vector<std::uint8_t>{9, 9, 9, 255}));
    EXPECT_EQ(to_rgb(rgba).pixels(), (std::vector<std::uint8_t>{9, 9, 9}));
}

TEST(Convert, FlattenCompositesOntoAContrastingBackground) {
    // Dark ink on transparent black: dropping alpha would give solid black.
    Image dark(4, 1, Bands::rgba, 0);
    dark.at(0, 0, 3) = 255;  // an opaque black pixel
    dark.at(1, 0, 3) = 128;  // half-covered
    // The two uncovered pixels are stored as black as well; the answer must suit the visible ink.
    EXPECT_EQ(contrasting_background(dark), (Rgb{255, 255, 255}));
    const Image flat = flatten(dark, contrasting_background(dark));
    EXPECT_EQ(flat.bands(), Bands::rgb);
    EXPECT_EQ(flat.at(0, 0, 0), 0);
    // Black at alpha 128 lets 255 - 128 = 127 levels of the white through.
    EXPECT_EQ(flat.at(1, 0, 0), 127);
    EXPECT_EQ(flat.at(3, 0, 0), 255);
    // Light ink gets black.
    Image light(2, 1, Bands::grey_alpha, 0);
    light.at(0, 0, 0) = 250;
    light.at(0, 0, 1) = 255;
    EXPECT_EQ(contrasting_background(light), (Rgb{0, 0, 0}));
    EXPECT_EQ(flatten(light, {0, 0, 0}).bands(), Bands::grey);
    // With no visible pixel to contrast with, white is the default.
    EXPECT_EQ(contrasting_background(Image(2, 2, Bands::rgba, 0)), (Rgb{255, 255, 255}));
    EXPECT_EQ(contrasting_background(Image(2, 2, Bands::rgb, 0)), (Rgb{255, 255, 255}));
}

TEST(Filters, ThresholdInvertAndLevelTables) {
    Image image(3, 1, Bands::grey);
    image.pixels() = {170, 171, 0};
    // The level itself still counts as dark: 170 gives 0, 171 gives 255.
    EXPECT_EQ(threshold(image, 170).pixels(), (std::vector<std::uint8_t>{0, 255, 0}));
    EXPECT_EQ(invert(image).pixels(), (std::vector<std::uint8_t>{85, 84, 255}));
    Image alpha(1, 1, Bands::grey_alpha);
    alpha.pixels() = {10, 200};
    EXPECT_EQ(invert(alpha).pixels(), (std::vector<std::uint8_t>{245, 200}));  // alpha untouched
}

TEST(Filters, ContrastStretchesAboutTheRoundedMean) {
    Image image(2, 1, Bands::grey);
    image.pixels() = {100, 151};  // mean 125.5 rounds up to 126
    const Image out = contrast(image, 2.0);
    // 126 + 2 · (100 - 126) = 74 and 126 + 2 · (151 - 126) = 176.
    EXPECT_EQ(out.pixels(), (std::vector<std::uint8_t>{74, 176}));
    EXPECT_EQ(contrast(image, 1.0).pixels(), image.pixels());
    Image extreme(2, 1, Bands::grey);
    extreme.pixels() = {0, 255};
    // About the mean 128 the results would be -256 and 509, so they must be clamped, not wrapped
    // into a byte.
    EXPECT_EQ(contrast(extreme, 3.0).pixels(), (std::vector<std::uint8_t>{0, 255}));
}

TEST(Filters, SharpenKeepsFlatAreasAndTheBorderAndRaisesEdges) {
    const Image flat(5, 5, Bands::grey, 90);
    EXPECT_EQ(sharpen(flat).pixels(), flat.pixels());
    Image dot(5, 5, Bands::grey, 100);
    dot.at(2, 2) = 120;
    const Image out = sharpen(dot);
    EXPECT_EQ(out.at(2, 2), 140);  // (32·120 − 16·100) / 16
    EXPECT_EQ(out.at(1, 1), 98);   // (32·100 − 14·100 − 2·120) / 16 = 97.5
    EXPECT_EQ(out.at(0, 0), 100);
}

TEST(Statistics, HistogramMeansAndCommonColour) {
    Image image(3, 1, Bands::rgb);
    image.pixels() = {1, 2, 3, 9, 9, 9, 1, 2, 3};
    EXPECT_EQ(histogram(image, 0)[1], 2u);
    EXPECT_THROW(histogram(image, 3), std::out_of_range);
    EXPECT_EQ(most_common_colour(image), (Rgb{1, 2, 3}));
    const auto means = band_means(image);
    ASSERT_EQ(means.size(), 3u);
    EXPECT_NEAR(means[0], 11.0 / 3, 1e-9);
    Image tie(2, 1, Bands::grey);
    tie.pixels() = {200, 7};
    // Both levels occur once; the tie goes to 200, and a grey level is returned repeated in all
    // three bands.
    EXPECT_EQ(most_common_colour(tie), (Rgb{200, 200, 200}));
    EXPECT_DOUBLE_EQ(mean_grey(tie), 103.5);
}

TEST(Statistics, InkBoundsAndDifference) {
    Image image(6, 5, Bands::grey, 10);
    EXPECT_FALSE(bounds_above(image, 55));
    image.at(4, 1) = 56;
    image.at(1, 3) = 200;
    image.at(2, 2) = 55;  // not above the level
    // Right and bottom are one past the last bright pixel: columns 1 to 4 and rows 1 to 3.
    EXPECT_EQ(bounds_above(image, 55), (Box{1, 1, 5, 4}));
    Image other = image;
    other.at(0, 0) = 40;  // 30 levels off in one of 30 bytes
    EXPECT_DOUBLE_EQ(mean_absolute_difference(image, other), 1.0);
    EXPECT_THROW(mean_absolute_difference(image, Image(5, 5, Bands::grey)), std::invalid_argument);
}

}  // namespace
}  // namespace tkv::image
