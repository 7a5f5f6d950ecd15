/*
 * Compares the KaTeX style sheet, script and licence, and the capture script, with fixed text:
 * exact counts, openings and endings, plus one font decoded as a sample. The tests share only the
 * count() helper and depend on no order. The KaTeX version is expected in the sheet and again in
 * the script, so an update has to change both together.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "math/katex_assets.hpp"
#include "math/math_capture_script.hpp"
#include "support/base/hash.hpp"

namespace tkv::math {
namespace {

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(KatexAssets, StyleSheetCarriesTwentyInlineFontsAndNoOtherUrl) {
    const std::string_view css = katex_css();
    EXPECT_EQ(count(css, "@font-face{"), 20U);
    EXPECT_EQ(count(css, "src:url(data:font/woff2;base64,"), 20U);
    // Equal to the count of inline font sources above, and each of those contains one "url(", so
    // no url( is left over that could point outside the sheet.
    EXPECT_EQ(count(css, "url("), 20U);
    EXPECT_EQ(count(css, "format(\"woff2\")"), 20U);
    // The quote right after woff keeps format("woff2") from matching; only a fallback in the older
    // format would.
    EXPECT_EQ(count(css, "woff\""), 0U);
    EXPECT_NE(css.find(".katex .katex-version:after{content:\"0.16.22\"}"), std::string_view::npos);
    // Faces in the order of the sheet, each with its own font.
    const std::size_t first =
        css.find("@font-face{font-family:KaTeX_AMS;font-style:normal;font-weight:400;src:url(");
    const std::size_t last =
        css.find("font-family:KaTeX_Typewriter;font-style:normal;font-weight:400;src:url(");
    EXPECT_NE(first, std::string_view::npos);
    EXPECT_GT(last, first);
    // A font decodes back to WOFF2 data.
    const std::size_t data = css.find("base64,", first) + 7;
    // data lies just past the 7 characters of "base64,", and the slice ends before the next
    // closing bracket of url(...).
    std::string woff2;
    ASSERT_TRUE(base64_decode(css.substr(data, css.find(')', data) - data), woff2));
    EXPECT_TRUE(woff2.starts_with("wOF2"));
}

TEST(KatexAssets, AccentAliasesCloseKatexAndMarkerRulesCloseTheArchiveSheet) {
    const std::string_view css = katex_css();
    EXPECT_TRUE(
        css.ends_with("mmlEqnNo}\n\n"
                      ".katex .katex-accent>.vlist-t,.katex .op-limits>.vlist-t{text-align:center}"
                      ".katex .katex-accent .katex-accent-body{position:relative}"
                      ".katex .katex-accent .katex-accent-body:not(.katex-accent-full){width:0}"));
    const std::string_view archive = math_archive_css();
    EXPECT_TRUE(archive.starts_with(css));
    // Everything after the KaTeX part is compared as a whole, so a changed space or a reordered
    // rule fails here. substr() throws if the archive sheet is shorter than css.
    EXPECT_EQ(archive.substr(css.size()),
              "\n.tkv-math { color: inherit; font-style: normal; }\n"
              ".tkv-math[data-tkv-math-display=\"block\"] {\n"
              "    display: block; text-align: center; margin: 1em 0; overflow-x: auto;\n"
              "}\n"
              ".tkv-math math { font-family: \"Cambria Math\", \"STIX Two Math\", math; }\n"
              ".tkv-math menclose[notation~=\"box\"] { border: 1px solid currentColor; padding: 0.25em; }\n"
              ".tkv-math-source { font-family: Consolas, monospace; white-space: pre-wrap; }\n"
              ".tkv-math .katex-display { margin: 0; }\n"
              ".tkv-math .katex math { font-family: KaTeX_Main, math; }\n"
              ".tkv-math .katex-display > .katex > .katex-html:has(> .tag) {\n"
              "    box-sizing: border-box; min-width: max-content; padding-inline: 4em;\n"
              "}\n");
}

TEST(KatexAssets, ScriptAndLicenceAreTheShippedOnes) {
    EXPECT_NE(katex_js().find("0.16.22"), std::string_view::npos);
    // A floor rather than an exact size: it catches a cut-off script.
    EXPECT_GT(katex_js().size(), 200000U);
    EXPECT_TRUE(katex_license().starts_with("The MIT License (MIT)"));
}

TEST(MathCaptureScript, DeclaresTheFunctionWithTheAlphabetsFilledIn) {
    const std::string_view js = math_capture_js();
    EXPECT_NE(
        js.find("function tkvPreserveMath(root, texOf) {\n  const alphabets = {\"bold\": {\"a\": \"𝐚\""),
        std::string_view::npos);
    // The last entry of the last alphabet and the closing braces; with the opening checked above,
    // this shows that the table went in from end to end.
    EXPECT_NE(js.find("\"9\": \"𝟿\"}};\n"), std::string_view::npos);
    EXPECT_EQ(js.find("@MATH_ALPHABETS@"), std::string_view::npos);
    EXPECT_EQ(js.find("include("), std::string_view::npos);
    // The formatter may set a space between the marker and the empty table.
    EXPECT_TRUE(fill_math_alphabets("a = /*@MATH_ALPHABETS@*/ {};").starts_with("a = {\"bold\": {"));
    // In turn: no marker, a marker followed by something other than an empty table, and two
    // markers. Each must throw instead of giving a script without its alphabets.
    for (const char* wrong :
         {"() => 1", "a = /*@MATH_ALPHABETS@*/ [];", "/*@MATH_ALPHABETS@*/{} /*@MATH_ALPHABETS@*/{}"})
        EXPECT_THROW(fill_math_alphabets(wrong), std::logic_error) << wrong;
}

}  // namespace
}  // namespace tkv::math
