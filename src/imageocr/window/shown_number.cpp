#include "imageocr/window/shown_number.hpp"

#include <cmath>

#include "support/base/numbers.hpp"

namespace tkv::imageocr {
namespace {

bool is_whole(const Json& value) {
    return value.is_number_integer() || value.is_boolean();
}

long long whole_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) return static_cast<long long>(value.get<unsigned long long>());
    return value.get<long long>();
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
    if (!std::isfinite(number)) return number;
    return numbers::round_half_even(number, 1);
}

Json number_difference(const Json& a, const Json& b) {
    if (is_whole(a) && is_whole(b)) return whole_value(a) - whole_value(b);
    return number_value(a) - number_value(b);
}

}  // namespace tkv::imageocr
