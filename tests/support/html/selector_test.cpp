/*
 * Runs selectors against one fixed page and compares the ids of the matched elements, joined by
 * spaces, with an expected list. It covers select, select_first, closest and matches, and the
 * selectors that must be refused with SelectorError. Adding or moving elements in the page can
 * change the results of sibling and child cases that do not mention them.
 */
#include <gtest/gtest.h>

#include "support/html/html.hpp"

namespace tkv::html {
namespace {

// Every element carries an id, so a match list reads as a string of ids.
constexpr std::string_view kPage =
    "<div id=d1 class=\"katex-display outer\">"
    "<span id=s1 class=katex data-math-source=\"x^2\"><math id=m1><mi id=i1>x</mi></math></span>"
    "<annotation id=a1 encoding=\"application/x-tex\">x</annotation>"
    "</div>"
    "<pre id=p1><code id=c1><span id=s2 class=\"katex\"></span></code></pre>"
    "<script id=t1 type=\"math/tex; mode=display\">a</script>"
    "<svg id=g1 viewBox=\"0 0 1 1\"><path id=h1></path></svg>"
    "<p id=q1 lang=en-GB></p><p id=q2 lang=EN></p>";

std::string ids(const std::vector<Node>& nodes) {
    std::string out;
    for (const Node& n : nodes) out += (out.empty() ? "" : " ") + n.attr("id");
    return out;
}

TEST(HtmlSelector, MatchesInDocumentOrder) {
    const Document doc = Document::parse(kPage);
    struct Case {
        const char* selector;
        const char* ids;
    };
    // Classes match as whole words, so .katex leaves out d1 with its katex-display. The |=
    // operator accepts the value itself or the value before a hyphen: en finds en-GB, and EN only
    // with the i flag. The script between pre and svg makes "~" match where "+" does not. A list
    // gives one result in document order, hence s1 m1 s2 for "math, span".
    const Case cases[] = {
        {"span", "s1 s2"},
        {"*[id^=s]", "s1 s2"},
        {".katex", "s1 s2"},
        {".katex-display", "d1"},
        {"div.outer.katex-display", "d1"},
        {"#m1", "m1"},
        {"[data-math-source]", "s1"},
        {"annotation[encoding='application/x-tex'], annotation[encoding='application/x-latex']", "a1"},
        {"script[type^='math/tex']", "t1"},
        {"[type*=\"mode=display\"]", "t1"},
        {"[type$=display]", "t1"},
        {"[lang|=en]", "q1"},
        {"[lang|=en i]", "q1 q2"},
        {"[class~=outer]", "d1"},
        {"[class~=out]", ""},
        {"div math mi", "i1"},
        {"div > math", ""},
        {"span > math > mi", "i1"},
        {"pre span", "s2"},
        {"span:not(.katex)", ""},
        {"span:not(.katex, #x)", ""},
        {"p:not([lang=EN])", "q1"},
        {"span + annotation", "a1"},
        {"pre ~ svg", "g1"},
        {"pre + svg", ""},
        {"SVG[VIEWBOX] PATH", "h1"},
        {"p:first-child", ""},
        {"mi:first-child:last-child", "i1"},
        {"math, span", "s1 m1 s2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(doc.root().select(c.selector)), c.ids) << c.selector;
}

TEST(HtmlSelector, ClosestAndMatches) {
    const Document doc = Document::parse(kPage);
    const Node mi = doc.root().select_first("mi");
    EXPECT_EQ(mi.closest(".katex").attr("id"), "s1");
    // The search starts at the node itself, so an element can be its own closest match.
    EXPECT_EQ(mi.closest("mi").attr("id"), "i1");
    EXPECT_FALSE(mi.closest("pre, code"));
    EXPECT_TRUE(doc.root().select_first("#s2").closest("pre, code"));
    EXPECT_TRUE(mi.matches("math mi"));
    EXPECT_FALSE(doc.root().matches("*")) << "the document node is no element";
}

TEST(HtmlSelector, UnreadableSelectorsThrow) {
    for (const char* bad :
         {"", "  ", "div >", "[a", "[a=\"x]", ":hover", "a,,b", ".", "#", "[a~x]", ":not(a"}) {
        // Braces are needed: with parentheses the statement would declare a new variable named bad
        // instead of building a selector from the text.
        EXPECT_THROW(Selector{bad}, SelectorError) << bad;
    }
}

}  // namespace
}  // namespace tkv::html
