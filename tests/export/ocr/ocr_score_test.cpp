/*
 * Pins the number that ranks competing OCR readings and the yes-or-no test for text worth keeping.
 * Both are plain functions of a string, with word confidences added for the score, so tables of
 * exact values suffice and Tesseract is not run.
 */
#include "export/ocr/ocr_score.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tkv::ocr {
namespace {

// The words differ in confidence alone, so a case controls just their number and their mean.
std::vector<OcrWord> with_confidences(const std::vector<double>& confidences) {
    std::vector<OcrWord> words;
    for (double c : confidences) {
        OcrWord w;
        w.text = "w";
        w.confidence = c;
        words.push_back(w);
    }
    return words;
}

TEST(ScoreLayoutText, WeighsLettersWordsLinesConfidenceAndNoise) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<double> confidences;
        int expected;
    };
    // The first case adds 12 letters and digits, 10 for each of three words, 4 for each of two
    // lines and the mean confidence 80: 130. The Czech case gives 7 + 10 + 4 + 30.75 = 51.75, cut
    // to 51. Six one-word lines end 12 below such a sum, at 134 instead of 146.
    const std::vector<Case> cases = {
        {"two lines", "Hello world\n42", {90, 80, 70}, 130},
        {"six one-word lines", "ab\nab\nab\nab\nab\nab", {50, 50, 50, 50, 50, 50}, 134},
        {"Czech letters count, lone digits do not make words", "\u010C\u00EDsla 1 2", {61.5, 0}, 51},
        {"noise below zero is zero", "||||", {45}, 0},
        {"no words, no score", "Hello world", {}, 0},
        {"no text, no score", "  \r\n ", {90}, 0},
        {"line ends normalised", "ab\r\ncd\ref", {0}, 6 + 30 + 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(score_layout_text(c.text, with_confidences(c.confidences)), c.expected) << c.what;
}

TEST(SafeText, NormalisesLineEndsAndTrims) {
    EXPECT_EQ(safe_text(""), "");
    EXPECT_EQ(safe_text("  a\r\nb\rc\n\n "), "a\nb\nc");
}

TEST(MeaningfulText, NeedsWordsLettersAndOneSentenceLikeLine) {
    struct Case {
        std::string text;
        bool expected;
    };
    // The conditions are independent: Alpha to Delta have 22 letters in four words but fail on
    // line length, and 25 digits count as no letters.
    const std::vector<Case> cases = {
        {"The quick brown fox jumps", true},
        {"Alpha\nBravo\nCharlie\nDelta", false},  // no line with three words
        {"abc def ghi jkl mno pqr s", false},     // 19 letters
        {"abc def ghi jkl mno pqr st", true},     // 20 letters
        {"P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl", true},
        {"don't can't won't okay fine", true},  // an apostrophe splits a word
        {"12345 67890 12345 67890 12345", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_meaningful_text(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tkv::ocr
