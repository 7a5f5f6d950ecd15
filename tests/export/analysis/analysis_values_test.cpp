/*
 * Fixes the small rules that turn stored values into numbers, counts and report text. Each
 * function is called alone with literal inputs, mostly from tables, and the failing input is
 * printed where a table is used.
 */
#include "export/analysis/analysis_values.hpp"

#include <gtest/gtest.h>

namespace tkv::analysis {
namespace {

TEST(IntegerRule, ConvertsStoredValuesOrFallsBack) {
    struct Case {
        Json value;
        long long expected;
    };
    const Case cases[] = {
        {nullptr, -1},
        {0, 0},
        {42, 42},
        {true, 1},
        {false, 0},
        {3.9, 3},
        {-3.9, -3},
        {" 17 ", 17},
        {"+5", 5},
        {"-8", -8},
        {"12.0", -1},
        {"", -1},
        {"1e3", -1},
        {"abc", -1},
        {Json::array({1}), -1},
        {Json::object(), -1},
        {1e300, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_int(c.value, -1), c.expected) << c.value.dump();
}

TEST(WordCount, CountsRunsOfLettersAndNumbers) {
    struct Case {
        const char* text;
        long long words;
    };
    // Punctuation and underscores split words: "3.14" counts as 3 and 14.
    const Case cases[] = {
        {"", 0},
        {"  \n\t ", 0},
        {"one two  three", 3},
        {"don't", 2},
        {"snake_case", 2},
        {"word_42", 2},
        {"3.14", 2},
        {"well-known", 2},
        {"Příliš žluťoučký kůň", 3},
        {"日本語 テキスト", 2},
        {"½ Ⅻ", 2},             // other and letter numbers are numbers too
        {"e\u0301t\u00e9", 2},  // a combining mark separates
    };
    for (const Case& c : cases) EXPECT_EQ(word_count(c.text), c.words) << c.text;
}

TEST(ReadingTime, RoundsUpToWholeMinutes) {
    EXPECT_EQ(reading_time_minutes(0), 0);
    EXPECT_EQ(reading_time_minutes(-5), 0);
    EXPECT_EQ(reading_time_minutes(1), 1);
    // The default rate is 225 words a minute, so one word more starts a second minute.
    EXPECT_EQ(reading_time_minutes(225), 1);
    EXPECT_EQ(reading_time_minutes(226), 2);
    EXPECT_EQ(reading_time_minutes(10, 0), 10);  // the rate is at least 1
}

TEST(LineCount, CountsNonBlankLinesAtEveryUnicodeBreak) {
    EXPECT_EQ(non_blank_line_count(""), 0);
    EXPECT_EQ(non_blank_line_count("a\r\nb\rc\nd"), 4);
    EXPECT_EQ(non_blank_line_count("a\n\n  \n\tb\n"), 2);
    // The literal is split because a hex escape takes in following hex digits: \x0be would be read
    // as one escape.
    EXPECT_EQ(non_blank_line_count("a\u2028b\u2029c\u0085d\x0b"
                                   "e\x0c"
                                   "f\x1cg"),
              7);
    EXPECT_EQ(non_blank_line_count("\u00a0\n\u3000"), 0);  // Unicode blanks hold nothing
}

TEST(ValueText, SpellsValuesAsTheReportsDo) {
    EXPECT_EQ(value_text(nullptr), "None");
    EXPECT_EQ(value_text(true), "True");
    EXPECT_EQ(value_text(false), "False");
    EXPECT_EQ(value_text(0), "0");
    EXPECT_EQ(value_text(-12), "-12");
    EXPECT_EQ(value_text(0.0), "0.0");
    EXPECT_EQ(value_text(12.5), "12.5");
    EXPECT_EQ(value_text(3.07), "3.07");
    EXPECT_EQ(value_text("as is "), "as is ");
    // Objects are written as JSON with non-ASCII letters left unescaped and 1.0 keeping its
    // decimal.
    EXPECT_EQ(value_text(Json{{"užívatel", 2}, {"a", 1.0}}), "{\"užívatel\": 2, \"a\": 1.0}");
}

}  // namespace
}  // namespace tkv::analysis
