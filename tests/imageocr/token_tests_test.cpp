/*
 * Pins down, by lists of accepted and refused examples, how a recognised token is classed from its
 * text: symbol, variable, notation or code. The classes are asked separately and may overlap: "N"
 * is both a variable and notation. The last test also looks at a word's neighbours and confidence.
 * Every loop prints the failing token.
 */
#include <gtest/gtest.h>

#include "imageocr/token_tests.hpp"

namespace tkv::imageocr {
namespace {

TEST(TokenTests, SymbolsVariablesAndNotation) {
    for (const char* t : {"n++", "+", "25°C", "α", "Ω", "x²", "€", "™", "→", "×", "Ν"})
        EXPECT_TRUE(is_symbol_text(t)) << t;
    for (const char* t : {"", "µ", "$", "£", "–", "…", "•", "hello", "12", "Н"})
        EXPECT_FALSE(is_symbol_text(t)) << t;
    // One closing mark is tolerated, so "x," and "x." pass but "x.." does not. An underscore needs
    // something after it, which is why "N_" is refused.
    for (const char* t : {"B", "N", "N2", "Z9;", "N_max", "X_é", "a1", "a_i", "x", "y", "x,", "x.", "N_ж"})
        EXPECT_TRUE(is_variable_text(t)) << t;
    // "A", "I" and "a" are English words as they stand, while "a1" and "a_i" above pass.
    for (const char* t : {"A", "I", "z", "a", "ab", "N_", "B1a", "x..", "(N)", "", "Н"})
        EXPECT_FALSE(is_variable_text(t)) << t;
    for (const char* t : {"E=mc2", "a+b", "2*3", "and/or", "km/h", "f(x)", "sin(x)", "Note(", "snake_case",
                          "{x}", "\\alpha", "N", "x2", "Ν"})
        EXPECT_TRUE(is_math_text(t)) << t;
    // A hyphen between letters is not enough for notation, since "x-y" would then catch hyphenated
    // words; a slash, as in "km/h" above, is.
    for (const char* t : {"7", "x-y", "z", "Table(", "x (y)", "50%", "hello", "e.g.", "Mr.", "v2.0", "1,000",
                          ".", "(", "", "Н"})
        EXPECT_FALSE(is_math_text(t)) << t;
}

TEST(TokenTests, CodesVersionsAndNumberedWordsMixLettersAndDigits) {
    for (const char* t : {"W00015Q", "IPv6", "H2O", "v1.2.3", "meadow39,", "COVID-19", "x86-64", "A4."})
        EXPECT_TRUE(is_code_text(t)) << t;
    // Separators must stand singly between letters or digits, which rules out "v1..2", "-v1" and
    // "v1-". A subscript digit doesn't count as a digit, so "H₂O" fails where "H2O" passes.
    for (const char* t : {"", "hello", "1999", "1.2.3", "v1..2", "-v1", "v1-", "H₂O", "E=mc2", "a+b", "W0 0"})
        EXPECT_FALSE(is_code_text(t)) << t;
}

TEST(TokenTests, LettersCountInEveryScript) {
    EXPECT_EQ(alpha_length(""), 0u);
    // Letters are counted, not bytes: the ï takes two bytes in UTF-8.
    EXPECT_EQ(alpha_length("naïve"), 5u);
    EXPECT_EQ(alpha_length("x2"), 1u);
    EXPECT_EQ(alpha_length("hello,"), 5u);
    EXPECT_EQ(alpha_length("12"), 0u);
}

// Three words on one line with the word under test at index 1. The neighbours have a confidence of
// 96, so the middle word's is the one that varies.
std::vector<OCRWord> line(const char* before, const char* middle, double confidence, const char* after) {
    std::vector<OCRWord> words{OCRWord(before, Box{0, 0, 10, 10}, 96),
                               OCRWord(middle, Box{12, 0, 20, 10}, confidence),
                               OCRWord(after, Box{22, 0, 40, 10}, 96)};
    return words;
}

TEST(TokenTests, ALoneSevenBetweenOrdinaryWordsIsASuspectedRelation) {
    EXPECT_TRUE(is_suspicious_inline_symbol(line("value", "7", 62, "threshold"), 1));
    // The limit lies above 97.5 and at or below 98: a seven read with 98 is believed.
    EXPECT_TRUE(is_suspicious_inline_symbol(line("value", "7", 97.5, "threshold"), 1));
    EXPECT_FALSE(is_suspicious_inline_symbol(line("value", "7", 98, "threshold"), 1));
    for (const char* middle : {"(7)", "7.", "-7"})
        EXPECT_TRUE(is_suspicious_inline_symbol(line("value", middle, 50, "threshold"), 1)) << middle;
    for (const char* middle : {"77", "7a", "17", ""})
        EXPECT_FALSE(is_suspicious_inline_symbol(line("value", middle, 50, "threshold"), 1)) << middle;
    // The neighbours must be real words: "is" has two letters and "x=1," one, both too few, while
    // "four" is long enough.
    EXPECT_FALSE(is_suspicious_inline_symbol(line("is", "7", 50, "threshold"), 1));
    EXPECT_FALSE(is_suspicious_inline_symbol(line("x=1,", "7", 50, "threshold"), 1));
    EXPECT_TRUE(is_suspicious_inline_symbol(line("value", "7", 50, "four"), 1));
    // The first and last words lack a neighbour on one side.
    EXPECT_FALSE(is_suspicious_inline_symbol(line("value", "7", 50, "four"), 0));
    EXPECT_FALSE(is_suspicious_inline_symbol(line("value", "7", 50, "four"), 2));
    auto words = line("value", "7", 50, "four");
    // A word without a confidence counts as unsure, not as sure.
    words[1].fields.erase("confidence");
    EXPECT_TRUE(is_suspicious_inline_symbol(words, 1));
}

}  // namespace
}  // namespace tkv::imageocr
