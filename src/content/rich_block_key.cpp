/*
 * Builds the text key by which a block is recognised on a later screen, from its message id if it
 * has one, else from its role, type and text.
 */
#include "content/rich_block_key.hpp"

#include "support/base/text.hpp"

namespace tkv::content {

namespace {
constexpr std::size_t kFallbackKeyTextLength = 500;

// A field as text: missing or null gives "", a non-text value its JSON spelling.
std::string field_text(const Json& block, const char* key) {
    if (!block.is_object()) return {};
    const auto found = block.find(key);
    if (found == block.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}
}  // namespace

std::string rich_docx_block_key(const Json& block) {
    const auto message_id = text::trim(field_text(block, "message_id"));
    // An id of white space alone was trimmed to nothing and counts as missing.
    if (!message_id.empty()) return "message_id:" + message_id;
    const auto role = text::to_lower(text::trim(field_text(block, "role")));
    const auto type = text::to_lower(text::trim(field_text(block, "block_type")));
    // White space is folded before the length is taken, so "a  b" and "a b" both count 3 and share
    // a key.
    const auto content = text::collapse_spaces(field_text(block, "text_fallback"));
    return "fallback:" + role + "|" + type + "|" + std::to_string(text::length(content)) + "|" +
           text::take(content, kFallbackKeyTextLength);
}

}  // namespace tkv::content
