// Pages whose layout tests what the screens have in common: passages farther
// apart than the overlap of two screens, and text followed by a list with no
// white space between them.
#include <gtest/gtest.h>

#include <string>

#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "page_fixture.hpp"

namespace tkv::content::testing {
namespace {

constexpr int kPassages = 12;
// Screens of the 600 px viewport overlap by 10 px, as in a capture, so most
// screens begin in a gap and share no passage with the screen before.
constexpr long long kStep = 590;

std::string passage(int i) {
    return std::string("Passage ") + (i < 10 ? "0" : "") + std::to_string(i);
}

// The body starts with a line feed and has no white space between its
// paragraphs: that line feed is all a screen in a gap shares with earlier ones.
std::string gap_page() {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font:16px sans-serif}"
        "p{height:20px;margin:0 0 600px}</style></head><body>\n";
    for (int i = 1; i <= kPassages; ++i) html += "<p>" + passage(i) + "</p>";
    return html + "</body></html>";
}

class ScreenGapPage : public PageTest {};

TEST_F(ScreenGapPage, PassagesFartherApartThanTheOverlapStayInPageOrderDownAndUp) {
    auto page = open("/gaps", gap_page());
    std::string expected;
    for (int i = 1; i <= kPassages; ++i) expected += (i > 1 ? "\n" : "") + passage(i);
    for (const std::string direction : {"down", "up"}) {
        MergedRichContent merged;
        capture_all(page, merged, direction == "down" ? 0 : max_scroll(page), kStep, direction);
        ASSERT_EQ(merged.record().block_count(), 1u) << direction;
        EXPECT_EQ(merged.record().blocks()[0].text_fallback(), expected) << direction;
    }
}

// Haddock-style captions: an inline caption directly followed by a list.
TEST_F(ScreenGapPage, TextBeforeAListReadsAsItsOwnLineOnOneScreenAndMerged) {
    auto page = open("/caption",
                     "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><div><span>Package "
                     "caption</span><ul><li>Quick Jump</li><li>Source</li></ul></div><p>Body text.</p>"
                     "</body></html>");
    const std::string expected = "Package caption\nQuick Jump\nSource\n\nBody text.";
    scroll_to(page, 0);
    const auto screen =
        collect_rich_docx_content(page, browser::Clip{0, 0, kViewportWidth, kViewportHeight}, Log());
    ASSERT_EQ(screen.block_count(), 1u);
    EXPECT_EQ(screen.blocks()[0].text_fallback(), expected) << "one screen";
    // A second screen makes the merge join the block and read its text anew.
    MergedRichContent merged;
    capture_screen(page, merged, "down");
    capture_screen(page, merged, "down");
    EXPECT_EQ(merged.record().blocks()[0].text_fallback(), expected) << "merged";
}

}  // namespace
}  // namespace tkv::content::testing
