#include "math/word_math.hpp"

#include <stdexcept>
#include <string>

#include "math/math_image.hpp"
#include "math/math_marker.hpp"
#include "math/mathml_to_omml.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"
#include "support/html/selector.hpp"

namespace tkv::math {
namespace {

using html::Node;

constexpr std::string_view kSourceFont = "Consolas";

// The element a reader sees first: wrappers with one visible child are looked through.
Node outermost_visible(Node root) {
    Node current = root;
    while (current.is("math") || current.is("semantics") || current.is("mrow") || current.is("mpadded") ||
           current.is("mstyle")) {
        Node only;
        std::size_t count = 0;
        for (Node child : current.element_children()) {
            if (child.is("annotation") || child.is("annotation-xml")) continue;
            only = child;
            ++count;
        }
        if (count != 1) break;
        current = only;
    }
    return current;
}

void add_box_border(docx::Paragraph& paragraph) {
    const docx::Border line{"single", 4, 4, "auto"};
    docx::ParagraphProperties format = paragraph.format();
    for (docx::BorderSide side :
         {docx::BorderSide::top, docx::BorderSide::left, docx::BorderSide::bottom, docx::BorderSide::right}) {
        format.set_border(side, line);
    }
}

// Builds the whole equation first, so a refusal leaves the paragraph untouched.
void append_native(docx::Paragraph& paragraph, Node node, Node mathml) {
    html::Document copy;
    Node root = copy.root().append_copy(mathml);
    const bool display = is_display_math(node);
    Node visible = outermost_visible(root);
    const bool boxed = display && visible.is("menclose") && text::trim(visible.attr("notation")) == "box" &&
                       text::trim(paragraph.text()).empty() && !paragraph.contains("m:oMath");
    if (boxed) visible.set_name("mrow");

    const std::vector<OmmlElement> converted = convert_mathml(root);
    if (converted.empty()) throw UnsupportedMath("Empty math presentation");
    std::string xml = "<m:oMath>" + to_xml(converted) + "</m:oMath>";
    if (display) {
        xml = "<m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/></m:oMathParaPr>" + xml + "</m:oMathPara>";
    }
    if (boxed) add_box_border(paragraph);
    paragraph.append_xml(xml);
}

std::string fallback_text(Node node, Node mathml, const std::string& tex) {
    if (!tex.empty()) return is_display_math(node) ? "\\[" + tex + "\\]" : "\\(" + tex + "\\)";
    std::string shown = node.text();
    if (mathml) shown = "[MathML source: " + mathml.outer_html() + "]";
    if (shown.empty()) shown = kEquationNotCaptured;
    return shown;
}

}  // namespace

void append_word_math(docx::Paragraph& paragraph, Node node, const Log& log) {
    if (node.attr("data-tkv-math-rendering") == "katex") {
        append_math_image(paragraph, node);
        return;
    }
    const Node mathml = node.is("math") ? node : node.select_first("math");
    std::string tex = node.attr("data-tkv-math-tex");
    if (tex.empty() && mathml) {
        static const html::Selector annotation(
            "annotation[encoding='application/x-tex'], annotation[encoding='application/x-latex']");
        if (const Node found = mathml.select_first(annotation)) tex = found.text();
    }
    if (mathml) {
        try {
            append_native(paragraph, node, mathml);
            return;
        } catch (const std::invalid_argument& error) {  // UnsupportedMath and other value errors
            log.warn(std::string("Equation kept as source text: ") + error.what());
        }
    }
    docx::Run run = paragraph.add_run(fallback_text(node, mathml, tex));
    run.format().set_font(kSourceFont);
}

}  // namespace tkv::math
