/*
 * Runs the real Tesseract program on pictures rendered into a scratch folder, so it needs the eng
 * and ces languages installed. Single-picture checks look at the text, the language reported, the
 * winning preprocessing and the exception raised on failure. Batch checks expect a failure to be
 * stored in that picture's own entry, so the other pictures still get their results. Time limits
 * are set on the reader, once for a single run and once for a whole picture.
 */
#include "export/ocr/ocr_recognition.hpp"

#include <gtest/gtest.h>

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/image/encode.hpp"
#include "support/image/magick.hpp"

namespace tkv::ocr {
namespace {

using tkv::testing::render_text;
using tkv::testing::ScratchFolder;

// The text with blank runs folded per line: the layout spreads words by pixel columns.
std::string folded(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& line : text::split(text, "\n")) lines.push_back(text::collapse_spaces(line));
    return text::join(lines, "\n");
}

// Turns the outcome into a string so that a test can compare messages. A reading that succeeds
// gives "(no error)", which matches no expected message and shows plainly in the failure output.
std::string error_of(const OcrReader& reader, const std::filesystem::path& path,
                     const std::string& languages) {
    try {
        ocr_single_image(reader, path, languages);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(OcrSingleImage, ReadsRenderedTextAndNamesTheWinningPreprocessing) {
    ScratchFolder folder;
    render_text(folder / "text.png", "Hello brave new world\nSecond line here", 30);
    // The blanks around the languages must not reach the result, which reports "eng+ces".
    const OcrImageText result = ocr_single_image(OcrReader{}, folder / "text.png", " eng+ces ");
    EXPECT_EQ(folded(result.text), "Hello brave new world\nSecond line here");
    EXPECT_EQ(result.language, "eng+ces");
    // A floor, not an exact value: the score includes Tesseract's confidences, which differ
    // between its builds.
    EXPECT_GT(result.score, 100);
    // The name joins a variant and a page mode, as in "threshold_bw+psm6". Which pair wins may
    // vary, so just the shape is checked.
    EXPECT_NE(result.preprocessing.find('+'), std::string::npos);
    EXPECT_TRUE(result.preprocessing.ends_with("+psm6") || result.preprocessing.ends_with("+psm11"));
}

TEST(OcrSingleImage, FallsBackToEnglishWhenTheLanguagesCannotBeLoaded) {
    ScratchFolder folder;
    render_text(folder / "text.png", "Plain English words here", 30);
    const OcrImageText result = ocr_single_image(OcrReader{}, folder / "text.png", "xyz");
    EXPECT_EQ(result.language, "eng");
    EXPECT_EQ(folded(result.text), "Plain English words here");
    // Without a language, "eng" is used from the start.
    EXPECT_EQ(ocr_single_image(OcrReader{}, folder / "text.png", "  ").language, "eng");
    // One missing language of two: Tesseract reads with the other and succeeds, so
    // the installed languages decide what the reading is said to have used.
    EXPECT_EQ(ocr_single_image(OcrReader{}, folder / "text.png", "eng+zzz").language, "eng");
    EXPECT_EQ(installed_reading_languages(OcrReader{}, " eng+ces "), "eng+ces");
    // The line above shows that ces is installed, yet the answer here is eng: one missing language
    // drops the whole request to English instead of leaving ces.
    EXPECT_EQ(installed_reading_languages(OcrReader{}, "ces+zzz"), "eng");
}

TEST(OcrSingleImage, AnImageWithoutTextGivesNoWinnerAndNoError) {
    ScratchFolder folder;
    // A plain white picture decodes and runs normally, so an empty text must come back as a result
    // with "none" and 0, not as an exception.
    write_file_atomic(folder / "blank.png",
                      image::encode_png(image::Image(300, 200, image::Bands::grey, 255)));
    const OcrImageText result = ocr_single_image(OcrReader{}, folder / "blank.png", "eng+ces");
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.language, "eng+ces");
    EXPECT_EQ(result.preprocessing, "none");
    EXPECT_EQ(result.score, 0);
}

TEST(OcrSingleImage, RaisesTheLastFailureWhenNothingWasRead) {
    ScratchFolder folder;
    render_text(folder / "text.png", "Some words to read", 30);
    OcrReader missing;
    missing.command = "no-such-tesseract-program";
    // A substring search, so the message may go on after this sentence.
    EXPECT_NE(error_of(missing, folder / "text.png", "eng").find("Tesseract OCR was not found."),
              std::string::npos);
    // Every run exceeds its time limit: a failed attempt each, not a hang.
    OcrReader hurried;
    // This limit covers one Tesseract run; picture_time_limit, used further down, covers all the
    // work on one picture.
    hurried.time_limit = std::chrono::milliseconds(1);
    EXPECT_EQ(error_of(hurried, folder / "text.png", "eng"), "OCR timed out. Try a smaller image or region.");
    // A correct PNG signature followed by junk: the start of the file looks right, so the failure
    // has to come from decoding.
    write_file_atomic(folder / "broken.png", "\x89PNG\r\n\x1a\nbroken");
    EXPECT_EQ(error_of(OcrReader{}, folder / "broken.png", "eng"), "could not be read as a picture.");
}

TEST(OcrImages, SideBySideGivesTheSameResultsAsOneByOne) {
    ScratchFolder folder;
    render_text(folder / "a.png", "Name      Value\nFirst     Second", 24);
    render_text(folder / "b.png", "Dark ground light letters", 26, "white", "navy");
    write_file_atomic(folder / "c.png", "damaged");
    const std::vector<std::filesystem::path> paths{folder / "a.png", folder / "b.png", folder / "c.png"};
    const auto one_by_one = ocr_images(OcrReader{}, paths, "eng+ces", 1);
    // The last argument sets how many pictures are worked on at once; 8 is more than the three
    // given, which must do no harm.
    const auto side_by_side = ocr_images(OcrReader{}, paths, "eng+ces", 8);
    ASSERT_EQ(one_by_one.size(), 3u);
    ASSERT_EQ(side_by_side.size(), 3u);
    // Comparing by index also checks that results keep the order of the paths, whichever picture
    // finishes first.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(one_by_one[i].result.has_value(), side_by_side[i].result.has_value()) << i;
        EXPECT_EQ(one_by_one[i].error, side_by_side[i].error);
        // The assertion above made both sides agree on having a result, so testing one of them
        // protects both dereferences below.
        if (!one_by_one[i].result) continue;
        EXPECT_EQ(one_by_one[i].result->text, side_by_side[i].result->text);
        EXPECT_EQ(one_by_one[i].result->preprocessing, side_by_side[i].result->preprocessing);
        EXPECT_EQ(one_by_one[i].result->score, side_by_side[i].result->score);
    }
    // Equal outcomes alone would not show that the damaged file fails, so that is checked
    // separately.
    EXPECT_FALSE(one_by_one[2].result);
}

TEST(OcrImages, APictureThatOutrunsItsTimeIsGivenUpAndTheOthersAreRead) {
    ScratchFolder folder;
    render_text(folder / "words.png", "A picture with several real words", 30);
    // Random noise keeps Tesseract busy far longer than text of the same size.
    tkv::testing::magick({"-size", "900x700", "-seed", "4", "xc:", "+noise", "Random", "-depth", "8",
                          (folder / "noise.png").string()});
    OcrReader hurried;
    hurried.picture_time_limit = std::chrono::milliseconds(1);
    // A picture out of time is no exception for the caller: its entry has no result, and the error
    // names the limit that was set.
    const auto given_up = ocr_images(hurried, {folder / "noise.png"}, "eng", 4);
    ASSERT_EQ(given_up.size(), 1u);
    EXPECT_FALSE(given_up[0].result);
    EXPECT_EQ(given_up[0].error, gave_up_message(hurried.picture_time_limit));
    EXPECT_EQ(gave_up_message(kOcrPictureTimeLimit),
              "OCR gave up on this picture after 60 seconds without readable text; it is too hard to read.");
    // Pictures read side by side take turns: a slow one does not starve the next.
    OcrReader bounded;
    bounded.picture_time_limit = std::chrono::seconds(10);
    // The noise comes first and may use up its 10 seconds. Its own outcome depends on the machine
    // and is left unchecked; what counts is that the words are still read.
    const auto both = ocr_images(bounded, {folder / "noise.png", folder / "words.png"}, "eng", 2);
    ASSERT_EQ(both.size(), 2u);
    // ASSERT ends the test before the empty optional would be dereferenced, and prints the stored
    // error.
    ASSERT_TRUE(both[1].result) << both[1].error;
    EXPECT_NE(text::collapse_spaces(both[1].result->text).find("several real words"), std::string::npos)
        << both[1].result->text;
}

}  // namespace
}  // namespace tkv::ocr
