#pragma once
// Page text placed into the chapter files stays text: it cannot open or close a
// code fence, become live HTML, or break out of a contents link or code span.
#include <string>
#include <string_view>

#include "export/markdown_text.hpp"

namespace tkv::analysis {

/// Body text: every "<" that could open a tag, comment or declaration becomes
/// "&lt;", and a line that would open or close a fence (``` or ~~~ after at most
/// three blanks) gets a backslash before it. Lines and indentation are kept.
std::string markdown_safe_text(std::string_view text);

/// Text for one line (a heading): as markdown_safe_text with line breaks made blanks.
std::string markdown_safe_line(std::string_view text);

/// A link label: markdown_safe_line with "\", "[", "]" and "`" escaped, so it can
/// neither end early, nest a link, nor open a code span that swallows its end.
std::string markdown_link_label(std::string_view text);

/// A code span holding `text` exactly, as every Markdown file of the archive writes it.
using exporting::markdown_code_span;

/// A fence of backticks longer than any backtick run in `content`, at least three,
/// so `content` cannot close it.
std::string markdown_fence_for(std::string_view content);

}  // namespace tkv::analysis
