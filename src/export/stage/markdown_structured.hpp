#pragma once
// "Archive.md": a metadata header, export notes, a linked table of contents and
// one section per selected content block with its facts and cleaned text.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/content_blocks.hpp"
#include "model/rich_content.hpp"

namespace tkv::stage {

struct StructuredMarkdownFacts {
    std::string title;  // "Kestrune Web Archive" when empty
    std::string source_url;
    std::string final_url;
    std::string created_at;
    ContentBlocksRecord content_blocks;
    std::vector<std::string> code_passages;  // kept indented and fenced; see markdown_block_body
};

/// The chat messages; else the headings, articles and Markdown blocks; else, so
/// that an ordinary page is not left empty, the "document" blocks. Record order.
std::vector<ContentBlock> select_structured_blocks_for_markdown(const ContentBlocksRecord& record);

/// "N. User message", "N. Assistant response", "N. Chat message — role",
/// "N. Chat message", "N. <preview cut to 120>" / "N. Heading", "N. Article block",
/// "N. Markdown block", "N. Document block".
std::string structured_block_heading(const ContentBlock& block, std::size_t position);

/// Lower-cased; runs of characters other than a-z, 0-9 and U+00E1..U+017E made "-";
/// dashes trimmed; cut to 80 characters.
std::string structured_anchor(std::string_view heading);

/// The whole document, lines joined by "\n", ending with a line break. Anchors
/// that repeat get "-2", "-3"... so every contents link has one target.
std::string build_structured_markdown_archive(const StructuredMarkdownFacts& facts);

/// Builds the text and writes it to `output_path` (creating its folder); returns
/// the path. Throws FileError.
std::filesystem::path save_structured_markdown_archive(const std::filesystem::path& output_path,
                                                       const StructuredMarkdownFacts& facts);

/// The passages of captured content whose lines are laid out by their own blanks:
/// the text of every `pre`, and of every code element outside one that spans lines.
/// The Markdown file keeps exactly these indented; all other text is prose.
/// In block and document order; a block whose HTML cannot be parsed gives none.
std::vector<std::string> code_passages(const RichContent& content);

}  // namespace tkv::stage
