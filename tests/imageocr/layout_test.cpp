/*
 * Checks region validation, reading order and the cutting of a long image into printed pages.
 * Regions are written as JSON, so a case can hold malformed fields. Validation results are
 * compared as message strings, reading order as lists of names, and page cuts as start and end
 * pairs in image pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imageocr/layout.hpp"
#include "support/base/errors.hpp"

namespace tkv::imageocr {
namespace {

// Must take an unknown kind, a short box or a wrongly typed field without throwing, because the
// validation cases call it outside the try block.
OCRRegion region(const char* json) {
    return OCRRegion::from_json(Json::parse(json));
}

// An empty string stands for acceptance. Only UserError becomes a message; any other exception
// escapes and fails the test.
std::string validation_message(const std::vector<OCRRegion>& regions, int w = 100, int h = 50) {
    try {
        validate_regions(w, h, regions);
        return "";
    } catch (const UserError& e) {
        return e.what();
    }
}

TEST(ValidateRegions, ReportsTheFirstProblemWithItsMessage) {
    struct Case {
        std::vector<const char*> regions;
        const char* message;
    };
    // The cases also fix the order of the checks: the earlier of two bad regions is named, and a
    // bad colour is named before a short box. A box may touch the image edge but not pass it or
    // have zero width; [true,false,1,1] counts as [1,0,1,1], which has none. The size bounds 3 and
    // 300 are themselves allowed.
    const Case cases[] = {
        {{}, "There are no regions to export. Run OCR or add a region first."},
        {{R"({"kind":"table","box":[0,0,1,1]})", R"({"kind":"text","box":[1]})"}, "Unknown region type."},
        {{R"({"kind":"text","box":[0,0,1,1]})", R"({"kind":"text","box":[1,2,3]})"},
         "Invalid region coordinates."},
        {{R"({"kind":"image","box":[0,0,1,1],"text":5})"}, "Region text must be a string."},
        {{R"({"kind":"rule","box":[0,0,1,1],"color":"ff00AA"})"}, ""},
        {{R"({"kind":"rule","box":[0,0,1,1]})"}, ""},
        {{R"({"kind":"rule","box":[0,0,1,1],"color":"#ff00aa"})"}, "Invalid rule color."},
        {{R"({"kind":"rule","box":[0,0,1,1],"color":"FFF"})"}, "Invalid rule color."},
        {{R"({"kind":"rule","box":[0,0,1,1],"color":"ff00aa "})"}, "Invalid rule color."},
        {{R"({"kind":"rule","box":[1],"color":"FFF"})"}, "Invalid rule color."},
        {{R"({"kind":"image","box":[0,0,100,50]})"}, ""},
        {{R"({"kind":"image","box":[0,0,100.5,50]})"}, "A region lies outside the source image."},
        {{R"({"kind":"image","box":[5,0,5,10]})"}, "A region lies outside the source image."},
        {{R"({"kind":"text","box":[0,0,1,1],"size":3})"}, ""},
        {{R"({"kind":"text","box":[0,0,1,1],"size":300})"}, ""},
        {{R"({"kind":"text","box":[0,0,1,1],"size":"12.5"})"}, ""},
        {{R"({"kind":"text","box":[0,0,1,1],"size":2.9})"},
         "Text size must be between 3 and 300 image pixels."},
        {{R"({"kind":"text","box":[0,0,1,1],"size":300.5})"},
         "Text size must be between 3 and 300 image pixels."},
        {{R"({"kind":"text","box":[0,0,1,1],"text":"a\tb\nc\rd"})"}, ""},
        {{R"({"kind":"text","box":[0,0,1,1],"text":"a\u0007"})"},
         "Text contains an unsupported control character."},
        {{R"({"kind":"text","box":[0,0,1,1],"text":"\u001f"})"},
         "Text contains an unsupported control character."},
        {{R"({"kind":"image","box":[0,0,1,1],"text":"\u0007"})"}, ""},
        {{R"({"kind":"text","box":[true,false,1,1]})"}, "A region lies outside the source image."},
    };
    for (const auto& c : cases) {
        std::vector<OCRRegion> list;
        for (const char* r : c.regions) list.push_back(region(r));
        EXPECT_EQ(validation_message(list), c.message) << (c.regions.empty() ? "(none)" : c.regions.front());
    }
    // JSON has no NaN, so it is put into the field directly. Ordered comparisons with NaN are
    // false, so a plain "too small or too large" test would let it through.
    OCRRegion nan_box = region(R"({"kind":"image","box":[0,0,1,1]})");
    nan_box.fields["box"][2] = std::nan("");
    EXPECT_EQ(validation_message({nan_box}), "Invalid region coordinates.");
    OCRRegion nan_size = region(R"({"kind":"text","box":[0,0,1,1]})");
    nan_size.fields["size"] = std::nan("");
    EXPECT_EQ(validation_message({nan_size}), "Text size must be between 3 and 300 image pixels.");
}

std::vector<std::string> order_names(const std::vector<OCRRegion>& regions) {
    std::vector<std::string> names;
    for (const auto& r : reading_order(regions)) names.push_back(r.fields["name"].get<std::string>());
    return names;
}

TEST(ReadingOrder, RowsKeepTheirOpenersExtentAndRulesComeLast) {
    // A opens a row with the height 0 to 10. B (5 to 15) shares 5 of it and joins, going first by
    // its left edge. D (6.5 to 16.5) shares only 3.5 and comes after the row; had B stretched the
    // row to 15, D would have joined it and stood before A.
    EXPECT_EQ(order_names({region(R"({"kind":"rule","box":[0,0,1,1],"name":"R"})"),
                           region(R"({"kind":"text","box":[50,0,60,10],"name":"A"})"),
                           region(R"({"kind":"text","box":[0,5,10,15],"name":"B"})"),
                           region(R"({"kind":"text","box":[20,6.5,30,16.5],"name":"D"})"),
                           region(R"({"kind":"text","box":[0,20,10,30],"name":"C"})")}),
              (std::vector<std::string>{"B", "A", "D", "C", "R"}));
    EXPECT_EQ(order_names({region(R"({"kind":"text","box":[0,0,10,20],"name":"A"})"),
                           region(R"({"kind":"text","box":[20,14,30,34],"name":"B"})"),
                           region(R"({"kind":"text","box":[40,15,50,19],"name":"C"})")}),
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(order_names({region(R"({"kind":"text","box":[400,11,500,21],"name":"C"})"),
                           region(R"({"kind":"text","box":[200,6,300,16],"name":"B"})"),
                           region(R"({"kind":"image","box":[0,0,100,10],"name":"A"})")}),
              (std::vector<std::string>{"A", "B", "C"}));
}

std::vector<std::pair<double, double>> bands(const PageLayout& layout) {
    std::vector<std::pair<double, double>> out;
    for (const auto& b : layout.pages) out.emplace_back(b.start, b.end);
    return out;
}

TEST(PageLayout, CutsMoveUpToTheTopOfTheRegionTheyWouldCross) {
    using Bands = std::vector<std::pair<double, double>>;
    // At 198 pixels across, a pixel is 1 mm and a page holds 285 of them. A cut at 285 would cross
    // the text at 270 to 300, so it moves up to 270, and the next page ends at 555.
    const auto one = page_layout(198, 700, {region(R"({"kind":"text","box":[10,270,100,300]})")});
    EXPECT_DOUBLE_EQ(one.mm_per_pixel, 1);
    EXPECT_EQ(bands(one), (Bands{{0, 270}, {270, 555}, {555, 700}}));
    // One move can lead into another region: 285 goes to 270, which lies within 250 to 275, so the
    // cut ends up at 250.
    const auto two = page_layout(198, 700,
                                 {region(R"({"kind":"text","box":[10,270,100,300]})"),
                                  region(R"({"kind":"text","box":[120,250,190,275]})")});
    EXPECT_EQ(bands(two), (Bands{{0, 250}, {250, 535}, {535, 700}}));
    // A picture 560 pixels high does not fit in 285, so the scale drops to 0.5 and a page holds
    // 570. The cut at 570 falls inside the picture and moves to its top at 100.
    const auto tall = page_layout(198, 1000, {region(R"({"kind":"image","box":[0,100,198,660]})")});
    EXPECT_DOUBLE_EQ(tall.mm_per_pixel, 0.5);
    EXPECT_EQ(bands(tall), (Bands{{0, 100}, {100, 670}, {670, 1000}}));
    // Rules do not hold a cut back; this one is divided at 285 and 570.
    const auto rule = page_layout(198, 700, {region(R"({"kind":"rule","box":[0,0,2,700],"vertical":true})")});
    EXPECT_EQ(bands(rule), (Bands{{0, 285}, {285, 570}, {570, 700}}));
    EXPECT_DOUBLE_EQ(page_layout(396, 100, {region(R"({"kind":"text","box":[0,0,10,10]})")}).mm_per_pixel,
                     0.5);
}

TEST(PageLayout, RefusesALayoutWhereEveryCutWouldSplitARegion) {
    try {
        // Each region fits on a page alone, so shrinking is not called for. The cut at 285 moves
        // to 200 for the second region, then to 0 for the first, which is the page's own start, so
        // no cut is left.
        page_layout(198, 700,
                    {region(R"({"kind":"text","box":[0,0,90,280]})"),
                     region(R"({"kind":"text","box":[100,200,190,400]})")});
        FAIL() << "a region would have been printed on two pages";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "Unable to paginate this layout. Split the oversized region.");
    }
}

}  // namespace
}  // namespace tkv::imageocr
