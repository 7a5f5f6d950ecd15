#include "offline/live_copy.hpp"

#include <vector>

#include "offline/inert_html.hpp"
#include "support/html/document.hpp"

namespace tkv::offline {
namespace {

using html::Node;

// A page built by script may nest deeper than markup does (a browser's parser
// stops nesting at 512); freeing a removed subtree recurses once per level, so the
// bound stays where that is cheap.
constexpr std::size_t kMaxPageDepth = 4096;

Node first_element_named(Node parent, std::string_view name) {
    for (Node child : parent.element_children())
        if (child.is(name)) return child;
    return {};
}

// The html element of the parsed page; anything else is moved into the body of a new one.
Node html_element(Node root) {
    if (Node top = first_element_named(root, "html")) return top;
    std::vector<Node> content = root.children();
    Node top = root.append_element("html");
    top.append_element("head");
    Node body = top.append_element("body");
    for (Node node : content) body.append_move(node);
    return top;
}

Node insert_first(Node parent, std::string_view tag) {
    const Node first = parent.first_child();
    return first ? parent.insert_element_before(tag, first) : parent.append_element(tag);
}

}  // namespace

std::string inert_live_copy(const LiveCopyInput& input) {
    html::Document document = html::Document::parse(input.document_html, {.max_depth = kMaxPageDepth});
    html::make_inert(document.root(), input.rules);
    drop_outside_loads(document.root());
    const Node top = html_element(document.root());

    Node head = first_element_named(top, "head");
    const bool page_head = static_cast<bool>(head);
    if (!page_head) head = insert_first(top, "head");
    // Nothing may come before the policy: what the page put ahead of its head follows it.
    const Node anchor = head.first_child();
    for (Node node = top.first_child(); node && node != head;) {
        const Node next = node.next_sibling();
        if (anchor)
            head.insert_move_before(node, anchor);
        else
            head.append_move(node);
        node = next;
    }
    const Node first = head.first_child();
    auto add_meta = [&](std::initializer_list<std::pair<std::string_view, std::string_view>> attributes) {
        Node meta = first ? head.insert_element_before("meta", first) : head.append_element("meta");
        for (const auto& [name, value] : attributes) meta.set_attr(name, value);
    };
    add_meta({{"http-equiv", "Content-Security-Policy"}, {"content", archive_content_policy()}});
    add_meta({{"charset", "utf-8"}});
    if (page_head) {
        add_meta({{"name", "generator"}, {"content", "Kestrune Web Archive"}});
        head.append_element("style").set_text(input.math_css);
    }
    return "<!doctype html>\n" + html::inert_html(top);
}

}  // namespace tkv::offline
