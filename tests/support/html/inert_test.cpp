/*
 * Feeds markup through parsing, make_inert and inert_html and compares the resulting text with an
 * exact expected string. The tables cover what is removed (scripts, event handlers, script
 * addresses, refreshes, plugin content), which plugin addresses the caller's rules may keep, and
 * how leftover text is written so that it cannot open a tag. Because whole strings are compared, a
 * change in attribute order, quoting or escaping fails a case too.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/html/html.hpp"
#include "support/html/inert.hpp"

namespace tkv::html {
namespace {

std::string inert(std::string_view markup, const InertRules& rules = {}) {
    Document doc = Document::parse(markup);
    // The tree is changed in place, so it has to be made inert before it is written out; the
    // expected strings describe the two steps together.
    make_inert(doc.root(), rules);
    return inert_html(doc.root());
}

struct Case {
    const char* markup;
    const char* expected;
};

TEST(InertHtml, RemovesWhatRunsLoadsOrNavigates) {
    // Addresses are judged after decoding and without blanks: &#106; is j, and " java", a tab and
    // "script:" still count as a script address. An iframe keeps its http address but its sandbox
    // is emptied, which is the strictest setting. In plaintext the source &lt; is literal text, so
    // its ampersand comes out as &amp;lt; inside the pre.
    const Case cases[] = {
        {"<p>a<script>x()</script>b</p>", "<p>ab</p>"},
        {"<svg><SCRIPT>x()</SCRIPT><a xlink:href=\" java\tscript:x()\"></a></svg>", "<svg><a></a></svg>"},
        {"<img src=a.png onerror=x() ONLOAD=y()>", "<img src=\"a.png\">"},
        {"<a href=\"&#106;avascript:x()\" ping=\"http://t/\">j</a>", "<a>j</a>"},
        {"<form action=\"vbscript:x\"><button formaction=\"javascript:x\">b</button></form>",
         "<form><button>b</button></form>"},
        {"<base href=\"http://evil/\"><meta http-equiv=\" Refresh\" content=\"0;url=http://evil/\">"
         "<meta charset=\"x\"><meta name=\"k\" content=\"v\">",
         "<meta name=\"k\" content=\"v\">"},
        {"<link rel=\"stylesheet\" href=\"a.css\"><link rel=\"DNS-prefetch  preconnect\" href=\"//t\">"
         "<link rel=\"preload\" href=\"x\">",
         "<link rel=\"stylesheet\" href=\"a.css\">"},
        {"<iframe src=\"http://t/\" srcdoc=\"<script>x()</script>\" sandbox=\"allow-scripts\"></iframe>",
         "<iframe src=\"http://t/\" sandbox=\"\"></iframe>"},
        {"<iframe src=\"data:text/html,<script>x()</script>\"></iframe>", "<iframe sandbox=\"\"></iframe>"},
        {"<object data=\"page.php\" type=\"image/png\" classid=\"c\"><param name=\"src\" value=\"p\">"
         "<embed src=\"x.png\" type=\"image/png\"></object><applet code=\"A.class\" "
         "archive=\"a.jar\"></applet>",
         "<object><embed></object><applet></applet>"},
        {"<frame src=\"x.html\"><frame src=\"pic.png\">", "<frame><frame src=\"pic.png\">"},
        {"<svg><a><animate attributeName=\"href\" values=\"x;javascript:y()\"/><set attributeName=\"fill\" "
         "to=\"red\"/></a></svg>",
         "<svg><a><set attributeName=\"fill\" to=\"red\"></set></a></svg>"},
        {"<xmp><b>x</b></xmp><plaintext>&lt;", "<pre>&lt;b&gt;x&lt;/b&gt;</pre><pre>&amp;lt;</pre>"},
    };
    for (const auto& c : cases) EXPECT_EQ(inert(c.markup), c.expected) << c.markup;
}

TEST(InertHtml, KeepsOnlyThePluginAddressesTheRulesAllow) {
    InertRules rules;
    // The rule compares without spaces, yet the address in the markup has one on each side: it is
    // trimmed before the rule is asked, while the kept attribute retains its spaces.
    rules.keeps_plugin_address = [](std::string_view address) { return address == "assets/images/a.png"; };
    EXPECT_EQ(inert("<object data=\" assets/images/a.png \" type=\"text/html\"></object>"
                    "<embed src=\"assets/images/b.png\">",
                    rules),
              "<object data=\" assets/images/a.png \"></object><embed>");
}

// Whatever a browser reads from the text, no tag opens: a style's text that would end
// it early, text that a foreign context would read as markup, comments that close in
// an attribute value.
TEST(InertHtml, TextOpensNoTagInAnyContext) {
    // In the second case the style ends at the first end tag, even inside a CSS string, so the
    // script after it is a real element and is removed. Inside a style, "<" becomes the CSS escape
    // "\3c ", since HTML escapes are not decoded there. The attribute a"b goes because its name
    // holds a quote.
    const Case cases[] = {
        {"<style>a{}</style><p>x</p>", "<style>a{}</style><p>x</p>"},
        {"<head><style>b::after{content:\"</style><script>x()</script>\"}</style></head>",
         "<head><style>b::after{content:\"</style>\"}</head>"},
        {"<style><!-- p{background:url(\"data:image/svg+xml,<svg></svg>\")} --></style>",
         "<style> p{background:url(\"data:image/svg+xml,\\3c svg>\\3c /svg>\")} --></style>"},
        {"<noscript><p title=\"</noscript><img src=x onerror=y()>\"></p></noscript>",
         "<noscript>&lt;p title=\"</noscript><img src=\"x\">\"&gt;"},
        {"<p title=\"--><img src=x onerror=y()>\">t</p><!-- c -->",
         "<p title=\"--&gt;&lt;img src=x onerror=y()&gt;\">t</p>"},
        {"<svg><style>&lt;img src=x onerror=y()&gt;</style></svg>",
         "<svg><style>&lt;img src=x onerror=y()&gt;</style></svg>"},
        {"<!doctype html><p a\"b=\"1\" c=\"2\">t</p>", "<p c=\"2\">t</p>"},
    };
    for (const auto& c : cases) EXPECT_EQ(inert(c.markup), c.expected) << c.markup;
}

}  // namespace
}  // namespace tkv::html
