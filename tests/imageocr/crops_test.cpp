/*
 * Checks how apply_crops cuts rectangles out of text lines and rules and merges neighbouring ones,
 * and how boxed_formulas finds framed formulas whose boxes then serve as crops. The builders line,
 * rule and frame make regions from bare coordinates, so these geometry tests need neither an image
 * nor OCR. Most results are compared through describe, which pins down the order of the regions as
 * well as their boxes. The closing test sends regions from the same builder through
 * classify_regions on a blank page.
 */
#include <gtest/gtest.h>

#include "imageocr/crops.hpp"
#include "imageocr/rules.hpp"
#include "page_fixture.hpp"

namespace tkv::imageocr {
namespace {

using testing::describe;

// Each word gets confidence 95. The size is set so that a test can see whether fields other than
// text and words survive when a line is rebuilt.
OCRRegion line(std::initializer_list<std::pair<const char*, Box>> words) {
    std::vector<OCRWord> list;
    for (const auto& [t, b] : words) list.push_back(OCRWord(t, b, 95));
    OCRRegion r = OCRRegion::make(RegionKind::text, box_union(word_boxes(list)));
    r.set_text(join_word_texts(list));
    r.set_words(list);
    r.set("size", 12);
    return r;
}

// The direction is not worked out from the box, so the caller must pass a flag that fits its
// shape.
OCRRegion rule(Box b, bool vertical) {
    OCRRegion r = OCRRegion::make(RegionKind::rule, b);
    r.set("vertical", vertical);
    r.set("color", "000000");
    return r;
}

// The crop 10..20 overlaps "bc" at 15..30, so it grows to 30 rather than cutting the word. "a"
// ends at 8 and "de" starts at 40, both outside, and they become two separate text regions.
TEST(ApplyCrops, AbsorbsWholeWordsAndSplitsTheLineAroundThem) {
    const auto result =
        apply_crops({line({{"a", {0, 12, 8, 20}}, {"bc", {15, 12, 30, 20}}, {"de", {40, 12, 60, 20}}})},
                    {{Box{10, 10, 20, 20}, "Mathematical symbol"}}, 100, 50);
    EXPECT_EQ(describe(result),
              "image:[10.0,10.0,30.0,20.0](Mathematical symbol) text:[0.0,12.0,8.0,20.0]'a' "
              "text:[40.0,12.0,60.0,20.0]'de' ");
    EXPECT_EQ(result[1].size(), 12);  // other fields travel with the rebuilt piece
}

// A word ending at x = 10 shares an edge with a crop starting there but no area, so it is not
// absorbed.
TEST(ApplyCrops, TouchingWordsStayAndNearCropsMergeOnlyWithNoWordBetween) {
    const auto touching =
        apply_crops({line({{"ab", {0, 12, 10, 20}}})}, {{Box{10, 10, 20, 20}, "r"}}, 100, 50);
    EXPECT_EQ(describe(touching), "image:[10,10,20,20](r) text:[0.0,12.0,10.0,20.0]'ab' ");
    // Edges are rounded outwards, 10.4 to 10 and 20.2 to 21, and the negative top is clipped to 0.
    EXPECT_EQ(describe(apply_crops({}, {{Box{10.4, -3, 20.2, 12}, "r"}}, 100, 50)), "image:[10,0,21,12](r) ");
    EXPECT_EQ(describe(apply_crops({}, {{Box{10, 10, 20, 20}, "a"}, {Box{22, 10, 30, 20}, "b"}}, 100, 50)),
              "image:[10,10,30,20](a; b) ");
    // A gap of 3 pixels keeps the crops apart; the gap of 2 just above still merged them.
    EXPECT_EQ(describe(apply_crops({}, {{Box{10, 10, 20, 20}, "a"}, {Box{23, 10, 30, 20}, "b"}}, 100, 50)),
              "image:[10,10,20,20](a) image:[23,10,30,20](b) ");
    // The word fills the 2-pixel gap exactly. It touches both crops without overlapping either,
    // and its presence alone stops a merge that would otherwise happen.
    const auto kept_apart = apply_crops({line({{"i", {20, 12, 22, 18}}})},
                                        {{Box{10, 10, 20, 20}, "a"}, {Box{22, 10, 30, 20}, "b"}}, 100, 50);
    EXPECT_EQ(describe(kept_apart),
              "image:[10,10,20,20](a) image:[22,10,30,20](b) text:[20.0,12.0,22.0,18.0]'i' ");
}

// The ranges 0..10, 5..15 and 8..20 all overlap, so one box 0..20 is left whatever the order of
// merging. The reasons do not follow the input order, so a change in which pair is merged first
// shows up here and nowhere in the box.
TEST(ApplyCrops, MergedReasonsFollowTheMergeOrder) {
    const auto merged = apply_crops(
        {}, {{Box{0, 0, 10, 10}, "r0"}, {Box{5, 0, 15, 10}, "r1"}, {Box{8, 0, 20, 10}, "r2"}}, 100, 50);
    EXPECT_EQ(describe(merged), "image:[0,0,20,10](r0; r2; r1) ");
}

// The horizontal rule loses x 40..60 and the vertical one loses y 25..40, each leaving two pieces.
// The short rule at 42..58 lies wholly inside the crop and disappears. The picture carries no
// reason of its own and receives "Preserved image".
TEST(ApplyCrops, RulesAreCutAlongTheirLengthAndImageRegionsBecomeCrops) {
    OCRRegion picture = OCRRegion::make(RegionKind::image, Box{70, 40, 80, 45});
    picture.set("font", "Cambria");
    const auto result =
        apply_crops({rule(Box{0, 30, 100, 32, true}, false), rule(Box{50, 0, 52, 50, true}, true),
                     rule(Box{42, 27, 58, 29, true}, false), picture},
                    {{Box{40, 25, 60, 40}, "c"}}, 100, 50);
    EXPECT_EQ(
        describe(result),
        "rule:[50,0,52,25] image:[40,25,60,40](c) rule:[0,30,40,32] rule:[60,30,100,32] rule:[50,40,52,50] "
        "image:[70,40,80,45](Preserved image) ");
    // An image region is rebuilt as a crop, so its earlier fields are dropped, unlike those of a
    // split text line.
    EXPECT_FALSE(result.back().fields.contains("font"));
}

// The edited text gives way to the words, joined in list order and not from left to right: "two"
// comes first although it stands at x = 30. A text region without words disappears.
TEST(ApplyCrops, WithoutCropsTextIsRebuiltFromItsWords) {
    OCRRegion empty = OCRRegion::make(RegionKind::text, Box{0, 0, 5, 5});
    OCRRegion stale = line({{"two", {30, 0, 40, 10}}, {"words", {10, 0, 25, 10}}});
    stale.set_text("edited");
    const auto result = apply_crops({stale, empty, rule(Box{0, 40, 90, 41, true}, false)}, {}, 100, 50);
    EXPECT_EQ(describe(result), "text:[10.0,0.0,40.0,10.0]'two words' rule:[0,40,90,41] ");
}

// The upper rule lies at y = 100 and the lower one top_gap below it; the left side runs from
// side_start to the lower rule's bottom edge. The first line hangs 5 below the top and the second
// ends 4 above the lower rule, so with a gap of 40 it covers 126..136.
std::vector<OCRRegion> frame(double top_gap, double side_start, const char* first, const char* second) {
    return {rule(Box{100, 100, 300, 102, true}, false),
            rule(Box{100, 100 + top_gap, 300, 102 + top_gap, true}, false),
            rule(Box{100, side_start, 102, 100 + top_gap + 2, true}, true),
            line({{first, {110, 105, 150, 115}}}),
            line({{second, {110, 100 + top_gap - 14, 150, 100 + top_gap - 4}}})};
}

TEST(BoxedFormulas, NeedsTwoMatchingRulesALeftSideAndFormulaText) {
    EXPECT_EQ(boxed_formulas(frame(40, 100, "a", "b=c")).size(), 1u);
    EXPECT_EQ(boxed_formulas(frame(40, 100, "a", "b\u2212c")).size(), 1u);
    // A plain hyphen is no sign of a formula, while the true minus sign U+2212 in the case above
    // is.
    EXPECT_TRUE(boxed_formulas(frame(40, 100, "a", "b-c")).empty());
    EXPECT_TRUE(boxed_formulas(frame(15, 100, "a", "b=c")).empty());
    // The accepted distance between the rules runs from 16 to 599, both included; 15 and 600 are
    // the first values refused.
    EXPECT_EQ(boxed_formulas(frame(16, 100, "a", "b=c")).size(), 1u);
    EXPECT_EQ(boxed_formulas(frame(40, 105, "a", "b=c")).size(), 1u);  // starts 3 below the top rule's edge
    EXPECT_TRUE(boxed_formulas(frame(40, 106, "a", "b=c")).empty());
    EXPECT_EQ(boxed_formulas(frame(599, 100, "a", "b=c")).size(), 1u);
    EXPECT_TRUE(boxed_formulas(frame(600, 100, "a", "b=c")).empty());
    // The formula text sits in the first line, so removing the last region leaves a valid frame
    // that fails purely for having one line.
    auto single = frame(40, 100, "a=b", "c");
    single.pop_back();
    EXPECT_TRUE(boxed_formulas(single).empty());
}

TEST(BoxedFormulas, RuleEndsAndTheSideRuleMustLineUp) {
    // Rules [100, 100, 300, 102] and [100, 140, 300, 142] with a left side [100, 100, 102, 142]
    // and two lines inside; each case moves one edge.
    struct Case {
        const char* what;
        Box bottom, side, second_line;
        std::size_t boxes;
    };
    // These parts form a frame that passes; each case replaces one of them.
    const Box bottom{100, 140, 300, 142}, side{100, 100, 102, 142}, inside{110, 120, 150, 130};
    // A deviation of 3 pixels is still accepted and 4 is not, for the rule ends as well as for the
    // side.
    const Case cases[] = {
        {"bottom rule's left end 3 pixels off", {103, 140, 300, 142}, side, inside, 1},
        {"bottom rule's left end 4 pixels off", {104, 140, 300, 142}, side, inside, 0},
        {"bottom rule's right end 4 pixels off", {100, 140, 304, 142}, side, inside, 0},
        {"side 3 pixels right of the left end", bottom, {103, 100, 105, 142}, inside, 1},
        {"side only along the right end", bottom, {298, 100, 300, 142}, inside, 0},
        {"side ends 3 pixels above the bottom rule", bottom, {100, 100, 102, 137}, inside, 1},
        {"side ends 4 pixels above the bottom rule", bottom, {100, 100, 102, 136}, inside, 0},
        {"second line partly inside", bottom, side, {250, 135, 350, 150}, 1},
        {"second line touching the frame's right edge", bottom, side, {300, 120, 350, 130}, 0},
    };
    for (const auto& c : cases) {
        const std::vector<OCRRegion> regions = {
            rule(Box{100, 100, 300, 102, true}, false), rule(c.bottom, false), rule(c.side, true),
            line({{"a=b", {110, 105, 150, 115}}}), line({{"c", c.second_line}})};
        EXPECT_EQ(boxed_formulas(regions).size(), c.boxes) << c.what;
    }
    // Three stacked rules give the upper, the outer and the lower frame; cropping merges them.
    const std::vector<OCRRegion> stacked = {
        rule(Box{100, 100, 300, 102, true}, false), rule(Box{100, 140, 300, 142, true}, false),
        rule(Box{100, 180, 300, 182, true}, false), rule(Box{100, 100, 102, 182, true}, true),
        line({{"a=b", {110, 110, 150, 120}}}),      line({{"x+1", {110, 125, 150, 135}}}),
        line({{"c=d", {110, 150, 150, 160}}}),      line({{"e", {110, 165, 150, 175}}})};
    // The upper and the lower frame each hold two lines, one of them with an equals sign, so each
    // qualifies by itself.
    std::vector<Crop> crops;
    for (const Box& b : boxed_formulas(stacked)) crops.push_back({b, "Boxed multiline formula"});
    ASSERT_EQ(crops.size(), 3u);
    // The pairs come out as first with second, first with third, second with third, which puts the
    // outer frame in the middle.
    EXPECT_EQ(crops[1].box, (Box{100, 100, 300, 182}));
    const auto merged = apply_crops(stacked, crops, 400, 300);
    // All rules and lines fall inside the merged crop, so a single region is left. Equal reasons
    // are repeated, not collapsed.
    ASSERT_EQ(merged.size(), 1u) << describe(merged);
    EXPECT_EQ(merged[0].auto_reason(),
              "Boxed multiline formula; Boxed multiline formula; Boxed multiline formula");
}

}  // namespace
}  // namespace tkv::imageocr

#include "imageocr/auto_layout.hpp"
#include "imageocr/fonts.hpp"

namespace tkv::imageocr {
namespace {

TEST(ClassifyRegions, DoubtfulTextBecomesPicturesWithTheirReasons) {
    const image::Image blank(1000, 300, image::Bands::rgb, 255);
    // A text region with text but no words has no confidence to go by and becomes a picture as a
    // whole.
    OCRRegion wordless = OCRRegion::make(RegionKind::text, Box{100, 20, 300, 40});
    wordless.set_text("guessed");
    OCRRegion equation =
        line({{"E", {450, 100, 470, 120}}, {"=", {480, 100, 490, 120}}, {"mc2", {500, 100, 540, 120}}});
    OCRRegion prose = line({{"value", {100, 200, 160, 220}},
                            {"7", {170, 200, 180, 220}},
                            {"threshold", {190, 200, 300, 220}},
                            {"alpha", {310, 200, 360, 220}},
                            {"unsure", {370, 200, 440, 220}}});
    // This list is separate from the region, so the changed confidences take effect through
    // set_words below. 77.9 lies just under the limit of 78; "7" at 60 is also below it but is cut
    // out under a more specific reason.
    auto words = prose.words();
    words[1].fields["confidence"] = 60;
    words[4].fields["confidence"] = 77.9;
    prose.set_words(words);
    const auto result = classify_regions(blank, {wordless, equation, prose});
    EXPECT_EQ(describe(result),
              "image:[100,20,300,40](Uncertain OCR) image:[450,100,540,120](Display equation) "
              "text:[100.0,200.0,160.0,220.0]'value' image:[170,200,180,220](Preserved relation-like symbol) "
              "text:[190.0,200.0,360.0,220.0]'threshold alpha' image:[370,200,440,220](Uncertain OCR) ");
    EXPECT_EQ(result[2].font(), "Arial");  // a blank page holds no ink to judge the style by
    // The size makes Arial's ink of the word as tall as the word's box.
    EXPECT_DOUBLE_EQ(result[2].size(), 20 * 100 / measure_font("value", 100).ink_height);
}

}  // namespace
}  // namespace tkv::imageocr
