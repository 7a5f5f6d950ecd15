#include "export/markdown_text.hpp"

#include <algorithm>
#include <vector>

#include "app/app_info.hpp"
#include "content/block_text.hpp"
#include "support/base/text.hpp"

namespace tkv::exporting {
namespace {

// "&name;", "&#123;" or "&#x1F;": a sequence that a Markdown viewer would decode.
bool starts_character_reference(std::string_view text) {
    std::size_t i = 1;
    const auto is_alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    const auto is_hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::size_t digits = 0;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        while (i < text.size() && (hex ? is_hex(text[i]) : (text[i] >= '0' && text[i] <= '9'))) ++i, ++digits;
    } else {
        if (i >= text.size() || !((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z')))
            return false;
        while (i < text.size() && is_alnum(text[i])) ++i, ++digits;
    }
    return digits > 0 && i < text.size() && text[i] == ';';
}

bool opens_markup(char next) {
    return (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '/' || next == '!' ||
           next == '?';
}

// Link destinations that would run code or carry a document when the file is rendered.
constexpr std::string_view kActiveSchemes[] = {"javascript:", "vbscript:", "data:"};
constexpr std::size_t kLongestActiveScheme = 11;

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// The destination that starts at `at`, read as leniently as any Markdown reader and
// browser would: white space, control characters and an opening "<" before it
// skipped, tabs and line ends inside it dropped (a browser drops them from an
// address), backslash escapes of punctuation decoded.
bool starts_active_destination(std::string_view text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) <= 0x20 || text[at] == '<')) ++at;
    std::string scheme;
    while (at < text.size() && scheme.size() < kLongestActiveScheme) {
        const char c = text[at++];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        const bool escape = c == '\\' && at < text.size() && is_ascii_punctuation(text[at]);
        scheme += escape ? text[at++] : c;
    }
    scheme = text::ascii_lower(scheme);
    for (std::string_view active : kActiveSchemes)
        if (scheme.starts_with(active)) return true;
    return false;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// ASCII punctuation that opens Markdown syntax anywhere in a line: code spans,
// emphasis, links, pictures and link definitions, raw HTML and autolinks,
// strikeout, table cells, citations, formulas of the math extensions, and the
// backslash itself.
constexpr std::string_view kInlineSyntax = "\\`*_[]<>!~|@$";
// What opens a block when it stands first on a line.
constexpr std::string_view kLineStartSyntax = "#>-+=";
// CommonMark reads at most nine digits as an ordered item's number.
constexpr std::size_t kLongestListNumber = 9;
// Blanks and tabs only; other white space is left to the final trim.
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

// a-z and 0-9; á through ž; and, where asked, the long s, which a case-blind match counts as s.
bool is_anchor_char(char32_t cp, LongS long_s) {
    if (cp == 0x17F) return long_s == LongS::kept;
    return (cp >= U'a' && cp <= U'z') || (cp >= U'0' && cp <= U'9') || (cp >= 0xE1 && cp <= 0x17E);
}

}  // namespace

namespace {

// `line` escaped inline; when `line_start`, what opens a block there too, else the
// run of "#" that ends it (it would close a heading).
std::string escaped(std::string_view line, bool line_start) {
    std::string out;
    out.reserve(line.size() + line.size() / 8);
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) out += line[i++];
    // What opens a block at a line's start: a heading, a quote, a list item, a
    // heading underline or a rule; an ordered item's "1." or "1)".
    std::size_t list_mark = std::string_view::npos;
    std::size_t closing_run = std::string_view::npos;
    if (!line_start) {
        std::size_t end = line.find_last_not_of(" \t");
        if (end != std::string_view::npos && line[end] == '#') {
            while (end > 0 && line[end - 1] == '#') --end;
            closing_run = end;
        }
    }
    if (i < line.size() && line_start) {
        if (kLineStartSyntax.find(line[i]) != std::string_view::npos &&
            kInlineSyntax.find(line[i]) == std::string_view::npos) {
            out += '\\';
        } else {
            std::size_t j = i;
            while (j < line.size() && j - i < kLongestListNumber && line[j] >= '0' && line[j] <= '9') ++j;
            if (j > i && j < line.size() && (line[j] == '.' || line[j] == ')')) list_mark = j;
        }
    }
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (i == list_mark || i == closing_run || kInlineSyntax.find(c) != std::string_view::npos)
            out += '\\';
        else if (c == '&' && starts_character_reference(line.substr(i))) {
            out += "&amp;";  // page text that shows "&lt;" must not render as "<"
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string escape_markdown_syntax(std::string_view line) {
    return escaped(line, true);
}

std::string escape_markup_openers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && i + 1 < text.size() && opens_markup(text[i + 1]))
            out += "&lt;";
        else if (text[i] == '&' && starts_character_reference(text.substr(i)))
            out += "&amp;";  // text that shows "&lt;" must not render as "<"
        else
            out += text[i];
    }
    return out;
}

std::string defuse_active_links(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        const bool opens_destination =
            text[i] == ']' && i + 1 < text.size() && (text[i + 1] == '(' || text[i + 1] == ':');
        if (opens_destination && starts_active_destination(text, i + 2)) out += '\\';
    }
    return out;
}

std::string markdown_safe_text(std::string_view text) {
    // Every line, also an indented one: whether four blanks make code or continue a
    // paragraph or a list item depends on what stands around the text.
    std::vector<std::string> lines = text::split(text, "\n");
    for (std::string& line : lines) line = escape_markdown_syntax(line);
    return text::join(lines, "\n");
}

std::string markdown_safe_line(std::string_view text) {
    return escaped(line_breaks_to_blanks(text), false);
}

std::vector<std::string> markdown_metadata_head(const MarkdownHead& head) {
    std::vector<std::string> lines = {"# " + std::string(head.heading),
                                      "",
                                      "## Archive Metadata",
                                      "",
                                      "- App name: " + std::string(app::APP_NAME),
                                      "- App version: " + std::string(app::APP_VERSION),
                                      "- Build type: " + std::string(app::APP_BUILD_TYPE),
                                      "- Primary mode: " + std::string(app::APP_PRIMARY_MODE)};
    if (!head.export_type.empty()) lines.push_back("- Export type: " + markdown_safe_line(head.export_type));
    lines.push_back("- Created at: " + markdown_safe_line(head.created_at));
    lines.push_back("- Source URL: " + markdown_safe_line(head.source_url));
    lines.push_back("- Final URL: " + markdown_safe_line(head.final_url));
    return lines;
}

std::string line_breaks_to_blanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return out;
}

std::string backslash_before(std::string_view text, std::string_view specials) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (specials.find(c) != std::string_view::npos) out += '\\';
        out += c;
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

std::string markdown_code_span(std::string_view text) {
    const std::string content = line_breaks_to_blanks(text);
    if (content.empty()) return "``";
    const std::string fence(longest_backtick_run(content) + 1, '`');
    const bool pad = content.front() == '`' || content.back() == '`';
    return fence + (pad ? " " : "") + content + (pad ? " " : "") + fence;
}

std::string clean_block_text(std::string_view text) {
    const std::string lf = text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n");
    std::vector<std::string> lines = text::split(lf, "\n");
    for (std::string& line : lines) line = collapse_inner_blanks(line);
    return text::trim(text::join(lines, "\n"));
}

namespace {

std::string line_feeds_only(std::string_view text) {
    return text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n");
}

// Every run of blanks and tabs one blank, at the start of a line too.
std::string collapse_blanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_run = false;
    for (char c : text) {
        if (is_blank(c)) {
            if (!in_run) out += ' ';
            in_run = true;
        } else {
            out += c;
            in_run = false;
        }
    }
    return out;
}

// The passage as it stands in a block's text: line ends made "\n", leading blank
// lines and trailing white space dropped, the first line's indentation kept.
std::string passage_key(std::string_view passage) {
    const std::string lf = line_feeds_only(passage);
    std::size_t start = 0;
    for (std::size_t i = 0; i < lf.size(); ++i) {
        if (lf[i] == '\n') {
            start = i + 1;
        } else if (!is_blank(lf[i])) {
            break;
        }
    }
    return text::trim_right(std::string_view(lf).substr(std::min(start, lf.size())));
}

// The lines a passage stands on, and the passage itself inside them.
struct Span {
    std::size_t begin = 0, end = 0;
    std::size_t code_begin = 0, code_end = 0;
};

// Where the line holding `at` starts, when only blanks stand before `at` on it (a
// page's source indentation ahead of a `pre`); npos otherwise.
std::size_t line_start_before(std::string_view text, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && is_blank(text[start - 1])) --start;
    return start == 0 || text[start - 1] == '\n' ? start : std::string_view::npos;
}

// Where the line holding `at` ends, when only blanks follow `at` on it; npos otherwise.
std::size_t line_end_after(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_blank(text[end])) ++end;
    return end == text.size() || text[end] == '\n' ? end : std::string_view::npos;
}

// Where the passages stand in `text` on lines of their own, in order and without
// overlap: from the start of the passage's first line to the end of its last (the
// code's own indentation is inside the passage; blanks around it are the page's).
std::vector<Span> code_spans(std::string_view text, const std::vector<std::string>& code) {
    std::vector<Span> found;
    const auto take = [&](std::size_t at, std::size_t length) {
        const std::size_t begin = line_start_before(text, at);
        const std::size_t end = line_end_after(text, at + length);
        if (begin != std::string_view::npos && end != std::string_view::npos)
            found.push_back({begin, end, at, at + length});
    };
    for (const std::string& passage : code) {
        const std::string key = passage_key(passage);
        if (text::trim(key).empty()) continue;
        for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1))
            take(at, key.size());
        // The text's own trim may have taken the first line's indentation at its start.
        const std::string unindented = text::trim_left(key);
        if (unindented != key && text.starts_with(unindented)) take(0, unindented.size());
    }
    std::sort(found.begin(), found.end(), [](const Span& a, const Span& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
    });
    std::vector<Span> kept;
    for (const Span& span : found)
        if (kept.empty() || span.begin >= kept.back().end) kept.push_back(span);
    return kept;
}

std::string fenced(std::string_view code) {
    const std::string fence(std::max<std::size_t>(3, longest_backtick_run(code) + 1), '`');
    return fence + "\n" + std::string(code) + "\n" + fence;
}

// A formula's TeX comes from the page, and a Markdown reader without math reads it as
// text: nothing of it may open HTML, an autolink, a link, a picture or a link
// definition there, nor end the formula early. "\\lt" and "\\gt" are TeX's own names of
// the two relations, and TeX skips the blank that parts "]" from what follows it.
std::string inert_tex(std::string_view tex) {
    std::string out;
    out.reserve(tex.size());
    bool escaped = false;  // after an odd run of backslashes, as Markdown and TeX both read them
    for (std::size_t i = 0; i < tex.size(); ++i) {
        const char c = tex[i];
        const bool after_backslash = escaped;
        escaped = c == '\\' && !after_backslash;
        if (after_backslash) {
            out += c;
        } else if (c == '<') {
            out += "\\lt ";
        } else if (c == '>') {
            out += "\\gt ";
        } else if (c == '$') {
            out += "\\$";
        } else {
            out += c;
            if (c == ']' && i + 1 < tex.size() &&
                (tex[i + 1] == '(' || tex[i + 1] == '[' || tex[i + 1] == ':'))
                out += ' ';
        }
    }
    return out;
}

// TeX as the common Markdown math extensions read it between dollars: an
// inline formula on one line, with no blank next to its delimiters; a display
// formula without blank lines, which would end it.
std::string inline_formula(std::string_view tex) {
    const std::string one_line = text::trim(text::replace_all(text::replace_all(tex, "\r", " "), "\n", " "));
    return one_line.empty() ? std::string() : "$" + inert_tex(one_line) + "$";
}

std::string display_formula(std::string_view tex) {
    std::vector<std::string> lines;
    for (const std::string& line : text::split_lines(tex)) {
        if (!text::trim(line).empty()) lines.push_back(text::trim_right(line));
    }
    return lines.empty() ? std::string() : "$$\n" + inert_tex(text::join(lines, "\n")) + "\n$$";
}

// Prose whose formulas the block text marks: the text between them made safe,
// each formula between its delimiters, a display formula on lines of its own.
std::string prose_with_formulas(std::string_view prose) {
    using content::kDisplayFormulaOpen;
    using content::kFormulaClose;
    using content::kInlineFormulaOpen;
    std::string out;
    std::size_t at = 0;
    while (at < prose.size()) {
        const std::size_t inline_at = prose.find(kInlineFormulaOpen, at);
        const std::size_t display_at = prose.find(kDisplayFormulaOpen, at);
        const std::size_t open = std::min(inline_at, display_at);
        const std::size_t close = open == std::string_view::npos ? open : prose.find(kFormulaClose, open);
        if (close == std::string_view::npos) {
            out += markdown_safe_text(prose.substr(at));
            break;
        }
        const std::string_view tex =
            prose.substr(open + kInlineFormulaOpen.size(), close - open - kInlineFormulaOpen.size());
        out += markdown_safe_text(prose.substr(at, open - at));
        if (open == display_at) {
            const std::string formula = display_formula(tex);
            if (!formula.empty()) {
                while (!out.empty() && out.back() == ' ') out.pop_back();
                if (!out.empty() && out.back() != '\n') out += "\n";
                out += formula + "\n";
            }
        } else {
            out += inline_formula(tex);
        }
        at = close + kFormulaClose.size();
        // A display formula's closing line stands alone.
        if (open == display_at) {
            while (at < prose.size() && (prose[at] == ' ' || prose[at] == '\n')) ++at;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

std::string markdown_block_body(std::string_view text, const std::vector<std::string>& code) {
    const std::string lf = line_feeds_only(text);
    std::vector<std::string> pieces;
    const auto add_prose = [&](std::string_view prose) {
        const std::string cleaned = text::trim(collapse_blanks(prose));
        if (!cleaned.empty()) pieces.push_back(prose_with_formulas(cleaned));
    };
    std::size_t at = 0;
    for (const Span& span : code_spans(lf, code)) {
        add_prose(std::string_view(lf).substr(at, span.begin - at));
        pieces.push_back(
            fenced(std::string_view(lf).substr(span.code_begin, span.code_end - span.code_begin)));
        at = span.end;
    }
    add_prose(std::string_view(lf).substr(at));
    return text::join(pieces, "\n");
}

std::string heading_anchor(std::string_view text, LongS long_s) {
    const std::u32string lower = text::to_u32(text::to_lower(clean_block_text(text)));
    std::u32string out;
    bool in_run = false;
    for (char32_t cp : lower) {
        if (is_anchor_char(cp, long_s)) {
            out += cp;
            in_run = false;
        } else if (!in_run) {
            out += U'-';
            in_run = true;
        }
    }
    const auto first = out.find_first_not_of(U'-');
    if (first == std::u32string::npos) return {};
    const auto last = out.find_last_not_of(U'-');
    return text::take(text::to_utf8(std::u32string_view(out).substr(first, last - first + 1)), kAnchorChars);
}

}  // namespace tkv::exporting
