// The page script in real Chromium, against the same cases as the tree version.
#include <gtest/gtest.h>

#include "math/browser_suite.hpp"
#include "math/math_capture_script.hpp"
#include "math/normalize_math.hpp"

namespace tkv::math {
namespace {

class MathPageScript : public BrowserSuite {
  protected:
    // Runs tkvPreserveMath on a detached copy of `html` and returns its innerHTML.
    static std::string preserve(const std::string& html) {
        static const std::string script =
            "(html) => {\n" + std::string(math_capture_js()) +
            "\nconst root = document.createElement('div');\nroot.innerHTML = html;\n"
            "tkvPreserveMath(root);\nreturn root.innerHTML;\n}";
        return session_->last_page().evaluate(script, Json(html)).get<std::string>();
    }
};

TEST_F(MathPageScript, AgreesWithTheTreeVersionOnSharedShapes) {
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
        "<span data-tkv-math=\"1\" onclick=\"x()\"><img src=\"a\" onerror=\"y()\"><script>z()</script>"
        "<iframe src=\"javascript:alert(1)\"></iframe><a href=\"javascript:void(0)\">t</a></span>",
    };
    for (const char* html : shared) EXPECT_EQ(preserve(html), normalize_math_html(html)) << html;
}

TEST_F(MathPageScript, HandlesTheCasesOnlyThePageHas) {
    // MathJax 2 keeps its TeX in the script after the rendering; the script goes.
    EXPECT_EQ(preserve("<span class=\"MathJax\" data-tkv-node-key=\"k7\">x2</span><script "
                       "type=\"math/tex\"> x^2 </script>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-node-key=\"k7\" "
              "data-tkv-math-display=\"inline\" data-tkv-math-tex=\"x^2\">\\(x^2\\)</span>");
    EXPECT_EQ(preserve("<script type=\"math/tex; mode=display\">a+b</script>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
              "data-tkv-math-tex=\"a+b\">\\[a+b\\]</span>");
    // The page never converts a code element; the aria-label names an empty rendering.
    EXPECT_EQ(preserve("<code data-math-source=\"\\alpha\">a</code>"),
              "<code data-math-source=\"\\alpha\">a</code>");
    EXPECT_EQ(preserve("<span class=\"MathJax\" aria-label=\"sum\"></span>"),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" "
              "data-tkv-math-display=\"inline\">sum</span>");
    // Running it again over its own output changes nothing.
    const std::string once = preserve(
        "<span class=\"katex\"><math><mi mathvariant=\"script\">L</mi></math><span "
        "class=\"katex-html\">L</span>"
        "</span><math><mi mathvariant=\"fraktur\">g</mi></math>");
    EXPECT_EQ(preserve(once), once);
}

}  // namespace
}  // namespace tkv::math
