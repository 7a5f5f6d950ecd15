#pragma once
// Values as the archive's plain-text reports and Markdown lines print them.
#include <string>

#include "support/base/json.hpp"
#include "support/base/value_text.hpp"

namespace tkv::stage {

/// Text as it is, integers in decimal, "True"/"False", "None" for null, floats in
/// their shortest form with at least one decimal (0.0, 0.12); lists and records as
/// one-line JSON.
inline std::string report_value(const Json& value) {
    return tkv::value_text(value);
}

/// One line: ", " between items, ": " after each key, non-ASCII kept. Throws
/// DepthError past a nesting the archive's own records never reach.
using tkv::one_line_json;

/// The member `key` of a record, or null when the record lacks it (or is no record).
inline const Json& field(const Json& record, const char* key) {
    return tkv::member_or_null(record, key);
}

}  // namespace tkv::stage
