#pragma once
// Page text placed into the archive's Markdown files stays text: it cannot start
// or close a code fence, turn into live HTML or a script link, or break out of a
// contents link or a code span. Markdown emphasis and lists in page text still
// take effect.
#include <string>
#include <string_view>

#include "export/markdown_text.hpp"

namespace tkv::stage {

/// Body text and one-line text, by the rules that every Markdown file of the archive shares.
using exporting::markdown_safe_line;
using exporting::markdown_safe_text;

/// The text of a link label: markdown_safe_line, then "\", "[" and "]" escaped
/// with a backslash so the label can neither end early nor nest another link.
std::string markdown_link_label(std::string_view text);

/// A code span holding `text` exactly, as every Markdown file of the archive writes it.
using exporting::markdown_code_span;

}  // namespace tkv::stage
