#pragma once
// Clock texts as the archive's records print them: every strftime call of the program.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tkv {

/// Formats `when` in the local time zone with strftime conversions ("%Y%m%d_%H%M%S").
/// Never fails; an empty format gives an empty text.
std::string format_local_time(std::chrono::system_clock::time_point when, std::string_view format);

/// Local ISO 8601 to the second, without zone offset: "2026-12-29T07:05:09".
std::string local_iso_time(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

/// UTC ISO 8601 to the second with the zone letter: "2026-12-29T06:05:09Z".
std::string utc_iso_time(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

/// Local "%Y-%m-%d %H:%M:%S" of `seconds` since 1970, the year always four digits;
/// empty for a time outside the years 1 to 9999 or one the clock cannot convert.
std::string local_date_time(std::int64_t seconds);

}  // namespace tkv
