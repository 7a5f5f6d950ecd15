#include "content/content_scripts.hpp"

#include "math/math_capture_script.hpp"

namespace tkv::embedded {
std::string_view content_inventory_script();
std::string_view content_blocks_script();
std::string_view original_image_sources_script();
std::string_view other_origin_frame_copy_script();
std::string_view visible_clone_script();
std::string_view rich_content_body_script();
}  // namespace tkv::embedded

namespace tkv::content {

std::string_view content_inventory_js() {
    return embedded::content_inventory_script();
}
std::string_view content_blocks_js() {
    return embedded::content_blocks_script();
}
std::string_view original_image_sources_js() {
    return embedded::original_image_sources_script();
}
std::string_view other_origin_frame_copy_js() {
    return embedded::other_origin_frame_copy_script();
}
std::string_view visible_clone_js() {
    return embedded::visible_clone_script();
}
std::string_view rich_content_body_js() {
    return embedded::rich_content_body_script();
}

std::string assemble_rich_docx_content_js(std::string_view math_capture, std::string_view visible_clone,
                                          std::string_view body) {
    std::string script = "\n(captureClip = null) => {\n";
    script += math_capture;
    script += "\n";
    script += visible_clone;
    script += "\n";
    script += body;
    return script;
}

const std::string& rich_docx_content_js() {
    static const std::string script =
        assemble_rich_docx_content_js(math::math_capture_js(), visible_clone_js(), rich_content_body_js());
    return script;
}

}  // namespace tkv::content
