// Equation pictures rendered offline in real Chromium, then placed in a Word document.
#include "math/equation_page.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "math/browser_suite.hpp"
#include "math/math_marker.hpp"
#include "math/math_rendering_error.hpp"
#include "math/word_math.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/json.hpp"
#include "support/base/numbers.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/html/html.hpp"

namespace tkv::math {
namespace {

// Wraps each HTML string in a document block of its own with no images, so block i of the result
// belongs to string i.
RichContent content_of(const Json& htmls) {
    RichContent rich = RichContent::empty();
    Json blocks = Json::array();
    for (const auto& html : htmls)
        blocks.push_back({{"block_type", "document"}, {"html", html}, {"images", Json::array()}});
    rich.set("blocks", blocks);
    return rich;
}

// Width and height from a PNG header.
std::pair<long, long> png_size(const std::string& base64) {
    // The checks are EXPECT_ because ASSERT_ returns without a value and does not compile in a
    // function that returns one.
    std::string png;
    EXPECT_TRUE(base64_decode(base64, png));
    EXPECT_TRUE(png.starts_with("\x89PNG"));
    // Reads four bytes as a big-endian number: 00 00 02 58 gives 2 * 256 + 88 = 600. The casts to
    // unsigned char keep a byte from 0x80 up from turning negative where char is signed.
    const auto be = [&](std::size_t at) {
        return (static_cast<long>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<long>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<long>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<long>(static_cast<unsigned char>(png[at + 3]));
    };
    // The 8-byte signature, the 4-byte chunk length and the 4 letters IHDR come first, which puts
    // the width at 16 and the height at 20.
    return {be(16), be(20)};
}

TEST(MathImages, ContentWithoutTypesetFormulasNeedsNoBrowser) {
    // A math element that is already MathML does not count as typeset, so a null session is
    // accepted here. Only KaTeX markup, as in the last part of this test, asks for the browser.
    const RichContent rich = content_of(Json::array({"<p>a<math><mi>x</mi></math></p>", "<b>plain</b>"}));
    const RichContent copy = prepare_math_images(nullptr, rich, kDefaultTextWidthInches, Log());
    EXPECT_EQ(copy.value, rich.value) << "blocks keep their HTML as captured";
    // A null value is accepted as well and comes back as an object with an empty block list.
    EXPECT_EQ(prepare_math_images(nullptr, RichContent{Json()}, 6.67, Log()).value,
              (Json{{"blocks", Json::array()}}));
    const RichContent katex =
        content_of(Json::array({"<span class=\"katex\"><span class=\"katex-html\">x</span></span>"}));
    // EXPECT_THROW would check only the type; the catch also compares the message. ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        prepare_math_images(nullptr, katex, 6.67, Log());
        ADD_FAILURE() << "no error";
    } catch (const MathRenderingError& error) {
        EXPECT_STREQ(error.what(), "Typeset equations require the capture browser for DOCX export.");
    }
}

TEST(MathImages, AClosedBrowserIsReportedAsUnavailable) {
    // Declared before the session and so destroyed after it: the profile folder has to outlast the
    // browser that uses it.
    const testing::TempFolder profile("tkv-math-closed");
    browser::LaunchOptions options;
    options.profile_dir = profile.path();
    browser::BrowserSession session(options);
    // The pointer passed below is not null, but the browser behind it is gone. That case has its
    // own message, different from the one for a missing session.
    session.close();
    const RichContent katex =
        content_of(Json::array({"<span class=\"katex\"><span class=\"katex-html\">x</span></span>"}));
    try {
        prepare_math_images(&session, katex, 6.67, Log());
        ADD_FAILURE() << "no error";
    } catch (const MathRenderingError& error) {
        EXPECT_STREQ(error.what(), "The capture browser is unavailable for equation rendering.");
    }
}

using MathImagesInBrowser = BrowserSuite;

// Follows one set of formulas all the way: captured HTML goes through prepare_math_images(), the
// markers it leaves are inspected, and the same markers are then written to a Word file.
TEST_F(MathImagesInBrowser, InlineFormulasGoNativeAndTheRestBecomePictures) {
    // KaTeX 0.16.22 output: block 0 an inline x^2 and an inline \fbox{b}; block 1 a
    // display fraction and the inline x^2 again; block 2 a numbered display formula.
    const Json fixture = parse_json(
        read_file(std::filesystem::path(TKV_SOURCE_DIR) / "tests/math/fixtures/katex_blocks.json"));
    Json htmls = fixture;
    // A block without formulas between or after the others must keep its place and its HTML, so
    // that block indexes still match the input.
    htmls.push_back("<p>no formula here</p>");
    const RichContent rich = content_of(htmls);
    std::vector<std::string> lines;
    const RichContent copy =
        prepare_math_images(session_.get(), rich, kDefaultTextWidthInches, Log::to_vector(lines));
    // The total counts every occurrence, not distinct formulas: the repeated x^2 is counted twice,
    // giving two native equations and three pictures.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "[INFO] Preserving 5 equations in DOCX (native inline math; offline 3x display images).",
                  "[INFO] Equations ready: 5/5"}));
    EXPECT_EQ(rich.value, content_of(htmls).value) << "the input is unchanged";
    const auto blocks = copy.blocks();
    ASSERT_EQ(blocks.size(), 4U);
    EXPECT_EQ(blocks[3].html(), "<p>no formula here</p>");

    // The parsed documents are kept in trees for as long as markers is in use, down to the Word
    // export.
    std::vector<html::Document> trees;
    std::vector<html::Node> markers;
    for (std::size_t i = 0; i < 3; ++i) {
        trees.push_back(html::Document::parse(blocks[i].html()));
        for (html::Node m : trees.back().root().select("[data-tkv-math]")) markers.push_back(m);
    }
    // Stops the test on any other count, because native[] has five entries and is read by marker
    // index.
    ASSERT_EQ(markers.size(), 5U);
    // In marker order: x^2, the box, the fraction, x^2 again, the numbered formula. Being inline
    // is not enough to go native, as the box shows. Adding a formula to the fixture shifts these
    // flags and the fixed indexes 1 and 4 below.
    const bool native[] = {true, false, false, true, false};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const html::Node m = markers[i];
        if (native[i]) {
            EXPECT_EQ(m.attr("data-tkv-math-rendering"), "mathml") << i;
            // The MathML must be the only child, with no KaTeX layout left beside it.
            ASSERT_EQ(m.element_children().size(), 1U);
            EXPECT_TRUE(m.first_child().is("math"));
            EXPECT_FALSE(m.has_attr("data-tkv-math-png"));
            continue;
        }
        EXPECT_EQ(m.attr("data-tkv-math-rendering"), "katex") << i;
        // A missing or unreadable number becomes 0 and fails the size checks below, instead of
        // reading an empty optional.
        const double width = numbers::parse_double(m.attr("data-tkv-math-width")).value_or(0);
        const double height = numbers::parse_double(m.attr("data-tkv-math-height")).value_or(0);
        EXPECT_GT(width, 6) << i;
        EXPECT_GT(height, 6) << i;
        const auto [px_width, px_height] = png_size(m.attr("data-tkv-math-png"));
        // The attributes hold the layout size and the PNG has three pixels for each unit: a width
        // of 40 expects 120 pixels, give or take 3 for rounding to whole pixels.
        EXPECT_NEAR(static_cast<double>(px_width), 3 * width, 3.0) << i;
        EXPECT_NEAR(static_cast<double>(px_height), 3 * height, 3.0) << i;
    }
    // The inline box sits on the baseline: part of it hangs below.
    EXPECT_GT(numbers::parse_double(markers[1].attr("data-tkv-math-descent")).value_or(0), 0);
    // A numbered formula is laid out at least as wide as the Word line.
    EXPECT_GE(numbers::parse_double(markers[4].attr("data-tkv-math-width")).value_or(0), 6.67 * 96);

    // Everything now goes into Word: natives as equations, the others as pictures.
    testing::DocxTempFolder folder;
    docx::Document doc;
    // Each marker follows text in a paragraph of its own, and the same call takes native and
    // picture markers alike.
    for (html::Node m : markers) {
        docx::Paragraph p = doc.add_paragraph("Formula: ");
        append_word_math(p, m, Log());
    }
    const auto path = folder.path() / "katex.docx";
    doc.save(path);
    EXPECT_VALID_DOCX(path);
    // The variable holds the target path for a copy to look at by hand. copy_file() without
    // options throws if that file already exists, so the path has to be new on each run.
    if (const char* keep = std::getenv("TKV_KEEP_MATH_DOCX")) std::filesystem::copy_file(path, keep);
}

TEST_F(MathImagesInBrowser, IdenticalMarkersShareOnePicture) {
    const std::string display =
        "<span class=\"katex-display\"><span class=\"katex\"><span class=\"katex-html\"><span class=\"base\">"
        "<span class=\"mord\">Q</span></span></span></span></span>";
    const RichContent copy =
        prepare_math_images(session_.get(), content_of(Json::array({display, display})), 6.67, Log());
    const auto blocks = copy.blocks();
    ASSERT_EQ(blocks.size(), 2U);
    // Compares the complete HTML, embedded picture included, so both blocks must carry the same
    // PNG data.
    EXPECT_EQ(blocks[0].html(), blocks[1].html());
    // iVBOR is how the PNG signature begins in base64.
    EXPECT_NE(blocks[0].html().find("data-tkv-math-png=\"iVBOR"), std::string::npos);
}

// A formula that lays out as nothing while the fonts are ready does not fail the archive.
TEST_F(MathImagesInBrowser, EmptyFormulaIsKeptAsSourceTextWithAWarning) {
    // The KaTeX layout element has no content and therefore no size, while the source attribute
    // still holds the TeX to fall back on.
    const std::string empty =
        "<span class=\"katex-display\" data-math-source=\"\\,\"><span class=\"katex\"><span "
        "class=\"katex-html\"></span></span></span>";
    std::vector<std::string> lines;
    const RichContent copy =
        prepare_math_images(session_.get(), content_of(Json::array({empty})), 6.67, Log::to_vector(lines));
    // The KaTeX spans are replaced by the TeX itself, wrapped in \[ and \] because the formula is
    // a display one. The marker attributes stay, so it can still be recognised as a formula.
    EXPECT_EQ(copy.blocks().at(0).html(),
              "<span class=\"tkv-math tkv-math-source\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
              "data-tkv-math-tex=\"\\,\">\\[\\,\\]</span>");
    // Has to hold before lines[1] is read. The warning adds one line to the two that a run without
    // trouble logs.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[1], "[WARN] An equation rendered empty and is kept as source text: \\,");
}

}  // namespace
}  // namespace tkv::math

namespace tkv::math {
namespace {

// Markup that asks the page showing it to navigate and to load: the equation tab
// reaches no network even when such markup gets past the marker cleaning.
TEST_F(MathImagesInBrowser, EquationTabStaysOfflineWhateverTheMarkupAsks) {
    // Records the requests that reach it. Refresh, link and img each ask with a query of their
    // own, so an unexpected entry in the list tells which of them got through.
    testing::LoopbackServer server;
    const std::string marker =
        "<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"block\" "
        "data-tkv-math-rendering=\"katex\"><span class=\"katex\"><span class=\"katex-html\">"
        "<meta http-equiv=\"refresh\" content=\"0;url=" +
        server.url("/ran?refresh") + "\"><link rel=\"stylesheet\" href=\"" + server.url("/ran?link") +
        "\"><img src=\"" + server.url("/ran?img") +
        "\"><span class=\"base\"><span class=\"mord\">Q</span></span></span></span></span>";
    // Used directly, without prepare_math_images(), because the cleaning there would remove the
    // very elements this part needs.
    EquationPage page(*session_);
    EXPECT_GT(page.measure(marker, 640).width, 6.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // room for the refresh
    // A refresh with delay 0 would have fired during the wait. Measuring again on the same page
    // shows that the tab still lays out formulas after it.
    const EquationBox again = page.measure(marker, 640);
    EXPECT_GT(again.height, 6.0);
    // picture_png() takes no marker, so it belongs after a measure() call. It returns raw PNG
    // bytes, unlike the base64 text in the marker attribute.
    EXPECT_TRUE(page.picture_png().starts_with("\x89PNG"));
    EXPECT_EQ(server.requests(), std::vector<std::string>{});

    // Through the whole preparation the marker cleaning takes such elements out first.
    const std::string katex =
        "<span class=\"katex-display\"><span class=\"katex\"><span class=\"katex-html\">"
        "<meta http-equiv=\"refresh\" content=\"0;url=" +
        server.url("/ran") + "\"><base href=\"" + server.url("/") +
        "\"><span class=\"base\"><span class=\"mord\">R</span></span></span></span></span>";
    const RichContent copy =
        prepare_math_images(session_.get(), content_of(Json::array({katex})), 6.67, Log());
    const std::string html = copy.blocks().at(0).html();
    // Cleaning must drop only the foreign elements: the formula around them still gets its
    // picture.
    EXPECT_NE(html.find("data-tkv-math-png=\"iVBOR"), std::string::npos);
    EXPECT_EQ(html.find("<meta"), std::string::npos);
    EXPECT_EQ(html.find("<base"), std::string::npos);
    // The same server has been listening since the start of the test, so the empty list covers
    // both parts.
    EXPECT_EQ(server.requests(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tkv::math
