#include "export/ocr/ocr_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base/text.hpp"

namespace tkv::ocr {
namespace {

OcrWord word(const std::string& text, int left, int top, int height = 20, int width = 60) {
    OcrWord w;
    w.text = text;
    w.left = left;
    w.top = top;
    w.width = width;
    w.height = height;
    w.right = left + width;
    w.bottom = top + height;
    w.center_y = top + height / 2.0;
    w.confidence = 90;
    return w;
}

OcrWord centred(const std::string& text, int left, double center_y, int height) {
    OcrWord w = word(text, left, static_cast<int>(center_y - height / 2.0), height);
    w.center_y = center_y;
    return w;
}

constexpr int kWidth = 1380;  // 12 pixels per column from a left edge of 0

TEST(LayoutWordsToText, PlacesWordsAtTheirColumns) {
    EXPECT_EQ(layout_words_to_text({}, kWidth), "");
    // Value's column is 50, 46 past the end of Name: the gap is capped at 40.
    EXPECT_EQ(layout_words_to_text({word("Value", 600, 0), word("Name", 0, 0)}, kWidth),
              "Name" + std::string(40, ' ') + "Value");
    // A word that starts inside the previous one gets a single blank.
    EXPECT_EQ(layout_words_to_text({word("Hello", 0, 0, 20, 100), word("world", 30, 0)}, kWidth),
              "Hello world");
    // The first line's indentation goes with the final trim; later lines keep theirs.
    EXPECT_EQ(
        layout_words_to_text({word("Title", 240, 0), word("Body", 0, 25), word("line", 120, 50)}, kWidth),
        "Title\nBody\n" + std::string(10, ' ') + "line");
    EXPECT_EQ(layout_words_to_text({word("A", 0, 0)}, kWidth), "");
}

TEST(LayoutWordsToText, SeparatesLinesByAGapOfMoreThanNearlyTwoLineHeights) {
    // Heights 20: the threshold is 36 pixels between one bottom and the next top.
    const auto two = [](int second_top) {
        return layout_words_to_text({word("First", 0, 0), word("line", 100, 0), word("Second", 0, second_top),
                                     word("line", 100, second_top)},
                                    kWidth);
    };
    EXPECT_EQ(two(56), "First   line\nSecond  line");
    EXPECT_EQ(two(57), "First   line\n\nSecond  line");
    // A line cleaned away still moves the bottom the next gap is measured from.
    EXPECT_EQ(layout_words_to_text({word("Top", 0, 0), word("7", 0, 50), word("Bottom", 0, 90)}, kWidth),
              "Top\nBottom");
    EXPECT_EQ(layout_words_to_text({word("Top", 0, 0), word("Bottom", 0, 90)}, kWidth), "Top\n\nBottom");
}

TEST(LayoutWordsToText, GroupsWordsByTheRunningMeanOfALine) {
    // Heights 25, tolerance 18: centres 12.5 and 30.5 share a line, 31.5 does not.
    EXPECT_EQ(layout_words_to_text({word("left", 0, 0, 25), word("right", 240, 18, 25)}, kWidth),
              "left" + std::string(16, ' ') + "right");
    EXPECT_EQ(layout_words_to_text({word("left", 0, 0, 25), word("right", 240, 19, 25)}, kWidth),
              "left\n" + std::string(20, ' ') + "right");
    // Heights 16, tolerance 11.52: alpha and beta form a line centred at 15; gamma at 29 is 14 away.
    EXPECT_EQ(layout_words_to_text(
                  {centred("alpha", 0, 10, 16), centred("beta", 100, 20, 16), centred("gamma", 200, 29, 16)},
                  kWidth),
              "alpha   beta\n" + std::string(16, ' ') + "gamma");
    EXPECT_EQ(layout_words_to_text(
                  {centred("alpha", 0, 10, 16), centred("beta", 100, 20, 16), centred("gamma", 200, 26, 16)},
                  kWidth),
              "alpha   beta    gamma");
}

TEST(LayoutWordsToText, SlantedLinesChainedByBaselineKeepTheirRows) {
    // Three lines of eight words falling 3 pixels a word (a page slanted by about 2
    // degrees), 30 pixels apart: across the page a line sinks below where the next began.
    std::vector<OcrWord> words;
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i < 8; ++i)
            words.push_back(word("w" + std::to_string(line * 8 + i + 1), i * 90, 100 + line * 30 + i * 5));
    const auto rows_of = [](const std::string& text) {
        std::vector<std::string> rows;
        for (const auto& line : text::split(text, "\n")) rows.push_back(text::collapse_spaces(line));
        return rows;
    };
    EXPECT_EQ(rows_of(layout_words_to_text(words, kWidth, LineGrouping::baseline)),
              (std::vector<std::string>{"w1 w2 w3 w4 w5 w6 w7 w8", "w9 w10 w11 w12 w13 w14 w15 w16",
                                        "w17 w18 w19 w20 w21 w22 w23 w24"}));
    // Grouped by centre, the same words mix the rows.
    EXPECT_NE(rows_of(layout_words_to_text(words, kWidth))[0], "w1 w2 w3 w4 w5 w6 w7 w8");
    // On level lines both groupings agree.
    const std::vector<OcrWord> level = {word("one", 0, 0), word("two", 100, 2), word("three", 0, 40),
                                        word("four", 100, 38)};
    EXPECT_EQ(layout_words_to_text(level, kWidth, LineGrouping::baseline),
              layout_words_to_text(level, kWidth));
}

TEST(LayoutWordsToText, ColumnWidthFollowsTheUsableWidth) {
    // Two words 120 pixels apart: 20 columns at 6 px, about 13.8 at 8.7 px, 8.6 at 14 px.
    const auto gap = [](int image_width, int min_left) {
        const std::string text = layout_words_to_text(
            {word("ab", min_left, 0, 20, 10), word("cd", min_left + 120, 0, 20, 10)}, image_width);
        return static_cast<int>(text.size()) - 4;
    };
    EXPECT_EQ(gap(500, 0), 18);    // column 20, after "ab"
    EXPECT_EQ(gap(1000, 0), 11);   // 120 / 8.695… = 13
    EXPECT_EQ(gap(3000, 0), 6);    // 120 / 14 = 8
    EXPECT_EQ(gap(100, 400), 18);  // width at or below the left edge: 6 px
    // Heights 10 and 13: median 11.5, tolerance 8.28, separator above 20.7.
    EXPECT_EQ(layout_words_to_text({word("one", 0, 0, 10), word("two", 0, 30, 13)}, kWidth), "one\ntwo");
    EXPECT_EQ(layout_words_to_text({word("one", 0, 0, 10), word("two", 0, 31, 13)}, kWidth), "one\n\ntwo");
}

}  // namespace
}  // namespace tkv::ocr
