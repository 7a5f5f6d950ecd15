/*
 * Reads typed text as a whole number, trying an integer first and a decimal second.
 */
#include "ui/whole_number.hpp"

#include <cmath>

#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::ui {

std::optional<long long> read_whole_number(std::string_view text) {
    const std::string trimmed = text::trim(text);
    if (const auto whole = numbers::parse_int(trimmed)) return whole;
    const auto number = numbers::parse_double(trimmed);
    // Casting a double beyond long long's range is undefined, so larger values, infinities and NaN
    // stop here.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18) return std::nullopt;
    return static_cast<long long>(*number);
}

}  // namespace tkv::ui
