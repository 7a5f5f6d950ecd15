/*
 * Turns one block's stored values into the text used by the chapter files: cleaned previews,
 * titles, anchors and fences. The functions keep no state except in AnchorRegistry, which
 * remembers every anchor it has handed out and so must be shared by all blocks of one document.
 */
#include "export/analysis/chapter_text.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "export/analysis/analysis_values.hpp"
#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

const std::string kEmDash = "\u2014";

const Json& checked_block(const Json& block) {
    if (!block.is_object()) throw std::invalid_argument("A content block is not a record.");
    return block;
}

}  // namespace

std::string clean_value(const Json& value) {
    if (!is_truthy(value)) return {};
    return exporting::clean_block_text(value_text(value));
}

std::string make_anchor(std::string_view source, std::string_view fallback) {
    // The fallback is returned as it is, without the clean-up, so the caller must pass a ready
    // anchor.
    std::string anchor = exporting::heading_anchor(source, exporting::LongS::kept);
    return anchor.empty() ? std::string(fallback) : anchor;
}

std::string block_type_text(const Json& block) {
    const Json& type = member_or_null(block, "block_type");
    return is_truthy(type) ? value_text(type) : std::string("block");
}

std::string role_text(const Json& block) {
    const Json& role = member_or_null(block, "role");
    return is_truthy(role) ? value_text(role) : std::string();
}

std::string block_title(const Json& block) {
    checked_block(block);
    std::string type = block_type_text(block);
    // Chat messages are named by role before the preview is looked at, so their text never becomes
    // the title.
    if (type == "chat_message") {
        const std::string role = role_text(block);
        return role.empty() ? std::string("Chat message") : "Chat message " + kEmDash + " " + role;
    }
    // Cleaning comes before the cut, so dropped blanks do not use up the 120 characters.
    std::string preview = text::take(clean_value(member_or_null(block, "text_preview")), kTitlePreviewChars);
    if (!preview.empty()) return preview;
    if (type == "heading") return "Heading";
    if (type == "article") return "Article block";
    if (type == "markdown_block") return "Markdown block";
    return type;
}

std::string AnchorRegistry::claim(const std::string& anchor) {
    std::string candidate = anchor;
    // Numbered forms are checked too: with "a" and "a-2" taken, another "a" becomes "a-3".
    for (int n = 2; used_.count(candidate) != 0; ++n) candidate = anchor + "-" + std::to_string(n);
    used_.insert(candidate);
    return candidate;
}

namespace {

// The shortest fence Markdown accepts.
constexpr std::size_t kMinFence = 3;

}  // namespace

std::string markdown_fence_for(std::string_view content) {
    // No backtick gives max(3, 1) = 3, a run of five gives 6.
    return std::string(std::max(kMinFence, exporting::longest_backtick_run(content) + 1), '`');
}

}  // namespace tkv::analysis
