#include "offline/offline_scripts.hpp"

#include <cstdio>

#include "math/katex_assets.hpp"
#include "math/math_capture_script.hpp"
#include "support/base/text.hpp"

namespace tkv::embedded {
std::string_view fetch_image_as_data_script();
std::string_view collect_local_resource_links_script();
std::string_view collect_remote_style_resources_script();
std::string_view page_content_signal_script();
std::string_view offline_document_middle_script();
std::string_view offline_document_tail_script();
}  // namespace tkv::embedded

namespace tkv::offline {
namespace {

void append_unit(std::string& out, unsigned unit) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
    out += buffer;
}

}  // namespace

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

std::string ascii_json_string(std::string_view text) {
    std::string out = "\"";
    for (char32_t cp : text::to_u32(text::sanitize_utf8(text))) {
        switch (cp) {
            case U'"':
                out += "\\\"";
                continue;
            case U'\\':
                out += "\\\\";
                continue;
            case U'\n':
                out += "\\n";
                continue;
            case U'\r':
                out += "\\r";
                continue;
            case U'\t':
                out += "\\t";
                continue;
            case U'\b':
                out += "\\b";
                continue;
            case U'\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (cp < 0x20 || (cp >= 0x7f && cp < 0x10000)) {
            append_unit(out, static_cast<unsigned>(cp));
        } else if (cp >= 0x10000) {
            const auto v = static_cast<unsigned>(cp - 0x10000);
            append_unit(out, 0xD800 + (v >> 10));
            append_unit(out, 0xDC00 + (v & 0x3FF));
        } else {
            out.push_back(static_cast<char>(cp));
        }
    }
    out += "\"";
    return out;
}

std::string assemble_offline_html_document_js(std::string_view math_capture, std::string_view middle,
                                              std::string_view math_css, std::string_view tail) {
    std::string script = "\n(payload) => {\n";
    script += math_capture;
    script += middle;
    script += ascii_json_string(math_css);
    script += tail;
    return script;
}

const std::string& offline_html_document_js() {
    static const std::string script =
        assemble_offline_html_document_js(math::math_capture_js(), embedded::offline_document_middle_script(),
                                          math::math_archive_css(), embedded::offline_document_tail_script());
    return script;
}

}  // namespace tkv::offline
