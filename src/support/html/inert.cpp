#include "support/html/inert.hpp"

#include <array>
#include <string>
#include <vector>

#include "support/base/regex.hpp"
#include "support/base/text.hpp"

namespace tkv::html {
namespace {

// The value as a browser reads an address: without blanks and control characters.
std::string address_text(std::string_view value) {
    std::string out;
    for (char c : value)
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) out.push_back(c);
    return text::ascii_lower(out);
}

std::string lower_name(const Node& element) {
    return text::ascii_lower(element.name());
}

// Types of a document that can hold script.
constexpr std::array<std::string_view, 5> kDocumentTypes{"text/html", "application/xhtml+xml",
                                                         "image/svg+xml", "text/xml", "application/xml"};

bool is_document_type(std::string_view type) {
    for (auto document_type : kDocumentTypes)
        if (type.starts_with(document_type)) return true;
    return false;
}

bool is_active_data(const std::string& address) {
    return address.starts_with("data:") && is_document_type(std::string_view(address).substr(5));
}

// An address (as address_text gives it) whose file name says it is such a document.
bool names_document(const std::string& address) {
    static const Regex document_file(R"(\.(html?|xhtml?|xht|shtml|svgz?|xml|xsl|mht|mhtml)$)");
    return document_file.find(address.substr(0, address.find_first_of("?#"))).has_value();
}

// Links whose only work is to fetch or connect ahead of need.
constexpr std::array<std::string_view, 7> kFetchAheadRels{
    "preload", "prefetch", "prerender", "preconnect", "dns-prefetch", "modulepreload", "manifest"};

bool fetches_ahead(const Node& link) {
    std::string normalised;
    for (char c : " " + text::ascii_lower(link.attr("rel")) + " ")
        normalised.push_back(c == '\t' || c == '\n' || c == '\f' || c == '\r' ? ' ' : c);
    for (auto ahead : kFetchAheadRels)
        if (normalised.find(" " + std::string(ahead) + " ") != std::string::npos) return true;
    return false;
}

// SVG animations can set an address (an a element's href) after the pass has run.
bool animates_address(const Node& element, const std::string& name) {
    if (name != "animate" && name != "set" && name != "animatemotion" && name != "animatetransform")
        return false;
    const std::string target = address_text(element.attr("attributeName"));
    return target == "href" || target == "xlink:href";
}

bool doomed_element(const Node& element) {
    const std::string name = lower_name(element);
    if (name == "script" || name == "base" || name == "param") return true;
    if (name == "meta") return element.has_attr("http-equiv") || element.has_attr("charset");
    if (name == "link") return fetches_ahead(element);
    return animates_address(element, name);
}

void clean_attributes(Node element, const std::string& name) {
    const bool frame_like = name == "iframe" || name == "frame" || name == "object" || name == "embed";
    for (const auto& attribute : element.attributes()) {
        const std::string attribute_name = text::ascii_lower(attribute.name);
        const bool handler =
            attribute_name.starts_with("on") || attribute_name == "srcdoc" || attribute_name == "ping";
        if (handler || is_script_address(attribute.value) ||
            (frame_like && is_active_data(address_text(attribute.value))))
            element.remove_attr(attribute.name);
    }
}

// Objects, embeds and applets have no sandbox, and the policy of the copy does not
// reach the document they load: only a checked picture keeps its address.
void close_plugin(Node element, const std::string& name, const InertRules& rules) {
    const std::string_view address_name = name == "object" ? "data" : name == "embed" ? "src" : "";
    const bool kept = !address_name.empty() && element.has_attr(address_name) && rules.keeps_plugin_address &&
                      rules.keeps_plugin_address(text::trim(element.attr(address_name)));
    if (!kept && !address_name.empty()) element.remove_attr(address_name);
    for (std::string_view attribute : {"type", "classid", "codebase", "archive", "code", "object"})
        element.remove_attr(attribute);
}

// A frame has no sandbox either: it loses an address that names a document.
void close_frame(Node element) {
    if (!element.has_attr("src")) return;
    const std::string type = text::ascii_lower(text::trim(element.attr("type")));
    if (is_document_type(type) || names_document(address_text(element.attr("src"))))
        element.remove_attr("src");
}

void close_element(Node element, const InertRules& rules) {
    const std::string name = lower_name(element);
    clean_attributes(element, name);
    if (name == "iframe") {
        element.set_attr("sandbox", "");
    } else if (name == "object" || name == "embed" || name == "applet") {
        close_plugin(element, name, rules);
    } else if (name == "frame") {
        close_frame(element);
    } else if (name == "xmp" || name == "plaintext") {
        element.set_name("pre");
    }
}

template <typename Visit>
void each_element(Node root, const Visit& visit) {
    std::vector<Node> stack{root};
    while (!stack.empty()) {
        Node node = stack.back();
        stack.pop_back();
        if (node.is_element()) visit(node);
        const auto children = node.element_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

bool is_script_address(std::string_view value) {
    const std::string address = address_text(value);
    return address.starts_with("javascript:") || address.starts_with("vbscript:") ||
           address.starts_with("livescript:");
}

void make_inert(Node root, const InertRules& rules) {
    // Outermost first: a doomed element's content goes with it.
    std::vector<Node> doomed;
    std::vector<Node> stack{root};
    while (!stack.empty()) {
        Node node = stack.back();
        stack.pop_back();
        if (node.is_element() && node != root && doomed_element(node)) {
            doomed.push_back(node);
            continue;
        }
        for (Node child : node.element_children()) stack.push_back(child);
    }
    for (Node element : doomed) element.remove();
    each_element(root, [&](Node element) { close_element(element, rules); });
}

}  // namespace tkv::html
