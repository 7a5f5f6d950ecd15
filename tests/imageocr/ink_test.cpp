#include <gtest/gtest.h>

#include "imageocr/ink.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

image::Image white(int w, int h) {
    return image::Image(w, h, image::Bands::rgb, 255);
}

void paint(image::Image& img, int x, int y, image::Rgb c) {
    img.at(x, y, 0) = c.r, img.at(x, y, 1) = c.g, img.at(x, y, 2) = c.b;
}

TEST(InkMask, DepartsFromTheDominantColourByMoreThan38) {
    image::Image img = white(200, 120);
    paint(img, 1, 1, {217, 217, 217});
    paint(img, 2, 1, {216, 216, 216});
    paint(img, 3, 1, {255, 0, 0});
    const image::Image mask = ink_mask(img);
    EXPECT_EQ(mask.at(1, 1), 0);
    EXPECT_EQ(mask.at(2, 1), 255);
    EXPECT_EQ(mask.at(3, 1), 255);
    EXPECT_EQ(mask.at(0, 0), 0);
    // A dark screen: its background is the dark colour and the light text is ink.
    image::Image dark(60, 40, image::Bands::rgb, 30);
    paint(dark, 5, 5, {230, 230, 230});
    const image::Image dark_mask = ink_mask(dark);
    EXPECT_EQ(dark_mask.at(5, 5), 255);
    EXPECT_EQ(dark_mask.at(0, 0), 0);
}

image::Image mask_of(int w, int h, std::initializer_list<std::pair<int, int>> ink) {
    image::Image m(w, h, image::Bands::grey, 0);
    for (const auto& [x, y] : ink) m.at(x, y) = 255;
    return m;
}

TEST(InkComponents, EightConnectedInOrderOfTheirLastRun) {
    EXPECT_TRUE(ink_components(image::Image(0, 0, image::Bands::grey)).empty());
    EXPECT_TRUE(ink_components(mask_of(5, 5, {})).empty());
    const auto full = ink_components(image::Image(4, 3, image::Bands::grey, 255));
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].box, (Box{0, 0, 4, 3}));
    EXPECT_EQ(full[0].area, 12);
    const auto corner = ink_components(mask_of(3, 3, {{0, 0}, {1, 1}}));
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].box, (Box{0, 0, 2, 2}));
    EXPECT_EQ(corner[0].area, 2);
    const auto apart = ink_components(mask_of(4, 1, {{0, 0}, {2, 0}}));
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[0].box, (Box{0, 0, 1, 1}));
    EXPECT_EQ(apart[1].box, (Box{2, 0, 3, 1}));
    image::Image bar = mask_of(8, 10, {{5, 2}});
    for (int y = 0; y < 10; ++y) bar.at(0, y) = 255;
    const auto ordered = ink_components(bar);
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].box, (Box{5, 2, 6, 3}));
    EXPECT_EQ(ordered[1].box, (Box{0, 0, 1, 10}));
    EXPECT_EQ(ordered[1].area, 10);
    image::Image ring(5, 5, image::Bands::grey, 255);
    ring.at(2, 2) = 0;
    const auto ringed = ink_components(ring);
    ASSERT_EQ(ringed.size(), 1u);
    EXPECT_EQ(ringed[0].area, 24);
    // A U shape joins two runs of its top row through the bottom row.
    const auto u = ink_components(mask_of(3, 2, {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].area, 5);
}

TEST(ColourTest, CountsChromaticNotPaleBlurredPixels) {
    image::Image img = white(60, 60);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) paint(img, x, y, {90, 90, 90});
    EXPECT_FALSE(is_colored(img, Box{10, 10, 20, 20}));
    image::Image pale = white(20, 20);
    image::fill_box(pale, image::Box{0, 0, 20, 20}, {255, 230, 210});
    EXPECT_FALSE(is_colored(pale, Box{0, 0, 20, 20}));
    image::Image red = white(20, 20);
    image::fill_box(red, image::Box{0, 0, 20, 20}, {255, 0, 0});
    EXPECT_TRUE(is_colored(red, Box{0, 0, 3, 2}));   // 6 pixels > 5
    EXPECT_FALSE(is_colored(red, Box{0, 0, 2, 2}));  // 4 pixels
    EXPECT_FALSE(is_colored(red, Box{0, 0, 5, 1}));  // 5 pixels: the floor itself is not enough
    EXPECT_FALSE(is_colored(red, Box{0, 0, 0.4, 5}));
    // In a 10 × 10 box the bound is 12 % of 100 pixels. A red bar n pixels long along
    // the box's top edge leaves 2n + 1 coloured pixels after the blur (11, then 13);
    // the red row just above the box does not bleed in.
    for (const auto& [length, coloured] : {std::pair{5, false}, std::pair{6, true}}) {
        image::Image bar = white(30, 30);
        image::fill_box(bar, image::Box{0, 9, 30, 10}, {255, 0, 0});
        image::fill_box(bar, image::Box{10, 10, 10 + length, 11}, {255, 0, 0});
        EXPECT_EQ(is_colored(bar, Box{10, 10, 20, 20}), coloured) << length;
    }
}

}  // namespace
}  // namespace tkv::imageocr
