#pragma once
// Turns one block's HTML fragment into Word content at the end of the document:
// paragraphs, headings, list paragraphs, tables, shaded code paragraphs and rules.
// A few block elements get a Word form of their own; a container is opened up
// child by child when it holds blocks and collapsed into one paragraph otherwise.
#include <string>
#include <string_view>

#include "export/word/render_context.hpp"
#include "support/html/node.hpp"

namespace tkv::word {

/// Renders a whole fragment after replacing its formulas by math markers. An empty
/// fragment adds nothing. Errors of the equation services pass through.
void render_html_fragment(std::string_view html_fragment, const RenderContext& context);

/// Renders one element as a block.
void render_block(html::Node node, const RenderContext& context);

/// Appends one code paragraph: shaded, indented, "Consolas" 9 pt, its lines kept.
void add_code_block(docx::Document& document, std::string_view text);

/// Appends an empty paragraph with a bottom rule in "B7C9E2".
void add_horizontal_rule(docx::Document& document);

/// A single bottom border, 0.75 pt wide and 8 pt from the text, in `color` (six hex digits).
void set_paragraph_bottom_border(docx::Paragraph& paragraph, std::string_view color = "D9E2F3");

/// A background fill in `fill` (six hex digits).
void set_paragraph_shading(docx::Paragraph& paragraph, std::string_view fill);

/// True when an element below `node` is a block element or a display equation.
bool has_block_descendant(html::Node node);

/// Line ends made "\n", white space trimmed from both ends.
std::string clean_code_text(std::string_view value);

}  // namespace tkv::word
