/*
 * Rewrites a message's Markdown so that its formatting stays but nothing in it acts. A
 * line-by-line pass splits the input into fenced blocks, copied as they are, and runs of prose.
 * Each run is rewritten as a whole, because a code span may cross lines: lines that look like the
 * file's own message headings are escaped first, then code spans are found and only the text
 * between them is made inert.
 */
#include "chatgpt/inert_markdown.hpp"

#include <array>
#include <optional>
#include <vector>

#include "export/markdown_text.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// The labels that the file's message headings carry.
constexpr std::array<std::string_view, 7> kRoleLabels = {"user", "assistant", "generated image", "system",
                                                         "tool", "unknown",   "message"};
// Four blanks begin an indented code block in CommonMark, so a marker may stand behind three at
// most. The heading test shares this limit.
constexpr std::size_t kMaxFenceIndent = 3;

bool is_punct(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// The carriage return counts as blank because lines are cut at the line feed alone, which leaves
// one at the end of each CRLF line.
bool is_blank_line(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

struct Fence {
    char mark = '`';
    std::size_t length = 0;
    std::size_t indent = 0;
};

// A line that opens a fenced block, as CommonMark reads one.
std::optional<Fence> opening_fence(std::string_view line) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    if (indent > kMaxFenceIndent || indent >= line.size()) return std::nullopt;
    const char mark = line[indent];
    if (mark != '`' && mark != '~') return std::nullopt;
    std::size_t end = indent;
    while (end < line.size() && line[end] == mark) ++end;
    if (end - indent < 3) return std::nullopt;
    // A later backtick rules out a fence: "```a```" on one line is a code span and stays prose.
    // Tilde fences have no such limit.
    if (mark == '`' && line.find('`', end) != std::string_view::npos) return std::nullopt;
    return Fence{mark, end - indent, indent};
}

// A longer run also closes, a shorter one does not: after an opening of four backticks, a line of
// three is still content.
bool closes_fence(std::string_view line, const Fence& fence) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    if (indent > kMaxFenceIndent) return false;
    std::size_t end = indent;
    while (end < line.size() && line[end] == fence.mark) ++end;
    return end - indent >= fence.length && is_blank_line(line.substr(end));
}

// The opening line with its info string cut to the language word: attributes and
// raw-block marks ("{=html}") there would make some readers emit live markup.
std::string safe_opening(std::string_view line, const Fence& fence) {
    // For "  ```python {.x}" the indent is 2 and the length 3, so the info string starts at 5 and
    // "  ```python" comes back.
    const std::size_t info = fence.indent + fence.length;
    return std::string(line.substr(0, info)) + language_word(line.substr(info));
}

// Where the code span that opens with the `run` backticks at `at` closes (the index of
// its closing run), or npos: a span never crosses a blank line.
std::size_t code_span_end(std::string_view text, std::size_t at, std::size_t run) {
    // Only a run of exactly the same length closes the span: for "``a`b``" with `at` 0 and `run`
    // 2, the single backtick at 3 is passed over and 5 is returned.
    std::size_t i = at + run;
    while (i < text.size()) {
        if (text[i] == '\n') {
            const std::size_t next = text.find('\n', i + 1);
            const std::string_view line =
                text.substr(i + 1, (next == std::string_view::npos ? text.size() : next) - i - 1);
            if (is_blank_line(line)) return std::string_view::npos;
            ++i;
            continue;
        }
        if (text[i] != '`') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == '`') ++end;
        if (end - i == run) return i;
        i = end;
    }
    return std::string_view::npos;
}

std::string inert_prose_piece(std::string_view piece) {
    return exporting::backslash_before(
        exporting::defuse_active_links(exporting::escape_markup_openers(piece)), "{");
}

// Prose lines: headings that pose as the file's own escaped, then everything but
// code spans made inert.
std::string inert_prose(const std::vector<std::string_view>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        if (reads_as_message_heading(lines[i])) {
            // A "#" is sure to be found, since the heading test saw one in a copy that only lost
            // characters. "## 3. User" becomes "\## 3. User", which renders as plain text.
            const std::size_t hash = lines[i].find('#');
            joined += std::string(lines[i].substr(0, hash)) + "\\" + std::string(lines[i].substr(hash));
        } else {
            joined += lines[i];
        }
    }
    std::string out, pending;
    std::size_t i = 0;
    while (i < joined.size()) {
        const char c = joined[i];
        // An escaped character travels with its backslash; otherwise the backtick in "\`" would
        // open a code span.
        if (c == '\\' && i + 1 < joined.size() && is_punct(joined[i + 1])) {
            pending += joined.substr(i, 2);
            i += 2;
            continue;
        }
        if (c == '`') {
            std::size_t run = i;
            while (run < joined.size() && joined[run] == '`') ++run;
            const std::size_t length = run - i;
            const std::size_t close = code_span_end(joined, i, length);
            if (close != std::string::npos) {
                out += inert_prose_piece(pending);
                pending.clear();
                out += joined.substr(i, close + length - i);
                i = close + length;
                continue;
            }
            // A run that nothing closes is literal. It is taken whole, so that no shorter part of
            // it is tried as an opening.
            pending += joined.substr(i, length);
            i = run;
            continue;
        }
        pending += c;
        ++i;
    }
    out += inert_prose_piece(pending);
    return out;
}

}  // namespace

// "c++ {.x}" gives "c++". "{=html}" gives an empty word, since its first character already ends
// the scan, and leaves a bare fence.
std::string language_word(std::string_view info) {
    std::size_t at = 0;
    while (at < info.size() && (info[at] == ' ' || info[at] == '\t')) ++at;
    std::string language;
    for (; at < info.size(); ++at) {
        const char c = info[at];
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '+' || c == '#' || c == '.' || c == '_' || c == '-';
        if (!word) break;
        language.push_back(c);
    }
    return language;
}

// Tests a copy without the escaping backslashes, so "## 12\. Assistant" is recognised like its
// unescaped form: both render alike.
bool reads_as_message_heading(std::string_view line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (!(line[i] == '\\' && i + 1 < line.size() && is_punct(line[i + 1]))) plain += line[i];
    std::size_t at = 0;
    while (at < plain.size() && at < kMaxFenceIndent && plain[at] == ' ') ++at;
    std::size_t hashes = 0;
    while (at < plain.size() && plain[at] == '#') ++at, ++hashes;
    if (hashes < 1 || hashes > 2 || at >= plain.size() || (plain[at] != ' ' && plain[at] != '\t'))
        return false;
    while (at < plain.size() && (plain[at] == ' ' || plain[at] == '\t')) ++at;
    const std::size_t digits = at;
    while (at < plain.size() && plain[at] >= '0' && plain[at] <= '9') ++at;
    if (at == digits || at + 1 >= plain.size() || plain[at] != '.' || plain[at + 1] != ' ') return false;
    const std::string rest = text::to_lower(text::trim(std::string_view(plain).substr(at + 2)));
    for (std::string_view label : kRoleLabels) {
        if (!rest.starts_with(label)) continue;
        // The label must end here: "# 1. User 10:30" matches, "# 1. Users" does not, since "s"
        // follows "user".
        const std::string_view after = std::string_view(rest).substr(label.size());
        if (after.empty() || after[0] == ' ' || after[0] == '\t' || after[0] == '#') return true;
    }
    return false;
}

std::string inert_markdown(std::string_view markdown) {
    const std::vector<std::string> lines = text::split(markdown, "\n");
    std::vector<std::string> out;
    // Views into `lines`, which must stay alive and unchanged until the last flush.
    std::vector<std::string_view> prose;
    std::optional<Fence> fence;
    const auto flush = [&] {
        if (prose.empty()) return;
        for (std::string& line : text::split(inert_prose(prose), "\n")) out.push_back(std::move(line));
        prose.clear();
    };
    for (const std::string& line : lines) {
        if (fence) {
            out.push_back(line);
            if (closes_fence(line, *fence)) {
                fence.reset();
                out.emplace_back();
            }
            continue;
        }
        if (const std::optional<Fence> opened = opening_fence(line)) {
            flush();
            if (!out.empty() && !is_blank_line(out.back())) out.emplace_back();
            out.push_back(safe_opening(line, *opened));
            fence = opened;
            continue;
        }
        prose.push_back(line);
    }
    flush();
    // Without this closing line, whatever is written after the message would fall into its code
    // block.
    if (fence) out.push_back(std::string(fence->indent, ' ') + std::string(fence->length, fence->mark));
    while (!out.empty() && is_blank_line(out.back())) out.pop_back();
    // Trailing blank lines are gone by now, also the one added after a closing fence, so the
    // result ends with content.
    return text::join(out, "\n");
}

std::string markdown_plain(std::string_view value) {
    // The characters that open markup, links, code, math or attributes anywhere in a line.
    return exporting::backslash_before(exporting::line_breaks_to_blanks(value), "\\`*_[]{}<>!|~^$&");
}

}  // namespace tkv::chatgpt
