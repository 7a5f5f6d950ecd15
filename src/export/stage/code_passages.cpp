/*
 * Gathers the texts of code elements from the HTML of the captured blocks into one flat list.
 * `code_passages` drops blocks by a plain text search and parses the rest; `collect` then makes
 * the exact choice element by element. The blocks share nothing but the output list.
 */
#include "export/stage/code_passages.hpp"

#include "support/html/document.hpp"

namespace tkv::stage {
namespace {

void collect(html::Node root, std::vector<std::string>& out) {
    // Iterative: page HTML may nest deeply.
    std::vector<html::Node> pending;
    // Children go on the stack last to first: A, B, C are pushed as C, B, A, so A is popped first
    // and document order is kept.
    for (html::Node child = root.last_child(); child; child = child.previous_sibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const html::Node node = pending.back();
        pending.pop_back();
        if (!node.is_element()) continue;
        if (node.is("pre")) {
            out.push_back(node.text());
            // Not descending keeps a `code` inside this `pre` from being listed twice.
            continue;
        }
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

std::vector<std::string> code_passages(const RichContent& content) {
    std::vector<std::string> passages;
    for (const RichBlock& block : content.blocks()) {
        const std::string html = block.html();
        // The browser writes tag names in lower case.
        if (html.find("<pre") == std::string::npos && html.find("<code") == std::string::npos) continue;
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
