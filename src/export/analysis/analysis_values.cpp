/*
 * Reads loosely typed JSON values as members, truth values and integers, and measures text as
 * words, minutes and lines. Each function depends on its arguments alone. integer_value decides
 * what counts as a number and safe_int only adds a fallback; the two text counters decode UTF-8 to
 * code points first and then classify each one with the local helpers.
 */
#include "export/analysis/analysis_values.hpp"

#include <cmath>
#include <limits>

#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

// The underscore is taken out of the word class, so snake_case counts as two words.
bool is_letter_or_number(char32_t cp) {
    return cp != U'_' && text::is_word(cp);
}

bool is_line_break(char32_t cp) {
    switch (cp) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

}  // namespace

const Json* find_member(const Json& record, std::string_view key) {
    // The result points into `record`, so it lasts only as long as that value stays alive and
    // unchanged. A stored null gives a pointer to null, not nullptr.
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

Json as_object(const Json& value) {
    return value.is_object() ? value : Json::object();
}

bool is_truthy(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_number_unsigned()) return value.get<unsigned long long>() != 0;
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
    return true;
}

std::optional<long long> integer_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Unsigned is tested first because is_number_integer also accepts unsigned values; read as
    // long long, 18446744073709551615 would come out as -1.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        // -3.9 becomes -3. The limit of 9.2e18 lies just below 2^63, so the cast never meets a
        // value it cannot hold.
        const double d = std::trunc(value.get<double>());
        // Beyond the integer range (and for inf and nan) there is no usable count.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_string()) return numbers::parse_int(text::trim(value.get<std::string>()));
    return std::nullopt;
}

long long safe_int(const Json& value, long long fallback) {
    return integer_value(value).value_or(fallback);
}

long long word_count(std::string_view utf8) {
    long long words = 0;
    bool in_word = false;
    for (char32_t cp : text::to_u32(utf8)) {
        const bool word_char = is_letter_or_number(cp);
        if (word_char && !in_word) ++words;
        in_word = word_char;
    }
    return words;
}

long long reading_time_minutes(long long words, long long words_per_minute) {
    if (words <= 0) return 0;
    const long long rate = words_per_minute < 1 ? 1 : words_per_minute;
    // 226 words at 225 a minute give (226 + 224) / 225 = 2, while 225 words give 449 / 225 = 1.
    return (words + rate - 1) / rate;
}

long long non_blank_line_count(std::string_view utf8) {
    long long lines = 0;
    bool has_content = false;
    const std::u32string cps = text::to_u32(utf8);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        if (is_line_break(cp)) {
            if (has_content) ++lines;
            has_content = false;
            if (cp == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') ++i;
        } else if (!text::is_space(cp)) {
            has_content = true;
        }
    }
    // The last line may lack a break: for "a", a line feed and "b", the loop counts one line and
    // the second is added here.
    return has_content ? lines + 1 : lines;
}

}  // namespace tkv::analysis
