// An article with frames between its parts, screen by screen: frames of the
// page's origin (one sized to its content, one that scrolls itself) and of
// another origin, served from a second loopback port (also a sandboxed one),
// give their passages where they stand, the one that scrolls named once as only
// partly shown; a frame of another origin whose content is too large to copy is
// named once as unread (a one-pixel frame of it, which shows nothing, is not).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/capture_content.hpp"
#include "page_fixture.hpp"
#include "support/fixtures/layout_pages.hpp"

namespace tkv::content::testing {
namespace {

using tkv::testing::numbered_passage;
using tkv::testing::numbered_passages_in;
using tkv::testing::one_to;

constexpr const char* kRows =
    "<style>body{margin:0}p{height:59px;box-sizing:border-box;padding-top:20px;margin:0;font:15px/19px "
    "sans-serif}iframe{display:block;border:0;width:700px}</style>";

std::string passages(int from, int to) {
    std::string html;
    for (int i = from; i <= to; ++i) html += "<p>" + numbered_passage(i) + "</p>";
    return html;
}

std::string frame_page(int from, int to) {
    return std::string("<!doctype html><html><head><meta charset=\"utf-8\">") + kRows + "</head><body>" +
           passages(from, to) + "</body></html>";
}

class FramePage : public PageTest {};

TEST_F(FramePage, FramesGiveTheirPassagesWhereTheyStandAndAnUnreadFrameIsNamedOnce) {
    tkv::testing::LoopbackServer other;
    other.page("/other", frame_page(41, 46));
    other.page("/sandboxed", frame_page(47, 52));
    // Frames inside a frame of another origin: one of its own origin is copied in
    // its place; one it cannot read leaves the whole frame unread.
    other.page("/inner", frame_page(56, 58));
    other.page("/nested", "<!doctype html><body>" + passages(53, 55) +
                              "<iframe src=\"/inner\" style=\"height:200px\"></iframe></body>");
    other.page("/nested-away", "<!doctype html><body>" + passages(800, 802) + "<iframe src=\"" +
                                   server_->url("/frames/sized") + "\"></iframe></body>");
    // More markup than a frame's copy may hold: it stays unread.
    other.page("/huge",
               "<!doctype html><body><script>document.body.innerHTML = ('<p>' + 'Long words. '.repeat("
               "175) + '</p>').repeat(2000);</script></body>");
    server_->page("/frames/sized", frame_page(11, 20));
    server_->page("/frames/scrolling", frame_page(26, 35));
    const std::string html =
        std::string("<!doctype html><html><head><meta charset=\"utf-8\">") + kRows +
        "</head><body><main><article>" + passages(1, 10) +
        "<iframe src=\"/frames/sized\" style=\"height:590px\"></iframe>" + passages(21, 25) +
        "<iframe src=\"/frames/scrolling\" style=\"height:400px\"></iframe>" + passages(36, 40) +
        "<iframe src=\"" + other.url("/other") + "\" style=\"height:354px\"></iframe><iframe sandbox src=\"" +
        other.url("/sandboxed") + "\" style=\"height:354px\"></iframe><iframe src=\"" + other.url("/nested") +
        "\" style=\"height:400px\"></iframe><iframe src=\"" + other.url("/nested-away") +
        "\" style=\"height:400px\"></iframe><iframe src=\"" + other.url("/huge") +
        "\" style=\"height:354px\"></iframe><iframe src=\"" + other.url("/pixel") +
        "\" style=\"width:1px;height:1px\"></iframe></article></main></body></html>";
    for (const auto direction : {CaptureDirection::Down, CaptureDirection::Up}) {
        auto page = open("/frames-" + std::string(to_text(direction)), html);
        std::vector<std::string> lines;
        CaptureContent content(true, Json(), Json(), {}, Log::to_vector(lines));
        collect_every_screen(page, content, direction, 590);
        const auto& record = content.rich_content();
        ASSERT_EQ(record.block_count(), 1u);
        EXPECT_EQ(numbered_passages_in(record.blocks()[0].text_fallback()), one_to(58)) << to_text(direction);
        const auto scrolling = server_->url("/frames/scrolling");
        std::vector<std::string> unread;
        for (const auto& address : record.value["unread_frames"])
            unread.push_back(address.get<std::string>());
        std::sort(unread.begin(), unread.end());
        EXPECT_EQ(unread, (std::vector<std::string>{other.url("/huge"), other.url("/nested-away")}));
        EXPECT_EQ(record.value["partly_shown_frames"], Json::array({scrolling}));
        const auto log = dump_json(Json(lines));
        EXPECT_EQ(occurrences(log, "The content of the frame at " + other.url("/huge")), 1u);
        EXPECT_EQ(occurrences(log, "The frame at " + scrolling + " scrolls by itself"), 1u);
        QualityReport report{QualityStatus::Ok, {}, Json::object()};
        note_content_warnings(report, record);
        EXPECT_EQ(report.status, QualityStatus::Warning);
        ASSERT_EQ(report.warnings.size(), 2u);  // the unread frames together, and the one partly shown
        EXPECT_NE(report.warnings[0].find(other.url("/huge")), std::string::npos);
        EXPECT_NE(report.warnings[1].find(scrolling), std::string::npos);
    }
}

// A page that is one frame filling the window: the page itself never scrolls, so
// it is shot as one screen; that screen still holds every passage of the frame,
// and the frame is named as only partly shown.
TEST_F(FramePage, AFrameThatFillsTheWindowGivesAllItsPassagesFromOneScreen) {
    server_->page("/frames/whole", frame_page(1, 300));
    auto page = open("/frames-window",
                     R"(<!doctype html><html><head><style>html,body{margin:0;height:100%;overflow:hidden}
iframe{border:0;width:100%;height:100%}</style></head><body><iframe src="/frames/whole"></iframe></body></html>)");
    std::vector<std::string> lines;
    CaptureContent content(true, Json(), Json(), {}, Log::to_vector(lines));
    collect_every_screen(page, content, CaptureDirection::Down, 590);
    const auto& record = content.rich_content();
    ASSERT_EQ(record.block_count(), 1u);
    EXPECT_EQ(numbered_passages_in(record.blocks()[0].text_fallback()), one_to(300));
    EXPECT_EQ(record.value["partly_shown_frames"], Json::array({server_->url("/frames/whole")}));
}

}  // namespace
}  // namespace tkv::content::testing
