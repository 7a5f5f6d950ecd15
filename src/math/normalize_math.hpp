#pragma once
// Formulas in stored or captured HTML become math markers outside the browser,
// by the same rules as the page script (without its math/tex script cases).
#include <string>
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::math {

/// Parses `fragment`, replaces every KaTeX, MathJax, MathML or TeX-attribute
/// formula by a math marker, carries mathvariant styles into the characters of
/// MathML tokens, and serialises the tree again (the parser's serialisation even
/// when there is no formula). Markers already present stay, but lose any active
/// content (scripts, frames, objects, event handlers, javascript: addresses).
/// Applied to its own output it changes no marker. Throws DepthError for
/// fragments nested deeper than the HTML layer accepts.
std::string normalize_math_html(std::string_view fragment);

/// The same replacement on the children of `root`, in place.
void normalize_math_tree(html::Node root);

}  // namespace tkv::math
