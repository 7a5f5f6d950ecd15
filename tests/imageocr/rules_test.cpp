#include <gtest/gtest.h>

#include <cmath>

#include "imageocr/rules.hpp"
#include "support/image/geometry.hpp"

namespace tkv::imageocr {
namespace {

image::Image page(int w, int h) {
    return image::Image(w, h, image::Bands::rgb, 255);
}

void bar(image::Image& img, int x0, int y0, int x1, int y1, image::Rgb c = {0, 0, 0}) {
    image::fill_box(img, image::Box{x0, y0, x1, y1}, c);
}

std::string boxes(const std::vector<OCRRegion>& rules) {
    std::string out;
    for (const auto& r : rules)
        out += box_to_json(r.box()).dump() + (r.vertical() ? "v" : "h") + r.color() + " ";
    return out;
}

TEST(DetectRules, LongThinLinesOnly) {
    EXPECT_TRUE(detect_rules(page(300, 200)).empty());
    image::Image a = page(1000, 800);
    bar(a, 100, 40, 150, 41);    // 50 pixels: the minimum
    bar(a, 100, 60, 149, 61);    // 49 pixels
    bar(a, 100, 100, 400, 105);  // five thick
    bar(a, 100, 200, 400, 206);  // six thick: a bar, not a rule
    bar(a, 700, 300, 702, 400);  // vertical, two wide, 100 long
    EXPECT_EQ(boxes(detect_rules(a)),
              "[100,40,150,41]h000000 [100,100,400,105]h000000 [700,300,702,400]v000000 ");
    image::Image narrow = page(400, 100);
    bar(narrow, 10, 10, 54, 11);
    bar(narrow, 10, 20, 55, 21);
    EXPECT_EQ(boxes(detect_rules(narrow)), "[10,20,55,21]h000000 ");
}

TEST(DetectRules, DriftGreyLevelsColourAndOrder) {
    image::Image a = page(600, 400);
    for (int r = 0; r < 3; ++r) bar(a, 100 + r, 50 + r, 300 + r, 51 + r);  // one pixel further right per row
    bar(a, 100, 150, 300, 151, {244, 244, 244});
    bar(a, 100, 170, 300, 171, {245, 245, 245});
    bar(a, 100, 190, 300, 192, {255, 0, 0});
    bar(a, 50, 10, 51, 380);  // a vertical rule left of them all still comes last
    EXPECT_EQ(boxes(detect_rules(a)),
              "[100,50,300,53]h000000 [100,150,300,151]hF4F4F4 [100,190,300,192]hFF0000 "
              "[50,10,51,380]v000000 ");
    image::Image cross = page(600, 400);
    bar(cross, 100, 200, 500, 201);
    bar(cross, 300, 50, 301, 350);
    const auto rules = detect_rules(cross);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(regions_to_json({rules[0]}).dump(),
              R"([{"kind":"rule","box":[100,200,500,201],"vertical":false,"color":"000000","text":""}])");
}

// Filled shapes are no rules, nor is a dark-mode background: every pixel of it is
// ink, and light letters of two heights break its columns into runs that differ
// from their neighbours'. The rows of a disc (a logo) and those few-column
// stretches each looked like a thin rule, which recognition then painted white,
// erasing the letters. A real rule beside them is still found.
TEST(DetectRules, FilledShapesAndDarkBackgroundsGiveNoRules) {
    image::Image disc = page(600, 400);
    for (int dy = -80; dy <= 80; ++dy) {
        const int half = static_cast<int>(std::sqrt(80.0 * 80.0 - dy * dy));
        bar(disc, 300 - half, 200 + dy, 300 + half, 201 + dy, {20, 60, 160});
    }
    bar(disc, 100, 360, 500, 361);
    EXPECT_EQ(boxes(detect_rules(disc)), "[100,360,500,361]h000000 ");

    image::Image dark = page(600, 400);
    bar(dark, 0, 0, 600, 200, {30, 30, 30});
    for (int x = 100; x < 400; x += 6) bar(dark, x, 80, x + 3, (x / 6) % 2 ? 110 : 100, {255, 255, 255});
    bar(dark, 100, 300, 500, 301);
    EXPECT_EQ(boxes(detect_rules(dark)), "[100,300,500,301]h000000 ");
}

}  // namespace
}  // namespace tkv::imageocr
