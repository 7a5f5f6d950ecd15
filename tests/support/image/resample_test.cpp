/*
 * Checks the grey bicubic resize, both as a one-shot function and as a resampler object that is
 * used again and again. The one-shot function is first pinned down by known results, such as
 * unchanged and flat images, and then serves as the reference for the reused object. Bad sizes
 * must throw in either form.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "support/image/resample.hpp"

namespace tkv::image {
namespace {

// A grey image whose levels differ from pixel to pixel in both directions.
Image pattern(int width, int height) {
    Image image(width, height, Bands::grey);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y) % 256);
    return image;
}

TEST(GreyBicubic, TheSameSizeKeepsEveryPixelAndAFlatImageStaysFlat) {
    const Image source = pattern(23, 11);
    EXPECT_EQ(resize_grey_bicubic(source, 23, 11).pixels(), source.pixels());
    const Image flat(31, 17, Bands::grey, 137);
    // Several sizes shrink one axis while enlarging the other: 8 × 40 takes the width from 31 down
    // and the height from 17 up.
    const int sizes[][2] = {{1, 1}, {8, 40}, {350, 40}, {62, 5}, {31, 170}};
    for (const auto& s : sizes) {
        const Image out = resize_grey_bicubic(flat, s[0], s[1]);
        ASSERT_EQ(out.width(), s[0]);
        ASSERT_EQ(out.height(), s[1]);
        // No tolerance here: the weights must still add up to exactly one after any rounding.
        EXPECT_EQ(out.pixels(), std::vector<std::uint8_t>(out.pixels().size(), 137)) << s[0] << "x" << s[1];
    }
}

TEST(GreyBicubic, ShrinkingAveragesAndOnlyTheFirstBandCounts) {
    Image board(200, 200, Bands::rgb, 255);
    Image grey(200, 200, Bands::grey);
    // Only band 0 carries the pattern; the other two stay 255 and would lighten the result if they
    // were mixed in.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) board.at(x, y, 0) = grey.at(x, y) = (x + y) % 2 ? 255 : 0;
    const Image out = resize_grey_bicubic(board, 20, 20);
    EXPECT_EQ(out.bands(), Bands::grey);
    EXPECT_EQ(out.pixels(), resize_grey_bicubic(grey, 20, 20).pixels());
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) ASSERT_NEAR(out.at(x, y), 128, 12) << x << "," << y;
}

TEST(GreyBicubic, AReusedResamplerGivesTheOneShotPixelsForEverySize) {
    // Its filters are kept per (source, target) length: lengths met across and then
    // down, in both directions, and again, must each get their own filter.
    BicubicResampler resampler;
    // The first two cases use 30 to 40 and 40 to 30 on opposite axes. Several cases share the
    // target 40 with different sources, so a filter looked up by target alone would be the wrong
    // one.
    const std::pair<Image, std::pair<int, int>> cases[] = {
        {pattern(30, 40), {40, 30}}, {pattern(40, 30), {30, 40}}, {pattern(30, 40), {30, 40}},
        {pattern(17, 9), {350, 40}}, {pattern(400, 60), {8, 40}}, {pattern(30, 40), {40, 30}},
        {pattern(40, 30), {40, 30}}, {pattern(5, 3), {7, 2}},     {pattern(17, 9), {350, 40}},
    };
    for (const auto& [source, size] : cases)
        EXPECT_EQ(resampler.resize(source, size.first, size.second).pixels(),
                  resize_grey_bicubic(source, size.first, size.second).pixels())
            << source.width() << "x" << source.height() << " to " << size.first << "x" << size.second;
}

TEST(GreyBicubic, RefusesAnEmptyImageOrSize) {
    EXPECT_THROW(resize_grey_bicubic(Image(), 4, 4), std::invalid_argument);
    EXPECT_THROW(resize_grey_bicubic(pattern(4, 4), 0, 4), std::invalid_argument);
    EXPECT_THROW(BicubicResampler().resize(pattern(4, 4), 4, -1), std::invalid_argument);
}

}  // namespace
}  // namespace tkv::image
