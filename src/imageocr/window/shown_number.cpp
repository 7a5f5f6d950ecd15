/*
 * Handles JSON numbers in two kinds: integers and booleans go through long long, other numbers
 * through double. Each public function asks is_whole first, so integers reach text, rounding and
 * integer subtraction without a detour through double.
 */
#include "imageocr/window/shown_number.hpp"

#include <cmath>
#include <limits>

#include "support/base/checked_number.hpp"
#include "support/base/numbers.hpp"

namespace tkv::imageocr {
namespace {

bool is_whole(const Json& value) {
    return value.is_number_integer() || value.is_boolean();
}

long long whole_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // A count beyond long long shows as the largest one rather than wrapping negative.
    if (const auto n = numbers::json_whole(value)) return *n;
    return std::numeric_limits<long long>::max();
}

}  // namespace

double number_value(const Json& value) {
    if (is_whole(value)) return static_cast<double>(whole_value(value));
    if (value.is_number()) return value.get<double>();
    return std::nan("");
}

std::string shown_number(const Json& value) {
    if (is_whole(value)) return std::to_string(whole_value(value));
    if (value.is_number()) return numbers::float_text(value.get<double>());
    return dump_json(value, -1);
}

Json round_one_decimal(const Json& value) {
    if (is_whole(value)) return whole_value(value);
    const double number = number_value(value);
    // NaN and the infinities skip the rounding; a value that is no number arrives here as NaN.
    if (!std::isfinite(number)) return number;
    // Ties go to the even digit: 0.25 becomes 0.2 and 0.75 becomes 0.8.
    return numbers::round_half_even(number, 1);
}

Json number_difference(const Json& a, const Json& b) {
    if (is_whole(a) && is_whole(b)) return whole_value(a) - whole_value(b);
    // One real operand makes the result real: 5 and 2.0 give 3.0.
    return number_value(a) - number_value(b);
}

}  // namespace tkv::imageocr
