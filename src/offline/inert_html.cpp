#include "offline/inert_html.hpp"

#include <array>
#include <string>

#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace {

constexpr std::array<std::string_view, 9> kUrlAttributes{
    "href", "src", "poster", "data", "action", "formaction", "cite", "background", "xlink:href"};

// The value as a browser reads an address: without blanks and control characters.
std::string address_text(std::string_view value) {
    std::string out;
    for (char c : value)
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) out.push_back(c);
    return text::ascii_lower(out);
}

bool is_frame_like(const html::Node& element) {
    return element.is("iframe") || element.is("frame") || element.is("object") || element.is("embed");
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

// The policy of the copy does not reach a document that a frame loads by address,
// a stored companion page included: an inline frame is sandboxed without scripts,
// and frames, objects and embeds, which have no sandbox, lose an address that
// names a document.
void close_frames(html::Node element) {
    if (element.is("iframe")) {
        element.set_attr("sandbox", "");
        return;
    }
    const std::string_view address_name = element.is("object")                         ? "data"
                                          : element.is("embed") || element.is("frame") ? "src"
                                                                                       : "";
    if (address_name.empty() || !element.has_attr(address_name)) return;
    const std::string type = text::ascii_lower(text::trim(element.attr("type")));
    if (is_document_type(type) || names_document(address_text(element.attr(address_name))))
        element.remove_attr(address_name);
}

bool unwanted_meta(const html::Node& meta) {
    const std::string equiv = text::ascii_lower(text::trim(meta.attr("http-equiv")));
    return meta.has_attr("charset") || equiv == "refresh" || equiv == "content-type" ||
           equiv == "content-security-policy";
}

void clean_attributes(html::Node element) {
    for (const auto& attribute : element.attributes()) {
        const std::string name = text::ascii_lower(attribute.name);
        const std::string address = address_text(attribute.value);
        const bool handler = name.starts_with("on") || name == "srcdoc";
        const bool script_address = address.starts_with("javascript:") || address.starts_with("vbscript:");
        if (handler || script_address || (is_frame_like(element) && is_active_data(address)))
            element.remove_attr(attribute.name);
    }
}

bool has_scheme(std::string_view value) {
    static const Regex scheme("^[a-zA-Z][a-zA-Z0-9+.-]*:");
    return scheme.find(value).has_value();
}

std::string absolute(std::string_view value, std::string_view base, std::string_view kept_prefix) {
    const std::string trimmed = text::trim(value);
    if (trimmed.empty() || trimmed.starts_with("#") || has_scheme(trimmed) ||
        (!kept_prefix.empty() && trimmed.starts_with(kept_prefix)))
        return std::string(value);
    const auto resolved = url::resolve(base, url::percent_encode(trimmed, ":/?#[]@!$&'()*+,;=%"));
    return resolved ? *resolved : std::string(value);
}

// A srcset: candidates split at commas, each an address and an optional descriptor.
std::string absolute_srcset(std::string_view value, std::string_view base, std::string_view kept_prefix) {
    std::vector<std::string> out;
    std::size_t at = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (at < value.size()) {
        while (at < value.size() && (blank(value[at]) || value[at] == ',')) ++at;
        if (at >= value.size()) break;
        std::size_t end = at;
        while (end < value.size() && !blank(value[end])) ++end;
        std::string address(value.substr(at, end - at));
        std::string descriptor;
        if (address.ends_with(",")) {
            while (address.ends_with(",")) address.pop_back();
        } else {
            std::size_t close = end;
            while (close < value.size() && value[close] != ',') ++close;
            descriptor = text::trim(value.substr(end, close - end));
            end = close;
        }
        at = end;
        const std::string resolved = absolute(address, base, kept_prefix);
        out.push_back(descriptor.empty() ? resolved : resolved + " " + descriptor);
    }
    return text::join(out, ", ");
}

template <typename Visit>
void each_element(html::Node root, const Visit& visit) {
    std::vector<html::Node> stack{root};
    while (!stack.empty()) {
        html::Node node = stack.back();
        stack.pop_back();
        if (node.is_element()) visit(node);
        const auto children = node.element_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

void make_inert(html::Node root) {
    std::vector<html::Node> doomed;
    each_element(root, [&](html::Node element) {
        if (element.is("script") || element.is("base") || (element.is("meta") && unwanted_meta(element)))
            doomed.push_back(element);
    });
    // Scripts hold raw text and base and meta are void, so none lies inside another.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) it->remove();
    each_element(root, [](html::Node element) {
        clean_attributes(element);
        close_frames(element);
    });
}

void absolutize_references(html::Node root, std::string_view base_url, std::string_view kept_prefix) {
    if (url::scheme_of(base_url).empty()) return;
    each_element(root, [&](html::Node element) {
        for (auto name : kUrlAttributes)
            if (element.has_attr(name))
                element.set_attr(name, absolute(element.attr(name), base_url, kept_prefix));
        for (std::string_view name : {"srcset", "data-srcset"})
            if (element.has_attr(name))
                element.set_attr(name, absolute_srcset(element.attr(name), base_url, kept_prefix));
    });
}

}  // namespace tkv::offline
