#include "export/analysis/chapter_text.hpp"

#include <stdexcept>
#include <vector>

#include "export/analysis/analysis_values.hpp"
#include "support/base/text.hpp"

namespace tkv::analysis {
namespace {

const std::string kEmDash = "\u2014";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string collapse_inner_blanks(std::string_view line) {
    std::size_t indent = 0;
    while (indent < line.size() && is_blank(line[indent])) ++indent;
    std::string out(line.substr(0, indent));
    bool in_run = false;
    for (std::size_t i = indent; i < line.size(); ++i) {
        if (is_blank(line[i])) {
            if (!in_run) out += ' ';
            in_run = true;
        } else {
            out += line[i];
            in_run = false;
        }
    }
    return out;
}

// a-z and 0-9; á through ž; the long s, which the lower-case match counts as s.
bool is_anchor_char(char32_t cp) {
    return (cp >= U'a' && cp <= U'z') || (cp >= U'0' && cp <= U'9') || (cp >= 0xE1 && cp <= 0x17F);
}

const Json& checked_block(const Json& block) {
    if (!block.is_object()) throw std::invalid_argument("A content block is not a record.");
    return block;
}

}  // namespace

std::string clean_text(std::string_view text) {
    const std::string lf = text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n");
    std::vector<std::string> lines = text::split(lf, "\n");
    for (std::string& line : lines) line = collapse_inner_blanks(line);
    return text::trim(text::join(lines, "\n"));
}

std::string clean_value(const Json& value) {
    if (!is_truthy(value)) return {};
    return clean_text(value_text(value));
}

std::string make_anchor(std::string_view source, std::string_view fallback) {
    const std::u32string lower = text::to_u32(text::to_lower(clean_text(source)));
    std::u32string out;
    bool in_run = false;
    for (char32_t cp : lower) {
        if (is_anchor_char(cp)) {
            out += cp;
            in_run = false;
        } else if (!in_run) {
            out += U'-';
            in_run = true;
        }
    }
    const auto first = out.find_first_not_of(U'-');
    if (first == std::u32string::npos) return std::string(fallback);
    const auto last = out.find_last_not_of(U'-');
    return text::take(text::to_utf8(std::u32string_view(out).substr(first, last - first + 1)), kAnchorChars);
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
    const std::string type = block_type_text(block);
    if (type == "chat_message") {
        const std::string role = role_text(block);
        return role.empty() ? std::string("Chat message") : "Chat message " + kEmDash + " " + role;
    }
    const std::string preview =
        text::take(clean_value(member_or_null(block, "text_preview")), kTitlePreviewChars);
    if (!preview.empty()) return preview;
    if (type == "heading") return "Heading";
    if (type == "article") return "Article block";
    if (type == "markdown_block") return "Markdown block";
    return type;
}

std::string AnchorRegistry::claim(const std::string& anchor) {
    std::string candidate = anchor;
    for (int n = 2; used_.count(candidate) != 0; ++n) candidate = anchor + "-" + std::to_string(n);
    used_.insert(candidate);
    return candidate;
}

}  // namespace tkv::analysis
