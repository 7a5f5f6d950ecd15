/*
 * Checks box arithmetic, the JSON form of boxes and regions, and how stored values read as flags,
 * all without an image or a Tesseract run. A region is a JSON object behind typed accessors: an
 * absent key reads as a default, and a key without an accessor stays in fields. The tests follow
 * such keys through parsing, copying, ordering, cutting by a new picture and writing back.
 */
#include <gtest/gtest.h>

#include "imageocr/layout.hpp"
#include "imageocr/preserve.hpp"
#include "imageocr/region.hpp"
#include "support/base/errors.hpp"

namespace tkv::imageocr {
namespace {

TEST(Boxes, OverlapIsStrictAndSymmetric) {
    const Box a{0, 0, 10, 10};
    // Boxes that share only the edge x = 10 do not overlap; starting at 9.5 is enough.
    EXPECT_FALSE(overlaps(a, Box{10, 0, 20, 10}));
    EXPECT_TRUE(overlaps(a, Box{9.5, 0, 20, 10}));
    EXPECT_TRUE(overlaps(Box{9.5, 0, 20, 10}, a));
    EXPECT_TRUE(overlaps(a, a));
    EXPECT_FALSE(overlaps(a, Box{10, 10, 12, 12}));
}

// Padding comes with rounding outward and clamping to the image. With padding 3, 0.5 - 3 = -2.5 is
// clamped to 0 and 10.2 + 3 = 13.2 rises to 14; with padding 2, 99.5 + 2 = 101.5 is clamped to
// 100.
TEST(Boxes, PadGrowsOutwardToWholePixelsInsideTheImage) {
    EXPECT_EQ(pad_box(Box{0.5, 0.5, 10.2, 10.2}, 100, 100, 3), (Box{0, 0, 14, 14}));
    EXPECT_EQ(pad_box(Box{98, 98, 99.5, 99.5}, 100, 100, 2), (Box{96, 96, 100, 100}));
    EXPECT_EQ(pad_box(Box{10.4, 20.6, 30.2, 40.9}, 100, 100, 2), (Box{8, 18, 33, 43}));
    EXPECT_EQ(pad_box(Box{5.5, 5.5, 10.5, 10.5}, 100, 100, 0), (Box{5, 5, 11, 11}));
    EXPECT_TRUE(pad_box(Box{5.5, 5.5, 10.5, 10.5}, 100, 100, 0).whole);
}

TEST(Boxes, UnionTakesExtremesAndRefusesNothing) {
    const Box one[] = {Box{5, 6, 7, 8}};
    EXPECT_EQ(box_union(one), (Box{5, 6, 7, 8}));
    const Box two[] = {Box{0, 10, 5, 12}, Box{3, 2, 4, 20}};
    EXPECT_EQ(box_union(two), (Box{0, 2, 5, 20}));
    // No boxes means no extremes to take, so an empty span throws.
    EXPECT_THROW(box_union(std::span<const Box>{}), UserError);
}

TEST(Boxes, JsonKeepsWholeNumbersWholeAndRefusesBadLists) {
    const Box whole = box_from_json(Json::parse("[1, 2, 3, 4]"));
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(box_to_json(whole).dump(), "[1,2,3,4]");
    const Box real = box_from_json(Json::parse("[1.5, 2, 3, 4]"));
    EXPECT_FALSE(real.whole);
    // One fractional coordinate makes the whole box real, so 2 is written as 2.0.
    EXPECT_EQ(box_to_json(real).dump(), "[1.5,2.0,3.0,4.0]");
    // 2^64 - 1 needs more digits than a double holds and rounds to 2^64, yet the box still counts
    // as whole: 0 and 4 are written without a decimal point.
    EXPECT_EQ(box_to_json(box_from_json(Json::parse("[0, 0, 18446744073709551615, 4]"))).dump(),
              "[0,0,1.8446744073709552e+19,4]");
    for (const char* bad : {"[1, 2, 3]", "[1, 2, 3, \"4\"]", "\"box\"", "[1, 2, 3, null]"})
        EXPECT_THROW(box_from_json(Json::parse(bad)), UserError) << bad;
}

TEST(Regions, MissingKeysReadAsDefaultsAndUnknownKeysSurviveCopies) {
    OCRRegion region =
        OCRRegion::from_json(Json::parse(R"({"kind": "text", "box": [0, 0, 5, 5], "mine": {"a": 1}})"));
    EXPECT_EQ(region.font(), "Arial");
    EXPECT_EQ(region.size(), 15);
    EXPECT_FALSE(region.bold());
    EXPECT_FALSE(region.confidence().has_value());
    EXPECT_EQ(region.color(), "000000");
    EXPECT_FALSE(region.has_words());
    region.set_text("hello");
    // A number stored as a string is converted when it is read, while the stored string stays as
    // it was and is written back with its quotes.
    region.set("size", "12.5");
    EXPECT_EQ(region.size(), 12.5);
    const OCRRegion copy = region;
    EXPECT_EQ(copy.fields["mine"]["a"], 1);
    EXPECT_EQ(regions_to_json({copy}).dump(),
              R"([{"kind":"text","box":[0,0,5,5],"mine":{"a":1},"text":"hello","size":"12.5"}])");
}

TEST(Regions, KeysTheEngineDoesNotKnowTravelThroughItsOperations) {
    const auto regions = regions_from_json(Json::parse(R"([
        {"kind": "text", "box": [10, 10, 200, 30], "text": "left right", "note": "t",
         "words": [{"text": "left", "box": [10, 10, 60, 30], "confidence": 90, "mark": 1},
                   {"text": "right", "box": [150, 10, 200, 30], "confidence": 91}]},
        {"kind": "rule", "box": [0, 100, 300, 101], "vertical": false, "color": "000000", "text": "",
         "note": "r"},
        {"kind": "image", "box": [0, 200, 50, 250], "text": "", "note": "i"}])"));
    validate_regions(300, 300, regions);
    for (const auto& region : reading_order(regions)) EXPECT_TRUE(region.fields.contains("note"));
    // The new picture cuts the text region (between its words) and the rule in two.
    const Box cut{100, 0, 120, 300};
    const auto kept = preserve_region(regions, cut);
    ASSERT_EQ(kept.size(), 5u);
    for (const auto& region : kept) {
        // The new picture is made from the box alone and has no note to carry over.
        if (region.box() == cut) continue;
        EXPECT_TRUE(region.fields.contains("note")) << region.fields.dump();
        if (region.is(RegionKind::text)) {
            // "left" is the only word with a mark, so this checks both that unknown keys on words
            // survive and that each kept text region begins with that word.
            EXPECT_EQ(region.words().front().fields["mark"], 1);
        }
    }
}

TEST(Regions, TruthOfStoredValues) {
    // "[0]" is true because the list has a member, whatever that member's own truth is.
    for (const char* yes : {"true", "1", "\"x\"", "[0]"}) EXPECT_TRUE(truthy(Json::parse(yes))) << yes;
    for (const char* no : {"false", "0", "\"\"", "[]", "null"}) EXPECT_FALSE(truthy(Json::parse(no))) << no;
}

}  // namespace
}  // namespace tkv::imageocr
