// The page script in real Chromium, against the same cases as the tree version.
#include <gtest/gtest.h>

#include "math/browser_suite.hpp"
#include "math/math_capture_script.hpp"
#include "math/normalize_math.hpp"

namespace tkv::math {
namespace {

// The helper is static and reaches the browser through session_, so it needs the session that
// BrowserSuite provides, and the tests share its last page. Each call builds its own div that is
// never added to the document, so one case leaves no markup there for the next.
class MathPageScript : public BrowserSuite {
  protected:
    // Runs tkvPreserveMath on a detached copy of `html` and returns its innerHTML.
    static std::string preserve(const std::string& html) {
        // The script text is built once, on the first call. The capture code is placed inside the
        // arrow function, so tkvPreserveMath is local to one evaluation and does not become a
        // global of the page. The markup travels as a Json argument, so its quotes and backslashes
        // need no escaping in the script source.
        static const std::string script =
            "(html) => {\n" + std::string(math_capture_js()) +
            "\nconst root = document.createElement('div');\nroot.innerHTML = html;\n"
            "tkvPreserveMath(root);\nreturn root.innerHTML;\n}";
        return session_->last_page().evaluate(script, Json(html)).get<std::string>();
    }
};

// The expected text is computed by normalize_math_html and not written out, so a rule changed in
// one version has to be changed in the other. A change made alike in both passes here; the exact
// markup is pinned by the tests below.
TEST_F(MathPageScript, AgreesWithTheTreeVersionOnSharedShapes) {
    // The cases include formulas beside a picture in hidden elements, an empty rendering, and one
    // inside pre. The last is a span that already carries the data-tkv-math mark but holds
    // handlers, a script and javascript: addresses, so both versions must also agree on input
    // marked beforehand.
    const char* shared[] = {
        "<p>a <span class=\"katex-display\"><span class=\"katex\"><span class=\"katex-mathml\"><math "
        "xmlns=\"http://www.w3.org/1998/Math/MathML\" "
        "display=\"block\"><semantics><mrow><msup><mi>x</mi><mn>2</mn>"
        "</msup></mrow><annotation "
        "encoding=\"application/x-tex\">x^2</annotation></semantics></math></span><span "
        "class=\"katex-html\" aria-hidden=\"true\"><span class=\"base\" id=\"b\" onclick=\"f()\" "
        "style=\"height:1em\">x</span></span></span></span> b</p>",
        "<mjx-container class=\"MathJax\" display=\"true\"><math><mi>q</mi></math></mjx-container>",
        "<math><mi mathvariant=\"double-struck\">R</mi><mstyle mathvariant=\"bold\"><mi>x</mi></mstyle>"
        "<mn mathvariant=\"italic\">2</mn></math>",
        "<div data-math-source=\"a+b\"><span class=\"katex\"><span "
        "class=\"katex-html\">a+b</span></span></div>",
        "<span class=\"MathJax\"></span>",
        "<pre><span class=\"katex\"><span class=\"katex-html\">k</span></span></pre>",
        "<p>a <span><span style=\"display: none;\"><math><semantics><mi>x</mi><annotation "
        "encoding=\"application/x-tex\">x</annotation></semantics></math></span><img src=\"x.svg\" "
        "aria-hidden=\"true\" alt=\"x\"></span> b</p>",
        "<img src=\"y.svg\"><span data-tkv-math-hidden=\"1\"><math><mi>y</mi></math></span>",
        "<div hidden=\"\"><p>Notes</p><math><mi>w</mi></math></div><img src=\"w.png\">",
        "<span data-tkv-math=\"1\" onclick=\"x()\"><img src=\"a\" onerror=\"y()\"><script>z()</script>"
        "<iframe src=\"javascript:alert(1)\"></iframe><a href=\"javascript:void(0)\">t</a></span>",
    };
    for (const char* html : shared) EXPECT_EQ(preserve(html), normalize_math_html(html)) << html;
}

// Pictures whose alt text is TeX become formulas that keep the picture; a
// picture described in words stays a picture.
TEST_F(MathPageScript, PicturesWithTeXAltTextBecomeFormulas) {
    // The picture loses its class and its onerror handler, while the node key ends up on both the
    // wrapper and the picture.
    EXPECT_EQ(
        preserve("<img src=\"/latex.php?latex=x%5E2\" class=\"latex\" alt=\"x^2\" onerror=\"f()\" "
                 "data-tkv-node-key=\"0.1\">"),
        "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-node-key=\"0.1\" "
        "data-tkv-math-display=\"inline\" data-tkv-math-tex=\"x^2\" data-tkv-math-rendering=\"picture\">"
        "<img src=\"/latex.php?latex=x%5E2\" alt=\"x^2\" data-tkv-node-key=\"0.1\"></span>");
    // Both the class ending in -display and the \displaystyle in the alt text point to a block
    // formula here, so this case does not show which of them decides.
    EXPECT_EQ(preserve("<img src=\"f.png\" class=\"mwe-math-fallback-image-display\" alt=\"{\\displaystyle "
                       "\\frac{a}{b}}\">"),
              "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
              "data-tkv-math-tex=\"{\\displaystyle \\frac{a}{b}}\" data-tkv-math-rendering=\"picture\"><img "
              "src=\"f.png\" alt=\"{\\displaystyle \\frac{a}{b}}\"></span>");
    // Each picture has one trait of a formula but must stay: a /math/ path with an alt text in
    // words, a bare x^2 with no hint in class or address, \sin or an equation inside a caption,
    // backslashes of a Windows path, and real TeX inside pre.
    for (const char* kept :
         {"<img src=\"/math/sea.png\" alt=\"A photo of the sea\">", "<img src=\"a.png\" alt=\"x^2\">",
          "<img src=\"plot.png\" alt=\"Plot of \\sin x\">",
          "<img src=\"f.png\" class=\"math-figure\" alt=\"Figure: y = x^2\">",
          "<img src=\"p.png\" alt=\"C:\\Users\\me\">", "<pre><img src=\"f.png\" alt=\"\\alpha\"></pre>"}) {
        // Comparing with the input works because the cases are written just as innerHTML prints
        // them, with double quotes and no closing slash.
        EXPECT_EQ(preserve(kept), kept);
    }
}

// The TeX that the page keeps elsewhere (MathJax 3's own record) fills a
// rendering that holds none.
TEST_F(MathPageScript, TakesTheTeXThePageKeepsElsewhere) {
    // The second argument is a callback that receives an element and returns its TeX, or an empty
    // string for none. The spaces around a+b show that the answer is trimmed before it is stored.
    static const std::string script =
        "(html) => {\n" + std::string(math_capture_js()) +
        "\nconst root = document.createElement('div');\nroot.innerHTML = html;\n"
        "tkvPreserveMath(root, (el) => el.localName === 'mjx-container' ? ' a+b ' : '');\nreturn "
        "root.innerHTML;\n}";
    // The looked-up TeX is added as an attribute and the existing math element stays as the
    // content, so no source text such as \(a+b\) replaces it.
    EXPECT_EQ(session_->last_page()
                  .evaluate(script,
                            Json("<mjx-container class=\"MathJax\"><math><mi>a</mi></math></mjx-container>"))
                  .get<std::string>(),
              "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"inline\" "
              "data-tkv-math-tex=\"a+b\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
              "display=\"inline\"><mi>a</mi></math></span>");
}

TEST_F(MathPageScript, HandlesTheCasesOnlyThePageHas) {
    // MathJax 2 keeps its TeX in the script after the rendering; the script goes.
    EXPECT_EQ(preserve("<span class=\"MathJax\" data-tkv-node-key=\"k7\">x2</span><script "
                       "type=\"math/tex\"> x^2 </script>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-node-key=\"k7\" "
              "data-tkv-math-display=\"inline\" data-tkv-math-tex=\"x^2\">\\(x^2\\)</span>");
    // A TeX script with no rendering before it becomes a formula by itself, and mode=display
    // selects both the block value and the \[ \] delimiters.
    EXPECT_EQ(preserve("<script type=\"math/tex; mode=display\">a+b</script>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
              "data-tkv-math-tex=\"a+b\">\\[a+b\\]</span>");
    // The page never converts a code element; the aria-label names an empty rendering.
    EXPECT_EQ(preserve("<code data-math-source=\"\\alpha\">a</code>"),
              "<code data-math-source=\"\\alpha\">a</code>");
    // A label is words, not TeX, so it is written without delimiters and no data-tkv-math-tex
    // attribute is set.
    EXPECT_EQ(preserve("<span class=\"MathJax\" aria-label=\"sum\"></span>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" "
              "data-tkv-math-display=\"inline\">sum</span>");
    // Running it again over its own output changes nothing.
    const std::string once = preserve(
        "<span class=\"katex\"><math><mi mathvariant=\"script\">L</mi></math><span "
        "class=\"katex-html\">L</span>"
        "</span><math><mi mathvariant=\"fraktur\">g</mi></math>");
    // Both formulas carry a mathvariant, so the second pass must also leave alone what the first
    // one made of the styled letters.
    EXPECT_EQ(preserve(once), once);
}

}  // namespace
}  // namespace tkv::math
