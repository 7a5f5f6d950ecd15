#pragma once
// Page text placed into the archive's Markdown files stays text: nothing in it
// becomes a link, a picture, HTML, a fence or formatting, also inside a contents
// link's label or a code span.
#include <string>
#include <string_view>

#include "export/markdown_text.hpp"

namespace tkv::stage {

/// Body text and one-line text (also a link label), by the rules that every Markdown
/// file of the archive shares.
using exporting::markdown_safe_line;
using exporting::markdown_safe_text;

/// A code span holding `text` exactly, as every Markdown file of the archive writes it.
using exporting::markdown_code_span;

}  // namespace tkv::stage
