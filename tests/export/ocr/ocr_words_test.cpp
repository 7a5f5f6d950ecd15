/*
 * Follows Tesseract's word table on its way to usable words: confidences are parsed, single words
 * and whole lines are cleaned of marks that are not text, and table rows become records with pixel
 * boxes. Cleaning returns an empty string for something to be dropped, and row extraction leaves
 * out rows without usable text, confidence or box. The tables of cases sit on both sides of each
 * limit, so a small change to a rule shows up as one named case.
 */
#include "export/ocr/ocr_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tkv::ocr {
namespace {

TEST(CleanOcrWord, KeepsWordsAndDropsNoise) {
    struct Case {
        std::string raw;
        double confidence;
        std::string expected;
    };
    // Confidence limits depend on the word: "a" needs 55 and "ab" needs 35, while "7", "12" and
    // "a1" pass at 0. "1" and "x" are dropped even at 99, being likely misread strokes. Symbols
    // are weighed against letters: two in "a#b&c" are tolerated, four in "a#&b#&c" are not. In
    // "...75%" just the dot touching the digit stays. A combining accent is removed, not merged,
    // so "cafe" loses it.
    const std::vector<Case> cases = {
        {"\u2022Hello", 90, "Hello"},
        {"Hello\u00BB", 90, "Hello"},
        {"Hello!!", 90, "Hello!!"},
        {"(50%)", 90, "50%)"},
        {"[x]", 90, ""},
        {"|Table", 90, "Table"},
        {"1Report", 90, "Report"},
        {"lIPhone", 90, "Phone"},
        {"IBM", 90, "IBM"},
        {"Illinois", 90, "Illinois"},
        {"rn", 90, ""},
        {"ll", 90, ""},
        {"__", 90, ""},
        {"I|", 90, "I"},
        {"\u20AC", 90, ""},
        {"#@*", 90, ""},
        {"a#b&c", 90, "a#b&c"},
        {"a#&b#&c", 90, ""},
        {"7", 0, "7"},
        {"1", 99, ""},
        {"x", 99, ""},
        {"a", 55, "a"},
        {"A", 55, "A"},
        {"a", 54.9, ""},
        {"A", 54.9, ""},
        {"ab", 34.99, ""},
        {"ab", 35, "ab"},
        {"a1", 0, "a1"},
        {"12", 0, "12"},
        {"he\uFFFDllo", 90, "hello"},
        {"cafe\u0301", 90, "cafe"},
        {"  \t ", 90, ""},
        {"wo\x01rd\x7F", 90, "word"},
        {"\u2014Price: 12,50 \u20AC", 90, "Price: 12,50 \u20AC"},
        // A bar-like prefix goes only before a true capital letter.
        {"l\u00E9\u010Dba", 90, "l\u00E9\u010Dba"},   // léčba
        {"l\u00E1tka", 90, "l\u00E1tka"},             // látka
        {"l\u010Cesk\u00FD", 90, "\u010Cesk\u00FD"},  // lČeský
        // A decimal point before a digit belongs to the number.
        {".5", 90, ".5"},
        {"...75%", 90, ".75%"},
        {".abc", 90, "abc"},
        {"-12", 90, "-12"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_ocr_word(c.raw, c.confidence), c.expected) << c.raw;
}

TEST(CleanOcrLine, RemovesLineNoise) {
    struct Case {
        std::string line, expected;
    };
    // Up to two stray bars are cut from the start, and just when a real word follows, so "J de"
    // keeps its J. A bullet goes at the very start of the line but stays after indentation, and a
    // hyphen stays as a list mark. Lines of one character or mostly symbols become empty: "Hi |||"
    // has three symbols to two letters. A run of 85 blanks shrinks to 20, while 79 are kept as
    // layout.
    const std::vector<Case> cases = {
        {"\u2022 Item one", "Item one"},
        {"  \u2022 Item one", "  \u2022 Item one"},
        {"l Hello world", "Hello world"},
        {"| | Hello", "Hello"},
        {"|| ll Report 2024", "Report 2024"},
        {"l l l Hello", "l l l Hello"},  // the rest must start with a word of three
        {"J de", "J de"},
        {"- item", "- item"},
        {"A", ""},
        {"5", ""},
        {"12", "12"},
        {"OK", "OK"},
        {"Hi |||", ""},
        {"x{}{}ok", ""},
        {"Total   42   ", "Total   42"},
        {"a" + std::string(85, ' ') + "b", "a" + std::string(20, ' ') + "b"},
        {"a" + std::string(79, ' ') + "b", "a" + std::string(79, ' ') + "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_ocr_line(c.line), c.expected) << c.line;
}

TEST(ParseConfidence, ReadsNumbersAndGivesMinusOneOtherwise) {
    EXPECT_DOUBLE_EQ(parse_confidence(" 87.5 "), 87.5);
    EXPECT_DOUBLE_EQ(parse_confidence("96"), 96.0);
    // -1 lies below every real confidence, so an unreadable value fails any ordinary minimum.
    EXPECT_DOUBLE_EQ(parse_confidence("n/a"), -1.0);
    EXPECT_DOUBLE_EQ(parse_confidence(""), -1.0);
}

// A name and its values share an index in two parallel vectors. Columns may differ in length,
// which the tests below use to imitate truncated tables.
tesseract::WordTable table(std::vector<std::pair<std::string, std::vector<std::string>>> columns) {
    tesseract::WordTable t;
    for (auto& [name, values] : columns) {
        t.names.push_back(name);
        t.columns.push_back(values);
    }
    return t;
}

TEST(ExtractWords, BuildsRecordsFromUsableRowsOnly) {
    // Just rows 0 and 4 survive. The others fail in turn on blank text, 39.9 under the default
    // minimum, an unreadable confidence, zero width, an empty height and, for "beyond", a height
    // column that ends after seven entries. The last row lacks a height too, and its bar cleans to
    // nothing.
    const auto words = extract_words(table({
        {"text", {"Hello", "   ", "low", "n/a", "World", "nowidth", "short", "beyond", "|"}},
        {"conf", {"90", "95", "39.9", "n/a", " 87.5 ", "90", "90", "90", "99"}},
        {"left", {"10.9", "0", "0", "0", "50", "0", "0", "0", "0"}},
        {"top", {"100", "0", "0", "0", "7", "0", "0", "0", "0"}},
        {"width", {"30.2", "5", "5", "5", "20", "0", "5", "5", "5"}},
        {"height", {"21", "5", "5", "5", "10", "5", ""}},
    }));
    ASSERT_EQ(words.size(), 2u);
    const OcrWord& hello = words[0];
    EXPECT_EQ(hello.text, "Hello");
    EXPECT_EQ(hello.left, 10);
    EXPECT_EQ(hello.width, 30);
    // The edge is built from the already truncated parts: 10.9 and 30.2 become 10 + 30 = 40,
    // whereas adding first would give 41.
    EXPECT_EQ(hello.right, 40);
    EXPECT_EQ(hello.top, 100);
    EXPECT_EQ(hello.bottom, 121);
    // 100 + 21 / 2.0; integer division would lose the half pixel.
    EXPECT_DOUBLE_EQ(hello.center_y, 110.5);
    EXPECT_DOUBLE_EQ(hello.confidence, 90.0);
    EXPECT_EQ(words[1].text, "World");
    EXPECT_DOUBLE_EQ(words[1].confidence, 87.5);

    // Rows past the end of the confidence column count as -1 and fail the minimum.
    EXPECT_TRUE(extract_words(table({{"text", {"Hello"}},
                                     {"conf", {}},
                                     {"left", {"0"}},
                                     {"top", {"0"}},
                                     {"width", {"5"}},
                                     {"height", {"5"}}}))
                    .empty());
    // With no confidence column the word counts as -1 and still passes a minimum of -1.0, so the
    // limit is inclusive.
    EXPECT_EQ(
        extract_words(
            table(
                {{"text", {"Hello"}}, {"left", {"0"}}, {"top", {"0"}}, {"width", {"5"}}, {"height", {"5"}}}),
            -1.0)
            .size(),
        1u);
    EXPECT_TRUE(extract_words(table({{"conf", {"90"}}})).empty());
    // "inf" is a valid floating-point number but has no int value, and converting it would be
    // undefined behaviour, so the row has to be dropped first.
    EXPECT_TRUE(extract_words(table({{"text", {"Hello"}},
                                     {"conf", {"90"}},
                                     {"left", {"inf"}},
                                     {"top", {"0"}},
                                     {"width", {"5"}},
                                     {"height", {"5"}}}))
                    .empty());
}

}  // namespace
}  // namespace tkv::ocr
