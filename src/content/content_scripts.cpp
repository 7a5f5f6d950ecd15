/*
 * Fills the math alphabets into the rich-content script on first use and returns that same string
 * on later calls.
 */
#include "content/content_scripts.hpp"

#include "math/math_capture_script.hpp"

namespace tkv::embedded {
std::string_view rich_content_script();
}  // namespace tkv::embedded

namespace tkv::content {

const std::string& rich_docx_content_js() {
    static const std::string script = math::fill_math_alphabets(embedded::rich_content_script());
    return script;
}

}  // namespace tkv::content
