#pragma once
// What a block's joined HTML says in plain terms: its text fallback and its
// formula counts, read from the parsed tree.
#include <functional>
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
/// The same counts for `node` itself and what it holds, outside any marker.
FormulaCounts count_formulas_of(html::Node node);
FormulaCounts& operator+=(FormulaCounts& sum, const FormulaCounts& more);

/// The plain text of the tree: each math marker reads as its TeX source (else
/// its own text), a line feed follows every p, div, li, h1-h6, pre, tr, dt and dd, and
/// precedes one that follows text on the same line; one stands for each br, a tab
/// separates the cells of a row; trimmed at both ends.
std::string block_text_fallback(html::Node root);

/// Marks around each formula in block_text_with_formulas: private-use code points,
/// which page text in a Markdown writer's input is never taken to hold.
inline constexpr std::string_view kInlineFormulaOpen = "\uE000";
inline constexpr std::string_view kDisplayFormulaOpen = "\uE001";
inline constexpr std::string_view kFormulaClose = "\uE002";

/// block_text_fallback(root), with each marker's text between kInlineFormulaOpen or
/// kDisplayFormulaOpen and kFormulaClose when it has a TeX source, and every one
/// of those code points that the page's own text holds left out, so a writer can
/// tell formulas from text. Take the marks out and it is block_text_fallback(root).
std::string block_text_with_formulas(html::Node root);

/// The text that block_text_fallback writes for a piece, a child of a top-level
/// element, after output whose last line holds text (`open`) or not.
using PieceText = std::function<std::string(html::Node piece, bool open)>;
std::string piece_text_fallback(html::Node piece, bool open);
/// block_text_fallback(root), each piece's text taken from `piece_text`.
std::string block_text_fallback(html::Node root, const PieceText& piece_text);

}  // namespace tkv::content
