/*
 * Turns captured content blocks into the structured Markdown document and saves it. One group of
 * block types is selected, each block gets a numbered heading and a unique anchor, and the
 * contents list and the sections are both written from that same item list, so links and targets
 * agree. code_passages is a separate step on the rich content: its result belongs in the facts
 * before the build, where every section uses it to tell code from prose.
 */
#include "export/stage/markdown_structured.hpp"

#include <set>

#include "app/app_info.hpp"
#include "export/markdown_text.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"

namespace tkv::stage {
namespace {

constexpr std::size_t kHeadingPreviewChars = 120;
const std::string kEmDash = "\u2014";

std::string role_part(const ContentBlock& block) {
    const std::string role = block.role.value_or("");
    return role.empty() ? std::string() : " / " + role;
}

// Holds the raw heading, which is escaped only when written, and a pointer to a block it does not
// own. The block vector must outlive the items and must not change meanwhile.
struct TocItem {
    std::string heading;
    std::string anchor;
    const ContentBlock* block;
};

// Numbers the blocks by their place in the selection, starting at 1, not by their place in the
// record.
std::vector<TocItem> toc_items(const std::vector<ContentBlock>& blocks) {
    std::vector<TocItem> items;
    std::set<std::string> used;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::string heading = structured_block_heading(blocks[i], i + 1);
        const std::string base = structured_anchor(heading);
        std::string anchor = base;
        // Counts up from the unchanged base until a free name is found: with "a" and "a-2" taken,
        // the next "a" becomes "a-3", not "a-2-2".
        for (int n = 2; used.count(anchor) != 0; ++n) anchor = base + "-" + std::to_string(n);
        used.insert(anchor);
        items.push_back({std::move(heading), std::move(anchor), &blocks[i]});
    }
    return items;
}

// Writes one block: heading, link target, facts, text and a closing rule. `code` is the passage
// list of the whole page, not just of this block.
void add_section(std::vector<std::string>& lines, const TocItem& item, const std::vector<std::string>& code) {
    const ContentBlock& block = *item.block;
    lines.push_back("### " + exporting::markdown_safe_line(item.heading));
    lines.emplace_back();
    // The contents links point to this explicit id, so they do not depend on the ids a Markdown
    // viewer derives from headings.
    lines.push_back("<a id=\"" + item.anchor + "\"></a>");
    lines.emplace_back();
    lines.push_back("- Block type: " + exporting::markdown_code_span(block.block_type));
    lines.push_back("- Role: " + exporting::markdown_code_span(block.role.value_or("")));
    // An unknown length is written as "None", which keeps it apart from a real 0.
    lines.push_back("- Text length: `" + (block.text_length ? std::to_string(*block.text_length) : "None") +
                    "`");
    lines.push_back("- Text truncated: `" + numbers::bool_text(block.full_text_truncated) + "`");
    lines.emplace_back();
    // The first non-empty source wins: the formula, then the full text, then the preview.
    const std::string& text = !block.formula_text.empty() ? block.formula_text
                              : block.full_text.empty()   ? block.text_preview
                                                          : block.full_text;
    const std::string body = exporting::markdown_block_body(text, code);
    lines.push_back(body.empty() ? std::string("_No text content detected for this block._") : body);
    // The blank line is needed, since Markdown reads "---" directly below a line of text as the
    // underline of a heading.
    lines.emplace_back();
    lines.emplace_back("---");
    lines.emplace_back();
}

}  // namespace

// Returns copies, so the result does not depend on the record's lifetime.
std::vector<ContentBlock> select_structured_blocks_for_markdown(const ContentBlocksRecord& record) {
    const auto of_types = [&](std::initializer_list<std::string_view> types) {
        std::vector<ContentBlock> chosen;
        for (const auto& block : record.blocks)
            for (std::string_view type : types)
                if (block.block_type == type) chosen.push_back(block);
        return chosen;
    };
    // The groups are never mixed. A page with one chat message and ten headings gives just the
    // message. An empty result is possible and is handled by build_structured_markdown_archive.
    if (auto chat = of_types({"chat_message"}); !chat.empty()) return chat;
    if (auto structure = of_types({"heading", "article", "markdown_block"}); !structure.empty())
        return structure;
    return of_types({"document"});
}

// The position makes headings of the same kind differ: a block with role "tool" in third place is
// "3. Chat message — tool".
std::string structured_block_heading(const ContentBlock& block, std::size_t position) {
    const std::string n = std::to_string(position);
    const std::string& type = block.block_type;
    if (type == "chat_message") {
        const std::string role = block.role.value_or("");
        if (role == "user") return n + ". User message";
        if (role == "assistant") return n + ". Assistant response";
        if (!role.empty()) return n + ". Chat message " + kEmDash + " " + role;
        return n + ". Chat message";
    }
    if (type == "heading") {
        // The test for an empty preview follows the cleaning, so a preview that cleaning leaves
        // empty also falls back to "Heading".
        const std::string preview = exporting::clean_block_text(block.text_preview);
        return n + ". " +
               (preview.empty() ? std::string("Heading") : text::take(preview, kHeadingPreviewChars));
    }
    if (type == "article") return n + ". Article block";
    if (type == "markdown_block") return n + ". Markdown block";
    if (type == "document") return n + ". Document block";
    return n + ". " + type;
}

// For example, "3. User message" becomes "3-user-message".
std::string structured_anchor(std::string_view heading) {
    return exporting::heading_anchor(heading, exporting::LongS::dashed);
}

std::string build_structured_markdown_archive(const StructuredMarkdownFacts& f) {
    const std::string title =
        f.title.empty() ? std::string(app::APP_NAME) : exporting::markdown_safe_line(f.title);
    std::vector<std::string> lines = exporting::markdown_metadata_head(
        {title, "Structured Markdown Archive", f.created_at, f.source_url, f.final_url});
    lines.insert(lines.end(), {
                                  "",
                                  "## Export Notes",
                                  "",
                                  "- This Markdown file is generated from structured content blocks.",
                                  "- For ChatGPT-like pages, chat message blocks are preferred.",
                                  "- Very large blocks may be truncated by the internal safety limit stored "
                                  "in content_blocks.json.",
                                  "",
                                  "## Table of Contents",
                                  "",
                              });
    const std::vector<ContentBlock> selected = select_structured_blocks_for_markdown(f.content_blocks);
    // Ends the document early, with the notice under the contents heading and no "Structured
    // Content" part.
    if (selected.empty()) {
        lines.insert(lines.end(), {"_No suitable structured content blocks were detected._", "",
                                   app::generated_by_line(), ""});
        return text::join(lines, "\n");
    }
    // The items point into `selected`, which therefore stays alive and unchanged until the last
    // section is written.
    const std::vector<TocItem> items = toc_items(selected);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ContentBlock& block = *items[i].block;
        lines.push_back(std::to_string(i + 1) + ". [" + exporting::markdown_safe_line(items[i].heading) +
                        "](#" + items[i].anchor + ") " + kEmDash + " " +
                        exporting::markdown_code_span(block.block_type + role_part(block)));
    }
    lines.insert(lines.end(), {"", "## Structured Content", ""});
    for (const TocItem& item : items) add_section(lines, item, f.code_passages);
    lines.push_back(app::generated_by_line());
    lines.emplace_back();
    return text::join(lines, "\n");
}

std::filesystem::path save_structured_markdown_archive(const std::filesystem::path& output_path,
                                                       const StructuredMarkdownFacts& facts) {
    // The text is complete before the write begins, so a failure while building it leaves an
    // existing file as it was.
    write_text_file_atomic(output_path, build_structured_markdown_archive(facts));
    return output_path;
}

namespace {

// Collects code texts below `root` in document order. `pending` is a stack, so children are pushed
// last to first: for A and B, B goes in before A, then A comes out first and its own children are
// handled before B.
void collect(html::Node root, std::vector<std::string>& out) {
    // Iterative: page HTML may nest deeply.
    std::vector<html::Node> pending;
    for (html::Node child = root.last_child(); child; child = child.previous_sibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const html::Node node = pending.back();
        pending.pop_back();
        if (!node.is_element()) continue;
        // The children are not visited, so a `code` inside a `pre` is not listed a second time.
        if (node.is("pre")) {
            out.push_back(node.text());
            continue;
        }
        // Code on a single line is not a passage; the walk goes on into its children.
        if (node.is("code")) {
            const std::string text = node.text();
            if (text.find('\n') != std::string::npos) {
                out.push_back(text);
                continue;
            }
        }
        for (html::Node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
}

}  // namespace

// The text search is a cheap filter that spares most parsing work for blocks without code; collect
// then decides by the real tags.
std::vector<std::string> code_passages(const RichContent& content) {
    std::vector<std::string> passages;
    for (const RichBlock& block : content.blocks()) {
        const std::string html = block.html();
        // The browser writes tag names in lower case.
        if (html.find("<pre") == std::string::npos && html.find("<code") == std::string::npos) continue;
        // Each block has its own try, so one that fails to parse adds nothing and the following
        // blocks are still read.
        try {
            const html::Document parsed = html::Document::parse(html);
            collect(parsed.root(), passages);
        } catch (const std::exception&) {
            // Too deep to parse: its text stays prose.
        }
    }
    return passages;
}

}  // namespace tkv::stage
