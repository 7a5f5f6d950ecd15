/*
 * Turns clock times into text: a time point or a count of seconds becomes a time_t, then a
 * broken-down local or UTC time, which format_tm hands to strftime. Only local_date_time checks
 * the conversion and the year range, and answers with an empty text when either fails.
 */
#include "support/base/time.hpp"

#include <cstdio>
#include <ctime>
#include <string>

namespace tkv {
namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr int kFourDigitYears = 1000;

// Tries buffers of 64, 256, 1024, 4096, 16384 and 65536 bytes. A format whose result is truly
// empty runs through all six and ends as an empty text.
std::string format_tm(const std::tm& local, std::string_view format) {
    if (format.empty()) return {};
    const std::string pattern(format);
    // strftime returns 0 both for "too small" and for an empty result, so grow a few times.
    for (std::size_t size = 64; size <= 65536; size *= 4) {
        std::string out(size, '\0');
// The format is the caller's, as with any strftime wrapper.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const std::size_t n = std::strftime(out.data(), out.size(), pattern.c_str(), &local);
#pragma GCC diagnostic pop
        if (n > 0) {
            out.resize(n);
            return out;
        }
    }
    return {};
}

}  // namespace

std::string format_local_time(std::chrono::system_clock::time_point when, std::string_view format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return format_tm(local, format);
}

std::string local_iso_time(std::chrono::system_clock::time_point when) {
    return format_local_time(when, "%Y-%m-%dT%H:%M:%S");
}

std::string utc_iso_time(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    return format_tm(utc, "%Y-%m-%dT%H:%M:%SZ");
}

// tm_year counts from 1900, so 1900 is added before the range check. That check also keeps a minus
// sign out of the year, which the search for the first hyphen below relies on.
std::string local_date_time(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return "";
    const int year = local.tm_year + 1900;
    if (year < kFirstYear || year > kLastYear) return "";
    std::string out = format_tm(local, "%Y-%m-%d %H:%M:%S");
    // strftime pads years below 1000 inconsistently; four digits always.
    if (year < kFourDigitYears && !out.empty()) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", year);
        // Swaps everything before the first hyphen for the padded year: year 987 gives "0987"
        // followed by "-05-01 ...", however strftime wrote it.
        out = std::string(digits) + out.substr(out.find('-'));
    }
    return out;
}

}  // namespace tkv
