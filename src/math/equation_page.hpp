#pragma once
// Typeset (KaTeX) formulas of the captured content prepared for the Word copy: a
// simple inline formula becomes a native equation, every other one a picture taken
// in an offline page where it is typeset again. The page holds only the archive
// math style sheet and KaTeX; the browser aborts every request of the tab, and a
// content security policy keeps the document itself from asking.
#include <memory>
#include <string>

#include "model/rich_content.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::math {

/// What the measuring script reports of one formula, in CSS pixels.
struct EquationBox {
    double width = 0;
    double height = 0;
    double descent = 0;  // from the box's bottom edge up to the text baseline
    bool font_ready = false;
};

/// One tab of the capture's browser, opened for one Word export and closed with
/// this object. Used from the thread that owns the session. Every call may throw
/// the browser layer's errors.
class EquationPage {
  public:
    /// Opens the tab and loads KaTeX into it. Throws EngineError when KaTeX does not load.
    explicit EquationPage(const browser::BrowserSession& session);
    ~EquationPage();
    EquationPage(const EquationPage&) = delete;
    EquationPage& operator=(const EquationPage&) = delete;

    /// KaTeX's MathML markup for `tex` as an inline formula; empty when KaTeX refuses it.
    std::string native_mathml(const std::string& tex) const;
    /// Shows `marker_html` (one marker) alone and measures it; a numbered formula
    /// is laid out at least `line_width` CSS pixels wide.
    EquationBox measure(const std::string& marker_html, double line_width) const;
    /// The PNG of the formula measured last, three device pixels to the CSS pixel.
    std::string picture_png() const;

  private:
    browser::Page page_;
};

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
