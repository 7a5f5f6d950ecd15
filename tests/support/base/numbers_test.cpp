/*
 * Pins how numbers are rounded, spelled and parsed, and how JSON numbers are admitted into a
 * bounded field. The tests run tables of cases through the helpers: parsing and the checked reads
 * report a refusal as an empty optional, so a bad value cannot be mistaken for a number.
 */
#include "support/base/numbers.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>

#include "support/base/checked_number.hpp"

namespace tkv::numbers {
namespace {

TEST(Numbers, RoundingIsHalfToEvenOnTheExactValue) {
    struct Case {
        double value;
        int digits;
        double expected;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. 1.005, like 2.675, is stored below the half. EXPECT_EQ treats -0.0 and 0.0 as
    // equal, so the sign of zero is not checked.
    const Case cases[] = {
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {2.675, 2, 2.67},  // 2.675 is stored below the half
        {2.5, 0, 2.0},    {3.5, 0, 4.0},    {-0.5, 0, -0.0},  {131072.0 / 1048576.0, 2, 0.12},
        {1.005, 2, 1.0},
    };
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value, c.digits), c.expected) << c.value;
}

TEST(Numbers, FloatsAreSpelledAsReportsSpellThem) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole values keep ".0". The exponent form begins between 0.0001 and 1e-5 on the small side
    // and has a sign and at least two digits.
    const Case cases[] = {
        {0.0, "0.0"},
        {1.0, "1.0"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {1e-5, "1e-05"},
        {1e16, "1e+16"},
        {123456789.0, "123456789.0"},
        {0.0001, "0.0001"},
        {-2.25, "-2.25"},
        {1.5e300, "1.5e+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text);
    EXPECT_EQ(bool_text(true), "True");
    EXPECT_EQ(bool_text(false), "False");
}

TEST(Numbers, ParsingIgnoresTheLocale) {
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(parse_int(" 42 "), 42);
    EXPECT_EQ(parse_int("-7"), -7);
    // The whole text must be a number; a valid start such as "12" in "12px" is not enough.
    EXPECT_FALSE(parse_int("4.2"));
    EXPECT_FALSE(parse_int("12px"));
    EXPECT_FALSE(parse_int(""));
    EXPECT_EQ(parse_double("2.5"), 2.5);
    EXPECT_FALSE(parse_double("2,5"));
    EXPECT_EQ(fixed(0.125, 2), "0.12");
}

}  // namespace
}  // namespace tkv::numbers

namespace tkv::numbers {
namespace {

// Numbers from outside input: only a finite value of the right kind inside the
// field's range comes back; nothing is converted past its range.
TEST(CheckedNumber, KeepsOnlyValuesThatFitTheField) {
    struct Case {
        const char* json;
        std::optional<long long> whole;  // in [0, 1000]
        std::optional<double> finite;    // in [-1, 1e6]
    };
    // "12.0" is whole because its fraction is zero; "-3" lies below both ranges. Strings and
    // booleans are refused, not converted.
    const Case cases[] = {
        {"12", 12, 12.0},
        {"12.0", 12, 12.0},
        {"12.5", std::nullopt, 12.5},
        {"-3", std::nullopt, std::nullopt},
        {"1e54", std::nullopt, std::nullopt},
        {"-1e54", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"\"12\"", std::nullopt, std::nullopt},
        {"\"NaN\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Json value = Json::parse(c.json);
        EXPECT_EQ(json_whole(value, 0, 1000), c.whole) << c.json;
        EXPECT_EQ(json_finite(value, -1, 1e6), c.finite) << c.json;
    }
    EXPECT_EQ(json_whole(Json::parse("-9223372036854775808")), std::numeric_limits<long long>::min());
    // This parses to the double 2^63, one above the largest long long. Converting that maximum to
    // double rounds it up to 2^63 too, so a plain comparison in double would let the value
    // through.
    EXPECT_EQ(json_whole(Json::parse("9.2233720368547758e18")), std::nullopt);
    // JSON text has no spelling for infinity, so the value is built directly.
    EXPECT_EQ(json_finite(Json(std::numeric_limits<double>::infinity())), std::nullopt);
}

}  // namespace
}  // namespace tkv::numbers
