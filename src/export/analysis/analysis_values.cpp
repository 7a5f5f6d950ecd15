#include "export/analysis/analysis_values.hpp"

#include <cmath>
#include <limits>

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

// The records printed here are the program's own; deeper nesting is not ours.
constexpr int kMaxOneLineDepth = 64;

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

void append_one_line(std::string& out, const Json& value, int depth) {
    if (depth > kMaxOneLineDepth) throw DepthError("A report value is nested too deeply to be printed.");
    if (value.is_object()) {
        out += '{';
        const char* separator = "";
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += separator;
            separator = ", ";
            out += dump_json(Json(it.key()), -1);
            out += ": ";
            append_one_line(out, it.value(), depth + 1);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        const char* separator = "";
        for (const Json& item : value) {
            out += separator;
            separator = ", ";
            append_one_line(out, item, depth + 1);
        }
        out += ']';
    } else if (value.is_number_float()) {
        out += numbers::float_text(value.get<double>());
    } else {
        out += dump_json(value, -1);
    }
}

}  // namespace

const Json* find_member(const Json& record, std::string_view key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

const Json& member_or_null(const Json& record, std::string_view key) {
    static const Json null_value;  // immutable: the shared answer for a missing key
    const Json* found = find_member(record, key);
    return found ? *found : null_value;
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
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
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
    return has_content ? lines + 1 : lines;
}

std::string value_text(const Json& value) {
    if (value.is_null()) return "None";
    if (value.is_boolean()) return numbers::bool_text(value.get<bool>());
    if (value.is_number_float()) return numbers::float_text(value.get<double>());
    if (value.is_number()) return value.dump();
    if (value.is_string()) return value.get<std::string>();
    return one_line_json(value);
}

std::string one_line_json(const Json& value) {
    std::string out;
    append_one_line(out, value, 0);
    return out;
}

}  // namespace tkv::analysis
