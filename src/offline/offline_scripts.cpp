/*
 * Fills the math alphabets into the embedded page script on first use and returns that same string
 * afterwards.
 */
#include "offline/offline_scripts.hpp"

#include "math/math_capture_script.hpp"

namespace tkv::embedded {
std::string_view offline_document_script();
}  // namespace tkv::embedded

namespace tkv::offline {

const std::string& offline_html_document_js() {
    static const std::string script = math::fill_math_alphabets(embedded::offline_document_script());
    return script;
}

}  // namespace tkv::offline
