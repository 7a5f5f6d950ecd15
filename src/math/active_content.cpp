#include "math/active_content.hpp"

#include "support/base/text.hpp"
#include "support/html/inert.hpp"
#include "support/html/selector.hpp"

namespace tkv::math {
namespace {

// A formula's attributes never need the words of a script address, anywhere in the value.
bool holds_script_address(std::string_view value) {
    std::string squeezed;
    for (char c : value) {
        if (static_cast<unsigned char>(c) > 0x20) squeezed += c;
    }
    return text::ascii_lower(squeezed).find("javascript:") != std::string::npos;
}

void clean_attributes(html::Node element) {
    for (const html::Attribute& a : element.attributes())
        if (holds_script_address(a.value)) element.remove_attr(a.name);
}

}  // namespace

void remove_active_content(html::Node root) {
    static const html::Selector foreign("iframe, frame, frameset, object, embed, applet, meta, base, link");
    // One at a time: removing an element frees whatever it contains.
    while (html::Node found = root.select_first(foreign)) found.remove();
    html::make_inert(root);
    if (root.is_element()) clean_attributes(root);
    for (html::Node element : root.select(html::Selector("*"))) clean_attributes(element);
}

}  // namespace tkv::math
