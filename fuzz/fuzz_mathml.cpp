// MathML to Office Math: every math element of the parsed input converts or is
// refused with UnsupportedMath, and what converts serialises as XML. Each one
// then goes into a Word paragraph, bare and as the marker that the formula
// normalisation makes of it, where a refusal becomes source text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "math/math_rendering_error.hpp"
#include "math/mathml_to_omml.hpp"
#include "math/normalize_math.hpp"
#include "math/word_math.hpp"
#include "support/base/errors.hpp"
#include "support/docx/document.hpp"
#include "support/html/html.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Inputs without <math get one around them, so the fuzzer need not find the tag first.
    std::string html(text);
    if (html.find("<math") == std::string::npos) html = "<math>" + html + "</math>";
    const tkv::Log log;
    try {
        const tkv::html::Document document = tkv::html::Document::parse(html);
        tkv::docx::Document word;
        for (const tkv::html::Node math : document.root().select("math")) {
            try {
                const auto elements = tkv::math::convert_mathml(math);
                (void)tkv::math::to_xml(elements);
            } catch (const tkv::math::UnsupportedMath&) {
            }
            tkv::docx::Paragraph paragraph = word.add_paragraph();
            tkv::math::append_word_math(paragraph, math, log);
        }
        const tkv::html::Document markers = tkv::html::Document::parse(tkv::math::normalize_math_html(html));
        for (const tkv::html::Node marker : markers.root().select("[data-tkv-math]")) {
            tkv::docx::Paragraph paragraph = word.add_paragraph();
            tkv::math::append_word_math(paragraph, marker, log);
        }
        (void)word.to_bytes();
    } catch (const tkv::DepthError&) {
    } catch (const tkv::math::MathRenderingError&) {
        // A marker that claims a typeset picture it does not carry.
    }
    return 0;
}
