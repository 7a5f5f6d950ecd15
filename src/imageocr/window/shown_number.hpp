#pragma once
// Numbers of a region as the review shows and edits them: an integer stays an
// integer and a real number stays real, through rounding, display and files.
#include <string>

#include "support/base/json.hpp"

namespace tkv::imageocr {

/// The shortest decimal text of a stored number: "12" for an integer, "12.0" or
/// "12.5" for a real one. Anything that is not a number is shown as its JSON text.
std::string shown_number(const Json& value);

/// Rounded to one decimal place, half to even on the exact double; an integer
/// (or a boolean, taken as 0 or 1) comes back as the same integer.
Json round_one_decimal(const Json& value);

/// a − b, an integer when both are integers. Both must be numbers.
Json number_difference(const Json& a, const Json& b);

/// The value of a number (a boolean counts as 0 or 1); NaN for anything else.
double number_value(const Json& value);

}  // namespace tkv::imageocr
