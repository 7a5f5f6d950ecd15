#include "math/math_image.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "math/math_rendering_error.hpp"
#include "support/base/hash.hpp"
#include "support/base/numbers.hpp"
#include "support/docx/picture.hpp"

namespace tkv::math {
namespace {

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
    const double scale = std::min({1.0, usable_width / width, usable_height / height});

    std::string png;
    if (!base64_decode(encoded, png)) throw std::invalid_argument("The equation image is not valid Base64.");
    docx::Run run = paragraph.add_run();
    docx::Drawing drawing =
        run.add_picture(docx::picture_from_bytes(std::move(png)), docx::Length::inches(width * scale));
    const std::string tex = marker.attr("data-tkv-math-tex");
    drawing.set_description(tex.empty() ? kDefaultDescription : std::string_view(tex));
    drawing.set_name("Equation " + std::to_string(drawing.id()));

    if (marker.attr("data-tkv-math-display") == "block") {
        docx::ParagraphProperties format = paragraph.format();
        format.set_alignment(docx::Alignment::center);
        format.set_space_before(docx::Length::pt(kDisplaySpaceBeforePoints));
        format.set_space_after(docx::Length::pt(kDisplaySpaceAfterPoints));
        format.set_keep_lines(true);
        return;
    }
    const std::string descent_text = marker.attr("data-tkv-math-descent");
    const double descent = descent_text.empty() ? 0.0 : number_attribute(marker, "data-tkv-math-descent");
    const double descent_points = descent * kPointsPerInch / kCssPixelsPerInch * scale;
    const double half_points = numbers::round_half_even(2.0 * descent_points, 0);
    run.format().set_position_half_points(-static_cast<int>(half_points));
}

}  // namespace

void append_math_image(docx::Paragraph& paragraph, html::Node marker) {
    const std::string encoded = marker.attr("data-tkv-math-png");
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
