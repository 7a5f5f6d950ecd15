#pragma once
// Reading the loosely typed records that other stages hand to the analysis; their
// values print through value_text, as every report of the archive spells them.
#include <optional>
#include <string>
#include <string_view>

#include "support/base/json.hpp"
#include "support/base/value_text.hpp"

namespace tkv::analysis {

/// Reading speed behind the estimated reading time.
inline constexpr long long kWordsPerMinute = 225;

/// The member `key` of `record`, or null when the record lacks it or is no object.
const Json* find_member(const Json& record, std::string_view key);

/// The value when it is an object, else an empty object.
Json as_object(const Json& value);

/// False for null, false, 0, 0.0, "", [] and {}; true for everything else.
bool is_truthy(const Json& value);

/// The integer a stored value stands for: integers as they are, truth values 1 or
/// 0, finite decimals truncated toward zero, texts that are a whole signed decimal
/// integer apart from surrounding white space. None for null and everything else.
std::optional<long long> integer_value(const Json& value);

/// integer_value, or `fallback` when it gives none. A stored 0 stays 0.
long long safe_int(const Json& value, long long fallback = 0);

/// Maximal runs of Unicode letters and numbers; every other character separates.
long long word_count(std::string_view text);

/// Whole minutes at `words_per_minute` (at least 1), rounded up; 0 for no words.
long long reading_time_minutes(long long words, long long words_per_minute = kWordsPerMinute);

/// Lines holding something other than white space, with every Unicode line
/// break (LF, CR, CR LF, VT, FF, FS, GS, RS, NEL, LS, PS) ending a line.
long long non_blank_line_count(std::string_view text);

}  // namespace tkv::analysis
