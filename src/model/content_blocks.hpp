#pragma once
// The page's text cut into detected blocks: the messages of a chat page or the
// headings, articles and Markdown blocks of any other page. Blocks read from
// the page carry their position; blocks built from merged rich content do not.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

/// How a collection went: "ok", or "warning"/"error" with a reason and no data.
enum class CollectionStatus { Ok, Warning, Error };
std::string_view to_text(CollectionStatus status);
std::optional<CollectionStatus> collection_status_from_text(std::string_view word);

/// Counts by name, in the order the names were first met.
using NamedCounts = std::vector<std::pair<std::string, long long>>;
Json to_json(const NamedCounts& counts);
/// An object's integer members in order; other values are skipped.
NamedCounts named_counts_from_json(const Json& value);

/// Where a page block stood: page coordinates in whole CSS pixels.
struct BlockPosition {
    long long top = 0, left = 0, width = 0, height = 0;
    bool operator==(const BlockPosition&) const = default;
};

struct ContentBlock {
    std::string block_type;           // "chat_message", "heading", "article", "markdown_block", "document"
    std::optional<std::string> role;  // none when the block has no author role
    std::optional<std::string> message_id;  // chat messages only; may be ""
    std::optional<long long> turn_index;
    std::string tag;       // lower-case tag name, "" from rich content
    std::string selector;  // the selector group that found the block
    std::string css_path;
    std::optional<long long> text_length;  // of the whole cleaned text; none when the record gave none
    std::string text_preview;              // the first 500 units, then "..."
    std::string full_text;
    bool full_text_truncated = false;
    std::optional<BlockPosition> position;  // none for blocks built from rich content
    long long index = 0;                    // 1-based place in the final list
    // full_text with its formulas marked (content::block_text_with_formulas), for
    // the Markdown writer; empty when not known. Never written to a file.
    std::string formula_text;

    bool operator==(const ContentBlock&) const = default;
};

/// With a position: the page form's 16 keys in its order; without: the 12 keys
/// of the rich-content form, in that form's order (turn_index and message_id last but one).
Json to_json(const ContentBlock& block);
/// Lenient: missing or mistyped keys keep their defaults; a position is read
/// only when `top` is present.
ContentBlock content_block_from_json(const Json& value);

struct ContentBlocksRecord {
    CollectionStatus status = CollectionStatus::Ok;
    std::string reason;  // warning and error only
    std::string title;
    std::string url;
    long long block_count = 0;
    NamedCounts by_type;
    NamedCounts by_role;  // blocks without a role are not counted
    std::vector<ContentBlock> blocks;

    bool operator==(const ContentBlocksRecord&) const = default;
};

/// "ok": status, title, url, block_count, by_type, by_role, blocks;
/// "warning"/"error": status, reason, block_count, blocks.
Json to_json(const ContentBlocksRecord& record);
ContentBlocksRecord content_blocks_record_from_json(const Json& value);

}  // namespace tkv
