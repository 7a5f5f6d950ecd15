/*
 * Turns the content blocks of one archived page into a single Markdown document with metadata, a
 * table of contents and numbered chapters. Selection picks one family of blocks, each pick becomes
 * a ChapterItem, and that one list feeds both the contents and the chapters, so numbers and
 * anchors agree. The document grows as a vector of lines that finish_markdown turns into the final
 * string. Only the save function writes to disk.
 */
#include "export/analysis/full_chapters.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "export/analysis/analysis_values.hpp"
#include "export/analysis/chapter_layout.hpp"
#include "export/analysis/chapter_text.hpp"
#include "export/markdown_text.hpp"
#include "support/base/files.hpp"

namespace tkv::analysis {
namespace fs = std::filesystem;
namespace {

const std::string kEmDash = "\u2014";

// Title and full text are held here without Markdown escaping; add_chapter escapes them while
// writing.
struct ChapterItem {
    std::size_t index;
    std::string anchor, title, block_type, role;
    Json text_length, truncated;
    std::string full_text;
};

// Keeps record order whatever the order of `types`. Each item up to the end is checked, so a
// non-object item throws even if no wanted type matches, while a block without a string type is
// passed over.
Json of_types(const Json& blocks, std::initializer_list<std::string_view> types) {
    Json chosen = Json::array();
    for (const Json& block : blocks) {
        if (!block.is_object()) throw std::invalid_argument("A content block is not a record.");
        const Json& type = member_or_null(block, "block_type");
        if (!type.is_string()) continue;
        for (std::string_view wanted : types)
            if (type.get_ref<const std::string&>() == wanted) chosen.push_back(block);
    }
    return chosen;
}

std::vector<ChapterItem> chapter_items(const Json& chosen) {
    std::vector<ChapterItem> items;
    AnchorRegistry anchors;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const Json& block = chosen[i];
        ChapterItem item;
        item.index = i + 1;
        item.title = block_title(block);
        // The number leads the anchor source: a second block titled "Setup" hands over "2-Setup",
        // with "chapter-2" as the alternative.
        item.anchor = anchors.claim(make_anchor(std::to_string(item.index) + "-" + item.title,
                                                "chapter-" + std::to_string(item.index)));
        item.block_type = block_type_text(block);
        item.role = role_text(block);
        item.text_length = member_or_null(block, "text_length");
        item.truncated = member_or_null(block, "full_text_truncated");
        const Json& full = member_or_null(block, "full_text");
        // The stored preview stands in when the full text is absent or otherwise not truthy, so
        // such a chapter may show just an excerpt.
        item.full_text = clean_value(is_truthy(full) ? full : member_or_null(block, "text_preview"));
        items.push_back(std::move(item));
    }
    return items;
}

void add_chapter(std::vector<std::string>& lines, const ChapterItem& item) {
    lines.push_back("### " + std::to_string(item.index) + ". " + exporting::markdown_safe_line(item.title));
    lines.emplace_back();
    lines.push_back("<a id=\"" + item.anchor + "\"></a>");
    lines.emplace_back();
    lines.push_back("- Block type: " + exporting::markdown_code_span(item.block_type));
    lines.push_back("- Role: " + exporting::markdown_code_span(item.role));
    lines.push_back("- Text length: " + exporting::markdown_code_span(value_text(item.text_length)));
    lines.push_back("- Text truncated: " + exporting::markdown_code_span(value_text(item.truncated)));
    lines.emplace_back();
    // Escaping works line by line, so a page line "# Note" becomes "\# Note" and cannot pass for a
    // chapter heading.
    lines.push_back(item.full_text.empty() ? std::string("_No text content detected for this block._")
                                           : exporting::markdown_safe_text(item.full_text));
    // The blank line before "---" matters: directly under a text line, Markdown would read the
    // dashes as a heading underline.
    lines.insert(lines.end(), {"", "---", ""});
}

}  // namespace

// The first group with a match wins outright and groups are never mixed: one chat message beside
// twenty articles gives one chapter. A missing or non-array "blocks" gives an empty array, which
// ends as the "no suitable blocks" note.
Json select_blocks_for_full_chapters(const Json& content_blocks) {
    const Json& blocks = member_or_null(content_blocks, "blocks");
    if (!blocks.is_array()) return Json::array();
    if (Json chat = of_types(blocks, {"chat_message"}); !chat.empty()) return chat;
    if (Json structure = of_types(blocks, {"article", "heading", "markdown_block"}); !structure.empty())
        return structure;
    return of_types(blocks, {"document"});
}

std::string build_full_chapters_markdown(const ChapterFacts& facts) {
    // The metadata head puts this text after "# " unchanged, so the title has to be escaped here.
    const std::string heading =
        exporting::markdown_safe_line(archive_title(facts)) + " " + kEmDash + " Full Chapters";
    std::vector<std::string> lines =
        exporting::markdown_metadata_head({heading, "", facts.created_at, facts.source_url, facts.final_url});
    lines.insert(
        lines.end(),
        {"", "## Export Notes", "", "- This file contains full text from detected structured content blocks.",
         "- For ChatGPT-like pages, chat message blocks are preferred.",
         "- Very large blocks may be truncated to the internal safety limit stored in content_blocks.json.",
         "", "## Table of Contents", ""});
    const std::vector<ChapterItem> items =
        chapter_items(select_blocks_for_full_chapters(facts.content_blocks));
    if (items.empty()) {
        lines.insert(lines.end(), {"_No suitable structured content blocks were detected._", ""});
        return finish_markdown(lines);
    }
    for (const ChapterItem& item : items)
        lines.push_back(contents_line(item.index, item.title, item.anchor, item.block_type, item.role));
    lines.insert(lines.end(), {"", "## Full Chapter Text", ""});
    for (const ChapterItem& item : items) add_chapter(lines, item);
    return finish_markdown(lines);
}

fs::path save_full_chapters_markdown(const fs::path& chapters_full_path, const ChapterFacts& facts) {
    // The text is complete before the write starts, so an exception from a malformed block leaves
    // an existing file untouched.
    write_text_file_atomic(chapters_full_path, build_full_chapters_markdown(facts));
    return chapters_full_path;
}

}  // namespace tkv::analysis
