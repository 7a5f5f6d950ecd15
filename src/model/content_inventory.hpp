#pragma once
// Quality-control counts of the final page: its text, headings, paragraphs,
// messages, links, images, tables and code.
#include <string>

#include "model/content_blocks.hpp"
#include "support/base/json.hpp"

namespace tkv {

struct ContentInventory {
    CollectionStatus status = CollectionStatus::Ok;
    std::string reason;  // warning and error only
    std::string title;
    std::string url;
    long long body_text_length = 0;  // UTF-16 units of the body's rendered text
    long long line_count = 0;        // lines holding something other than white space
    long long heading_count = 0;
    long long paragraph_count = 0;
    long long article_count = 0;
    long long markdown_block_count = 0;
    long long chat_message_block_count = 0;
    NamedCounts chat_message_author_roles;  // a unit without a role counts as "unknown"
    long long link_count = 0;
    long long unique_link_host_count = 0;
    NamedCounts unique_link_hosts;  // host with port; "" for links without a host
    long long image_count = 0;
    long long loaded_image_count = 0;
    long long table_count = 0;
    long long code_block_count = 0;  // pre and code elements
    std::string collected_at_url;
    std::string collected_at_title;

    bool operator==(const ContentInventory&) const = default;
};

/// "ok": the 19 counts and names in their order, then status; otherwise status and reason.
Json to_json(const ContentInventory& inventory);
/// Lenient: missing or mistyped keys keep their defaults.
ContentInventory content_inventory_from_json(const Json& value);

}  // namespace tkv
