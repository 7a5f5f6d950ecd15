#pragma once
// Presentation MathML to Office Math. A construct that cannot be expressed
// faithfully is refused with UnsupportedMath, never turned into misleading text.
// For the math folder's own use (Word equations and the native-equation check).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "math/omml_element.hpp"
#include "math/unsupported_math.hpp"
#include "support/html/node.hpp"

namespace tkv::math {

/// MathML nested deeper than this is refused ("MathML is nested too deeply").
inline constexpr std::size_t kMaxMathDepth = 200;

/// Converts one parsed MathML element with the inherited mathvariant `variant`.
/// Returns the Office Math elements in document order, possibly none, ready to
/// be placed inside m:oMath. Reads the tree only. Throws UnsupportedMath, and
/// nothing is returned when any part of the tree is refused.
std::vector<OmmlElement> convert_mathml(html::Node node,
                                        const std::optional<std::string>& variant = std::nullopt);

/// One m:r holding `text` with the run variant and the normal-text flag.
OmmlElement omml_run(const std::string& text, const std::optional<std::string>& variant = std::nullopt,
                     bool normal = false);

/// A new m element named `name` (prefix added) with an m:val attribute when
/// `val` is given, holding `children`.
OmmlElement omml_element(std::string_view name, std::vector<OmmlElement> children = {},
                         const std::optional<std::string>& val = std::nullopt);

}  // namespace tkv::math
