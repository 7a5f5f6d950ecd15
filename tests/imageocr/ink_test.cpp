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

// A 200 × 120 page with a panel and, on it, a 12 × 8 "word" of solid ink at (60, 50);
// `word_on_panel` says whether recognition found a word there.
struct PanelCase {
    const char* name;
    image::Rgb page, panel, glyph;
    image::Box panel_box;
    bool word_on_panel;
    int page_pixel, panel_pixel, glyph_pixel;  // what the mask says for each
};

TEST(LocalInkMask, AFillThatWordsStandOnIsTheirBackground) {
    const image::Box glyph{60, 50, 72, 58};
    const PanelCase cases[] = {
        {"grey panel", {255, 255, 255}, {200, 200, 200}, {0, 0, 0}, {20, 20, 180, 100}, true, 0, 0, 255},
        {"tinted panel", {255, 255, 255}, {198, 219, 247}, {20, 20, 60}, {20, 20, 180, 100}, true, 0, 0, 255},
        {"light words on a dark panel",
         {255, 255, 255},
         {52, 56, 64},
         {255, 255, 255},
         {20, 20, 180, 100},
         true,
         0,
         0,
         255},
        // The panel covers most of the page: the white margins reach the edge and are background too.
        {"panel as most of the page",
         {255, 255, 255},
         {200, 200, 200},
         {0, 0, 0},
         {4, 4, 196, 116},
         true,
         0,
         0,
         255},
        // A solid shape that no word stands on is ink, as against the page's own colour,
        // also where it reaches one edge of the picture (a photograph's flat sky).
        {"shape without words",
         {255, 255, 255},
         {200, 200, 200},
         {0, 0, 0},
         {20, 20, 180, 100},
         false,
         0,
         255,
         255},
    };
    for (const PanelCase& c : cases) {
        image::Image page(200, 120, image::Bands::rgb, 0);
        image::fill_box(page, {0, 0, 200, 120}, c.page);
        image::fill_box(page, c.panel_box, c.panel);
        image::fill_box(page, glyph, c.glyph);
        std::vector<Box> words;
        if (c.word_on_panel) words.push_back(Box{58, 48, 74, 60});
        const image::Image mask = local_ink_mask(page, words, 8);
        EXPECT_EQ(mask.at(1, 1), c.page_pixel) << c.name;
        EXPECT_EQ(mask.at(100, 90), c.panel_pixel) << c.name;
        EXPECT_EQ(mask.at(65, 53), c.glyph_pixel) << c.name;
    }
    // With no flat area at all (noise everywhere) the page's own colour decides, as ink_mask does.
    image::Image noise(40, 30, image::Bands::rgb, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            paint(noise, x, y, {static_cast<std::uint8_t>((x * 37 + y * 91) % 256), 0, 0});
    EXPECT_EQ(local_ink_mask(noise, {}, 8).pixels(), ink_mask(noise).pixels());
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
