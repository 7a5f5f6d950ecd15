// Formulas and images in the rich content of real pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/capture_content.hpp"
#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "page_fixture.hpp"

namespace tkv::content::testing {
namespace {

// Both ends are included, and the numbers run on across calls, so a paragraph can be found by its
// number in the joined text.
std::string filler(int from, int to) {
    std::string html;
    for (int i = from; i <= to; ++i)
        html += "<p>Filler paragraph " + std::to_string(i) + " keeps the formulas apart on the page.</p>";
    return html;
}

// KaTeX typeset by its own script, a MathJax 3 container with its assistive
// MathML, and bare MathML; the display formula straddles the first screen's edge.
std::string formula_page() {
    // In these raw strings `\\frac` reaches the page with both backslashes, and the script's own
    // string literal turns them into one. The script stands after the article because it looks up
    // `display` and `inline` by id, and both must exist by then.
    return R"(<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="/katex/katex.min.css">
<script src="/katex/katex.min.js"></script><style>body{margin:0;font:18px/1.5 serif;width:700px}</style></head>
<body><article>)" +
           filler(1, 14) + R"(<div id="display" style="font-size:40px"></div>
<p>Inline <span id="inline"></span> stays in its sentence.</p>)" +
           filler(15, 30) +
           R"(<p>MathJax: <mjx-container class="MathJax" jax="CHTML" display="true"><mjx-math class="MJX-TEX"><mjx-mi>y</mjx-mi></mjx-math><mjx-assistive-mml display="block"><math xmlns="http://www.w3.org/1998/Math/MathML" display="block"><mi>y</mi><mo>=</mo><mn>2</mn></math></mjx-assistive-mml></mjx-container></p>
<p>Bare: <math><mi>x</mi><mo>=</mo><mn>1</mn></math> end.</p>)" +
           filler(31, 45) + R"(</article><script>
katex.render("\\frac{a}{b}+\\sqrt{c}", document.getElementById('display'), {displayMode: true});
katex.render("e^{i\\pi}", document.getElementById('inline'));
</script></body></html>)";
}

class FormulaImagePage : public PageTest {};

TEST_F(FormulaImagePage, EveryFormulaIsOneMarkerAfterTheScreensAreJoined) {
    auto page = open("/formulas", formula_page());
    // Put the display formula across the bottom edge of the first screen.
    const auto top = page.evaluate("() => document.getElementById('display').getBoundingClientRect().top");
    MergedRichContent merged;
    // From this offset the formula's top lies 20 pixels above the screen's lower edge: with a top
    // of 900 and a viewport of 600 the capture starts at 320, and 900 - 320 = 580. The page has
    // not been scrolled yet, so the top measured in the window is also the offset in the page.
    capture_all(page, merged, static_cast<long long>(top.get<double>()) - kViewportHeight + 20, 400, "down");
    const auto block = merged.record().blocks()[0];
    // Two formulas come from KaTeX, one from MathJax, and one is bare. Counting the display
    // formula again on the next screen would give more than 4.
    EXPECT_EQ(block.math_count(), 4) << block.html();
    EXPECT_EQ(block.math_visual_count(), 2);
    EXPECT_GE(block.mathml_count(), 2);
    const auto text = block.text_fallback();
    // The text holds the formula's TeX source, with single backslashes once C++ has read this
    // literal. A second copy would mean that the screens' markers were not joined.
    EXPECT_EQ(occurrences(text, "\\frac{a}{b}+\\sqrt{c}"), 1u) << text;
    EXPECT_EQ(occurrences(text, "e^{i\\pi}"), 1u) << text;
    EXPECT_EQ(occurrences(text, "Filler paragraph 30 "), 1u);
    // The marker must stand where the formula stood, between the words around it, with none of the
    // typeset glyphs beside it.
    EXPECT_EQ(occurrences(collapsed(text), "Inline e^{i\\pi} stays in its sentence."), 1u) << text;
}

// Images of different sizes and labels, one inside a button, one outside the
// message body but inside its container.
std::string image_page() {
    auto img = [](const std::string& name, int w, int h, const std::string& extra = "") {
        return "<img src=\"/img/" + name + ".svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" alt=\"" + name + "\"" + extra + ">";
    };
    // Three images should remain. `large` is exactly 80 by 60, `narrow` and `flat` each fall one
    // pixel short on one side, `avatar-pic` is ruled out by its name and `big` by its class, whose
    // capitals do not matter. The second `large` has the same address as the first.
    return "<!doctype html><html><body style=\"margin:0\"><div data-message-author-role=\"assistant\" "
           "data-message-id=\"m1\"><div class=\"MarkdownRoot\"><p>Look at these images.</p>" +
           img("large", 80, 60) + img("narrow", 79, 200) + img("flat", 200, 59) +
           img("avatar-pic", 200, 200, " class=\"x\"") + img("big", 120, 90, " class=\"Profile-Picture\"") +
           img("large", 80, 60) + "<button>" + img("inbutton", 100, 100) + "</button></div>" +
           img("outside", 150, 100) + "</div></body></html>";
}

TEST_F(FormulaImagePage, KeepsMeaningfulImagesOnceEachWithMarkersAndAttachments) {
    // The files' own size is only 10 by 10, so which images are kept depends on the width and
    // height given in the markup.
    for (const char* name : {"large", "narrow", "flat", "avatar-pic", "big", "inbutton", "outside"}) {
        server_->page(std::string("/img/") + name + ".svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
                      "image/svg+xml");
    }
    auto page = open("/images", image_page());
    for (const auto& clip :
         {std::optional<browser::Clip>{}, std::optional<browser::Clip>{browser::Clip{0, 0, 800, 600}}}) {
        const auto record = collect_rich_docx_content(page, clip, Log());
        ASSERT_EQ(record.block_count(), 1u);
        const auto block = record.blocks()[0];
        const auto images = block.images();
        ASSERT_EQ(images.size(), 3u) << block.html();
        EXPECT_EQ(images[0].alt(), "large");
        EXPECT_EQ(images[0].placement(), ImagePlacement::Inline);
        EXPECT_EQ(images[0].image_key(), "block_image_1");
        EXPECT_EQ(images[1].alt(), "inbutton");
        // An image outside the running text of the message body, here one in a button and one
        // beside the body, is attached instead of marked inline.
        EXPECT_EQ(images[1].placement(), ImagePlacement::Attached);
        EXPECT_EQ(images[2].alt(), "outside");
        EXPECT_EQ(images[2].placement(), ImagePlacement::Attached);
        const auto html = block.html();
        // `large` is listed once but stands twice on the page, so two markers share its key.
        EXPECT_EQ(occurrences(html, "data-tkv-docx-image-key=\"block_image_1\""), 2u) << html;
        EXPECT_EQ(occurrences(html, "data-tkv-node-key=\"attachment:"), 2u) << html;
        EXPECT_EQ(html.find("<img"), std::string::npos) << html;
        EXPECT_EQ(block.value["meaningful_image_count"], 3);
    }
}

TEST_F(FormulaImagePage, CaptureContentMergesScreensAndListsEachImageOnce) {
    for (const char* name : {"large", "narrow", "flat", "avatar-pic", "big", "inbutton", "outside"}) {
        server_->page(std::string("/img/") + name + ".svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
                      "image/svg+xml");
    }
    auto page = open("/capture-content", image_page());
    std::vector<std::string> lines;
    CaptureContent content(true, Json(), Json(), {}, Log::to_vector(lines));
    content.start(CaptureDirection::Down);
    content.collect_screen(page, browser::Clip{0, 0, 800, 600}, 1);
    // The same screen again: everything on it is already known, so its log line reports nothing
    // new and the total stays at 1.
    content.collect_screen(page, browser::Clip{0, 0, 800, 600}, 2);
    content.finish(StopReason::EndOfContent, CaptureDirection::Down);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1],
              "[INFO] Progressive rich DOCX collection: page=1, new_blocks=1, new_images=3, total_blocks=1");
    EXPECT_EQ(lines[3],
              "[INFO] Progressive rich DOCX collection: page=2, new_blocks=0, new_images=0, total_blocks=1");
    EXPECT_EQ(content.original_image_sources().size(), 3u);
    const auto& record = content.rich_content().value;
    EXPECT_EQ(record["stop_reason"], "end_of_content");
    EXPECT_EQ(record["capture_direction"], "down");
    // Still one attachment each for `inbutton` and `outside`, not four after two screens.
    EXPECT_EQ(occurrences(record["blocks"][0]["html"].get<std::string>(), "data-tkv-node-key=\"attachment:"),
              2u);

    // A resumed capture continues from the saved records.
    CaptureContent resumed(true, record, content.original_image_sources(), {}, Log());
    resumed.collect_screen(page, browser::Clip{0, 0, 800, 600}, 3);
    EXPECT_EQ(resumed.rich_content().block_count(), 1u);
    EXPECT_EQ(resumed.original_image_sources().size(), 3u);

    std::vector<std::string> full_lines;
    CaptureContent full(true, Json(), Json(), {}, Log::to_vector(full_lines));
    full.collect_full_document(page);
    EXPECT_EQ(full.rich_content().value["capture_scope"], "full");
    // Eight is the number of image elements in the page, with the small ones and the repeated
    // `large` included, against the three listed screen by screen.
    EXPECT_EQ(full_lines.back(), "[INFO] Original image sources collected: 8");
}

}  // namespace
}  // namespace tkv::content::testing
