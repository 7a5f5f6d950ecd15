#pragma once
// Numbers read from outside input (exports, progress records, review files,
// settings, page measurements). A JSON reader keeps 1e54 or 1.5 where a count is
// expected; converting such a value to an integer is undefined or silently wrong,
// so every such number passes here first and comes back only when it fits.
#include <limits>
#include <optional>

#include "support/base/json.hpp"

namespace tkv::numbers {

/// The whole number that `value` holds when it is a JSON number (not a boolean or a
/// text) that is finite, has no fraction and lies in [min, max]; nothing otherwise.
std::optional<long long> json_whole(const Json& value, long long min = std::numeric_limits<long long>::min(),
                                    long long max = std::numeric_limits<long long>::max());

/// The number that `value` holds when it is a finite JSON number in [min, max]; nothing otherwise.
std::optional<double> json_finite(const Json& value, double min = -std::numeric_limits<double>::max(),
                                  double max = std::numeric_limits<double>::max());

}  // namespace tkv::numbers
