/*
 * Builds a JSON table of contents and a Markdown outline from the same list of detected blocks,
 * and can write both to disk. Each block first becomes an item with its title, unique anchor, type
 * and role; both documents then walk these items in order, so their numbers and links agree. Items
 * point back into the block array for the members they do not copy, so that array must outlive
 * them.
 */
#include "export/analysis/chapter_outline.hpp"

#include <string>
#include <vector>

#include "app/app_info.hpp"
#include "export/analysis/analysis_values.hpp"
#include "export/analysis/chapter_layout.hpp"
#include "export/analysis/chapter_text.hpp"
#include "export/markdown_text.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace fs = std::filesystem;
namespace {

const std::string kEmDash = "\u2014";

// `role` holds the text used in Markdown; the JSON record reads the stored role through `block`
// instead, so a missing one stays null there.
struct OutlineItem {
    std::string anchor, title, block_type, role;
    const Json* block;
};

std::vector<OutlineItem> outline_items(const Json& blocks) {
    std::vector<OutlineItem> items;
    AnchorRegistry anchors;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Json& block = blocks[i];
        // The title comes first because the anchor is made from it; block_title also throws here
        // for a block that is not an object.
        std::string title = block_title(block);
        // Two blocks titled "Intro" get "intro" and "intro-2"; if the third block's title leaves
        // no usable character, its anchor starts from "block-3".
        const std::string anchor = anchors.claim(make_anchor(title, "block-" + std::to_string(i + 1)));
        items.push_back({anchor, std::move(title), block_type_text(block), role_text(block), &block});
    }
    return items;
}

Json toc_item(std::size_t index, const OutlineItem& item) {
    return Json{{"index", index},
                {"anchor", item.anchor},
                {"title", item.title},
                {"block_type", item.block_type},
                {"role", member_or_null(*item.block, "role")},
                {"text_length", member_or_null(*item.block, "text_length")},
                {"top", member_or_null(*item.block, "top")},
                {"preview", member_or_null(*item.block, "text_preview")}};
}

void add_block_section(std::vector<std::string>& lines, std::size_t index, const OutlineItem& item) {
    const std::string preview = clean_value(member_or_null(*item.block, "text_preview"));
    // The fence is sized from the same cleaned text that is printed inside it: a run of three
    // backticks there gives a fence of four.
    const std::string fence = markdown_fence_for(preview);
    lines.push_back("### " + std::to_string(index) + ". " + exporting::markdown_safe_line(item.title));
    lines.emplace_back();
    // The contents entry links to this id, so the anchor must be the claimed one and not be made
    // again from the title.
    lines.push_back("<a id=\"" + item.anchor + "\"></a>");
    lines.emplace_back();
    lines.push_back("- Block type: " + exporting::markdown_code_span(item.block_type));
    lines.push_back("- Role: " + exporting::markdown_code_span(item.role));
    lines.push_back("- Text length: " +
                    exporting::markdown_code_span(value_text(member_or_null(*item.block, "text_length"))));
    lines.push_back("- Vertical position: " +
                    exporting::markdown_code_span(value_text(member_or_null(*item.block, "top"))));
    lines.emplace_back();
    lines.emplace_back("Preview:");
    lines.emplace_back();
    lines.push_back(fence + "text");
    lines.push_back(preview);
    lines.push_back(fence);
    // Parts this block from the next heading; finish_markdown trims the one after the last block.
    lines.emplace_back();
}

}  // namespace

ChapterOutline build_toc_and_chapters(const ChapterFacts& facts) {
    const Json& listed = member_or_null(facts.content_blocks, "blocks");
    const Json blocks = listed.is_array() ? listed : Json::array();
    const std::string title = archive_title(facts);
    const std::vector<OutlineItem> items = outline_items(blocks);

    Json toc_items = Json::array();
    for (std::size_t i = 0; i < items.size(); ++i) toc_items.push_back(toc_item(i + 1, items[i]));
    ChapterOutline outline;
    // The record takes the title as it is, while the Markdown heading below escapes it. Every
    // block yields one item or an exception, so both counts are equal.
    outline.toc =
        Json{{"status", "ok"},
             {"title", title},
             {"source_url", facts.source_url},
             {"final_url", facts.final_url},
             {"created_at", facts.created_at},
             {"app_name", app::APP_NAME},
             {"app_version", app::APP_VERSION},
             {"block_count", blocks.size()},
             {"toc_count", items.size()},
             {"by_type", member_or_null(facts.content_blocks, "by_type")},
             {"by_role", member_or_null(facts.content_blocks, "by_role")},
             {"items", std::move(toc_items)},
             {"notes", Json::array({"This is a structured outline generated from detected DOM blocks."})}};

    const std::string heading =
        exporting::markdown_safe_line(title) + " " + kEmDash + " Chapters / Table of Contents";
    std::vector<std::string> lines =
        exporting::markdown_metadata_head({heading, "", facts.created_at, facts.source_url, facts.final_url});
    lines.insert(lines.end(), {"", "## Table of Contents", ""});
    for (std::size_t i = 0; i < items.size(); ++i)
        lines.push_back(
            contents_line(i + 1, items[i].title, items[i].anchor, items[i].block_type, items[i].role));
    if (items.empty()) lines.emplace_back("_No structured content blocks were detected._");
    lines.insert(lines.end(), {"", "## Structured Blocks", ""});
    for (std::size_t i = 0; i < items.size(); ++i) add_block_section(lines, i + 1, items[i]);
    outline.markdown = finish_markdown(lines);
    return outline;
}

std::pair<fs::path, fs::path> save_chapters_and_toc(const fs::path& toc_path, const fs::path& chapters_path,
                                                    const ChapterFacts& facts) {
    // Both documents are complete before the first write, so a block that is not an object throws
    // while the files are still untouched.
    const ChapterOutline outline = build_toc_and_chapters(facts);
    write_json_file(toc_path, outline.toc);
    write_text_file_atomic(chapters_path, outline.markdown);
    return {toc_path, chapters_path};
}

}  // namespace tkv::analysis
