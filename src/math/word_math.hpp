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

/// Appends the picture held in the marker's data-tkv-math-png (base64 PNG) as a
/// new run: data-tkv-math-width/-height (CSS pixels, 96 to the inch) give its
/// size, shrunk to fit the section's text area and never enlarged; the TeX source
/// (or "Mathematical expression") becomes its alternative text and it is named
/// "Equation <id>". A display formula centres the paragraph with 6 pt before, 8 pt
/// after and its lines kept together; an inline one is lowered by its scaled
/// data-tkv-math-descent so the formula's baseline sits on the line's.
/// Throws MathRenderingError: "An equation image is missing; DOCX export was
/// stopped." without a picture, "Could not embed an equation image: ..." for any
/// other failure (the new run may then remain in the paragraph).
void append_math_image(docx::Paragraph& paragraph, html::Node marker);

}  // namespace tkv::math
