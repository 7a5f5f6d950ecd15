#pragma once
// Number rules of the archive's records and reports: locale-free, half-to-even
// rounding on the exact binary value, and the report spellings of values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tkv::numbers {

/// Rounds to `digits` decimals, an exact half going to the even digit
/// (0.125 gives 0.12; 2.675 gives 2.67 because its double lies below the half).
double round_half_even(double value, int digits);
/// The whole number nearest to `value`, an exact half going to the even one.
int round_to_int(double value);

/// The shortest text that reads back as the same double, spelled as reports
/// spell floats: "0.0", "12.5", "1e-05", "1e+16", "inf", "nan".
std::string float_text(double value);

/// "True" / "False", the report spelling of a truth value.
std::string bool_text(bool value);

/// Parses a whole decimal integer with optional sign and surrounding blanks; nothing else.
std::optional<long long> parse_int(std::string_view text);
/// Parses a decimal number ("12", "-3.5", "1e3") with surrounding blanks, independent of the locale.
std::optional<double> parse_double(std::string_view text);

/// Fixed-point text with `digits` decimals, half-to-even, independent of the locale.
std::string fixed(double value, int digits);

/// The middle value of `values` (taken by value and sorted), or the mean of the two
/// middle values for an even count; 0 for an empty list.
double median(std::vector<double> values);

}  // namespace tkv::numbers
