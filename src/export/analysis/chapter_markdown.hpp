#pragma once
// Page text placed into the chapter files stays text: it cannot open or close a
// code fence, become live HTML or a script link, or break out of a contents link
// or code span.
#include <string>
#include <string_view>

#include "export/markdown_text.hpp"

namespace tkv::analysis {

/// Body text and one-line text, by the rules that every Markdown file of the archive
/// shares: no markup, link, picture or fence can come from the page, and a one-line
/// text is a safe link label too.
using exporting::markdown_safe_line;
using exporting::markdown_safe_text;

/// A code span holding `text` exactly, as every Markdown file of the archive writes it.
using exporting::markdown_code_span;

/// A fence of backticks longer than any backtick run in `content`, at least three,
/// so `content` cannot close it.
std::string markdown_fence_for(std::string_view content);

}  // namespace tkv::analysis
