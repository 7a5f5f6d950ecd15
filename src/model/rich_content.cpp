/*
 * Reads blocks and images out of collected JSON and builds the few records that are made here. A
 * content record hands out blocks, and a block hands out images, each wrapping its own copy of the
 * JSON. Wrong shapes give empty lists or no value, so callers can walk a damaged record without
 * checking it first.
 */
#include "model/rich_content.hpp"
#include "support/base/checked_number.hpp"

#include <cmath>

namespace tkv {

std::string_view to_text(ImagePlacement placement) {
    return placement == ImagePlacement::Attached ? "attached" : "inline";
}

std::optional<ImagePlacement> image_placement_from_text(std::string_view word) {
    if (word == "inline") return ImagePlacement::Inline;
    if (word == "attached") return ImagePlacement::Attached;
    return std::nullopt;
}

std::string_view to_text(CaptureScope scope) {
    return scope == CaptureScope::Viewport ? "viewport" : "full";
}

std::optional<CaptureScope> capture_scope_from_text(std::string_view word) {
    if (word == "full") return CaptureScope::Full;
    if (word == "viewport") return CaptureScope::Viewport;
    return std::nullopt;
}

// A missing or unknown word counts as Inline, the same outcome as an explicit "inline".
ImagePlacement RichBlockImage::placement() const {
    return image_placement_from_text(json_string(value, "placement")).value_or(ImagePlacement::Inline);
}

// The address is returned exactly as stored, without trimming, so surrounding spaces make a
// different key.
std::string RichBlockImage::source_key() const {
    auto key = resolved_src();
    return key.empty() ? src() : key;
}

std::optional<long long> RichBlock::turn_index() const {
    return rich_block_turn_index(value);
}

// Carries the same keys as a collected block, with the counts at zero and an empty image list. The
// null turn_index reads back as no turn number, which keeps the document apart from a message with
// turn 0.
Json viewport_document_block(const std::string& message_id, const std::string& html,
                             const std::string& text_fallback) {
    return Json{{"message_id", message_id},
                {"capture_scope", "viewport"},
                {"turn_index", nullptr},
                {"role", ""},
                {"block_type", "document"},
                {"meaningful_image_count", 0},
                {"math_count", 0},
                {"mathml_count", 0},
                {"math_visual_count", 0},
                {"images", Json::array()},
                {"html", html},
                {"html_truncated", false},
                {"text_fallback", text_fallback}};
}

// Takes bare JSON so that code holding a record without a RichBlock gets the same answer;
// RichBlock::turn_index forwards here.
std::optional<long long> rich_block_turn_index(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto found = value.find("turn_index");
    if (found == value.end()) return std::nullopt;
    return numbers::json_whole(*found);
}

std::optional<CaptureScope> RichBlock::capture_scope() const {
    return capture_scope_from_text(json_string(value, "capture_scope"));
}

std::vector<RichBlockImage> RichBlock::images() const {
    std::vector<RichBlockImage> result;
    if (!value.is_object()) return result;
    const auto found = value.find("images");
    if (found == value.end() || !found->is_array()) return result;
    // Each image is a copy: changing it does not change the block, so an edit has to be written
    // back into value.
    for (const auto& image : *found)
        if (image.is_object()) result.push_back(RichBlockImage{image});
    return result;
}

RichContent RichContent::empty() {
    RichContent content;
    content.value = Json{{"status", "ok"}, {"mode", "empty"}, {"blocks", Json::array()}};
    return content;
}

// Only the outer shape is checked. An object without blocks is kept as it is, and the accessors
// handle what is missing.
RichContent RichContent::from_json(Json value) {
    if (!value.is_object()) return empty();
    RichContent content;
    content.value = std::move(value);
    return content;
}

std::optional<CaptureScope> RichContent::capture_scope() const {
    return capture_scope_from_text(json_string(value, "capture_scope"));
}

// Builds a new list of copies on each call, so keep the result instead of calling this inside a
// loop.
std::vector<RichBlock> RichContent::blocks() const {
    std::vector<RichBlock> result;
    if (!value.is_object()) return result;
    const auto found = value.find("blocks");
    if (found == value.end() || !found->is_array()) return result;
    for (const auto& block : *found)
        if (block.is_object()) result.push_back(RichBlock{block});
    return result;
}

// Counts raw entries, including those that blocks() skips: for [{}, 3, {}] this gives 3 while
// blocks() returns 2. Do not use it as a bound for indexing that list.
std::size_t RichContent::block_count() const {
    if (!value.is_object()) return 0;
    const auto found = value.find("blocks");
    return found != value.end() && found->is_array() ? found->size() : 0;
}

}  // namespace tkv
