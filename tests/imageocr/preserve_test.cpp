/*
 * Checks how preserve_region turns a rectangle into a picture and cuts the text, pictures and
 * rules around it. Results are flattened to one string by describe, so kinds, boxes, text and
 * order are compared together. The tests go from no source image, through a scripted engine that
 * fails, to real recognition of a drawn line.
 */
#include <gtest/gtest.h>

#include "imageocr/preserve.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/source_image.hpp"
#include "page_fixture.hpp"
#include "support/base/errors.hpp"

namespace tkv::imageocr {
namespace {

OCRRegion words_region(std::initializer_list<std::pair<const char*, Box>> words) {
    std::vector<OCRWord> list;
    for (auto [t, b] : words) {
        // Whole boxes print as integers, which the expected strings rely on; others print as 65.0.
        b.whole = true;
        list.push_back(OCRWord(t, b, 93));
    }
    OCRRegion r = OCRRegion::make(RegionKind::text, box_union(word_boxes(list)));
    r.set_text(join_word_texts(list));
    r.set_words(list);
    r.set("size", 20);
    // A field with no meaning to the code, there to show that the fragments keep what they do not
    // know.
    r.set("custom", "kept");
    return r;
}

OCRRegion alpha_beta_gamma() {
    return words_region(
        {{"alpha", {10, 10, 60, 30}}, {"beta", {70, 10, 110, 30}}, {"gamma", {120, 10, 180, 30}}});
}

std::string describe(const std::vector<OCRRegion>& regions) {
    std::string out;
    for (const auto& r : regions) {
        out += r.fields["kind"].get<std::string>() + box_to_json(r.box()).dump();
        // The "!" marks a text region that still needs review.
        if (r.is(RegionKind::text)) out += "'" + r.text() + "'" + (r.needs_review() ? "!" : "");
        out += " ";
    }
    return out;
}

TEST(PreserveRegion, CutWordsLeaveRunsOnBothSidesAndNarrowRemnantsVanish) {
    // The rectangle spans 65 to 115 and covers all of "beta" (70 to 110), so that word goes and
    // its neighbours become two regions.
    const auto result = preserve_region({alpha_beta_gamma()}, Box{65, 0, 115, 50, true});
    EXPECT_EQ(describe(result), "image[65,0,115,50] text[10,10,60,30]'alpha' text[120,10,180,30]'gamma' ");
    EXPECT_EQ(result[1].fields["custom"], "kept");
    EXPECT_EQ(result[1].size(), 20);
    EXPECT_EQ(result[0].fields.size(), 3u);
    // Ending at 100, the rectangle leaves 10 pixels of "beta". Without an image they cannot be
    // read again, so they stay as an empty region with confidence 0 that needs review. Its word
    // list exists but is empty, which is not the same as having none.
    const auto cut = preserve_region({alpha_beta_gamma()}, Box{65, 0, 100, 50, true});
    EXPECT_EQ(
        describe(cut),
        "image[65,0,100,50] text[10,10,60,30]'alpha' text[100,10,110,30]''! text[120,10,180,30]'gamma' ");
    EXPECT_EQ(cut[2].confidence(), 0);
    EXPECT_TRUE(cut[2].words().empty());
    EXPECT_TRUE(cut[2].has_words());
    // Here only half a pixel of "beta" is left, too narrow to keep as a region.
    EXPECT_EQ(describe(preserve_region({alpha_beta_gamma()}, Box{65, 0, 109.5, 50})),
              "image[65.0,0.0,109.5,50.0] text[10,10,60,30]'alpha' text[120,10,180,30]'gamma' ");
    // A region whose box reaches the rectangle while none of its words does is rebuilt from its words.
    OCRRegion wide = words_region({{"alpha", {10, 10, 60, 30}}, {"gamma", {120, 10, 180, 30}}});
    // Set wider than the words, so that the expected box [10,10,180,30] can only come from their
    // union. No word is removed, so the region is not split at the rectangle either.
    wide.set_box(whole_box(0, 0, 200, 40));
    EXPECT_EQ(describe(preserve_region({wide}, whole_box(65, 0, 115, 50))),
              "image[65,0,115,50] text[10,10,180,30]'alpha gamma' ");
}

TEST(PreserveRegion, AFailedRereadingLeavesAnEmptyFragmentButUnusableLanguagesEndTheCall) {
    testing::ScratchFolder folder;
    // Declared after the folder, so the variable is restored before the script it points to is
    // deleted.
    const testing::ScopedEnv command(
        "TESSERACT_CMD",
        testing::fake_tesseract(folder, "echo eng; exit 0", "echo 'engine broke' >&2; exit 1"));
    const image::Image image(200, 60, image::Bands::rgb, 255);
    const auto cut = preserve_region({alpha_beta_gamma()}, whole_box(65, 0, 100, 50), &image, "eng");
    EXPECT_EQ(
        describe(cut),
        "image[65,0,100,50] text[10,10,60,30]'alpha' text[100,10,110,30]''! text[120,10,180,30]'gamma' ");
    try {
        preserve_region({alpha_beta_gamma()}, whole_box(65, 0, 100, 50), &image, "ces");
        ADD_FAILURE() << "an uninstalled language was accepted";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "Choose installed OCR languages. Available: eng");
    }
    // A rectangle that cuts no word runs no program, whatever the languages.
    EXPECT_EQ(preserve_region({alpha_beta_gamma()}, whole_box(0, 40, 200, 60), &image, "ces").size(), 2u);
}

TEST(PreserveRegion, PicturesChainByOverlapAndRulesAreCutAroundTheRectangle) {
    OCRRegion a = OCRRegion::make(RegionKind::image, whole_box(90, 90, 130, 130));
    OCRRegion c = OCRRegion::make(RegionKind::image, whole_box(125, 125, 160, 170));
    OCRRegion horizontal = OCRRegion::make(RegionKind::rule, whole_box(0, 300, 500, 302));
    horizontal.set("vertical", false);
    OCRRegion vertical = OCRRegion::make(RegionKind::rule, whole_box(250, 200, 252, 600));
    vertical.set("vertical", true);
    OCRRegion swallowed = OCRRegion::make(RegionKind::rule, whole_box(250, 260, 252, 340));
    swallowed.set("vertical", true);
    OCRRegion wordless = OCRRegion::make(RegionKind::text, whole_box(210, 280, 240, 290));
    OCRRegion touching = OCRRegion::make(RegionKind::text, whole_box(300, 250, 320, 260));
    // The second picture does not touch the rectangle itself. Joining the first extends the area
    // to 130, which then overlaps the second at 125, so all three become one.
    EXPECT_EQ(describe(preserve_region({a, c}, whole_box(50, 50, 100, 100))), "image[50,50,160,170] ");
    // Both long rules lose the part inside the rectangle and keep two ends each. The short rule
    // and the wordless text lie wholly inside and vanish, while the text starting at 300 only
    // shares an edge and stays. The result runs from top to bottom, then left to right, with rules
    // in their places and not at the end.
    EXPECT_EQ(describe(preserve_region({horizontal, vertical, swallowed, wordless, touching},
                                       whole_box(200, 250, 300, 350))),
              "rule[250,200,252,250] image[200,250,300,350] text[300,250,320,260]'' rule[0,300,200,302] "
              "rule[300,300,500,302] rule[250,350,252,600] ");
}

TEST(PreserveRegion, RemnantsAreReadAgainFromTheImage) {
    testing::ScratchFolder folder;
    const auto page = folder / "line.png";
    testing::draw_page(page, 900, 120, "white",
                       {"-fill", "black", "-font", testing::font_file("Liberation Sans"), "-pointsize", "40",
                        "-annotate", "+20+70", "Preserve imagesIN text"});
    const image::Image image = open_image(page);
    // The recognised word whose right end (the capitals) the rectangle covers.
    const auto line = recognize_image(image, "eng", false);
    // These conditions must hold before words[1] is used below; the engine has to read the line as
    // one region of three words.
    ASSERT_EQ(line.size(), 1u) << dump_json(regions_to_json(line));
    const auto words = line[0].words();
    ASSERT_EQ(words.size(), 3u);
    ASSERT_EQ(words[1].text(), "imagesIN");
    const Box word = words[1].box();
    // Covers the last fifth of "imagesIN" and 5 pixels beyond it, over the full page height. That
    // leaves four regions: the picture, the two untouched words and the remnant.
    const auto result =
        preserve_region(line, Box{word.x1 - 0.2 * word.width(), 0, word.x1 + 5, 120}, &image, "eng");
    ASSERT_EQ(result.size(), 4u) << describe(result);
    std::vector<std::string> kept, reread;
    for (const auto& r : result) {
        // A remnant needs review even when it was read again successfully, which tells it apart
        // from the untouched words.
        if (r.is(RegionKind::text)) (r.needs_review() ? reread : kept).push_back(r.text());
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"Preserve", "text"}));
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread[0], "images");
}

}  // namespace
}  // namespace tkv::imageocr
