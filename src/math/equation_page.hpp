#pragma once
// The offline page in which captured KaTeX formulas are typeset again and
// photographed for the Word copy. It holds only the archive math style sheet
// and KaTeX; the browser aborts every request of the tab, and a content security
// policy keeps the document itself from asking.
#include <memory>
#include <string>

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

}  // namespace tkv::math
