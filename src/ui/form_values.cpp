/*
 * Reads spin box text as numbers in three layers: read_whole_number parses, read_option adds the
 * range, and option_value turns a miss into a UserError.
 */
#include "ui/form_values.hpp"

#include <cmath>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::ui {

bool is_zip_start(const FormValues& form) {
    return form.input_source == app::InputSource::ChatgptZip && !form.resume_enabled;
}

std::optional<long long> read_whole_number(std::string_view text) {
    const std::string trimmed = text::trim(text);
    // Integers are tried first because a double cannot hold every large one exactly.
    if (const auto whole = numbers::parse_int(trimmed)) return whole;
    const auto number = numbers::parse_double(trimmed);
    // The bound lies just under the long long maximum of about 9.22e18, so the cast below cannot
    // overflow.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18) return std::nullopt;
    return static_cast<long long>(*number);
}

std::optional<int> read_option(std::string_view text, const WholeOption& option) {
    const auto value = read_whole_number(text);
    if (!value || !option.holds(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

int option_value(std::string_view text, const WholeOption& option) {
    if (const auto value = read_option(text, option)) return *value;
    throw UserError(option.range_sentence());
}

}  // namespace tkv::ui
