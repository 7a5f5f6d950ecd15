/*
 * Checks the tables that turn plain characters into styled Unicode ones, first by style order and
 * size, then by sample mappings, and last in their JSON form. The JSON is what a script receives,
 * so its order and raw characters matter as much as the mappings.
 */
#include <gtest/gtest.h>

#include "math/math_alphabets.hpp"
#include "support/base/text.hpp"

namespace tkv::math {
namespace {

TEST(MathAlphabets, StylesAndEntryCountsFollowTheUnicodeNames) {
    // The sizes add up from 52 Latin letters, 10 digits and 54 others such as Greek letters, ∇ and
    // ∂: 52 + 10 + 54 = 116 for bold, 52 + 54 = 106 for italic.
    const std::pair<const char*, std::size_t> expected[] = {
        {"bold", 116},
        {"italic", 106},
        {"bold-italic", 106},
        {"script", 52},
        {"bold-script", 52},
        {"fraktur", 52},
        {"bold-fraktur", 52},
        {"double-struck", 62},
        {"sans-serif", 62},
        {"sans-serif-bold", 116},
        {"sans-serif-italic", 52},
        {"sans-serif-bold-italic", 106},
        {"monospace", 62},
    };
    const auto& tables = math_alphabets();
    // Must stop the test on a mismatch, since the loop uses one index for both arrays.
    ASSERT_EQ(tables.size(), std::size(expected));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].style, expected[i].first);
        EXPECT_EQ(tables[i].entries.size(), expected[i].second) << expected[i].first;
    }
}

TEST(MathAlphabets, MapsLettersDigitsGreekAndLegacyHoles) {
    struct Case {
        const char* style;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"double-struck", "RA1", "ℝ𝔸𝟙"},
        {"bold", "x∇∂ϑ", "𝐱𝛁𝛛𝛝"},
        {"italic", "hx2", "ℎ𝑥2"},  // no italic digits
        {"script", "BeA", "ℬℯ𝒜"},
        {"fraktur", "CZa", "ℭℨ𝔞"},
        {"bold-italic", "ςΑ", "𝝇𝜜"},
        {"monospace", "z9", "𝚣𝟿"},
        {"bold", "ά+", "ά+"},  // tonos letters and other characters stay
    };
    for (const auto& c : cases) {
        const MathAlphabet* a = find_math_alphabet(c.style);
        ASSERT_NE(a, nullptr) << c.style;
        EXPECT_EQ(apply_math_alphabet(*a, c.in), c.out) << c.style;
    }
    // An unknown style gives null, and names are matched with their case.
    EXPECT_EQ(find_math_alphabet("normal"), nullptr);
    EXPECT_EQ(find_math_alphabet("Bold"), nullptr);
}

TEST(MathAlphabets, JsonKeepsStyleOrderDefaultSeparatorsAndRawCharacters) {
    const std::string json = math_alphabets_json();
    EXPECT_TRUE(json.starts_with("{\"bold\": {\"a\": \"𝐚\", \"b\": \"𝐛\""));
    // h stands ahead of a, so the keys keep the order of the table and are not sorted.
    EXPECT_NE(json.find("\"italic\": {\"h\": \"ℎ\", \"a\": \"𝑎\""), std::string::npos);
    EXPECT_TRUE(json.ends_with("\"9\": \"𝟿\"}}"));
    EXPECT_EQ(json.find("\\u"), std::string::npos);
}

}  // namespace
}  // namespace tkv::math
