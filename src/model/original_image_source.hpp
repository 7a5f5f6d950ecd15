#pragma once
// One image address of the page, as the offline copy's image store reads it.
// Two forms exist: the full-document entry (index, src, resolved_src, alt,
// natural and visible sizes) and, in a scroll capture, the block image record
// of the rich content. Both carry `src` and `resolved_src`; the record is kept
// as collected.
#include <string>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

struct OriginalImageSource {
    Json value = Json::object();

    /// Whether the entry is a record at all; lists restored from files may hold other values.
    bool is_record() const { return value.is_object(); }
    std::string src() const { return json_string(value, "src"); }
    std::string resolved_src() const { return json_string(value, "resolved_src"); }
    /// The image's identity: `resolved_src` when not empty, else `src`, trimmed;
    /// compared exactly (case, query and fragment count). "" when it has neither.
    std::string source_key() const;
};

/// The list as a JSON array, entries unchanged.
Json to_json(const std::vector<OriginalImageSource>& sources);
/// Every entry of an array, records or not; anything but an array gives an empty list.
std::vector<OriginalImageSource> original_image_sources_from_json(const Json& value);

}  // namespace tkv
