#pragma once
// The rich content of a page: its messages or its document as blocks of
// cleaned HTML with their images, formula counts and a plain-text fallback.
// The records are typed views over the JSON that the page script returns:
// later stages copy keys they do not know unchanged, so nothing is dropped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

/// Where an image's marker stands: in the block's own content ("inline"), or
/// appended at the end because the image sat elsewhere in the message ("attached").
enum class ImagePlacement { Inline, Attached };
std::string_view to_text(ImagePlacement placement);
std::optional<ImagePlacement> image_placement_from_text(std::string_view word);

/// "full" for a collection without a clip, "viewport" for one limited to a capture clip.
enum class CaptureScope { Full, Viewport };
std::string_view to_text(CaptureScope scope);
std::optional<CaptureScope> capture_scope_from_text(std::string_view word);

/// One meaningful image of a block. `value` is the record as collected; the
/// accessors fall back to "" and 0 for missing or mistyped keys.
struct RichBlockImage {
    Json value = Json::object();

    std::string src() const { return json_string(value, "src"); }
    std::string resolved_src() const { return json_string(value, "resolved_src"); }
    std::string alt() const { return json_string(value, "alt"); }
    std::string title() const { return json_string(value, "title"); }
    long long natural_width() const { return json_int(value, "natural_width"); }
    long long natural_height() const { return json_int(value, "natural_height"); }
    std::string image_key() const { return json_string(value, "image_key"); }
    /// Inline unless the record says "attached".
    ImagePlacement placement() const;
    /// `resolved_src` when not empty, else `src`: the image's identity.
    std::string source_key() const;
};

/// The record of a document block of viewport scope without images or formulas.
Json viewport_document_block(const std::string& message_id, const std::string& html,
                             const std::string& text_fallback);

/// The turn number of a block record, when it holds a finite whole number.
std::optional<long long> rich_block_turn_index(const Json& block);

/// One block: a chat message or the whole document.
struct RichBlock {
    Json value = Json::object();

    std::string message_id() const { return json_string(value, "message_id"); }
    /// The turn number, when the record holds a finite whole number.
    std::optional<long long> turn_index() const;
    std::string role() const { return json_string(value, "role"); }
    /// "chat_message" or "document" as collected; other words pass through.
    std::string block_type() const { return json_string(value, "block_type"); }
    std::optional<CaptureScope> capture_scope() const;
    std::string html() const { return json_string(value, "html"); }
    std::string text_fallback() const { return json_string(value, "text_fallback"); }
    long long math_count() const { return json_int(value, "math_count"); }
    long long mathml_count() const { return json_int(value, "mathml_count"); }
    long long math_visual_count() const { return json_int(value, "math_visual_count"); }
    /// The image records that are objects, in order.
    std::vector<RichBlockImage> images() const;
};

/// The whole record: `status`, `mode`, `capture_scope`, `blocks` and, once merged
/// across screens, `capture_direction`, `stop_reason`, `last_added_count`,
/// `last_added_image_count` and `block_count`.
struct RichContent {
    Json value = Json::object();

    /// {"status": "ok", "mode": "empty", "blocks": []}: nothing collected yet.
    static RichContent empty();
    /// The record as read from a file or a page; anything but an object gives empty().
    static RichContent from_json(Json value);

    std::string status() const { return json_string(value, "status"); }
    /// "chat", "document" or "empty".
    std::string mode() const { return json_string(value, "mode"); }
    std::optional<CaptureScope> capture_scope() const;
    /// The block records that are objects, in reading order.
    std::vector<RichBlock> blocks() const;
    /// Number of entries of `blocks` (0 when it is missing or not a list).
    std::size_t block_count() const;
    /// Sets a top-level key (keeps its place when it exists).
    void set(std::string_view key, Json field) { value[std::string(key)] = std::move(field); }
};

}  // namespace tkv
