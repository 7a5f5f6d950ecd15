#include "offline/offline_scripts.hpp"

#include "math/math_capture_script.hpp"

namespace tkv::embedded {
std::string_view fetch_image_as_data_script();
std::string_view collect_local_resource_links_script();
std::string_view collect_remote_style_resources_script();
std::string_view page_content_signal_script();
std::string_view offline_document_script();
}  // namespace tkv::embedded

namespace tkv::offline {

std::string_view fetch_image_as_data_js() {
    return embedded::fetch_image_as_data_script();
}
std::string_view collect_local_resource_links_js() {
    return embedded::collect_local_resource_links_script();
}
std::string_view collect_remote_style_resources_js() {
    return embedded::collect_remote_style_resources_script();
}
std::string_view page_content_signal_js() {
    return embedded::page_content_signal_script();
}

std::string assemble_offline_html_document_js(std::string_view math_capture, std::string_view body) {
    std::string script = "\n(payload) => {\n";
    script += math_capture;
    script += body;
    return script;
}

const std::string& offline_html_document_js() {
    static const std::string script =
        assemble_offline_html_document_js(math::math_capture_js(), embedded::offline_document_script());
    return script;
}

}  // namespace tkv::offline
