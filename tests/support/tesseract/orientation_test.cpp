/*
 * Covers reading an orientation report and detecting the turn of drawn pages. The parser test
 * works on literal text, while the detection test draws PNG files with ImageMagick and passes
 * their bytes to detect_orientation.
 */
#include "support/tesseract/orientation.hpp"

#include <gtest/gtest.h>

#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/magick.hpp"

namespace tkv::tesseract {
namespace {

using tkv::testing::TempFolder;

TEST(ParseOrientation, ReadsTheTurnAndTheConfidenceOrNothing) {
    const auto found = parse_orientation(
        "Page number: 0\nOrientation in degrees: 90\nRotate: 270\nOrientation confidence: 20.64\n"
        "Script: Latin\n");
    ASSERT_TRUE(found);
    // Taken from "Rotate", 270 / 90 = 3; "Orientation in degrees" would give 1.
    EXPECT_EQ(found->quarter_turns, 3);
    EXPECT_DOUBLE_EQ(found->confidence, 20.64);
    // In order: an empty report, a turn that is no multiple of 90, no confidence, a full turn
    // (refused, not wrapped to 0), and a confidence that is no number.
    for (const char* report :
         {"", "Rotate: 45\nOrientation confidence: 3\n", "Rotate: 90\n",
          "Rotate: 360\nOrientation confidence: 3\n", "Rotate: 90\nOrientation confidence: x\n"})
        EXPECT_FALSE(parse_orientation(report)) << report;
}

TEST(DetectOrientation, FindsASidewaysPageAndSaysNothingOfAFewWords) {
    const TempFolder folder("tkv-orientation-test");
    std::string text;
    for (int line = 1; line <= 20; ++line)
        text += (line > 1 ? "\n" : "") + std::string("Line ") + std::to_string(line) +
                " of the harbour report keeps its words in order";
    tkv::testing::magick({"-size", "1300x1000", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "24",
                          "-annotate", "+40+60", text, (folder.path() / "page.png").string()});
    tkv::testing::magick(
        {(folder.path() / "page.png").string(), "-rotate", "90", (folder.path() / "sideways.png").string()});
    const auto sideways = detect_orientation(read_file(folder.path() / "sideways.png"));
    ASSERT_TRUE(sideways);
    // The page was turned 90 degrees clockwise, so three more clockwise quarters bring it upright.
    EXPECT_EQ(sideways->quarter_turns, 3);
    EXPECT_GT(sideways->confidence, 2);
    const auto upright = detect_orientation(read_file(folder.path() / "page.png"));
    // Upright is a result with zero turns, distinct from the empty result for too little text.
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->quarter_turns, 0);
    tkv::testing::render_text(folder.path() / "few.png", "Two words", 24);
    EXPECT_FALSE(detect_orientation(read_file(folder.path() / "few.png")));
}

}  // namespace
}  // namespace tkv::tesseract
