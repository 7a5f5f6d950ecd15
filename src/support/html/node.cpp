/*
 * Carries out queries and edits on a tree by building a pugixml handle from the raw pointer a Node
 * holds and wrapping the pugixml result in a Node again. Handles own nothing; the tree is the
 * shared state, so an edit through one Node shows through the others. Text collection and selector
 * searches visit descendants with one iterative step function, while ancestor searches climb the
 * parent links. Attribute reads, writes and removals by name share one lookup, so they agree on
 * which attribute a name means.
 */
#include "support/html/node.hpp"

#include <pugixml.hpp>

#include "support/html/document.hpp"
#include "support/html/names.hpp"
#include "support/html/selector.hpp"

namespace tkv::html {
namespace {

// Building the handle allocates nothing, so each call makes its own. A null pointer gives
// pugixml's null node, whose queries return null or empty results.
pugi::xml_node px(const Node& n) {
    return pugi::xml_node(n.raw());
}
Node wrap(pugi::xml_node n) {
    return Node(n.internal_object());
}

// The node after `n` in document order among the descendants of `top`, or null
// after the last. Iterative: outside trees may be deep.
pugi::xml_node next_below(pugi::xml_node n, pugi::xml_node top) {
    // Say top holds b and then t, and c follows top. From b, which has no child, the step goes to
    // its sibling t; from t the climb reaches top and ends the walk, so c is not visited.
    if (n.first_child()) return n.first_child();
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) return {};
    return n.next_sibling();
}

// A linear scan in document order: if two names differ only in case, the first one is found.
pugi::xml_attribute find_attr(pugi::xml_node n, std::string_view name) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (detail::iequals(a.name(), name)) return a;
    }
    return {};
}

bool is_class_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

// CDATA counts as text. Node types without a counterpart here, such as processing instructions,
// give none just as a null handle does, so none does not prove that the handle is null.
NodeKind Node::kind() const {
    switch (px(*this).type()) {
        case pugi::node_document:
            return NodeKind::document;
        case pugi::node_element:
            return NodeKind::element;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return NodeKind::text;
        case pugi::node_comment:
            return NodeKind::comment;
        case pugi::node_doctype:
            return NodeKind::doctype;
        default:
            return NodeKind::none;
    }
}

// The view points into the tree's own storage, so it must not be kept past a rename or removal of
// the node.
std::string_view Node::name() const {
    return is_element() ? std::string_view(px(*this).name()) : std::string_view();
}

bool Node::is(std::string_view tag) const {
    return is_element() && detail::iequals(name(), tag);
}

// pugixml takes a zero-terminated string, which a string_view does not promise; hence the
// std::string. pugixml copies it, so the temporary may end with the statement.
void Node::set_name(std::string_view tag) {
    if (is_element()) px(*this).set_name(std::string(tag).c_str());
}

bool Node::has_attr(std::string_view name) const {
    return is_element() && find_attr(px(*this), name);
}

std::string Node::attr(std::string_view name, std::string_view fallback) const {
    if (!is_element()) return std::string(fallback);
    const pugi::xml_attribute a = find_attr(px(*this), name);
    return a ? std::string(a.value()) : std::string(fallback);
}

std::vector<Attribute> Node::attributes() const {
    std::vector<Attribute> out;
    if (!is_element()) return out;
    for (pugi::xml_attribute a = px(*this).first_attribute(); a; a = a.next_attribute()) {
        out.push_back({a.name(), a.value()});
    }
    return out;
}

void Node::set_attr(std::string_view name, std::string_view value) {
    if (!is_element()) return;
    pugi::xml_attribute a = find_attr(px(*this), name);
    // Since the lookup ignores case, setting "HREF" on an element that has "href" changes that
    // attribute and keeps its spelling.
    if (!a) a = px(*this).append_attribute(std::string(name).c_str());
    a.set_value(std::string(value).c_str());
}

bool Node::remove_attr(std::string_view name) {
    if (!is_element()) return false;
    const pugi::xml_attribute a = find_attr(px(*this), name);
    return a && px(*this).remove_attribute(a);
}

bool Node::has_class(std::string_view cls) const {
    // The empty name must be refused here: with the value "a " the loop below ends on an empty
    // word after the blank, which would equal it.
    if (cls.empty() || !is_element()) return false;
    const pugi::xml_attribute a = find_attr(px(*this), "class");
    if (!a) return false;
    const std::string_view value = a.value();
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && is_class_space(value[i])) ++i;
        const std::size_t start = i;
        while (i < value.size() && !is_class_space(value[i])) ++i;
        // Whole words compare exactly and with regard to case: "btn" is not found in "btn-large"
        // or "BTN".
        if (value.substr(start, i - start) == cls) return true;
    }
    return false;
}

void Node::add_class(std::string_view cls) {
    if (!is_element() || cls.empty() || has_class(cls)) return;
    // With class "a", adding "b" writes "a b"; a missing or empty attribute becomes just "b",
    // without a leading blank.
    const std::string current = attr("class");
    set_attr("class", current.empty() ? std::string(cls) : current + " " + std::string(cls));
}

std::string_view Node::value() const {
    const NodeKind k = kind();
    if (k == NodeKind::text || k == NodeKind::comment || k == NodeKind::doctype) return px(*this).value();
    return {};
}

void Node::set_value(std::string_view data) {
    const NodeKind k = kind();
    if (k == NodeKind::text || k == NodeKind::comment || k == NodeKind::doctype) {
        px(*this).set_value(std::string(data).c_str());
    }
}

std::string Node::text() const {
    std::string out;
    if (!raw_) return out;
    if (is_text()) return std::string(value());
    pugi::xml_node top = px(*this);
    for (pugi::xml_node n = top.first_child(); n; n = next_below(n, top)) {
        // Only text and CDATA add to the result, so asking a comment for its text gives an empty
        // string although value() returns its data.
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    }
    return out;
}

void Node::set_text(std::string_view data) {
    remove_children();
    if (!data.empty()) append_text(data);
}

Node Node::parent() const {
    return wrap(px(*this).parent());
}
Node Node::first_child() const {
    return wrap(px(*this).first_child());
}
Node Node::last_child() const {
    return wrap(px(*this).last_child());
}
Node Node::next_sibling() const {
    return wrap(px(*this).next_sibling());
}
Node Node::previous_sibling() const {
    return wrap(px(*this).previous_sibling());
}

Node Node::next_element_sibling() const {
    for (pugi::xml_node n = px(*this).next_sibling(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) return wrap(n);
    }
    return {};
}

std::vector<Node> Node::children() const {
    std::vector<Node> out;
    for (pugi::xml_node n = px(*this).first_child(); n; n = n.next_sibling()) out.push_back(wrap(n));
    return out;
}

std::vector<Node> Node::element_children() const {
    std::vector<Node> out;
    for (pugi::xml_node n = px(*this).first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) out.push_back(wrap(n));
    }
    return out;
}

// Climbs from the other node instead of searching this subtree, so the cost is that node's depth.
// A null argument gives false.
bool Node::contains(Node other) const {
    if (!raw_) return false;
    for (Node n = other; n; n = n.parent()) {
        if (n == *this) return true;
    }
    return false;
}

// The start may be a text node: it cannot match itself, and the climb goes on to its ancestors.
// The document node at the top never matches either.
Node Node::closest(const Selector& selector) const {
    for (Node n = *this; n; n = n.parent()) {
        if (selector.matches(n)) return n;
    }
    return {};
}

Node Node::closest(std::string_view selector) const {
    return closest(Selector(selector));
}

// pugixml refuses a child under a node that cannot have one, such as text or the null node; the
// result is then the null Node, so callers can test it.
Node Node::append_element(std::string_view tag) {
    pugi::xml_node n = px(*this).append_child(pugi::node_element);
    if (n) n.set_name(std::string(tag).c_str());
    return wrap(n);
}

Node Node::append_text(std::string_view data) {
    pugi::xml_node n = px(*this).append_child(pugi::node_pcdata);
    if (n) n.set_value(std::string(data).c_str());
    return wrap(n);
}

// If the reference node is null or not a child of this node, pugixml inserts nothing and the null
// Node comes back; there is no fallback to appending.
Node Node::insert_element_before(std::string_view tag, Node before) {
    pugi::xml_node n = px(*this).insert_child_before(pugi::node_element, px(before));
    if (n) n.set_name(std::string(tag).c_str());
    return wrap(n);
}

Node Node::append_copy(Node source) {
    return wrap(px(*this).append_copy(px(source)));
}

Node Node::insert_copy_before(Node source, Node before) {
    return wrap(px(*this).insert_copy_before(px(source), px(before)));
}

// pugixml relinks the node rather than copying it, so existing handles to it stay valid. It
// refuses a move into the node itself or its own descendants, or to another document, and returns
// null.
Node Node::append_move(Node moved) {
    return wrap(px(*this).append_move(px(moved)));
}

Node Node::insert_move_before(Node moved, Node before) {
    return wrap(px(*this).insert_move_before(px(moved), px(before)));
}

void Node::remove_children() {
    if (raw_) px(*this).remove_children();
}

// Only this handle is cleared. A document node has no parent to be removed from, so its tree stays
// and just the handle becomes null.
void Node::remove() {
    pugi::xml_node self = px(*this);
    pugi::xml_node up = self.parent();
    if (up) up.remove_child(self);
    raw_ = nullptr;
}

void Node::set_inner_html(std::string_view html) {
    // Text, comment and doctype nodes are left alone, as they hold no children to replace.
    if (!raw_ || !(is_element() || kind() == NodeKind::document)) return;
    // The old children go before the parse starts, so they are already lost if the parser throws.
    remove_children();
    parse_into(*this, html);
}

// The results are handles into the live tree, gathered before the caller sees any of them.
// Removing one result while looping therefore leaves handles to its descendants in the list
// dangling.
std::vector<Node> Node::select(const Selector& selector) const {
    std::vector<Node> out;
    if (!raw_) return out;
    pugi::xml_node top = px(*this);
    for (pugi::xml_node n = top.first_child(); n; n = next_below(n, top)) {
        if (n.type() == pugi::node_element && selector.matches(wrap(n))) out.push_back(wrap(n));
    }
    return out;
}

// Compiles the selector text on each call; in a loop, build one Selector and pass that. The text
// is read before the node is looked at, so a bad selector throws even on the null node.
std::vector<Node> Node::select(std::string_view selector) const {
    return select(Selector(selector));
}

// Same walk as select(), but it stops at the first match and builds no list.
Node Node::select_first(const Selector& selector) const {
    if (!raw_) return {};
    pugi::xml_node top = px(*this);
    for (pugi::xml_node n = top.first_child(); n; n = next_below(n, top)) {
        if (n.type() == pugi::node_element && selector.matches(wrap(n))) return wrap(n);
    }
    return {};
}

Node Node::select_first(std::string_view selector) const {
    return select_first(Selector(selector));
}

bool Node::matches(const Selector& selector) const {
    return selector.matches(*this);
}

bool Node::matches(std::string_view selector) const {
    return Selector(selector).matches(*this);
}

}  // namespace tkv::html
