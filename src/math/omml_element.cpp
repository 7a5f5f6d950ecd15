/*
 * Serialises an element tree depth first into a single string that the whole recursion appends to.
 */
#include "math/omml_element.hpp"

#include "support/base/markup_escape.hpp"
#include "support/base/text.hpp"

namespace tkv::math {
namespace {

// Characters that XML 1.0 forbids are dropped before escaping.
void escape_into(std::string& out, std::string_view raw, bool attribute) {
    // Quotes need escaping just in attributes, because write puts values between double quotes and
    // a raw one would end the value early.
    text::append_escaped(out, text::xml_safe(raw),
                         attribute ? text::EscapedQuotes::double_only : text::EscapedQuotes::none);
}

// Depth is bounded by the conversion that builds the tree.
void write(std::string& out, const OmmlElement& e) {
    out += '<';
    // Element and attribute names go out unescaped, so whoever builds the tree must supply valid
    // qualified names.
    out += e.name;
    for (const auto& [name, value] : e.attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        escape_into(out, value, true);
        out += '"';
    }
    // Attributes do not count as content: m:jc with just m:val closes itself.
    if (e.text.empty() && e.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    escape_into(out, e.text, false);
    for (const OmmlElement& child : e.children) write(out, child);
    out += "</";
    out += e.name;
    out += '>';
}

}  // namespace

std::string to_xml(const OmmlElement& element) {
    std::string out;
    write(out, element);
    return out;
}

std::string to_xml(const std::vector<OmmlElement>& elements) {
    std::string out;
    for (const OmmlElement& e : elements) write(out, e);
    return out;
}

}  // namespace tkv::math
