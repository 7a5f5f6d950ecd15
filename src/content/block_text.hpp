#pragma once
// What a block's joined HTML says in plain terms: its text fallback and its
// formula counts, read from the parsed tree.
#include <string>

#include "support/html/node.hpp"

namespace tkv::content {

/// Numbers of math markers, of MathML `math` elements inside markers, and of
/// markers that keep a typeset KaTeX rendering.
struct FormulaCounts {
    long long math = 0;
    long long mathml = 0;
    long long visual = 0;
    bool operator==(const FormulaCounts&) const = default;
};

FormulaCounts count_formulas(html::Node root);

/// The plain text of the tree: each math marker reads as its TeX source (else
/// its own text), a line feed follows every p, div, li, h1-h6, pre, tr, dt and dd, and
/// precedes one that follows text on the same line; one stands for each br, a tab
/// separates the cells of a row; trimmed at both ends.
std::string block_text_fallback(html::Node root);

}  // namespace tkv::content
