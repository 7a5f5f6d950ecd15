/*
 * Stresses the parser with extreme depth and with random input. Nesting beyond kMaxDepth must end
 * in DepthError, while a tree of exactly that depth must parse, serialise, be searched and be
 * copied. Random markup and random bytes are parsed, written and parsed again, and the second
 * output must equal the first.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/base/errors.hpp"
#include "support/html/html.hpp"

namespace tkv::html {
namespace {

// Repeats the opening tag depth times, adds one x and repeats the closing tag as often; an empty
// close leaves every element open at the end of the input.
std::string nested(std::size_t depth, std::string_view open, std::string_view close) {
    std::string out;
    out.reserve(depth * (open.size() + close.size()));
    for (std::size_t i = 0; i < depth; ++i) out += open;
    out += "x";
    for (std::size_t i = 0; i < depth; ++i) out += close;
    return out;
}

TEST(HtmlRobustness, HundredThousandDeepNestingEndsInDepthError) {
    EXPECT_THROW(Document::parse(nested(100000, "<div>", "</div>")), DepthError);
    EXPECT_THROW(Document::parse(nested(100000, "<span>", "")), DepthError);
    // Each repeat opens two elements, so this asks for 200000 levels.
    EXPECT_THROW(Document::parse(nested(100000, "<math><mrow>", "")), DepthError);
}

TEST(HtmlRobustness, DeepestAcceptedTreeWorksWithoutRecursion) {
    // The x inside the innermost div does not count against the limit, or this input would be
    // refused.
    const std::string html = nested(kMaxDepth, "<div>", "</div>");
    const Document doc = Document::parse(html);
    EXPECT_EQ(doc.html(), html);
    EXPECT_EQ(doc.root().text(), "x");
    EXPECT_EQ(doc.root().select("div").size(), kMaxDepth);
    Document copy;
    copy.root().append_copy(doc.root().first_child());
    EXPECT_EQ(copy.html(), html);
}

TEST(HtmlRobustness, FailedParseIntoLeavesTheParentAsItWas) {
    Document doc = Document::parse("<p>keep</p>");
    Node p = doc.root().first_child();
    EXPECT_THROW(p.set_inner_html(nested(kMaxDepth + 5, "<b>", "")), DepthError);
    // After the failed call the paragraph is empty: the old text is gone and none of the new b
    // elements remain.
    EXPECT_EQ(doc.html(), "<p></p>");
    // The limit can be set for one call; 50 levels against 10 fail far below kMaxDepth.
    EXPECT_THROW(parse_into(p, nested(50, "<i>", ""), ParseOptions{10}), DepthError);
    EXPECT_EQ(doc.html(), "<p></p>");
}

// Hostile input never crashes, and once serialised it is a fixed point: parsing
// our own output gives the same output again.
TEST(HtmlRobustness, RandomMarkupIsStableAfterOneRound) {
    const std::string_view pieces[] = {
        "<",
        ">",
        "</",
        "/>",
        "<div>",
        "</div>",
        "<p ",
        "=",
        "\"",
        "'",
        "&",
        "&amp;",
        "&#x",
        ";",
        "<!--",
        "-->",
        "<!",
        "<?",
        "<script>",
        "</script",
        "<style>",
        "<svg>",
        "</svg>",
        "<math>",
        "<mi>",
        "<br>",
        "<br/>",
        "<![CDATA[",
        "]]>",
        "a",
        " ",
        "\n",
        "é",
        "\xFF",
        "<textarea>",
        "</textarea>",
        "<foreignObject>",
        "viewBox",
        "<plaintext>",
        "&nbsp",
        "<table>",
        "<td>",
        "x=y",
        "<A B=C>",
    };
    // A fixed seed repeats the same inputs on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        const int n = length(rng);
        for (int i = 0; i < n; ++i) input += pieces[pick(rng)];
        const std::string once = Document::parse(input).html();
        const std::string twice = Document::parse(once).html();
        // The input itself may differ from the first output: a lone "<" becomes "&lt;", which then
        // stays as it is. The assertion stops at the first unstable input instead of reporting
        // thousands.
        ASSERT_EQ(once, twice) << "input: " << input;
    }
}

TEST(HtmlRobustness, RandomBytesNeverCrash) {
    std::mt19937 rng(7);
    // The distribution is over int because the standard does not allow char types here; the cast
    // below makes each value a byte.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 299, ten times each, so empty input is covered.
        std::string input(static_cast<std::size_t>(round % 300), '\0');
        for (char& c : input) c = static_cast<char>(byte(rng));
        const std::string once = Document::parse(input).html();
        EXPECT_EQ(Document::parse(once).html(), once);
    }
}

}  // namespace
}  // namespace tkv::html
