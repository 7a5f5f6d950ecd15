/*
 * Edits parsed trees through Node handles and checks the serialised result: attributes, classes,
 * insertion, copying between documents, removal and replacing inner markup. A Node refers into its
 * document's tree, so an edit through the handle shows up in the document's html().
 */
#include <gtest/gtest.h>

#include "support/html/html.hpp"

namespace tkv::html {
namespace {

TEST(HtmlNode, AttributesKeepOrderAndReplaceInPlace) {
    Document doc = Document::parse("<span b=\"1\" a=\"2\"></span>");
    Node span = doc.root().first_child();
    span.set_attr("b", "3");
    span.set_attr("c", "4");
    // The name is matched without regard to case, so "A" removes a; the second call finds nothing
    // left and reports false.
    EXPECT_TRUE(span.remove_attr("A"));
    EXPECT_FALSE(span.remove_attr("a"));
    EXPECT_EQ(span.attr("missing", "fallback"), "fallback");
    span.add_class("k");
    span.add_class("k");
    EXPECT_TRUE(span.has_class("k"));
    EXPECT_EQ(doc.html(), "<span b=\"3\" c=\"4\" class=\"k\"></span>");
}

TEST(HtmlNode, ReplaceByMarkerCopiesAcrossDocuments) {
    Document doc = Document::parse("<p>a <b id=x>old</b> z</p>");
    const Document other = Document::parse("<i>new <u>y</u></i>");
    Node b = doc.root().select_first("#x");
    // The marker is placed relative to b, so it must go in while b is still in the tree. Removing
    // b afterwards also leaves the handle null.
    Node marker = b.parent().insert_element_before("span", b);
    marker.set_attr("data-k", "1");
    marker.append_copy(other.root().first_child());
    b.remove();
    EXPECT_FALSE(b);
    EXPECT_EQ(doc.html(), "<p>a <span data-k=\"1\"><i>new <u>y</u></i></span> z</p>");
    EXPECT_EQ(doc.root().text(), "a new y z");
}

TEST(HtmlNode, InnerHtmlAndTextEdits) {
    Document doc = Document::parse("<div><p>1</p></div>");
    Node div = doc.root().first_child();
    div.set_inner_html("<b>2</b> &amp; 3");
    EXPECT_EQ(div.inner_html(), "<b>2</b> &amp; 3");
    EXPECT_EQ(div.outer_html(), "<div><b>2</b> &amp; 3</div>");
    div.first_child().set_text("<x>");
    EXPECT_EQ(div.inner_html(), "<b>&lt;x&gt;</b> &amp; 3");
    EXPECT_EQ(div.element_children().size(), 1U);
    // The two children are the b element and the text after it; element_children skips the text,
    // and so does next_element_sibling, which therefore returns the null node.
    EXPECT_EQ(div.children().size(), 2U);
    EXPECT_EQ(div.first_child().next_element_sibling(), Node());
    // Parsing into a node inside SVG keeps SVG rules.
    Document svg = Document::parse("<svg></svg>");
    // With HTML rules the name would be lower-cased and the slash ignored, which would put rect
    // inside the clip path.
    svg.root().first_child().set_inner_html("<clipPath/><rect/>");
    EXPECT_EQ(svg.html(), "<svg><clipPath></clipPath><rect></rect></svg>");
}

TEST(HtmlNode, NullNodeIsInert) {
    Node none;
    EXPECT_FALSE(none.is_element());
    EXPECT_EQ(none.name(), "");
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.outer_html(), "");
    EXPECT_FALSE(none.select_first("p"));
    // Edits on a null node must simply return; the test passes if neither call throws or crashes.
    none.set_attr("a", "b");
    none.remove();
}

}  // namespace
}  // namespace tkv::html
