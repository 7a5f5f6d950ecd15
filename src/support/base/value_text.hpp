#pragma once
// Values as the archive's reports, analysis, Markdown files and quality report
// print them, and the lookup of a member in a loosely typed record.
#include <string>
#include <string_view>

#include "support/base/json.hpp"

namespace tkv {

/// Text as it is, integers in decimal, "True"/"False", "None" for null, decimals in
/// their shortest form with at least one decimal (0.0, 0.12); lists and records as
/// one-line JSON.
std::string value_text(const Json& value);

/// One line of JSON: ", " between items, ": " after each key, non-ASCII kept,
/// decimals as value_text prints them. Throws DepthError past a nesting that the
/// archive's own records never reach.
std::string one_line_json(const Json& value);

/// The member `key` of `record`, or a null value when the record lacks it or is no object.
const Json& member_or_null(const Json& record, std::string_view key);

}  // namespace tkv
