// The capture engine's page scripts, run in Chromium on small pages.
#include <gtest/gtest.h>

#include <chrono>

#include "capture/capture_test_support.hpp"
#include "content/capture_scripts.hpp"
#include "content/scroll_calls.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
using namespace std::chrono_literals;

// Counts the places where the part begins, moving on by one character each time, so overlapping
// matches count: "aa" stands twice in "aaa".
std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CaptureScripts, EachScrollScriptHoldsTheFinderOnceAndNoInclude) {
    // The finder is compared as exact text, so a script holding a slightly different copy would
    // count zero and fail.
    const std::string_view finder = content::find_scroll_element_js();
    for (const auto text :
         {content::get_scroll_info_js(), content::scroll_to_top_js(), content::scroll_up_js(),
          content::get_capture_clip_js(), content::scroll_down_by_px_js(), content::scroll_to_position_js(),
          content::extend_scroll_edge_js(), content::out_of_reach_js()}) {
        EXPECT_EQ(occurrences(text, finder), 1U);
        EXPECT_EQ(text.find("include("), std::string_view::npos);
    }
}

// One browser, one server and one profile serve the whole suite. Tests therefore share a session,
// and each starts by opening a page of its own instead of relying on what an earlier one left.
class ScrollScripts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder comes first because the browser's profile lies inside it.
        temp_ = new CaptureFolder();
        server_ = new LoopbackServer();
        browser::LaunchOptions launch;
        launch.profile_dir = temp_->path() / "profile";
        session_ = new browser::BrowserSession(launch);
    }
    static void TearDownTestSuite() {
        // The reverse of the setup: the browser ends before the server it reads from and the
        // folder that holds its profile go away.
        delete session_;
        delete server_;
        delete temp_;
    }
    // Serves the markup under the path, then navigates the session's last page to it. A test
    // should finish its checks on one page before it opens the next.
    browser::Page open(const std::string& path, const std::string& html) {
        server_->page(path, html);
        browser::Page page = session_->last_page();
        page.navigate(server_->url(path), 20s);
        return page;
    }
    static CaptureFolder* temp_;
    static LoopbackServer* server_;
    static browser::BrowserSession* session_;
};
CaptureFolder* ScrollScripts::temp_ = nullptr;
LoopbackServer* ScrollScripts::server_ = nullptr;
browser::BrowserSession* ScrollScripts::session_ = nullptr;

TEST_F(ScrollScripts, SidebarAndCodeBlockNeverWinOverTheDocument) {
    std::string rows;
    // The 200 paragraphs make the document itself taller than the window, so it is the right
    // answer. The code block is a decoy: 40 line breaks overflow its 300 px, so it scrolls on its
    // own.
    for (int i = 0; i < 200; ++i) rows += "<p>Paragraph " + std::to_string(i) + " of the article text.</p>";
    const auto page =
        open("/sidebar",
             "<!doctype html><body style='margin:0'>"
             "<nav style='position:fixed;left:0;top:0;width:200px;height:100vh;overflow:auto'>" +
                 std::string(3000, 'x') +
                 "</nav><main style='margin-left:220px'><pre style='height:300px;overflow:auto'>" +
                 std::string(40, '\n') + "code</pre>" + rows + "</main></body>");
    const Json container = content::detect_scroll_container(page);
    EXPECT_TRUE(json_bool(container, "isDocument")) << dump_json(container);
}

TEST_F(ScrollScripts, ColumnReverseSmoothSnappingContainerUsesLogicalPositions) {
    std::string items;
    // 100 items of 50 px make 5000 px of content. Without flex:none they would shrink to fit the
    // container and nothing would scroll.
    for (int i = 0; i < 100; ++i)
        items +=
            "<div style='height:50px;flex:none;scroll-snap-align:start'>Item " + std::to_string(i) + "</div>";
    const auto page =
        open("/reverse",
             "<!doctype html><body style='margin:0;height:100vh;overflow:hidden'>"
             "<div id='t' style='height:100vh;overflow-y:auto;display:flex;flex-direction:column-reverse;"
             "scroll-behavior:smooth;scroll-snap-type:y mandatory'>" +
                 items + "</div></body>");
    const ScrollInfo start = content::get_scroll_info(page);
    EXPECT_TRUE(start.isReversed);
    // Content of 5000 px in a window 1000 px high leaves 4000 px to scroll.
    EXPECT_EQ(start.maxScrollTop, 5000 - 1000);
    EXPECT_EQ(start.scrollTop, start.maxScrollTop);  // a reversed container opens at its end
    const auto top = content::scroll_to_top(page);
    EXPECT_EQ(top.info.scrollTop, 0);
    // In a column-reverse container the browser's own scrollTop is 0 at the end and negative above
    // it. The scripts report a logical position counted from the top instead: physical -4000 is
    // logical 0, and physical 0 is logical 4000.
    EXPECT_EQ(top.info.physicalScrollTop, -start.maxScrollTop);
    const auto step = content::scroll_by_pixels(page, 333);  // off the snap grid, and no smooth animation
    EXPECT_EQ(step.before, 0);
    EXPECT_EQ(step.after, 333);
    EXPECT_EQ(content::get_scroll_info(page).scrollTop, 333);
    // 1234 lies 34 px past an item's edge, so a container that still snapped would not stay there.
    const auto back = content::scroll_to_saved_position(page, 1234);
    EXPECT_EQ(back.after, 1234);
    const auto up = content::scroll_up_step(page);
    EXPECT_EQ(up.after, 1234 - 850);  // 0.85 of the 1000 px visible height
}

TEST_F(ScrollScripts, HidingFloatingUiKeepsContentAndCatchesLateOverlays) {
    const auto page =
        open("/floating",
             "<!doctype html><body style='margin:0'>"
             "<header id='h' style='position:sticky;top:0;height:50px;background:red'>Menu</header>"
             "<main id='m' style='position:relative'><h2 style='position:sticky;top:0'>Section</h2>" +
                 std::string(5000, 'a') + "</main></body>");
    // The count is 1 because only the page header is hidden. The section heading is sticky too,
    // but it belongs to the text inside main and must stay readable.
    EXPECT_EQ(content::hide_floating_ui(page), 1);
    EXPECT_EQ(page.evaluate("() => getComputedStyle(document.getElementById('h')).visibility"), "hidden");
    // The header keeps its 50 px box while invisible. Removing it from the layout would move the
    // content and shift every scroll position.
    EXPECT_EQ(page.evaluate("() => document.getElementById('h').getBoundingClientRect().height"), 50);
    EXPECT_EQ(page.evaluate("() => getComputedStyle(document.querySelector('h2')).visibility"), "visible");
    page.evaluate(
        "() => { const b = document.createElement('div'); b.id = 'late';"
        "b.style.cssText = 'position:fixed;bottom:0;left:0;right:0;height:80px'; b.textContent = 'Cookies';"
        "document.body.appendChild(b); }");
    // Gives the page time to react to the new element by itself; hide_floating_ui is not called a
    // second time.
    page.evaluate("() => new Promise(r => setTimeout(r, 100))");
    // The mark on the element shows that the late overlay was caught. In the markup this dataset
    // name is the attribute data-tkv-hidden-floating-ui.
    EXPECT_EQ(page.evaluate("() => document.getElementById('late').dataset.tkvHiddenFloatingUi"), "1");
}

TEST_F(ScrollScripts, ContentClipLeavesOutAFixedBarThatStillCovers) {
    const auto page =
        open("/bar",
             "<!doctype html><body style='margin:0;height:3000px'>"
             "<div style='position:fixed;top:0;left:0;right:0;height:64px;background:#333'></div></body>");
    // Nothing has hidden the bar here, so the clip has to start below it: y is 64 and 936 of the
    // 1000 px remain.
    const auto clip = content::get_capture_frame(page, CropMode::Content).clip;
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->y, 64);
    EXPECT_EQ(clip->height, 1000 - 64);
    // The whole viewport is shot, but the bar still hides what is under it.
    const auto full = content::get_capture_frame(page, CropMode::Full);
    EXPECT_FALSE(full.clip.has_value());
    EXPECT_EQ(full.view.y, 64);
    EXPECT_EQ(full.view.height, 1000 - 64);
}

TEST_F(ScrollScripts, BodyTextIsCountedInCharacters) {
    // Two emoji beyond the basic plane and an accented letter: three characters,
    // five UTF-16 units.
    const auto page =
        open("/emoji", "<!doctype html><body><p>\xF0\x9F\x98\x80\xC3\xA9\xF0\x9F\x8E\x89</p></body>");
    EXPECT_EQ(content::get_scroll_info(page).bodyTextLength, 3);
    // The length is reported by two scripts, and both must count the same way.
    EXPECT_EQ(json_int(content::detect_scroll_container(page), "bodyTextLength"), 3);
}

TEST_F(ScrollScripts, ComposerIsAnOverlayNeverAFormInTheText) {
    const std::string form = "<form style='height:150px'><textarea></textarea></form>";
    const auto in_text =
        open("/comment",
             "<!doctype html><body style='margin:0'><div style='height:1200px'></div>" + form + "</body>");
    // The form begins at 1200 px in the document, so after this scroll it stands from 800 to 950
    // px in the window, about where a chat composer would be. Position alone can't tell the two
    // apart; this one scrolls with the text.
    in_text.evaluate("() => window.scrollTo(0, 400)");
    EXPECT_FALSE(content::get_chat_composer_top(in_text).has_value());
    const auto overlay = open("/composer",
                              "<!doctype html><body style='margin:0;height:3000px'>"
                              "<form style='position:fixed;left:0;right:0;bottom:0;height:150px'>"
                              "<textarea></textarea></form></body>");
    const auto composer = content::get_chat_composer_top(overlay);
    ASSERT_TRUE(composer.has_value());
    // The window is 1000 px high and the form takes its lowest 150 px, so its top is at 850.
    EXPECT_EQ(composer->top, 850);
}

}  // namespace
}  // namespace tkv::testing
