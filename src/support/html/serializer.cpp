// HTML serialisation of our trees, the way a browser writes innerHTML/outerHTML,
// and the inert form of it (support/html/inert.hpp).
#include <pugixml.hpp>

#include <string>

#include "support/base/markup_escape.hpp"
#include "support/base/text.hpp"
#include "support/html/inert.hpp"
#include "support/html/names.hpp"
#include "support/html/node.hpp"

namespace tkv::html {
namespace {

// A browser's own form, or one in which no text can open a tag.
enum class Form { browser, inert };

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

// A name that a tag can hold as one token: no blank, quote, "<", ">", "/", "=" or control.
bool plain_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '/' || c == '=' ||
            c == '`')
            return false;
    }
    return true;
}

// Inert text never holds "<", so it opens no tag and no comment, whatever context
// a browser reads it in: in style text the CSS escape keeps the meaning that
// strings, addresses and names had, and an old page's "<!--", which CSS skips at
// the top level, goes; elsewhere the character reference stands for it.
void inert_text_into(std::string& out, std::string_view data, bool style_text) {
    if (!style_text) {
        escape_into(out, data, false);
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data.substr(i, 4) == "<!--") {
            i += 3;
        } else if (data[i] == '<') {
            out += "\\3c ";
        } else {
            out.push_back(data[i]);
        }
    }
}

// An attribute value of the inert form: no "<" or ">" either, so that no comment
// opened elsewhere could end inside it and leave markup behind.
void inert_value_into(std::string& out, std::string_view value) {
    for (char c : value) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out.push_back(c);
    }
}

void open_tag(std::string& out, pugi::xml_node n, Form form) {
    out += '<';
    out += n.name();
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (form == Form::inert && !plain_name(a.name())) continue;
        out += ' ';
        out += a.name();
        out += "=\"";
        if (form == Form::inert)
            inert_value_into(out, a.value());
        else
            escape_into(out, a.value(), true);
        out += '"';
    }
    out += '>';
}

// A void element has no end tag (the parser gives it no children in any context).
bool is_void(pugi::xml_node n) {
    return !n.first_child() && detail::is_void_element(text::ascii_lower(n.name()));
}

// An element whose tag the inert form leaves out (its content stays).
bool unwritten(pugi::xml_node n, Form form) {
    return form == Form::inert && !plain_name(n.name());
}

void close_tag(std::string& out, pugi::xml_node n, Form form) {
    if (is_void(n) || unwritten(n, form)) return;
    out += "</";
    out += n.name();
    out += '>';
}

void leaf(std::string& out, pugi::xml_node n, Form form) {
    if (form == Form::inert) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            inert_text_into(out, n.value(),
                            writes_raw_text(n.parent()) && detail::iequals(n.parent().name(), "style"));
        return;
    }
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
void children_into(std::string& out, pugi::xml_node top, Form form) {
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            if (!unwritten(n, form)) open_tag(out, n, form);
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            close_tag(out, n, form);
        } else {
            leaf(out, n, form);
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (!n || n == top) return;
            close_tag(out, n, form);
        }
        n = n.next_sibling();
    }
}

std::string outer(pugi::xml_node n, Form form) {
    std::string out;
    if (!n) return out;
    if (n.type() == pugi::node_element) {
        if (!unwritten(n, form)) open_tag(out, n, form);
        children_into(out, n, form);
        close_tag(out, n, form);
    } else if (n.type() == pugi::node_document) {
        children_into(out, n, form);
    } else {
        leaf(out, n, form);
    }
    return out;
}

}  // namespace

std::string Node::inner_html() const {
    std::string out;
    if (raw_) children_into(out, pugi::xml_node(raw_), Form::browser);
    return out;
}

std::string Node::outer_html() const {
    return outer(pugi::xml_node(raw_), Form::browser);
}

std::string inert_html(Node node) {
    return outer(pugi::xml_node(node.raw()), Form::inert);
}

}  // namespace tkv::html
