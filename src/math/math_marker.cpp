#include "math/math_marker.hpp"

namespace tkv::math {

bool is_math_node(html::Node node) {
    return node.is_element() && (node.has_attr("data-tkv-math") || node.is("math"));
}

bool is_display_math(html::Node node) {
    return is_math_node(node) &&
           (node.attr("data-tkv-math-display") == "block" || node.attr("display") == "block");
}

}  // namespace tkv::math
