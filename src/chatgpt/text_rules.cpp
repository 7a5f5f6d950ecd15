/*
 * Holds the small rules for showing stored values as text: which JSON values count as present, how
 * a time is printed, how a title becomes a file name and how a role is labelled. The functions
 * share no state and can be called in any order. format_dt first asks is_present and then converts
 * through time_value. Names have two separate limits: safe_filename counts code points,
 * fit_name_bytes counts bytes.
 */
#include "chatgpt/text_rules.hpp"

#include <cmath>
#include <optional>

#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"

namespace tkv::chatgpt {
namespace {

// Booleans count as 1 and 0 seconds and text is parsed as a number. Words for infinity or
// not-a-number, and any other JSON type, give no value.
std::optional<double> time_value(const Json& ts) {
    if (ts.is_boolean()) return ts.get<bool>() ? 1.0 : 0.0;
    if (ts.is_number()) return ts.get<double>();
    if (ts.is_string()) {
        const std::string s = ts.get<std::string>();
        const std::string lowered = text::ascii_lower(text::trim(s));
        if (lowered == "inf" || lowered == "+inf" || lowered == "-inf" || lowered == "nan" ||
            lowered == "infinity" || lowered == "+infinity" || lowered == "-infinity")
            return std::nullopt;
        return numbers::parse_double(s);
    }
    return std::nullopt;
}

bool strip_char(char32_t c) {
    return c == U' ' || c == U'.' || c == U'_';
}

std::u32string strip_ends(std::u32string s, bool left) {
    std::size_t end = s.size();
    while (end > 0 && strip_char(s[end - 1])) --end;
    std::size_t begin = 0;
    if (left)
        while (begin < end && strip_char(s[begin])) ++begin;
    return s.substr(begin, end - begin);
}

bool allowed_in_name(char32_t c) {
    return text::is_word(c) || c == U'-' || c == U'.' || c == U'(' || c == U')' || c == U' ' || c == U'[' ||
           c == U']' || c == U'{' || c == U'}';
}

}  // namespace

// Zero, false and empty strings, arrays or objects count as absent. A numeric time of 0 therefore
// prints as nothing, while the string "0" is present and prints as the epoch.
bool is_present(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    // Every number that is not zero stays non-zero as a double; no integer conversion is needed.
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
    return true;
}

std::string format_dt(const Json& ts) {
    if (!is_present(ts)) return "";
    const std::optional<double> seconds = time_value(ts);
    if (!seconds || !std::isfinite(*seconds)) return "";
    // Microseconds rounded half to even, as a date-time with microsecond precision keeps them.
    double whole = std::floor(*seconds);
    // Rounding can fill up a whole second: 9.9999997 gives 1000000 microseconds, so `whole` goes
    // from 9 to 10. The floor keeps the fraction non-negative before the epoch too: -0.25 is -1
    // plus 0.75.
    const double micros = std::nearbyint((*seconds - whole) * 1e6);
    if (micros >= 1e6) whole += 1;
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined.
    if (std::fabs(whole) > 1e15) return "";
    return local_date_time(static_cast<std::int64_t>(whole));
}

std::string safe_filename(std::string_view value, std::string_view fallback, std::size_t max_len) {
    const std::u32string input = text::to_u32(text::trim(value));
    std::u32string replaced;
    bool in_run = false;
    for (char32_t c : input) {
        if (allowed_in_name(c)) {
            replaced.push_back(c);
            in_run = false;
        } else if (!in_run) {
            replaced.push_back(U'_');
            in_run = true;
        }
    }
    std::u32string collapsed;
    for (char32_t c : replaced) {
        if (c == U' ' && !collapsed.empty() && collapsed.back() == U' ') continue;
        collapsed.push_back(c);
    }
    collapsed = strip_ends(collapsed, true);
    if (collapsed.empty()) return std::string(fallback);
    if (collapsed.size() > max_len) collapsed.resize(max_len);
    collapsed = strip_ends(collapsed, false);
    // After the first trim the name starts with a character that is not stripped, so it can be
    // empty here only when `max_len` is 0.
    if (collapsed.empty()) return std::string(fallback);
    return text::to_utf8(collapsed);
}

// A name that fits is returned unchanged, whatever it ends in. A cut one also loses blanks, dots
// and underscores at its new end, so it may come out shorter than `max_bytes`.
std::string fit_name_bytes(std::string_view name, std::size_t max_bytes) {
    if (name.size() <= max_bytes) return std::string(name);
    std::u32string cut = text::to_u32(text::fit_bytes(name, max_bytes));
    return text::to_utf8(strip_ends(cut, false));
}

std::string role_label(std::string_view role) {
    const std::string lowered = text::to_lower(role);
    if (lowered == "user") return "User";
    if (lowered == "assistant") return "Assistant";
    if (lowered == "tool") return "Generated image";
    if (lowered.empty()) return "Message";
    // Any other role is shown with a capital first letter and the rest in lower case: "SYSTEM"
    // gives "System".
    const std::string first = text::substr(lowered, 0, 1);
    // Title case of one character is its upper case for every letter that has no
    // separate title form; the digraphs that do are rare enough in roles.
    return text::to_upper(first) + text::substr(lowered, 1);
}

}  // namespace tkv::chatgpt
