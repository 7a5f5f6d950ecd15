#pragma once
// The equation services that the rich Word document uses. The export stage binds
// them to the live capture page: equation preparation needs the browser, and the
// writers below never see it.
#include <functional>

#include "model/rich_content.hpp"
#include "support/docx/document.hpp"
#include "support/html/node.hpp"

namespace tkv::word {

struct WordMath {
    /// Returns a copy of the rich content whose typeset equations carry their rendered
    /// pictures, for a text width in inches. Raises the equation-rendering error of the
    /// mathematics layer, which the rich document lets through. When empty, the content
    /// is written as it is.
    std::function<RichContent(const RichContent& content, double width_inches)> prepare_images;
    /// Appends the equation of one math marker or `math` element to the paragraph, as a
    /// native equation, an equation picture or its source text. Required.
    std::function<void(docx::Paragraph& paragraph, html::Node node)> append_equation;
};

}  // namespace tkv::word
