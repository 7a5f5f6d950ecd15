/*
 * Prints JSON values as report text. value_text handles single values itself and passes lists and
 * records to one_line_json, which walks them recursively; both print decimals through
 * numbers::float_text.
 */
#include "support/base/value_text.hpp"

#include "support/base/errors.hpp"
#include "support/base/numbers.hpp"

namespace tkv {
namespace {

// The records printed here are the program's own; deeper nesting is not ours.
constexpr int kMaxOneLineDepth = 64;

void append_one_line(std::string& out, const Json& value, int depth) {
    // The outermost value has depth 0, so depth 64 still prints and 65 throws. The exception
    // discards the partial text.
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
        // Nested nulls, booleans and strings keep their JSON form here, unlike at the top level of
        // value_text.
        out += dump_json(value, -1);
    }
}

}  // namespace

std::string value_text(const Json& value) {
    if (value.is_null()) return "None";
    if (value.is_boolean()) return numbers::bool_text(value.get<bool>());
    // Must precede the is_number test, which is true for decimals too.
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

// Returns a reference into `record`, which must outlive its use; only the shared null value lives
// on by itself.
const Json& member_or_null(const Json& record, std::string_view key) {
    static const Json null_value;  // immutable: the shared answer for a missing key
    if (!record.is_object()) return null_value;
    const auto it = record.find(key);
    return it == record.end() ? null_value : *it;
}

}  // namespace tkv
