/*
 * Feeds small drawn or hand-built pages to the classifier and compares the regions that come back,
 * mostly as the one-line text that describe makes of them. Regions built with text_region carry
 * exact word boxes and confidences, so limits can be tested to a single pixel or point without
 * running OCR. The later tests draw real text with draw_page into a ScratchFolder, load it with
 * open_image and either measure the ink or run the engine on it. Expected boxes are in pixels of
 * the whole image.
 */
#include <gtest/gtest.h>

#include "imageocr/auto_layout.hpp"
#include "imageocr/source_image.hpp"
#include "imageocr/typography.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/image/convert.hpp"
#include "support/image/filters.hpp"
#include "support/image/geometry.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {
namespace {

using testing::describe;
using testing::draw_page;
using testing::font_file;
using testing::ScratchFolder;

// The box is the union of the word boxes and the text is the joined words, so box, text and words
// agree with each other from the start.
OCRRegion text_region(std::initializer_list<std::tuple<const char*, Box, double>> words) {
    std::vector<OCRWord> list;
    for (const auto& [t, b, confidence] : words) list.push_back(OCRWord(t, b, confidence));
    OCRRegion r = OCRRegion::make(RegionKind::text, box_union(word_boxes(list)));
    r.set_text(join_word_texts(list));
    r.set_words(list);
    return r;
}

// The far corner is exclusive: x1 and y1 are not painted, so 500, 300, 501, 301 is exactly one
// pixel.
void blacken(image::Image& img, int x0, int y0, int x1, int y1) {
    image::fill_box(img, image::Box{x0, y0, x1, y1}, {0, 0, 0});
}

// The filter widens ink by one pixel on each side, so the square 100..144 is reported as 99..145.
// No ink is drawn under the two text regions; they are there to set the typical height that the
// graphic limit is multiplied from.
TEST(ClassifyRegions, GraphicsAndLeftoverInkAreMeasuredAfterTheMaximumFilter) {
    image::Image page(600, 400, image::Bands::rgb, 255);
    blacken(page, 100, 100, 144, 144);  // 46 × 46 once filtered: more than 3 × 15
    blacken(page, 300, 100, 343, 143);  // 45 × 45 once filtered: no graphic, but ink no region explains
    blacken(page, 500, 300, 501, 301);  // one pixel becomes 3 × 3 with 9 pixels
    blacken(page, 0, 200, 1, 201);      // at the edge it only reaches 2 × 3
    blacken(page, 50, 350, 550, 352);   // a rule that recognition found
    // The region covers exactly the painted pixels, while the filtered ink reaches one pixel
    // further on each side. The expected result has no picture around the rule, so that extra rim
    // must count as explained too.
    OCRRegion rule = OCRRegion::make(RegionKind::rule, whole_box(50, 350, 550, 352));
    rule.set("vertical", false);
    rule.set("color", "000000");
    rule.set_text("");
    // Heights 10 and 20: the typical height is their mean, 15.
    const auto result = classify_regions(page, {text_region({{"hello", Box{100, 20, 160, 30}, 99}}),
                                                text_region({{"world", Box{300, 20, 380, 40}, 99}}), rule});
    // The pixel at the left edge is missing here: 2 × 3 gives 6 filtered pixels, which is too few,
    // while the 9 of the free-standing pixel are enough. The string also fixes the order, which
    // runs down the page.
    EXPECT_EQ(describe(result),
              "text:[100.0,20.0,160.0,30.0]'hello' text:[300.0,20.0,380.0,40.0]'world' "
              "image:[99,99,145,145](Graphic or complex layout) image:[299,99,344,144](Unrecognized visual "
              "content) image:[499,299,502,302](Unrecognized visual content) rule:[50,350,550,352] ");
}

// On a page 1000 pixels wide the band runs from 180 to 880, and both limits are exclusive.
TEST(ClassifyRegions, ADisplayEquationMustStandStrictlyInsideTheCentralBand) {
    const image::Image blank(1000, 300, image::Bands::rgb, 255);
    struct Case {
        double x0, x1;
        bool display;
    };
    // Each failing case moves one end by a single pixel, so the left and the right limit are
    // tested apart.
    for (const Case c : {Case{181, 879, true}, Case{180, 879, false}, Case{181, 880, false}}) {
        // The first word starts at x0 and the last ends at x1, so the region's own box spans
        // exactly the case's two values.
        const OCRRegion equation = text_region({{"x", Box{c.x0, 100, c.x0 + 10, 120}, 99},
                                                {"=", Box{c.x0 + 40, 100, c.x0 + 50, 120}, 99},
                                                {"10", Box{c.x1 - 20, 100, c.x1, 120}, 99}});
        const auto result = classify_regions(blank, {equation});
        if (c.display)
            EXPECT_EQ(describe(result), "image:[" + std::to_string(static_cast<int>(c.x0)) + ",100," +
                                            std::to_string(static_cast<int>(c.x1)) +
                                            ",120](Display equation) ");
        else  // then each word is tested: the two symbols are cut out, the number stays text
            EXPECT_EQ(result.size(), 3u) << describe(result);
    }
    // Confidence 78 is reliable; a word both mathematical and uncertain is cut once, as notation.
    const auto words = classify_regions(
        blank, {text_region({{"steady", Box{10, 200, 90, 220}, 78}, {"N", Box{120, 200, 135, 220}, 10}})});
    // "N" has confidence 10 and would also qualify as uncertain, but the reason given is the one
    // for notation, and one picture comes out rather than two.
    EXPECT_EQ(describe(words),
              "text:[10.0,200.0,90.0,220.0]'steady' image:[120,200,135,220](Mathematical symbol) ");
}

TEST(ClassifyRegions, RefusesAnOutputThatWouldNotExportAndLeavesItsInputAlone) {
    const image::Image blank(400, 100, image::Bands::rgb, 255);
    // The first word gives the call something to split before the second makes it fail. The escape
    // \x01 ends at the "w"; a following letter from a to f would be read as part of the number.
    const std::vector<OCRRegion> regions = {
        text_region({{"N-body", Box{10, 10, 80, 30}, 99}, {"bad\x01word", Box{100, 10, 200, 30}, 99}})};
    const Json before = regions_to_json(regions);
    try {
        classify_regions(blank, regions);
        // ADD_FAILURE records the failure without leaving the test, so the comparison of the input
        // below still runs.
        ADD_FAILURE() << "a control character passed";
    } catch (const UserError& e) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare pointers.
        EXPECT_STREQ(e.what(), "Text contains an unsupported control character.");
    }
    EXPECT_EQ(regions_to_json(regions), before);  // the split word and the styling went to a copy
}

TEST(RecognizeAuto, PassesTheEnginesRefusalOnUnchanged) {
    const image::Image blank(200, 100, image::Bands::rgb, 255);
    try {
        recognize_auto(blank, "xx-not-installed");
        ADD_FAILURE() << "an unknown language passed";
    } catch (const UserError& e) {
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // prefix test. The rest of the message lists installed languages and differs between
        // machines.
        EXPECT_EQ(std::string(e.what()).rfind("Choose installed OCR languages. Available: ", 0), 0u)
            << e.what();
    }
}

// The box of the ink inside `area` of a page with dark text on white.
Box ink_box(const image::Image& page, image::Box area) {
    // Inverting makes dark ink bright, so a threshold of 55 picks pixels whose grey value is below
    // 200 and leaves out the faintest edge pixels of the letters.
    const auto bounds = image::bounds_above(image::invert(image::to_grey(image::crop(page, area))), 55);
    EXPECT_TRUE(bounds.has_value());
    // The bounds count from the crop's corner; adding the area's corner turns them into page
    // pixels, so 10 inside an area starting at 440 becomes 450.
    return whole_box(area.x0 + bounds->x0, area.y0 + bounds->y0, area.x0 + bounds->x1, area.y0 + bounds->y1);
}

TEST(ClassifyRegions, ALoneWordNeverMakesARegionSerifAndTheEngineMayMakeItBold) {
    ScratchFolder folder;
    const auto path = folder / "serif.png";
    const std::string serif = font_file("Liberation Serif");
    // The annotate offset gives the left end of the baseline, so the letters stand above y = 80
    // and y = 200. The three areas measured below are chosen around that.
    draw_page(path, 900, 300, "white",
              {"-fill", "black", "-font", serif, "-pointsize", "40", "-annotate", "+40+80", "Harbourmaster",
               "-annotate", "+450+80", "Lighthouse", "-annotate", "+40+200", "Harbourmaster"});
    const image::Image page = open_image(path);
    const Box first = ink_box(page, {0, 20, 440, 110}), second = ink_box(page, {440, 20, 900, 110});
    const Box alone = ink_box(page, {0, 140, 440, 230});
    OCRRegion pair = text_region({{"Harbourmaster", first, 96}, {"Lighthouse", second, 96}});
    OCRRegion single = text_region({{"Harbourmaster", alone, 96}});
    // These two fields play the engine's part: the bold flag should survive, while 999 is far from
    // any plausible size and would show at once if it were kept.
    single.set("bold", true);
    single.set("size", 999);
    // On its own the word is judged serif.
    EXPECT_EQ(suggest_typography(page, single.words()[0]).family, "Times New Roman");
    const auto result = classify_regions(page, {pair, single});
    ASSERT_EQ(result.size(), 2u) << describe(result);
    EXPECT_EQ(result[0].font(), "Times New Roman");
    EXPECT_FALSE(result[0].bold());
    EXPECT_EQ(result[1].font(), "Arial");
    EXPECT_TRUE(result[1].bold());
    // The size comes from the ink's height, not from the engine's guess.
    EXPECT_GT(result[1].size(), 30);
    // The word is drawn at 40, the middle of the accepted range.
    EXPECT_LT(result[1].size(), 50);
}

TEST(ImageRegionToText, TextAndRulesUnderThePictureComeBackInWholeImagePixels) {
    ScratchFolder folder;
    const auto path = folder / "ruled.png";
    // The drawn rectangle includes its end corner, so it paints columns 40 to 360 and rows 120 to
    // 122. As a box with exclusive ends that is [40, 120, 361, 123].
    draw_page(path, 400, 200, "white",
              {"-fill", "black", "-font", font_file("Liberation Sans"), "-pointsize", "28", "-annotate",
               "+60+80", "Harbour lights", "-draw", "rectangle 40,120 360,122"});
    const image::Image page = open_image(path);
    OCRRegion picture = OCRRegion::make(RegionKind::image, Box{20.4, 30.6, 380.2, 150});
    // Both fields belong to the picture and must not leak into the text found under it: the text
    // gets a font of its own and no reason.
    picture.set("auto_reason", "Uncertain OCR");
    picture.set("font", "Cambria");
    const auto found = image_region_to_text(page, picture, "eng");
    ASSERT_EQ(found.size(), 2u) << describe(found);
    // The order of the two results is left open; whichever is text is taken as text, and the other
    // as the rule.
    const OCRRegion& text = found[0].is(RegionKind::text) ? found[0] : found[1];
    const OCRRegion& rule = found[0].is(RegionKind::rule) ? found[0] : found[1];
    EXPECT_EQ(text.text(), "Harbour lights");
    EXPECT_EQ(text.font(), "Arial");
    EXPECT_FALSE(text.fields.contains("auto_reason"));
    EXPECT_NEAR(text.words().front().box().x0, 60, 3);
    EXPECT_NEAR(text.box().y1, 80, 8);  // the baseline, give or take a descender
    // The rule moved by the crop's corner (20, 30) and has no words.
    EXPECT_EQ(rule.box(), (Box{40, 120, 361, 123}));
    EXPECT_FALSE(rule.has_words());
}

TEST(ImageRegionToText, AutosOwnRegionsOfAFormulaAndATextLineReadBack) {
    ScratchFolder folder;
    const auto path = folder / "formula.png";
    draw_page(path, 1000, 300, "white",
              {"-fill", "black", "-font", font_file("DejaVu Sans"), "-pointsize", "28", "-annotate", "+40+70",
               "Sales grew steadily across every region", "-pointsize", "34", "-annotate", "+120+210",
               "E = m c2 + x / y"});
    const image::Image page = open_image(path);
    const auto regions = recognize_auto(page, "eng");
    // Each of Auto's regions, taken as the picture the user converts: the box Auto
    // drew is cut tight to the ink, which Tesseract alone does not read.
    std::string formula, line;
    // Text regions are turned into pictures as well. Nothing but the box is carried over, so the
    // words have to be read again from the pixels.
    for (const auto& region : regions) {
        OCRRegion picture = OCRRegion::make(RegionKind::image, region.box());
        std::vector<OCRRegion> found;
        try {
            found = image_region_to_text(page, picture, "eng");
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << "\n" << describe({region});
            continue;
        }
        std::string text;
        for (const auto& r : found) {
            if (!r.is(RegionKind::text)) continue;
            text += (text.empty() ? "" : " ") + r.text();
            for (const auto& word : r.words()) {
                // A word placed outside its picture would mean the crop's offset was applied
                // wrongly. Half a pixel is allowed for rounding.
                EXPECT_GE(word.box().x0, picture.box().x0 - 0.5) << describe(found);
                EXPECT_LE(word.box().x1, picture.box().x1 + 0.5) << describe(found);
            }
        }
        (region.box().y0 > 150 ? formula : line) += text;
    }
    // Texts of separate regions are appended without a space, so this matches when the whole
    // sentence came from one region; two pieces would run together as "Salesgrew".
    EXPECT_EQ(line, "Sales grew steadily across every region") << describe(regions);
    EXPECT_NE(formula.find("mc2"), std::string::npos) << describe(regions) << "\n" << formula;
}

}  // namespace
}  // namespace tkv::imageocr
