/*
 * Turns the stored JSON list of page images into records and back, and derives the key that
 * identifies an image from its addresses.
 */
#include "model/original_image_source.hpp"

#include "support/base/text.hpp"

namespace tkv {

namespace {
// A missing or null field reads as empty, which lets the caller fall back; other non-string values
// become their JSON text, so 5 gives "5".
std::string field_text(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}
}  // namespace

std::string OriginalImageSource::source_key() const {
    if (!value.is_object()) return {};
    auto key = field_text(value, "resolved_src");
    if (key.empty()) key = field_text(value, "src");
    return text::trim(key);
}

Json to_json(const std::vector<OriginalImageSource>& sources) {
    Json list = Json::array();
    for (const auto& source : sources) list.push_back(source.value);
    return list;
}

std::vector<OriginalImageSource> original_image_sources_from_json(const Json& value) {
    std::vector<OriginalImageSource> list;
    if (!value.is_array()) return list;
    list.reserve(value.size());
    // Non-records stay in the list, so positions match the array.
    for (const auto& entry : value) list.push_back(OriginalImageSource{entry});
    return list;
}

}  // namespace tkv
