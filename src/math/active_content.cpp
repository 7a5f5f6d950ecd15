#include "math/active_content.hpp"

#include "support/base/text.hpp"
#include "support/html/selector.hpp"

namespace tkv::math {
namespace {

bool holds_script_address(std::string_view value) {
    std::string squeezed;
    for (char c : value) {
        if (static_cast<unsigned char>(c) > 0x20) squeezed += c;
    }
    return text::ascii_lower(squeezed).find("javascript:") != std::string::npos;
}

void clean_attributes(html::Node element) {
    for (const html::Attribute& a : element.attributes()) {
        if (text::starts_with_ci(a.name, "on") || holds_script_address(a.value)) element.remove_attr(a.name);
    }
}

}  // namespace

void remove_active_content(html::Node root) {
    static const html::Selector active("script, iframe, frame, frameset, object, embed, applet");
    // One at a time: removing an element frees whatever it contains.
    while (html::Node found = root.select_first(active)) found.remove();
    if (root.is_element()) clean_attributes(root);
    for (html::Node element : root.select(html::Selector("*"))) clean_attributes(element);
}

}  // namespace tkv::math
