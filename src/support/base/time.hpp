#pragma once
// Local clock texts as the archive's records print them.
#include <chrono>
#include <string>
#include <string_view>

namespace tkv {

/// Formats `when` in the local time zone with strftime conversions ("%Y%m%d_%H%M%S").
/// Never fails; an empty format gives an empty text.
std::string format_local_time(std::chrono::system_clock::time_point when, std::string_view format);

/// Local ISO 8601 to the second, without zone offset: "2026-12-29T07:05:09".
std::string local_iso_time(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace tkv
