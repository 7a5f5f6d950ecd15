// Pages laid out as sites lay them out, in real Chromium: an app shell whose
// content scrolls in a fixed pane, virtualised lists that create rows by key or
// reuse a pool of row elements (also as a chat without message ids), documents
// whose root changes while they are captured, a long article of block siblings
// in normal flow, and boxes that scroll sideways.
// Screens step by the real step (the clip's height less the 10 px overlap) and
// their edges fall in the padding between passages, so that no two screens
// share a line. Every passage is numbered: one comparison finds what was lost,
// repeated or reordered.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/capture_content.hpp"
#include "content/merged_rich_content.hpp"
#include "content/scroll_calls.hpp"
#include "page_fixture.hpp"
#include "support/fixtures/layout_pages.hpp"
#include "support/html/document.hpp"

namespace tkv::content::testing {
namespace {

using tkv::testing::ListRows;
using tkv::testing::numbered_passage;
using tkv::testing::numbered_passages_in;
using tkv::testing::one_to;

constexpr long long kOverlapPx = 10;
// A 600 px screen steps by 590 px: ten rows of 59 px. The app shell's pane
// (540 px under its 60 px header) steps by ten rows of 53 px.
constexpr int kRowPx = 59;
constexpr int kPaneRowPx = 53;

std::string merged_text(const MergedRichContent& merged) {
    std::string text;
    for (const auto& block : merged.record().blocks()) text += block.text_fallback() + "\n";
    return text;
}

struct Layout {
    const char* name;
    std::string page;
    int passages;
    const char* mode;             // what the record's mode must be
    std::size_t blocks;           // how many blocks the merged record holds
    bool grows = false;           // the page grows as it is read: captured downward only
    const char* extra = nullptr;  // a further text that must stand once
};

std::vector<Layout> layouts() {
    using namespace tkv::testing;
    return {
        {"app_shell", app_shell_page(80, kPaneRowPx), 80, "document", 1, false, "Shell note"},
        {"flow_article", flow_article_page(300, kRowPx), 300, "document", 1},
        {"keyed_list", virtual_list_page(ListRows::Keyed, 150, kRowPx), 150, "document", 1},
        {"pool_data_list", virtual_list_page(ListRows::PoolData, 150, kRowPx), 150, "document", 1},
        {"pool_text_list", virtual_list_page(ListRows::PoolText, 150, kRowPx), 150, "document", 1},
        {"chat_pool", virtual_list_page(ListRows::ChatPool, 150, kRowPx), 150, "chat", 150},
        {"comment_added", comment_added_page(60, kRowPx), 60, "document", 1, true,
         "A reader comments on the page."},
        {"next_article_appended", next_article_page(40, 60, kRowPx), 60, "document", 1, true},
        {"component_article", component_article_page(kRowPx), 40, "document", 1},
        {"shadow_app", shadow_app_page(80, kPaneRowPx), 80, "document", 1},
        {"teaser_story", teaser_story_page(200, kRowPx), 200, "document", 1, false, kTeaserText},
        {"folded_passages", folded_passages_page(kRowPx), 40, "document", 1, false, "Folded details"},
    };
}

struct LayoutCase {
    Layout layout;
    std::string direction;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.layout.name << " " << c.direction;
}

class RealLayoutPage : public PageTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RealLayoutPage, KeepsEveryPassageOnceInOrder) {
    const auto& [layout, direction] = GetParam();
    auto page = open(std::string("/") + layout.name + "-" + direction, layout.page);
    detect_scroll_container(page);
    const auto clip = get_capture_frame(page, CropMode::Content).clip.value_or(kWholeViewport);
    const auto step = static_cast<long long>(clip.height) - kOverlapPx;
    MergedRichContent merged;
    capture_all(page, merged, direction == "down" ? 0 : max_scroll(page), step, direction, clip);
    const auto& record = merged.record();
    EXPECT_EQ(record.mode(), layout.mode);
    EXPECT_EQ(record.block_count(), layout.blocks);
    const auto text = merged_text(merged);
    EXPECT_EQ(numbered_passages_in(text), one_to(layout.passages));
    if (layout.extra) {
        EXPECT_EQ(occurrences(collapsed(text), layout.extra), 1u) << text;
    }
    if (std::string(layout.mode) == "chat" && record.block_count() == layout.blocks) {
        EXPECT_EQ(record.blocks()[0].role(), "user");
        EXPECT_EQ(record.blocks()[1].role(), "assistant");
    }
}

std::vector<LayoutCase> layout_cases() {
    std::vector<LayoutCase> cases;
    for (const auto& layout : layouts()) {
        cases.push_back({layout, "down"});
        if (!layout.grows) cases.push_back({layout, "up"});
    }
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<LayoutCase>& param) {
    return std::string(param.param.layout.name) + "_" + param.param.direction;
}

INSTANTIATE_TEST_SUITE_P(Layouts, RealLayoutPage, ::testing::ValuesIn(layout_cases()), case_name);

// A table of 20 columns in a wrapper that scrolls sideways, and a highlighted
// code line of 40 tokens in a pre that does the same: what lies beyond the
// window's edge is the page's content too.
class LayoutScreen : public PageTest {};

TEST_F(LayoutScreen, BoxesScrolledSidewaysKeepWhatLiesBeyondTheWindowEdge) {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font:15px sans-serif}"
        "td{min-width:120px;padding:4px}</style></head><body><main><h1>Wide content</h1>"
        "<div style=\"overflow-x:auto;width:700px\"><table><tr>";
    for (int i = 1; i <= 20; ++i) html += "<td>Column " + std::to_string(i) + "</td>";
    html += "</tr></table></div><pre style=\"overflow-x:auto;width:700px\"><code>";
    for (int i = 1; i <= 40; ++i) html += "<span class=\"tok\">token" + std::to_string(i) + "</span> ";
    html += "</code></pre><p>After the wide boxes.</p></main></body></html>";
    auto page = open("/sideways", html);
    MergedRichContent merged;
    capture_screen(page, merged, "down");
    capture_screen(page, merged, "down");  // and once more through the merge
    const auto text = collapsed(merged_text(merged));
    std::size_t last = 0;
    for (int i = 1; i <= 20; ++i) {
        const auto at = text.find("Column " + std::to_string(i) + " ");
        ASSERT_NE(at, std::string::npos) << "column " << i << ": " << text;
        EXPECT_GT(at, last);
        last = at;
    }
    for (int i = 1; i <= 40; ++i) {
        const auto token = "token" + std::to_string(i) + " ";
        EXPECT_EQ(occurrences(text, token), 1u) << token << ": " << text;
    }
}

// The node registry lives in the page, which may have set the name itself.
TEST_F(LayoutScreen, APageThatSetsTheNodeRegistryItselfIsStillCollected) {
    auto page = open("/registry",
                     "<html><body><p>" + numbered_passage(1) +
                         "</p><script>window.__tkvNodeIds = {ids: 1, next: 'x'};</script></body></html>");
    const auto screen = collect_rich_docx_content(page, kWholeViewport, Log());
    ASSERT_EQ(screen.block_count(), 1u);
    EXPECT_EQ(numbered_passages_in(screen.blocks()[0].text_fallback()), one_to(1));
}

// A chat whose two messages are followed by a long appendix outside any
// message: the screens that show only the appendix give no block. That is no
// success: each is warned about, listed for the quality report, and its text
// is kept as it showed.
TEST_F(LayoutScreen, AScreenWhoseTextYieldsNoBlockIsWarnedAboutAndItsTextKept) {
    std::string html =
        std::string("<!doctype html><html><head><meta charset=\"utf-8\"><style>body{margin:0}") +
        "div,p{height:59px;box-sizing:border-box;padding-top:20px;margin:0;font:15px/19px "
        "sans-serif}</style></head><body><div data-message-author-role=\"user\">A question."
        "</div><div data-message-author-role=\"assistant\">An answer.</div><section>";
    for (int i = 1; i <= 40; ++i) html += "<p>" + numbered_passage(i) + "</p>";
    auto page = open("/appendix", html + "</section></body></html>");
    std::vector<std::string> lines;
    CaptureContent content(true, Json(), Json(), {}, Log::to_vector(lines));
    content.start(CaptureDirection::Down);
    long long position = scroll_to(page, 0);
    for (int number = 1;; ++number) {
        content.collect_screen(page, kWholeViewport, number);
        const long long next = scroll_to(page, position + kViewportHeight - kOverlapPx);
        if (next == position) break;
        position = next;
    }
    const auto& record = content.rich_content();
    const auto listed = record.value["screens_without_blocks"];
    ASSERT_TRUE(listed.is_array());
    EXPECT_GE(listed.size(), 2u);
    EXPECT_EQ(occurrences(dump_json(Json(lines)), "shows text that no content block holds"), listed.size());
    std::string text;
    for (const auto& block : record.blocks()) text += block.text_fallback() + "\n";
    const auto numbers = numbered_passages_in(text);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 40);  // the last screen shows the appendix alone
    QualityReport report{QualityStatus::Ok, {}, Json::object()};
    note_content_warnings(report, record);
    EXPECT_EQ(report.status, QualityStatus::Warning);
    ASSERT_EQ(report.warnings.size(), 1u);
}

// A collection of the whole page at once (a page shot as one screen) reads the
// components as the screens do, in its HTML and in its text.
TEST_F(LayoutScreen, AWholePageCollectionReadsTheComponentsInReadingOrder) {
    auto page = open("/components-whole", tkv::testing::component_article_page(kRowPx));
    const auto record = collect_rich_docx_content(page, std::nullopt, Log());
    ASSERT_EQ(record.block_count(), 1u);
    EXPECT_EQ(numbered_passages_in(record.blocks()[0].text_fallback()), one_to(40));
    EXPECT_EQ(numbered_passages_in(html::Document::parse(record.blocks()[0].html()).root().text()),
              one_to(40));
}

// A story in an article followed by an appendix outside it: the screens that
// show only the appendix give the article no text. What they show joins the
// document where it stands, every passage once and in order in one block,
// whichever way the screens run; each such screen is still named.
TEST_F(LayoutScreen, AScreenBesideTheDocumentJoinsItInPageOrder) {
    std::string html =
        std::string("<!doctype html><html><head><meta charset=\"utf-8\"><style>body{margin:0}") +
        "p{height:59px;box-sizing:border-box;padding-top:20px;margin:0;font:15px/19px "
        "sans-serif}</style></head><body><main><article>";
    for (int i = 1; i <= 30; ++i) html += "<p>" + numbered_passage(i) + "</p>";
    html += "</article></main><section>";
    for (int i = 31; i <= 60; ++i) html += "<p>" + numbered_passage(i) + "</p>";
    html += "</section></body></html>";
    for (const auto direction : {CaptureDirection::Down, CaptureDirection::Up}) {
        auto page = open("/beside-" + std::string(to_text(direction)), html);
        std::vector<std::string> lines;
        CaptureContent content(true, Json(), Json(), {}, Log::to_vector(lines));
        collect_every_screen(page, content, direction, kViewportHeight - kOverlapPx);
        const auto& record = content.rich_content();
        ASSERT_EQ(record.block_count(), 1u) << to_text(direction);
        EXPECT_EQ(numbered_passages_in(record.blocks()[0].text_fallback()), one_to(60)) << to_text(direction);
        EXPECT_GE(record.value["screens_without_blocks"].size(), 2u);
        EXPECT_EQ(occurrences(dump_json(Json(lines)), "it is kept where it stands in the page"),
                  record.value["screens_without_blocks"].size());
    }
}

}  // namespace
}  // namespace tkv::content::testing
