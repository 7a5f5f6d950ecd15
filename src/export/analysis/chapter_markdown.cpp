#include "export/analysis/chapter_markdown.hpp"

#include <algorithm>
#include <cstddef>

namespace tkv::analysis {
namespace {

// The shortest fence Markdown accepts.
constexpr std::size_t kMinFence = 3;

bool opens_markup(char next) {
    return (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '/' || next == '!' ||
           next == '?';
}

std::string escape_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && i + 1 < text.size() && opens_markup(text[i + 1]))
            out += "&lt;";
        else
            out += text[i];
    }
    return out;
}

// A fence is three or more backticks or tildes after at most three blanks.
std::string guard_fence(std::string_view line) {
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ') ++blanks;
    if (blanks > 3 || line.size() < blanks + 3) return std::string(line);
    const char c = line[blanks];
    if ((c != '`' && c != '~') || line[blanks + 1] != c || line[blanks + 2] != c) return std::string(line);
    return std::string(line.substr(0, blanks)) + "\\" + std::string(line.substr(blanks));
}

std::string without_line_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
}

std::size_t longest_backtick_run(std::string_view text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

std::string markdown_safe_text(std::string_view text) {
    const std::string escaped = escape_markup(text);
    std::string out;
    out.reserve(escaped.size());
    std::size_t start = 0;
    while (true) {
        std::size_t end = escaped.find('\n', start);
        if (end == std::string::npos) end = escaped.size();
        out += guard_fence(std::string_view(escaped).substr(start, end - start));
        if (end == escaped.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string markdown_safe_line(std::string_view text) {
    return escape_markup(without_line_breaks(text));
}

std::string markdown_link_label(std::string_view text) {
    const std::string line = markdown_safe_line(text);
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\\' || c == '[' || c == ']' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

std::string markdown_code_span(std::string_view text) {
    const std::string content = without_line_breaks(text);
    if (content.empty()) return "``";
    const std::string fence(longest_backtick_run(content) + 1, '`');
    const bool pad = content.front() == '`' || content.back() == '`';
    return fence + (pad ? " " : "") + content + (pad ? " " : "") + fence;
}

std::string markdown_fence_for(std::string_view content) {
    return std::string(std::max(kMinFence, longest_backtick_run(content) + 1), '`');
}

}  // namespace tkv::analysis
