#include "support/html/names.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tkv::html::detail {
namespace {

constexpr std::array<std::string_view, 17> kVoid = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track"};
constexpr std::array<std::string_view, 8> kRawText = {"script",  "style",    "xmp",      "iframe",
                                                      "noembed", "noframes", "noscript", "plaintext"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <std::size_t N>
bool in(const std::array<std::string_view, N>& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_void_element(std::string_view lower_name) {
    return lower_name == "wbr" || in(kVoid, lower_name);
}

bool is_raw_text_element(std::string_view lower_name) {
    return in(kRawText, lower_name);
}

bool is_escapable_raw_text_element(std::string_view lower_name) {
    return lower_name == "textarea" || lower_name == "title";
}

Context element_context(Context parent, std::string_view name) {
    if (parent != Context::svg && iequals(name, "svg")) return Context::svg;
    if (parent == Context::html && iequals(name, "math")) return Context::mathml;
    return parent;
}

Context child_context(Context own, std::string_view name) {
    // SVG's HTML integration points and MathML's text integration points hold HTML again.
    if (own == Context::svg &&
        (iequals(name, "foreignObject") || iequals(name, "desc") || iequals(name, "title"))) {
        return Context::html;
    }
    if (own == Context::mathml && (name == "mi" || name == "mo" || name == "mn" || name == "ms" ||
                                   name == "mtext" || name == "annotation-xml")) {
        return Context::html;
    }
    return own;
}

Context context_of_children(Node node) {
    std::vector<Node> chain;
    for (Node n = node; n && n.is_element(); n = n.parent()) chain.push_back(n);
    Context context = Context::html;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        context = child_context(element_context(context, it->name()), it->name());
    }
    return context;
}

}  // namespace tkv::html::detail
