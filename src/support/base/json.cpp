/*
 * Reads JSON leniently in its text but strictly in its structure: input is first made valid UTF-8,
 * lone surrogate escapes are replaced, and only then does the parser run, with a nesting limit.
 * Parse failures leave parse_json as std::invalid_argument, which read_json_file turns into a
 * FileError naming the file. The json_* getters do not throw for a missing key or a wrong type but
 * return the caller's fallback.
 */
#include "support/base/json.hpp"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv {
namespace {

constexpr auto kLongLongMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
// 2^63, exactly representable: the first double past the range of long long.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool is_hex4(std::string_view s, std::size_t i) {
    if (i + 4 > s.size()) return false;
    for (std::size_t k = i; k < i + 4; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
    return true;
}

// Call only after is_hex4 has accepted the same position; stoul throws on text without digits.
unsigned hex4(std::string_view s, std::size_t i) {
    return static_cast<unsigned>(std::stoul(std::string(s.substr(i, 4)), nullptr, 16));
}

// Rewrites lone surrogate escapes to \ufffd so that the strict parser accepts the text.
std::string repair_surrogates(std::string_view s) {
    if (s.find("\\u") == std::string_view::npos && s.find("\\U") == std::string_view::npos)
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    bool in_string = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!in_string) {
            if (c == '"') in_string = true;
            out.push_back(c);
            continue;
        }
        if (c == '"') {
            in_string = false;
            out.push_back(c);
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            out.push_back(c);
            continue;
        }
        if (s[i + 1] != 'u' || !is_hex4(s, i + 2)) {
            out.push_back(c);
            out.push_back(s[++i]);
            continue;
        }
        const unsigned u = hex4(s, i + 2);
        if (u >= 0xD800 && u <= 0xDBFF && i + 11 < s.size() && s[i + 6] == '\\' && s[i + 7] == 'u' &&
            is_hex4(s, i + 8) && hex4(s, i + 8) >= 0xDC00 && hex4(s, i + 8) <= 0xDFFF) {
            out.append(s.substr(i, 12));
            i += 11;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += "\\ufffd";
            i += 5;
        } else {
            out.append(s.substr(i, 6));
            i += 5;
        }
    }
    return out;
}

}  // namespace

Json parse_json(std::string_view input, int max_depth) {
    const std::string repaired = repair_surrogates(text::sanitize_utf8(input));
    int depth = 0;
    bool too_deep = false;
    // The parser reports the outermost container at depth 0, so with max_depth 2 [[1]] is read and
    // [[[1]]] is refused. Once the limit is hit, each further callback returns false and the
    // values are discarded instead of being built.
    Json::parser_callback_t cb = [&](int d, Json::parse_event_t event, Json&) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            depth = d;
            if (d >= max_depth) too_deep = true;
        }
        return !too_deep;
    };
    try {
        Json value = Json::parse(repaired, cb);
        // Discarding values is no error to the parser, so the flag must be checked after a parse
        // that succeeded. The handler below checks it too, so that excess depth is reported ahead
        // of a later syntax error.
        if (too_deep) throw std::invalid_argument("The JSON data is nested too deeply to be read.");
        return value;
    } catch (const Json::exception& e) {
        if (too_deep) throw std::invalid_argument("The JSON data is nested too deeply to be read.");
        throw std::invalid_argument(std::string("The JSON data could not be parsed: ") + e.what());
    }
}

std::string dump_json(const Json& value, int indent) {
    // Invalid UTF-8 in a string is written as U+FFFD; the default handler would throw. Other
    // non-ASCII text stays unescaped.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json read_json_file(const std::filesystem::path& path) {
    const std::string content = read_file(path);
    try {
        return parse_json(content);
    } catch (const std::invalid_argument& e) {
        throw FileError("The file " + path.string() + " is not valid JSON (" + e.what() + ")");
    }
}

void write_json_file(const std::filesystem::path& path, const Json& value) {
    // The text is complete before the file is touched.
    write_file_atomic(path, dump_json(value));
}

// Nothing is converted: a number under the key gives the fallback, not its digits.
std::string json_string(const Json& object, std::string_view key, std::string_view fallback) {
    if (!object.is_object()) return std::string(fallback);
    auto it = object.find(key);
    return (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string(fallback);
}

long long json_int(const Json& object, std::string_view key, long long fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_boolean()) return fallback;
    // Tested before the signed case, which is also true for unsigned values; those above the range
    // saturate at the maximum.
    if (it->is_number_unsigned()) {
        const auto value = it->get<unsigned long long>();
        return value > kLongLongMax ? std::numeric_limits<long long>::max() : static_cast<long long>(value);
    }
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        // Converting a double outside the range is undefined, so such values saturate.
        const double value = it->get<double>();
        if (std::isnan(value)) return fallback;
        if (value >= kTwoTo63) return std::numeric_limits<long long>::max();
        if (value <= -kTwoTo63) return std::numeric_limits<long long>::min();
        // Cuts toward zero, so 1.9 gives 1 and -1.9 gives -1; numbers::json_whole refuses such
        // values instead.
        return static_cast<long long>(value);
    }
    return fallback;
}

// Whole numbers are accepted too and come back as double.
double json_number(const Json& object, std::string_view key, double fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return (it != object.end() && it->is_number()) ? it->get<double>() : fallback;
}

bool json_bool(const Json& object, std::string_view key, bool fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return (it != object.end() && it->is_boolean()) ? it->get<bool>() : fallback;
}

}  // namespace tkv
