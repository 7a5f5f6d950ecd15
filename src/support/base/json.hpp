#pragma once
// JSON as the archive's records use it: insertion order kept, UTF-8, indent 2,
// non-ASCII written as is.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace tkv {

using Json = nlohmann::ordered_json;

/// Parses JSON text. Lone surrogate escapes (\ud800 without its pair) and invalid
/// UTF-8 become U+FFFD instead of failing; nesting deeper than `max_depth` fails.
/// Throws std::invalid_argument with a sentence on malformed text.
Json parse_json(std::string_view text, int max_depth = 512);

/// Serialises with indent 2 (or compact when `indent` < 0); invalid UTF-8 in a
/// string is replaced, never thrown.
std::string dump_json(const Json& value, int indent = 2);

/// Reads and parses a JSON file. Throws FileError naming the file when it cannot
/// be read or parsed.
Json read_json_file(const std::filesystem::path& path);

/// Writes `value` as indented JSON with nothing after the closing brace, replacing the file in one step.
void write_json_file(const std::filesystem::path& path, const Json& value);

/// Typed lookups that fall back when the key is missing or of another type.
/// json_int truncates a fraction and saturates a number beyond the range of long long.
std::string json_string(const Json& object, std::string_view key, std::string_view fallback = "");
long long json_int(const Json& object, std::string_view key, long long fallback = 0);
double json_number(const Json& object, std::string_view key, double fallback = 0);
bool json_bool(const Json& object, std::string_view key, bool fallback = false);

}  // namespace tkv
