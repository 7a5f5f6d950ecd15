#pragma once
// Typeset (KaTeX) formulas of the captured content prepared for the Word copy:
// a simple inline formula becomes a native equation, every other one a picture
// rendered offline in the capture's browser.
#include "model/rich_content.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::math {

/// The usable text width of the Word page when the caller names none, in inches.
inline constexpr double kDefaultTextWidthInches = 6.67;

/// Returns a copy of `rich_content` (an empty one holds only an empty `blocks`
/// list); the input is never changed. Blocks whose normalised HTML holds no KaTeX
/// marker keep their HTML exactly. In the others each KaTeX marker either becomes
/// the MathML form with data-tkv-math-rendering "mathml" (an inline formula with
/// TeX, no box, colour box or tag, whose KaTeX MathML converts), or gets its
/// picture in data-tkv-math-png with data-tkv-math-width, -height and -descent.
/// Identical markers are rendered once. A formula that renders empty although the
/// fonts are ready is kept as source text with a warning. `session` is the
/// capture's browser; it is touched only when a KaTeX marker exists.
/// Throws MathRenderingError: "Typeset equations require the capture browser for
/// DOCX export." (no session), "The capture browser is unavailable for equation
/// rendering." (browser closed), "Equation fonts or layout did not load.", or
/// "Could not preserve typeset equations in DOCX: " and the cause for any other failure.
RichContent prepare_math_images(const browser::BrowserSession* session, const RichContent& rich_content,
                                double width_inches, const Log& log);

}  // namespace tkv::math
