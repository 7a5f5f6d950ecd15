/*
 * Parses small pieces of markup and checks either the text of the nodes or the markup written
 * back. The parser keeps the nesting it is given instead of repairing it as a browser does, so
 * well-formed serialised markup returns byte for byte. Malformed input still gives a tree, with
 * fixed rules for what becomes text, a comment or nothing. Names, self-closing tags and CDATA
 * depend on whether the parser is inside SVG or MathML.
 */
#include <gtest/gtest.h>

#include "support/html/html.hpp"

namespace tkv::html {
namespace {

std::string reserialize(std::string_view in) {
    return Document::parse(in).html();
}

// One string is both the input and the expected output; the name only labels a failure.
struct RoundTrip {
    const char* name;
    const char* html;
};

// Browser serialisations come back unchanged.
TEST(HtmlParse, BrowserSerialisationRoundTripsUnchanged) {
    const RoundTrip cases[] = {
        {"plain", "<p class=\"a b\">Hello <b>world</b></p>"},
        {"void elements", "<p>a<br>b<img src=\"x.png\" alt=\"\"><hr></p>"},
        {"entities kept escaped",
         "<p title=\"&quot;q&quot; &amp; &lt;&gt;\">1 &lt; 2 &amp;&amp; 3 &gt; 2&nbsp;!</p>"},
        {"svg keeps case",
         "<svg viewBox=\"0 0 10 10\" preserveAspectRatio=\"none\"><linearGradient "
         "gradientUnits=\"x\"></linearGradient>"
         "<foreignObject><div>t</div></foreignObject><path d=\"M0 0\"></path></svg>"},
        {"mathml", "<math display=\"block\"><mi>x</mi><mo>=</mo><mn>2</mn></math>"},
        {"script raw", "<script>if (a < b && c > d) { x = \"</p>\"; }</script>"},
        {"style raw", "<style>a > b { content: \"&amp;\"; }</style>"},
        {"comment and doctype", "<!DOCTYPE html><!-- note --><html><head></head><body></body></html>"},
        {"nesting kept", "<p><div>block in p</div></p><a><a>nested</a></a><table><div>x</div></table>"},
        {"textarea escaped", "<textarea>&lt;b&gt; &amp;</textarea>"},
        {"unicode", "<p>Příliš žluťoučký 漢字 😀</p>"},
    };
    for (const auto& c : cases) EXPECT_EQ(reserialize(c.html), c.html) << c.name;
}

// The svg tag itself is lower-cased while names inside it keep their case. Within foreignObject
// HTML rules return, so SPAN and DATA-X become lower case.
TEST(HtmlParse, NamesAreLowerCasedOutsideSvgOnly) {
    const Document doc = Document::parse(
        "<DIV CLASS=x><SVG viewBox=\"0 0 1 1\"><clipPath clipPathUnits=\"u\"/><foreignObject><SPAN "
        "DATA-X=1></SPAN></foreignObject></SVG></DIV>");
    EXPECT_EQ(
        doc.html(),
        "<div class=\"x\"><svg viewBox=\"0 0 1 1\"><clipPath clipPathUnits=\"u\"></clipPath><foreignObject>"
        "<span data-x=\"1\"></span></foreignObject></svg></div>");
}

TEST(HtmlParse, CharacterReferencesDecode) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Without a semicolon the longest known name wins, so &notit; gives the not sign followed by
    // "it;". References 128 to 159 follow Windows-1252, which makes 128 the euro sign. Zero, a
    // surrogate, a value above 0x10FFFF and one too large for an integer each give U+FFFD. The
    // expected literal before "fj" is split because \xB8f would be read as one longer hex escape.
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&notin; &not &notit;", "∉ ¬ ¬it;"},
        {"&NotEqualTilde;&fjlig;",
         "\xE2\x89\x82\xCC\xB8"
         "fj"},
        {"&#x1F600;&#128512;&#65", "😀😀A"},
        {"&#128;&#x9F;", "€Ÿ"},
        {"&#0;&#xD800;&#x110000;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"& &# &#x; &unknown; &amp", "& &# &#x; &unknown; &"},
        {"&copy2024", "©2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Document::parse(std::string("<p>") + c.html + "</p>").root().text(), c.text) << c.html;
    }
    // In attributes a legacy name before a letter, digit or "=" stays literal (query strings).
    const Document doc = Document::parse("<a href=\"?a=1&copy=2&amp;b&lt;c&copy;\" title=&lt;x></a>");
    // In the address &copy=2 stays as written because "=" follows the name, while &copy; with its
    // semicolon is decoded.
    const Node a = doc.root().first_child();
    EXPECT_EQ(a.attr("href"), "?a=1&copy=2&b<c©");
    EXPECT_EQ(a.attr("title"), "<x");
}

TEST(HtmlParse, RawTextEndsOnlyAtItsOwnEndTag) {
    const Document doc = Document::parse("<script>a</scriptx>b</SCRIPT >c<style>x</style</style>");
    const auto kids = doc.root().children();
    // The children are the script, the text c and the style. An end tag needs the exact name
    // followed by a blank, slash or ">", in any case: </scriptx> and "</style<" are content,
    // </SCRIPT > ends the script.
    ASSERT_EQ(kids.size(), 3U);
    EXPECT_EQ(kids[0].text(), "a</scriptx>b");
    EXPECT_EQ(kids[1].value(), "c");
    EXPECT_EQ(kids[2].text(), "x</style");
    // In SVG, style is ordinary content and its text is escaped on output.
    EXPECT_EQ(reserialize("<svg><style>a&lt;b</style></svg>"), "<svg><style>a&lt;b</style></svg>");
    EXPECT_EQ(reserialize("<title>&lt;b&gt;</title>"), "<title>&lt;b&gt;</title>");
}

TEST(HtmlParse, EndTagsCloseToTheirMatchAndStrayOnesAreIgnored) {
    // The end tag of b also closes the open i, which leaves the later </i> without a match.
    // Further down, a second p does not close the first but nests in it.
    EXPECT_EQ(reserialize("<b><i>x</b>y</i>z"), "<b><i>x</i></b>yz");
    EXPECT_EQ(reserialize("<div>a</span>b</div>"), "<div>ab</div>");
    EXPECT_EQ(reserialize("<p>a<p>b"), "<p>a<p>b</p></p>");
    EXPECT_EQ(reserialize("<br>x</br>"), "<br>x");
}

TEST(HtmlParse, ForeignSelfClosingAndCdata) {
    EXPECT_EQ(reserialize("<math><mspace width=\"1em\"/><mi>x</mi></math>"),
              "<math><mspace width=\"1em\"></mspace><mi>x</mi></math>");
    // Outside SVG and MathML the slash of a self-closing tag is ignored, so x lands inside the
    // div.
    EXPECT_EQ(reserialize("<div/>x"), "<div>x</div>");
    EXPECT_EQ(reserialize("<svg><text><![CDATA[a<b]]></text></svg>"), "<svg><text>a&lt;b</text></svg>");
    EXPECT_EQ(reserialize("<p><![CDATA[x]]></p>"), "<p><!--[CDATA[x]]--></p>");
}

TEST(HtmlParse, MalformedMarkupDegradesToText) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A tag still open when the input ends is dropped with everything after its "<", which is why
    // the unterminated class gives empty output. An open comment is kept and closed instead. Of
    // two attributes with the same name the first wins.
    const Case cases[] = {
        {"a < b", "a &lt; b"},
        {"<", "&lt;"},
        {"x</", "x&lt;/"},
        {"<p class=\"unterminated>text", ""},
        {"<p", ""},
        {"<!-- open", "<!-- open-->"},
        {"<!--->x", "<!---->x"},
        {"<?php echo 1 ?>", "<!--?php echo 1 ?-->"},
        {"</>a", "a"},
        {"<a b c=d e='f' g=\"h\">", "<a b=\"\" c=\"d\" e=\"f\" g=\"h\"></a>"},
        {"<a x=1 x=2>", "<a x=\"1\"></a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(reserialize(c.in), c.out) << c.in;
}

TEST(HtmlParse, InvalidBytesAndNulBecomeReplacementCharacters) {
    // The NUL is added as a single char, since inside the literal it would end the string there.
    const std::string in = std::string("<p>a\xFF") + '\0' + "b</p>";
    EXPECT_EQ(Document::parse(in).root().text(),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace tkv::html
