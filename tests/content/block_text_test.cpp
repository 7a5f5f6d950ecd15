// The plain text that a joined block's HTML reads as.
#include <gtest/gtest.h>

#include <string>

#include "content/block_text.hpp"
#include "support/html/document.hpp"

namespace tkv::content {
namespace {

std::string text_of(const std::string& html) {
    const auto document = html::Document::parse(html);
    return block_text_fallback(document.root());
}

// Documentation generators write terms and descriptions with no white space
// between them; the text keeps them apart as the page shows them.
TEST(BlockTextFallback, SetsDefinitionTermsAndDescriptionsOnLinesOfTheirOwn) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<dl><dt><cite>varargs</cite></dt><dd><p>If more arguments are passed</p></dd>"
         "<dt>kwargs</dt><dd>Like varargs</dd></dl>",
         "varargs\nIf more arguments are passed\n\nkwargs\nLike varargs"},
        {"<p>Before</p><dl><dt>true / false</dt><dd>true is always true</dd></dl><p>After</p>",
         "Before\ntrue / false\ntrue is always true\nAfter"},
        {"<table><tr><td>a</td><td>b</td></tr></table><p>c</p>", "a\tb\nc"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.html), c.text) << c.html;
}

// A line element that follows text on the same line starts a line of its own;
// where a line feed, a tab or only blank spaces come before it, nothing is added.
TEST(BlockTextFallback, StartsALineElementThatFollowsTextOnTheSameLine) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<div><span>Package caption</span><ul><li>Quick Jump</li><li>Source</li></ul></div>",
         "Package caption\nQuick Jump\nSource"},
        {"<div>Intro <div>inner</div>tail</div>", "Intro \ninner\ntail"},
        {"<div>Sum <div data-tkv-math=\"1\" data-tkv-math-tex=\"x^2\">x2</div></div>", "Sum \nx^2"},
        {"<p>a</p>\n  <p>b</p>", "a\n\n  b"},
        {"<table><tr><td><p>12</p></td><td><p>34</p></td></tr></table>", "12\n\t34"},
        {"<div>a<br><p>b</p></div>", "a\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace tkv::content
