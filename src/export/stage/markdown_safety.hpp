#pragma once
// Page text placed into the archive's Markdown files stays text: it cannot start
// or close a code fence, turn into live HTML, or break out of a contents link or
// a code span. Markdown emphasis and lists in page text still take effect.
#include <string>
#include <string_view>

#include "export/markdown_text.hpp"

namespace tkv::stage {

/// Text for the body of a Markdown file: every "<" that could open a tag,
/// comment or declaration becomes "&lt;", a link to a javascript:, vbscript: or
/// data: address gets a backslash before its "(", and a line that would open or
/// close a fence (``` or ~~~ after at most three blanks) gets a backslash before
/// its first fence character. Line breaks and indentation are kept.
std::string markdown_safe_text(std::string_view text);

/// Text for one line (a heading or a contents entry): as markdown_safe_text, with
/// every line break made a blank.
std::string markdown_safe_line(std::string_view text);

/// The text of a link label: markdown_safe_line, then "\", "[" and "]" escaped
/// with a backslash so the label can neither end early nor nest another link.
std::string markdown_link_label(std::string_view text);

/// A code span holding `text` exactly, as every Markdown file of the archive writes it.
using exporting::markdown_code_span;

}  // namespace tkv::stage
