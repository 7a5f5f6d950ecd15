// HTML serialisation of our trees, the way a browser writes innerHTML/outerHTML.
#include <pugixml.hpp>

#include <string>

#include "support/base/markup_escape.hpp"
#include "support/base/text.hpp"
#include "support/html/names.hpp"
#include "support/html/node.hpp"

namespace tkv::html {
namespace {

// As browsers serialise: a no-break space becomes &nbsp;, a double quote is escaped
// only inside an attribute value.
void escape_into(std::string& out, std::string_view data, bool attribute) {
    text::append_escaped(out, data, attribute ? text::EscapedQuotes::double_only : text::EscapedQuotes::none,
                         true);
}

// Text of a raw-text element of HTML (not one of SVG or MathML) is written as is.
bool writes_raw_text(pugi::xml_node parent) {
    if (parent.type() != pugi::node_element) return false;
    const std::string name = parent.name();
    if (!detail::is_raw_text_element(name)) return false;
    return detail::context_of_children(Node(parent.parent().internal_object())) == detail::Context::html;
}

void open_tag(std::string& out, pugi::xml_node n) {
    out += '<';
    out += n.name();
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        escape_into(out, a.value(), true);
        out += '"';
    }
    out += '>';
}

// A void element has no end tag (the parser gives it no children in any context).
bool is_void(pugi::xml_node n) {
    return !n.first_child() && detail::is_void_element(text::ascii_lower(n.name()));
}

void close_tag(std::string& out, pugi::xml_node n) {
    if (is_void(n)) return;
    out += "</";
    out += n.name();
    out += '>';
}

void leaf(std::string& out, pugi::xml_node n) {
    switch (n.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (writes_raw_text(n.parent())) {
                out += n.value();
            } else {
                escape_into(out, n.value(), false);
            }
            break;
        case pugi::node_comment:
            out += "<!--";
            out += n.value();
            out += "-->";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += n.value();
            out += '>';
            break;
        default:
            break;
    }
}

// Writes the children of `top` in document order without recursion.
void children_into(std::string& out, pugi::xml_node top) {
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            open_tag(out, n);
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            close_tag(out, n);
        } else {
            leaf(out, n);
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (!n || n == top) return;
            close_tag(out, n);
        }
        n = n.next_sibling();
    }
}

}  // namespace

std::string Node::inner_html() const {
    std::string out;
    if (raw_) children_into(out, pugi::xml_node(raw_));
    return out;
}

std::string Node::outer_html() const {
    std::string out;
    if (!raw_) return out;
    pugi::xml_node n(raw_);
    if (n.type() == pugi::node_element) {
        open_tag(out, n);
        children_into(out, n);
        close_tag(out, n);
    } else if (n.type() == pugi::node_document) {
        children_into(out, n);
    } else {
        leaf(out, n);
    }
    return out;
}

}  // namespace tkv::html
