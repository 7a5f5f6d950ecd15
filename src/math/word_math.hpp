#pragma once
// One captured formula into a Word paragraph: a picture, a native equation, or
// its source text, never silently dropped.
#include "support/base/log.hpp"
#include "support/docx/document.hpp"
#include "support/html/node.hpp"

namespace tkv::math {

/// Appends the formula of a math marker or bare math element to the end of
/// `paragraph`. A marker still rendered "katex" becomes its picture (see
/// append_math_image; its MathRenderingError passes through). Otherwise its MathML
/// becomes m:oMath (inline) or m:oMathPara centred (display); a display formula
/// that is only a boxed enclosure in an empty paragraph gets the box as the
/// paragraph's border. MathML that cannot be converted is written as source text
/// in a Consolas run, with "[WARN] Equation kept as source text: <reason>" on `log`.
/// The node is never changed.
void append_word_math(docx::Paragraph& paragraph, html::Node node, const Log& log);

}  // namespace tkv::math
