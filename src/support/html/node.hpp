#pragma once
// A handle to one node of a parsed HTML tree. The tree belongs to its
// html::Document; a Node is a cheap pointer-sized view that stays valid until
// the node is removed or its document is destroyed.
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace tkv::html {

/// The kinds of node a parsed tree holds.
enum class NodeKind { none, document, element, text, comment, doctype };

/// One attribute as written (name in lower case outside SVG), value decoded.
struct Attribute {
    std::string name;
    std::string value;
};

class Selector;

/// A node of a tree owned by a Document. A default-constructed Node is the
/// null node: every query on it returns null/empty and every edit is a no-op.
class Node {
  public:
    Node() = default;
    explicit Node(pugi::xml_node_struct* raw) : raw_(raw) {}

    explicit operator bool() const { return raw_ != nullptr; }
    bool operator==(const Node& other) const = default;

    NodeKind kind() const;
    bool is_element() const { return kind() == NodeKind::element; }
    bool is_text() const { return kind() == NodeKind::text; }

    /// The tag name as stored: lower case for HTML and MathML, as written inside SVG.
    /// Empty for every node that is not an element.
    std::string_view name() const;
    /// True for an element whose tag equals `tag` without regard to ASCII case.
    bool is(std::string_view tag) const;
    /// Renames an element (the tag is stored exactly as given).
    void set_name(std::string_view tag);

    /// Attribute lookup; names compare without regard to ASCII case.
    bool has_attr(std::string_view name) const;
    /// The attribute's value, or `fallback` when the attribute is missing.
    std::string attr(std::string_view name, std::string_view fallback = {}) const;
    /// All attributes in document order.
    std::vector<Attribute> attributes() const;
    /// Sets the value in place when the attribute exists, else appends it last.
    void set_attr(std::string_view name, std::string_view value);
    /// Removes the attribute when present; returns whether it was.
    bool remove_attr(std::string_view name);
    /// Whether the class attribute, split at ASCII white space, holds `cls`.
    bool has_class(std::string_view cls) const;
    /// Adds `cls` to the class attribute unless it is there already.
    void add_class(std::string_view cls);

    /// The data of a text, comment or doctype node (decoded text); empty otherwise.
    std::string_view value() const;
    void set_value(std::string_view data);
    /// The DOM textContent: all descendant text joined in document order
    /// (a text node gives its own data; comments are left out).
    std::string text() const;
    /// Replaces all children by one text node (no node when `data` is empty).
    void set_text(std::string_view data);

    Node parent() const;
    Node first_child() const;
    Node last_child() const;
    Node next_sibling() const;
    Node previous_sibling() const;
    /// The next sibling that is an element, or null.
    Node next_element_sibling() const;
    std::vector<Node> children() const;
    /// Only the element children, in document order.
    std::vector<Node> element_children() const;
    /// Whether `other` is this node or lies inside it.
    bool contains(Node other) const;
    /// This node or its nearest ancestor element that matches, or null.
    Node closest(const Selector& selector) const;
    Node closest(std::string_view selector) const;

    /// New nodes: appended as the last child, or inserted before `before`
    /// (a child of this node). Each returns the new node.
    Node append_element(std::string_view tag);
    Node append_text(std::string_view data);
    Node insert_element_before(std::string_view tag, Node before);
    /// Deep copy of `source`, which may belong to any document.
    Node append_copy(Node source);
    Node insert_copy_before(Node source, Node before);
    /// Moves `moved` (of the same document) to the end of this node's children.
    Node append_move(Node moved);
    /// Moves `moved` (of the same document) directly before `before`, a child of this node.
    Node insert_move_before(Node moved, Node before);

    /// Removes and frees every child.
    void remove_children();
    /// Removes and frees this node with its content; every handle to them dangles after.
    void remove();

    /// The node and its content as HTML (outerHTML; a text node gives its escaped text).
    std::string outer_html() const;
    /// The children as HTML (innerHTML).
    std::string inner_html() const;
    /// Replaces the children by the parse of `html`. Throws DepthError like Document::parse.
    void set_inner_html(std::string_view html);

    /// Descendants (not the node itself) matching the selector, in document order.
    /// Throws SelectorError on a selector it cannot read.
    std::vector<Node> select(const Selector& selector) const;
    std::vector<Node> select(std::string_view selector) const;
    /// The first descendant in document order that matches, or null.
    Node select_first(const Selector& selector) const;
    Node select_first(std::string_view selector) const;
    /// Whether this element matches the selector.
    bool matches(const Selector& selector) const;
    bool matches(std::string_view selector) const;

    /// The pugixml node behind the handle, for the html layer's own use.
    pugi::xml_node_struct* raw() const { return raw_; }

  private:
    pugi::xml_node_struct* raw_ = nullptr;
};

}  // namespace tkv::html
