#pragma once
// The text-only form of "Archive.docx": a title, an information block, a numbered
// contents list and, after a page break, one card per selected content block,
// shaded in the colour of the speaker's role. Written when the rich document fails.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/content_blocks.hpp"
#include "support/docx/document.hpp"

namespace tkv::word {

struct StructuredDocxRequest {
    std::filesystem::path output_path;
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    ContentBlocksRecord content_blocks;
};

/// Builds and writes the document, creating the folder. Errors pass to the caller.
std::filesystem::path save_structured_docx_archive(const StructuredDocxRequest& request);

/// The blocks to write: the chat messages; else the headings, articles and Markdown
/// blocks; else the "document" blocks, so the page's text is never lost.
std::vector<ContentBlock> select_structured_blocks(const ContentBlocksRecord& record);

/// The heading of a block ("1. User message", "2. Article block", ...), numbered from 1.
std::string structured_block_heading(const ContentBlock& block, int index);

/// The card fill of a role: user "EAF2F8", assistant "EAF7EA", others "F3F4F6".
std::string role_fill_color(const std::optional<std::string>& role);

/// The role as shown: "User", "Assistant", another role unchanged, or the block type in title case.
std::string display_role_name(const std::optional<std::string>& role, const std::string& block_type);

/// Appends one card: a shaded header with the role name, then the text in shaded pieces.
void add_styled_content_block(docx::Document& document, const std::optional<std::string>& role,
                              const std::string& block_type, const std::string& text);

/// Line ends made "\n", runs of blanks and tabs made one blank, trimmed.
std::string clean_structured_text(const std::string& value);

/// Most characters of one text paragraph; longer lines are cut into pieces of this size.
inline constexpr std::size_t kMaxCharsPerParagraph = 2800;

}  // namespace tkv::word
