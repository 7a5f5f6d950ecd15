#pragma once
// The Markdown rules that every Markdown file of the archive follows: page text
// that stays text, code spans, cleaned block text and heading anchors. Each
// writer builds its own safe-text rules from these pieces.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tkv::exporting {

/// One line of page text as Markdown that shows it as written: a backslash before
/// each character that could open inline syntax (code, emphasis, a link, a picture,
/// a link definition, raw HTML, an autolink, strikeout, a table cell, a formula) and before what
/// opens a block at the line's start (a heading, a quote, a list item, a rule), and a
/// character reference written "&amp;...". Blanks at the start are kept.
std::string escape_markdown_syntax(std::string_view line);

/// For Markdown whose own formatting is kept (a conversation's messages): every "<"
/// followed by a letter, "/", "!" or "?" (so it could open a tag, a comment or a
/// declaration) becomes "&lt;", and a character reference shows as written; every
/// other byte is kept.
std::string escape_markup_openers(std::string_view text);

/// An inline link "](" or a link definition "]:" whose destination is a javascript:,
/// vbscript: or data: address (in any case; white space and control characters
/// before it, tabs and line ends inside it and backslash escapes do not hide it)
/// gets a backslash after its "]", so no link forms and the text stays visible.
/// Other links are kept.
std::string defuse_active_links(std::string_view text);

/// Page text for the body of a Markdown file: each line through escape_markdown_syntax.
/// Line breaks and indentation are kept; nothing in the text becomes a link, a
/// picture, HTML or formatting (an indented line that a reader takes for code shows
/// the backslashes too).
std::string markdown_safe_text(std::string_view text);

/// Text for one line after the program's own start of it (a heading's "# ", a
/// contents entry's "[", a fact's "- Source URL: "): every line break made a blank,
/// then escaped as escape_markdown_syntax does inside a line (nothing of it stands at
/// a line's start), and the run of "#" that may end it, which would close a heading.
std::string markdown_safe_line(std::string_view text);

/// What heads every Markdown file of the archive. `heading` is used as given;
/// `export_type` adds its line only when it is not empty.
struct MarkdownHead {
    std::string_view heading;
    std::string_view export_type;
    std::string_view created_at;
    std::string_view source_url;
    std::string_view final_url;
};

/// "# heading", then the "## Archive Metadata" list: the application's identity,
/// the export type, the time stamp and both addresses, each fact made safe as one line.
std::vector<std::string> markdown_metadata_head(const MarkdownHead& head);

/// CR LF, LF and CR each become one blank.
std::string line_breaks_to_blanks(std::string_view text);

/// A backslash before every byte of `text` that `specials` holds.
std::string backslash_before(std::string_view text, std::string_view specials);

/// The longest run of backticks in `text`; 0 when it holds none.
std::size_t longest_backtick_run(std::string_view text);

/// A code span holding `text` exactly: delimited by one backtick more than its
/// longest backtick run, padded with blanks when it begins or ends with a
/// backtick; line breaks become blanks. An empty text gives two backticks.
std::string markdown_code_span(std::string_view text);

/// Block text for a Markdown file: CR LF and CR made "\n", every run of blanks and
/// tabs inside a line made one blank (a line's indentation is kept, so code stays
/// readable), trimmed at both ends.
std::string clean_block_text(std::string_view text);

/// A block's text as the body of a Markdown section. Each passage of `code` (the text
/// of a `pre` or of a code element spanning lines) that the text holds on whole lines
/// of its own is fenced and kept exactly, indentation and all. Every other line is
/// prose: CR LF and CR made "\n", every run of blanks and tabs one blank (so an
/// indented page source never reads as an indented code block), and made safe with
/// markdown_safe_text. Formulas that the text marks (content::block_text_with_formulas)
/// are written as "$" TeX "$", or "$$" TeX "$$" on lines of their own for a display
/// formula. Trimmed at both ends; empty when the text holds nothing.
std::string markdown_block_body(std::string_view text, const std::vector<std::string>& code);

/// Code points that a heading anchor keeps at the most.
inline constexpr std::size_t kAnchorChars = 80;

/// Whether an anchor keeps U+017F (long s) besides a-z, 0-9 and U+00E1..U+017E.
enum class LongS { dashed, kept };

/// clean_block_text of `text` lower-cased, every run of characters it does not keep made one
/// "-", dashes trimmed at both ends, then cut to kAnchorChars code points (so it may
/// end in "-"). Empty when nothing is kept.
std::string heading_anchor(std::string_view text, LongS long_s);

}  // namespace tkv::exporting
