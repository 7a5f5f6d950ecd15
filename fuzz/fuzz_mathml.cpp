// MathML to Office Math: every math element of the parsed input converts or is
// refused with UnsupportedMath, and what converts serialises as XML.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "math/mathml_to_omml.hpp"
#include "support/base/errors.hpp"
#include "support/html/html.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Inputs without <math get one around them, so the fuzzer need not find the tag first.
    std::string html(text);
    if (html.find("<math") == std::string::npos) html = "<math>" + html + "</math>";
    try {
        const tkv::html::Document document = tkv::html::Document::parse(html);
        for (const tkv::html::Node math : document.root().select("math")) {
            try {
                const auto elements = tkv::math::convert_mathml(math);
                (void)tkv::math::to_xml(elements);
            } catch (const tkv::math::UnsupportedMath&) {
            }
        }
    } catch (const tkv::DepthError&) {
    }
    return 0;
}
