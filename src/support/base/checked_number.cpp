/*
 * Lets a JSON number through only when it meets the caller's bounds: json_whole tests it by the
 * way it is stored, json_finite reads it as a double.
 */
#include "support/base/checked_number.hpp"

#include <cmath>

namespace tkv::numbers {
namespace {

// 2^63 as a double: the first value above every long long.
constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

std::optional<long long> json_whole(const Json& value, long long min, long long max) {
    long long whole = 0;
    // Must come first: is_number_integer is true for unsigned values too, and 2^63 read as signed
    // would turn negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        whole = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        whole = value.get<long long>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // Runs before the cast, which is undefined out of range. 3.0 gives 3, 1.5 is refused, and
        // -2^63 passes because long long holds it.
        if (!std::isfinite(d) || std::trunc(d) != d || d >= kTwoTo63 || d < -kTwoTo63) return std::nullopt;
        whole = static_cast<long long>(d);
    } else {
        return std::nullopt;
    }
    if (whole < min || whole > max) return std::nullopt;
    return whole;
}

std::optional<double> json_finite(const Json& value, double min, double max) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < min || d > max) return std::nullopt;
    return d;
}

}  // namespace tkv::numbers
