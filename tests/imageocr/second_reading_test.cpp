#include "imageocr/second_reading.hpp"

#include <gtest/gtest.h>

#include "imageocr/image_document.hpp"
#include "page_fixture.hpp"

namespace tkv::imageocr {
namespace {

using testing::draw_page;
using testing::font_file;
using testing::ScratchFolder;

// A line of numbered words read by the real Tesseract; then the confidence of some
// words is lowered and the text of one spoiled, as a misreading would have it.
TEST(SecondReading, AnUnsureWordReadTheSameAgainIsTrustedAndAMisreadOneIsNot) {
    ScratchFolder folder;
    const auto path = folder / "line.png";
    draw_page(path, 1000, 120, "white",
              {"-fill", "black", "-font", font_file("Liberation Sans"), "-pointsize", "30", "-annotate",
               "+40+70", "harbour61 lantern7 signal93 meadow"});
    const image::Image page = open_image(path);
    auto regions = recognize_image(page, "eng");
    ASSERT_EQ(regions.size(), 1u);
    auto words = regions[0].words();
    ASSERT_EQ(join_word_texts(words), "harbour61 lantern7 signal93 meadow");
    words[0].fields["confidence"] = 30.0;  // right, but unsure
    words[1].fields["confidence"] = 30.0;
    words[1].set_text("lantern1");         // misread
    words[3].fields["confidence"] = 50.0;  // a plain word, unsure
    regions[0].set_words(words);
    const auto again = read_uncertain_words_again(page, regions, "eng");
    ASSERT_EQ(again.size(), 1u);
    const auto checked = again[0].words();
    EXPECT_TRUE(checked[0].read_twice());
    EXPECT_FALSE(checked[1].read_twice());
    EXPECT_FALSE(checked[2].read_twice());  // sure already: not read again
    EXPECT_TRUE(checked[3].read_twice());
    // Texts, boxes and confidences stay as the first reading gave them.
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(checked[i].text(), words[i].text());
        EXPECT_EQ(checked[i].confidence(), words[i].confidence());
    }
    // The layout keeps the trusted words as text and the misread one as a picture.
    const auto layout = classify_regions(page, again);
    std::string texts;
    for (const auto& region : layout)
        if (region.is(RegionKind::text)) texts += "[" + region.text() + "]";
    EXPECT_EQ(texts, "[harbour61][signal93 meadow]") << testing::describe(layout);
    // Nothing unsure: nothing is read again, the regions come back as they were.
    const auto sure = recognize_image(page, "eng");
    EXPECT_EQ(read_uncertain_words_again(page, sure, "eng")[0].fields, sure[0].fields);
}

}  // namespace
}  // namespace tkv::imageocr
