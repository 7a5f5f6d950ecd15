#include "support/base/time.hpp"

#include <ctime>
#include <string>

namespace tkv {

std::string format_local_time(std::chrono::system_clock::time_point when, std::string_view format) {
    if (format.empty()) return {};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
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

std::string local_iso_time(std::chrono::system_clock::time_point when) {
    return format_local_time(when, "%Y-%m-%dT%H:%M:%S");
}

}  // namespace tkv
