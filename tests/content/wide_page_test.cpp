// A page wider than the viewport, as documentation generators make with their
// member tables: the capture scrolls only down, so the screens must still take
// what lies beyond the viewport's right edge.
#include <gtest/gtest.h>

#include <string>

#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "page_fixture.hpp"

namespace tkv::content::testing {
namespace {

class WidePage : public PageTest {};

// Rows whose second cell starts inside the viewport and ends far right of it;
// a definition list below it has no white space between its terms and texts;
// an off-canvas menu waits right of the viewport, clipped away by its wrapper.
std::string wide_page() {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font:16px/1.5 sans-serif}"
        "td{white-space:nowrap}</style></head><body><div class=\"contents\"><div style=\"position:relative;"
        "overflow:hidden;height:40px\"><nav style=\"position:absolute;left:2400px;top:0;width:300px\">Drawer "
        "menu entry</nav>Top bar</div><table>";
    for (int i = 1; i <= 60; ++i) {
        const auto n = std::to_string(i);
        html += "<tr><td style=\"width:640px\">Member " + n + "</td><td>Creates functor " + n +
                " <a href=\"#t" + n + "\">T_return</a> which wraps method " + n +
                " and a long tail of words that runs past the edge " + n + " <a href=\"#m" + n + "\">More " +
                n + "...</a></td></tr>";
    }
    html +=
        "</table><dl><dt><cite>varargs</cite></dt><dd><p>Extra positional arguments</p></dd></dl>"
        "</div></body></html>";
    return html;
}

TEST_F(WidePage, ScreensKeepWhatLiesBeyondTheRightEdgeOfTheViewport) {
    auto page = open("/wide", wide_page());
    MergedRichContent merged;
    capture_all(page, merged, 0, 450, "down");
    ASSERT_EQ(merged.record().block_count(), 1u);
    const auto text = merged.record().blocks()[0].text_fallback();
    for (int i = 1; i <= 60; ++i) {
        const auto n = std::to_string(i);
        EXPECT_EQ(
            occurrences(text, "Member " + n + "\tCreates functor " + n + " T_return which wraps method " + n +
                                  " and a long tail of words that runs past the edge " + n + " More " + n +
                                  "...\n"),
            1u)
            << "row " << n;
    }
    EXPECT_NE(text.find("varargs\nExtra positional arguments"), std::string::npos) << text;
    EXPECT_NE(text.find("Top bar"), std::string::npos);
    EXPECT_EQ(text.find("Drawer menu entry"), std::string::npos);
}

TEST_F(WidePage, AClipNarrowerThanTheViewportStillCropsItsSides) {
    auto page = open("/wide-narrow", wide_page());
    scroll_to(page, 0);
    const auto screen = collect_rich_docx_content(page, browser::Clip{0, 0, 400, 600}, Log());
    ASSERT_EQ(screen.block_count(), 1u);
    const auto text = screen.blocks()[0].text_fallback();
    EXPECT_NE(text.find("Member 1"), std::string::npos);
    EXPECT_EQ(text.find("More 1..."), std::string::npos) << text;
}

}  // namespace
}  // namespace tkv::content::testing
