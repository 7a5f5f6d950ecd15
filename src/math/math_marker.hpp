#pragma once
// The math marker: one span that stands for one formula from capture to export.
// Its attributes, in the order they are set: class ("tkv-math", plus
// "tkv-math-source" on the source-text form), data-tkv-math ("1"),
// data-tkv-node-key (page script only), data-tkv-math-display ("block" or
// "inline"), data-tkv-math-tex (the TeX source, when one was found),
// data-tkv-math-rendering ("katex" on the KaTeX form), role ("math") and
// aria-label (the TeX) on the KaTeX form. A marker is atomic: neither
// replacement touches a candidate that is a marker or lies inside one.
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::math {

/// Finds every marker.
inline constexpr std::string_view kMathMarkerSelector = "[data-tkv-math]";
/// The MathML namespace written as the xmlns of a marker's math copy.
inline constexpr std::string_view kMathMlNamespace = "http://www.w3.org/1998/Math/MathML";
/// Marks an element holding a formula's MathML that the page hides (by its style
/// sheet, which a detached copy cannot read), set by the content collection.
inline constexpr std::string_view kHiddenMathMl = "data-tkv-math-hidden";
/// The text of a marker from which no formula could be taken.
inline constexpr std::string_view kEquationNotCaptured = "[Equation could not be captured]";

/// True for an element that carries data-tkv-math (any value) or is named math;
/// false for text, comments, the document and every other element.
bool is_math_node(html::Node node);

/// True when is_math_node holds and data-tkv-math-display is exactly "block" or
/// the display attribute is exactly "block".
bool is_display_math(html::Node node);

}  // namespace tkv::math
