#pragma once
// The passages of captured content whose lines are laid out by their own blanks:
// the text of every `pre`, and of every code element outside one that spans lines.
// The Markdown files keep exactly these indented; all other text is prose.
#include <string>
#include <vector>

#include "model/rich_content.hpp"

namespace tkv::stage {

/// The passages of every block's HTML, in block and document order. A block whose
/// HTML cannot be parsed gives none.
std::vector<std::string> code_passages(const RichContent& content);

}  // namespace tkv::stage
