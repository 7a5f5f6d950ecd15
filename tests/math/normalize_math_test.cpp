/*
 * Runs HTML fragments through normalize_math_html and checks that formulas in several notations
 * come out as one kind of marker element, with display mode and, where known, TeX source in
 * attributes. Fixed tables pin the exact output for each shape, for the cleaning of copied markup
 * and for the mapping of mathvariant to characters. The later tests feed output back in, since a
 * second pass must change nothing, and try random mixtures of tags. The predicates that recognise
 * markers and display math are tested last, directly on parsed nodes.
 */
#include <gtest/gtest.h>

#include <random>

#include "math/math_marker.hpp"
#include "math/normalize_math.hpp"
#include "support/html/html.hpp"

namespace tkv::math {
namespace {

// KaTeX's display output for x^2, shortened inside its layout.
constexpr std::string_view kKatexDisplay =
    "<span class=\"katex-display\"><span class=\"katex\"><span class=\"katex-mathml\"><math "
    "xmlns=\"http://www.w3.org/1998/Math/MathML\" "
    "display=\"block\"><semantics><mrow><msup><mi>x</mi><mn>2</mn>"
    "</msup></mrow><annotation encoding=\"application/x-tex\">x^2</annotation></semantics></math></span>"
    "<span class=\"katex-html\" aria-hidden=\"true\"><span class=\"base\"><span class=\"strut\" "
    "style=\"height:0.8641em;\"></span><span class=\"mord mathnormal\">x</span></span></span></span></span>";

TEST(NormalizeMath, KatexDisplayFormulaBecomesOneKatexMarker) {
    // The surrounding paragraph has to survive unchanged, which shows that only the formula is
    // replaced and not its context.
    const std::string out = normalize_math_html(std::string("<p>See ") + std::string(kKatexDisplay) + "</p>");
    // The KaTeX markup is kept whole inside the marker, layout included. Its annotation supplies
    // x^2 for both the TeX attribute and the spoken label, and display="block" on the inner math
    // supplies the display mode.
    EXPECT_EQ(out, std::string(
                       "<p>See <span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
                       "data-tkv-math-tex=\"x^2\" data-tkv-math-rendering=\"katex\" role=\"math\" "
                       "aria-label=\"x^2\">") +
                       std::string(kKatexDisplay) + "</span></p>");
    const html::Document doc = html::Document::parse(out);
    // The katex-display wrapper, the katex span and the math element could each pass for a
    // formula. The count of one shows that the outer match takes in the others and no marker is
    // nested.
    EXPECT_EQ(doc.root().select("[data-tkv-math]").size(), 1U);
}

// Being in an unnamed namespace, this type stays local to its source file, so another test may
// define a different Case in tkv::math without a clash.
struct Case {
    const char* name;
    const char* in;
    const char* out;
};

// Three kinds of result appear. KaTeX with its layout keeps that layout and gets a rendering
// attribute and a role. Otherwise MathML is copied, gaining xmlns and display where absent. With
// neither, the marker is a text form: TeX goes between \( \) or \[ \] by display mode, existing
// text is kept as it is, and an empty element gets a placeholder sentence.
TEST(NormalizeMath, FormulaShapesBecomeMarkers) {
    // TeX comes from the first source that exists, even an empty one: an empty annotation blocks
    // the data-tex value "t", so the marker has no TeX attribute. Hidden MathML replaces the
    // picture beside it only when the hidden element holds nothing but the formula. In the panel
    // with Notes, the marker stays inside and the picture remains; with no picture, only the
    // data-tkv-math-hidden mark is removed and hidden stays.
    const Case cases[] = {
        {"katex without layout gives the MathML form",
         "<span class=\"katex\"><math display=\"block\"><semantics><mi>y</mi><annotation "
         "encoding=\"application/x-tex\">y</annotation></semantics></math></span>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
         "data-tkv-math-tex=\"y\">"
         "<math display=\"block\" "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics><mi>y</mi><annotation "
         "encoding=\"application/x-tex\">y</annotation></semantics></math></span>"},
        {"katex layout without MathML or TeX",
         "<span class=\"katex\"><span class=\"katex-html\">z</span></span>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
         "data-tkv-math-rendering=\"katex\" role=\"math\"><span class=\"katex\"><span "
         "class=\"katex-html\">z</span></span></span>"},
        {"source wrapper keeps only the katex copy and takes the attribute's TeX",
         "<div data-math-source=\"a+b\">before<span class=\"katex\"><span "
         "class=\"katex-html\">a+b</span></span></div>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
         "data-tkv-math-tex=\"a+b\" "
         "data-tkv-math-rendering=\"katex\" role=\"math\" aria-label=\"a+b\"><span class=\"katex\"><span "
         "class=\"katex-html\">a+b</span></span></span>"},
        {"mjx-container display=true",
         "<mjx-container class=\"MathJax\" display=\"true\"><math><mi>q</mi></math></mjx-container>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"block\"><math "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>q</mi></math></span>"},
        {"MathJax 2 rendering takes no TeX from its script here",
         "<span class=\"MathJax\">x2</span><script type=\"math/tex\">x^2</script>",
         "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" "
         "data-tkv-math-display=\"inline\">x2</span>"
         "<script type=\"math/tex\">x^2</script>"},
        {"a lone math/tex script is left", "<script type=\"math/tex; mode=display\">a+b</script>",
         "<script type=\"math/tex; mode=display\">a+b</script>"},
        {"inside pre or code nothing changes",
         "<pre><span class=\"MathJax\">x</span></pre><code><math></math></code>",
         "<pre><span class=\"MathJax\">x</span></pre><code><math></math></code>"},
        {"a code element with a TeX source is itself a candidate",
         "<code data-math-source=\"\\alpha\">a</code>",
         "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
         "data-tkv-math-tex=\"\\alpha\">\\(\\alpha\\)</span>"},
        {"display source text", "<div class=\"MathJax_Display\" data-latex=\"E=mc^2\"></div>",
         "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
         "data-tkv-math-tex=\"E=mc^2\">\\[E=mc^2\\]</span>"},
        {"empty MathJax", "<span class=\"MathJax\"></span>",
         "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" "
         "data-tkv-math-display=\"inline\">[Equation "
         "could not be captured]</span>"},
        {"an empty annotation decides alone",
         "<math data-tex=\"t\"><semantics><mi>t</mi><annotation "
         "encoding=\"application/x-latex\"></annotation>"
         "</semantics></math>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\"><math "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><semantics><mi>t</mi><annotation "
         "encoding=\"application/x-latex\"></annotation></semantics></math></span>"},
        {"MathML hidden beside the picture that shows it takes the picture's place",
         "<p>a <span class=\"mwe-math-element\"><span style=\"display: none;\"><math display=\"block\">"
         "<semantics><mi>x</mi><annotation encoding=\"application/x-tex\">x</annotation></semantics></math>"
         "</span><img src=\"x.svg\" aria-hidden=\"true\" alt=\"x\"></span> b</p>",
         "<p>a <span class=\"mwe-math-element\"><span class=\"tkv-math\" data-tkv-math=\"1\" "
         "data-tkv-math-display=\"block\" data-tkv-math-tex=\"x\"><math display=\"block\" "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics><mi>x</mi><annotation "
         "encoding=\"application/x-tex\">x</annotation></semantics></math></span></span> b</p>"},
        {"the collection's hidden mark counts too, and the picture may come first",
         "<img src=\"y.svg\"><span data-tkv-math-hidden=\"1\"><math><mi>y</mi></math></span>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\"><math "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><mi>y</mi></math></span>"},
        {"a hidden panel that holds more than the formula is no formula's source",
         "<div hidden=\"\"><p>Notes</p><math><mi>w</mi></math></div><img src=\"w.png\">",
         "<div hidden=\"\"><p>Notes</p><span class=\"tkv-math\" data-tkv-math=\"1\" "
         "data-tkv-math-display=\"inline\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
         "display=\"inline\"><mi>w</mi></math></span></div><img src=\"w.png\">"},
        {"hidden MathML with no picture beside it stays where it is",
         "<span hidden=\"\" data-tkv-math-hidden=\"1\"><math><mi>z</mi></math></span>",
         "<span hidden=\"\"><span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\">"
         "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
         "display=\"inline\"><mi>z</mi></math></span></span>"},
        {"the text is not trimmed", "<span class=\"MathJax\"> x </span>",
         "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\"> x "
         "</span>"},
    };
    // Whole strings are compared, so the order of attributes is part of the contract: xmlns
    // follows a display attribute that was already there but precedes one that is added. The name
    // tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(normalize_math_html(c.in), c.out) << c.name;
}

// What is removed depends on the kind of copy. A KaTeX copy keeps class, aria-hidden and a
// harmless height style but loses img, links and a style holding url( in upper or lower case. A
// MathML copy also loses class, id, style and data attributes yet keeps notation. An existing
// marker keeps its structure, its img included, while event handlers, object and script links go.
TEST(NormalizeMath, CopiesLoseActiveContentAndPageOnlyAttributes) {
    // Script links are matched loosely: " JavaScript:" with a leading space and capitals must be
    // dropped as well. In these rows only the attribute goes, and the a element and its text
    // remain.
    const Case cases[] = {
        {"katex copy",
         "<span class=\"katex\" id=\"k\" onclick=\"x()\"><span class=\"katex-html\" aria-hidden=\"true\">"
         "<a href=\"javascript:alert(1)\" style=\"background:URL(x.png)\">a</a><span style=\"height:1em\" "
         "data-x=\"javascript :alert(1)\">b</span><img src=\"x\"><iframe "
         "src=\"y\"></iframe><frame><script>s()</script>"
         "<svg><use xlink:href=\"#q\"></use></svg></span></span>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
         "data-tkv-math-rendering=\"katex\" role=\"math\"><span class=\"katex\"><span class=\"katex-html\" "
         "aria-hidden=\"true\"><a>a</a><span "
         "style=\"height:1em\">b</span><svg><use></use></svg></span></span></span>"},
        {"mathml copy",
         "<math class=\"c\" id=\"i\" style=\"s\" data-q=\"1\" aria-label=\"l\" onload=\"x()\" "
         "tabindex=\"0\"><mrow "
         "hidden=\"\" notation=\"n\"><mtext><iframe src=\"y\"></iframe><b "
         "onmouseover=\"z()\">t</b></mtext><script>s()"
         "</script><annotation-xml><p>x</p></annotation-xml></mrow></math>",
         "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\"><math "
         "xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><mrow "
         "notation=\"n\"><mtext><b>t</b>"
         "</mtext></mrow></math></span>"},
        {"a forged marker keeps its shape but not its active content",
         "<span data-tkv-math=\"1\" onclick=\"x()\"><img src=\"a\" onerror=\"y()\"><object></object>"
         "<a href=\" JavaScript:z()\">t</a></span>",
         "<span data-tkv-math=\"1\"><img src=\"a\"><a>t</a></span>"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_math_html(c.in), c.out) << c.name;
}

// Once the style is in the character, the token is marked normal, so that a renderer does not
// style it a second time or slant a single-letter mi by default.
TEST(NormalizeMath, MathvariantIsCarriedIntoTheCharacters) {
    // R and A exercise two Unicode ranges: double-struck R is the older ℝ at U+211D, outside the
    // block that holds 𝔸, so adding a fixed offset to the letter would fail for it.
    const std::string out = normalize_math_html(
        "<math><mi mathvariant=\"double-struck\">R</mi><mi mathvariant=\"double-struck\">A</mi>"
        "<mstyle mathvariant=\"bold\"><mi>x</mi></mstyle><mn mathvariant=\"italic\">2</mn>"
        "<mi mathvariant=\"normal\">d</mi><mo mathvariant=\"fancy\">+</mo></math>");
    // The mstyle keeps its own bold attribute while the x inside turns into 𝐱 marked normal.
    // Unicode has no italic digits, so 2 stays as it is but is still marked normal. The unknown
    // value fancy is left alone, character and attribute both.
    EXPECT_EQ(
        out,
        "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\"><math "
        "xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><mi mathvariant=\"normal\">ℝ</mi>"
        "<mi mathvariant=\"normal\">𝔸</mi><mstyle mathvariant=\"bold\"><mi mathvariant=\"normal\">𝐱</mi>"
        "</mstyle><mn mathvariant=\"normal\">2</mn><mi mathvariant=\"normal\">d</mi><mo "
        "mathvariant=\"fancy\">+</mo></math></span>");
    // KaTeX's own hidden MathML stays as KaTeX wrote it.
    const std::string katex = normalize_math_html(
        "<span class=\"katex\"><math><mi mathvariant=\"bold\">x</mi></math><span "
        "class=\"katex-html\"></span></span>");
    EXPECT_NE(katex.find("<mi mathvariant=\"bold\">x</mi>"), std::string::npos);
    // Markers captured earlier with raw MathML are converted too.
    EXPECT_EQ(
        normalize_math_html("<span data-tkv-math=\"1\"><math><mi mathvariant=\"bold\">x</mi></math></span>"),
        "<span data-tkv-math=\"1\"><math><mi mathvariant=\"normal\">𝐱</mi></math></span>");
}

// Idempotence matters because output may be normalised again: markers must be recognised and not
// wrapped once more, and converted letters must not be mapped twice.
TEST(NormalizeMath, IsIdempotentAndKeepsEmptyInputEmpty) {
    EXPECT_EQ(normalize_math_html(""), "");
    EXPECT_EQ(normalize_math_html("<p>plain &amp; simple</p>"), "<p>plain &amp; simple</p>");
    // Combines the KaTeX, MathML, empty MathJax and TeX attribute forms, so each kind of marker
    // goes through the second pass, including the one that holds placeholder text.
    const std::string once =
        normalize_math_html(std::string("<div>") + std::string(kKatexDisplay) +
                            "<math><mi mathvariant=\"script\">L</mi></math><span class=\"MathJax\"></span>"
                            "<span data-math-source=\"k\"></span></div>");
    EXPECT_EQ(normalize_math_html(once), once);
    // Four formulas went in, so four markers are expected. A fixed point alone would not show a
    // formula that was lost or merged in the first pass.
    EXPECT_EQ(html::Document::parse(once).root().select("[data-tkv-math]").size(), 4U);
}

// Hostile mixtures of formula markup: no crash, and the output is a fixed point.
TEST(NormalizeMath, RandomFormulaMarkupIsStableAfterOneRound) {
    // Opening and closing tags are separate pieces, so a random string is usually badly nested and
    // leans on the parser's repairs. The list also includes a forged marker, active elements and a
    // script link, to bring them together with real formulas.
    const std::string_view pieces[] = {"<span class=\"katex\">",
                                       "<span class=\"katex-html\">",
                                       "</span>",
                                       "<math>",
                                       "</math>",
                                       "<mi mathvariant=\"bold\">",
                                       "<mi>",
                                       "</mi>",
                                       "<mtext>",
                                       "</mtext>",
                                       "<div data-tkv-math=\"1\">",
                                       "</div>",
                                       "<object>",
                                       "</object>",
                                       "<script>x</script>",
                                       "<img onerror=1>",
                                       "<pre>",
                                       "</pre>",
                                       "<code>",
                                       "</code>",
                                       "<span class=\"MathJax\">",
                                       "<mjx-container display=\"true\">",
                                       "</mjx-container>",
                                       "<annotation encoding=\"application/x-tex\">",
                                       "</annotation>",
                                       "<semantics>",
                                       "</semantics>",
                                       "a",
                                       "<mstyle mathvariant=\"script\">",
                                       "</mstyle>",
                                       "<iframe>",
                                       "</iframe>",
                                       "<span class=\"katex-display\">",
                                       "<a href=\"javascript:x\">",
                                       "</a>",
                                       "<span data-math-source=\"t\">",
                                       "<svg>",
                                       "</svg>",
                                       "<mo>",
                                       "</mo>"};
    // The fixed seed makes runs repeatable. The engine's sequence is set by the standard but the
    // distributions' mapping is not, so another standard library may build different inputs.
    std::mt19937 rng(99);
    // Both bounds are inclusive, hence the minus one; without it, pick could index one past the
    // last piece.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    for (int round = 0; round < 5000; ++round) {
        std::string input;
        // The length is drawn once, in the loop's initialiser, and then counts down; each step
        // draws one piece. Changing the order of the draws changes every later input.
        for (int i = length(rng); i > 0; --i) input += pieces[pick(rng)];
        const std::string once = normalize_math_html(input);
        // The first output is compared with the second, never with the input, which the parser may
        // have to repair. The assertion ends the test at the first unstable input and prints it,
        // so it can be copied into a fixed case.
        ASSERT_EQ(normalize_math_html(once), once) << "input: " << input;
        const html::Document doc = html::Document::parse(once);
        for (const html::Node marker : doc.root().select("[data-tkv-math]")) {
            EXPECT_FALSE(marker.select_first("script, iframe, frame, object, embed")) << marker.outer_html();
            std::vector<html::Node> elements = marker.select("*");
            // select("*") yields descendants only, so the marker is added by hand; otherwise its
            // own attributes would go unchecked.
            elements.push_back(marker);
            for (const html::Node element : elements) {
                for (const html::Attribute& a : element.attributes()) {
                    ASSERT_FALSE(a.name.starts_with("on")) << marker.outer_html();
                    // A search for the exact lower-case text is enough, since the one piece that
                    // carries a script link is written that way.
                    ASSERT_EQ(a.value.find("javascript:"), std::string::npos) << marker.outer_html();
                }
            }
        }
    }
}

TEST(MathMarkerPredicates, RecogniseMarkersAndDisplay) {
    // Five siblings, one per question: the class alone, an empty data-tkv-math value, a bare block
    // math element, a block marker, and a marker with a capitalised Block next to display="block".
    // The last has both attributes, so it does not show which one makes it display math.
    const html::Document doc = html::Document::parse(
        "<span class=\"tkv-math\">a</span><span data-tkv-math=\"\" data-tkv-math-display=\"inline\"></span>"
        "<math display=\"block\"></math><span data-tkv-math=\"1\" data-tkv-math-display=\"block\"></span>"
        "<span data-tkv-math=\"1\" data-tkv-math-display=\"Block\" display=\"block\"></span>");
    const auto kids = doc.root().children();
    // Has to be an assertion that stops the test: the two arrays below have five entries and are
    // indexed by the number of children.
    ASSERT_EQ(kids.size(), 5U);
    // The first entry is false because the tkv-math class does not make a marker; the attribute
    // does, and its presence is enough even when the value is empty.
    const bool math[] = {false, true, true, true, true};
    const bool display[] = {false, false, true, true, true};
    for (std::size_t i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(is_math_node(kids[i]), math[i]) << i;
        EXPECT_EQ(is_display_math(kids[i]), display[i]) << i;
    }
    // Nodes that are not elements must be accepted and answered with false: here a text node, and
    // below it the root of the document.
    EXPECT_FALSE(is_math_node(kids[0].first_child()));
    EXPECT_FALSE(is_math_node(doc.root()));
}

}  // namespace
}  // namespace tkv::math
