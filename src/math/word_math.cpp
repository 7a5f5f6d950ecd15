/*
 * Appends one formula to a Word paragraph in the first form that applies: a picture for a katex
 * rendering, a native equation for MathML, otherwise source text in a run. A refused MathML
 * conversion falls through to the source text with a warning. A picture has no such fallback, so
 * its failures reach the caller as MathRenderingError.
 */
#include "math/word_math.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "math/math_marker.hpp"
#include "math/math_rendering_error.hpp"
#include "math/mathml_to_omml.hpp"
#include "support/base/hash.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/docx/picture.hpp"
#include "support/html/document.hpp"
#include "support/html/selector.hpp"

namespace tkv::math {
namespace {

using html::Node;

constexpr std::string_view kSourceFont = "Consolas";

// The element a reader sees first: wrappers with one visible child are looked through.
Node outermost_visible(Node root) {
    // Annotations are not counted, or a semantics element with a TeX annotation would end the walk
    // early. For example, math holding semantics holding mrow holding one menclose yields the
    // menclose, while a math element with two visible children, or none, is returned itself.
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
    // The work is done on a copy because the boxed case renames an element, and the caller's tree
    // must stay as it is.
    html::Document copy;
    Node root = copy.root().append_copy(mathml);
    const bool display = is_display_math(node);
    Node visible = outermost_visible(root);
    // A paragraph border surrounds everything in the paragraph, so it can stand for the box only
    // when no text or equation is there yet. Any other notation, such as a list of two values,
    // stays a menclose for convert_mathml to handle.
    const bool boxed = display && visible.is("menclose") && text::trim(visible.attr("notation")) == "box" &&
                       text::trim(paragraph.text()).empty() && !paragraph.contains("m:oMath");
    // As an mrow the enclosure passes on just its contents; the paragraph border draws the box
    // instead.
    if (boxed) visible.set_name("mrow");

    const std::vector<OmmlElement> converted = convert_mathml(root);
    // This is caught in append_word_math, so an empty result becomes source text rather than an
    // empty equation.
    if (converted.empty()) throw UnsupportedMath("Empty math presentation");
    std::string xml = "<m:oMath>" + to_xml(converted) + "</m:oMath>";
    if (display) {
        xml = "<m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/></m:oMathParaPr>" + xml + "</m:oMathPara>";
    }
    if (boxed) add_box_border(paragraph);
    paragraph.append_xml(xml);
}

std::string fallback_text(Node node, Node mathml, const std::string& tex) {
    // TeX comes first, then the MathML markup, and the node's own text is used only when there is
    // neither.
    if (!tex.empty()) return is_display_math(node) ? "\\[" + tex + "\\]" : "\\(" + tex + "\\)";
    std::string shown = node.text();
    if (mathml) shown = "[MathML source: " + mathml.outer_html() + "]";
    if (shown.empty()) shown = kEquationNotCaptured;
    return shown;
}

constexpr double kCssPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kDisplaySpaceBeforePoints = 6.0;
constexpr double kDisplaySpaceAfterPoints = 8.0;
constexpr std::string_view kDefaultDescription = "Mathematical expression";
constexpr double kMaxPictureCssPixels = 1.0e6;

double number_attribute(html::Node marker, std::string_view name) {
    const std::string text = marker.attr(name);
    const auto value = numbers::parse_double(text);
    // A picture is at most a few thousand CSS pixels; anything beyond this bound (or
    // not finite) is damaged markup, and converting it to whole units would overflow.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kMaxPictureCssPixels)
        throw std::invalid_argument("The attribute " + std::string(name) + " is not a number: \"" + text +
                                    "\".");
    return *value;
}

void embed(docx::Paragraph& paragraph, html::Node marker, const std::string& encoded) {
    const double usable_width = paragraph.usable_width().to_inches();
    const double usable_height = paragraph.usable_height().to_inches();
    const double width = number_attribute(marker, "data-tkv-math-width") / kCssPixelsPerInch;
    const double height = number_attribute(marker, "data-tkv-math-height") / kCssPixelsPerInch;
    // The 1.0 keeps a small picture from being enlarged. A picture 1152 pixels wide is 12 inches;
    // with 6 inches usable and enough height, the scale is 0.5.
    const double scale = std::min({1.0, usable_width / width, usable_height / height});

    std::string png;
    // Sizes and Base64 are checked before the run is added, so a failure up to here leaves the
    // paragraph unchanged.
    if (!base64_decode(encoded, png)) throw std::invalid_argument("The equation image is not valid Base64.");
    docx::Run run = paragraph.add_run();
    // Only the width is passed on; the height attribute has its effect through the scale.
    docx::Drawing drawing =
        run.add_picture(docx::picture_from_bytes(std::move(png)), docx::Length::inches(width * scale));
    const std::string tex = marker.attr("data-tkv-math-tex");
    drawing.set_description(tex.empty() ? kDefaultDescription : std::string_view(tex));
    drawing.set_name("Equation " + std::to_string(drawing.id()));

    // A display formula returns from this branch, since it has no surrounding line whose baseline
    // it must match.
    if (marker.attr("data-tkv-math-display") == "block") {
        docx::ParagraphProperties format = paragraph.format();
        format.set_alignment(docx::Alignment::center);
        format.set_space_before(docx::Length::pt(kDisplaySpaceBeforePoints));
        format.set_space_after(docx::Length::pt(kDisplaySpaceAfterPoints));
        format.set_keep_lines(true);
        return;
    }
    const std::string descent_text = marker.attr("data-tkv-math-descent");
    // The descent is optional and counts as zero when empty, but a malformed value still throws.
    const double descent = descent_text.empty() ? 0.0 : number_attribute(marker, "data-tkv-math-descent");
    // The descent shrinks with the picture, or a scaled formula would sit too low. At scale 0.5, 8
    // pixels give 3 points, so the run position becomes -6 half-points; the minus sign lowers it.
    const double descent_points = descent * kPointsPerInch / kCssPixelsPerInch * scale;
    const double half_points = numbers::round_half_even(2.0 * descent_points, 0);
    run.format().set_position_half_points(-static_cast<int>(half_points));
}

}  // namespace

void append_word_math(docx::Paragraph& paragraph, Node node, const Log& log) {
    // This is tested before any search for MathML, because a KaTeX rendering can contain a math
    // element of its own and would otherwise be converted natively.
    if (node.attr("data-tkv-math-rendering") == "katex") {
        append_math_image(paragraph, node);
        return;
    }
    const Node mathml = node.is("math") ? node : node.select_first("math");
    std::string tex = node.attr("data-tkv-math-tex");
    // The TeX is needed just for the fallback text; the marker's attribute takes precedence over
    // an annotation inside the MathML.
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
    // Reached when there is no MathML, without a warning, or after a refused conversion.
    docx::Run run = paragraph.add_run(fallback_text(node, mathml, tex));
    run.format().set_font(kSourceFont);
}

void append_math_image(docx::Paragraph& paragraph, html::Node marker) {
    const std::string encoded = marker.attr("data-tkv-math-png");
    // Thrown outside the try block, so this message keeps its wording without the embedding
    // prefix.
    if (encoded.empty()) throw MathRenderingError("An equation image is missing; DOCX export was stopped.");
    try {
        embed(paragraph, marker, encoded);
    } catch (const MathRenderingError&) {
        throw;
    } catch (const std::exception& error) {
        throw MathRenderingError(std::string("Could not embed an equation image: ") + error.what());
    }
}

}  // namespace tkv::math
