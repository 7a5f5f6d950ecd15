// Layouts that are common on the web and move, cover or add content under a
// scrolling capture: every row is in a screenshot, or the result says which may not be.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "capture/capture_test_support.hpp"
#include "capture/layout_pages.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// The text of the one file in `_technical` whose name ends with `suffix`.
std::string technical_text(const fs::path& session_dir, const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(session_dir / "_technical")) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return read_file(entry.path());
    }
    return {};
}

// Rows that two neighbouring screenshots both show, beyond what the overlap explains.
int most_repeated_between_neighbours(const std::vector<fs::path>& shots, int x = 8) {
    int most = 0;
    // The last screens stop at the end, wherever that falls (and again once room
    // was made under a bar there): they may repeat more.
    for (std::size_t i = 1; i + 2 < shots.size(); ++i) {
        const auto a = rows_in_screenshot(shots[i - 1], x);
        const auto b = rows_in_screenshot(shots[i], x);
        int shared = 0;
        // Grey borders of a bar left in the picture read as numbers beyond the rows.
        for (int row : b) shared += row <= kLayoutRows && a.count(row) ? 1 : 0;
        most = std::max(most, shared);
    }
    return most;
}

TEST(LayoutCoverage, EveryRowIsShotWhereTheLayoutCoversOrMovesTheContent) {
    struct Case {
        std::string path;
        std::string crop;
        bool hide_floating_ui;
        bool may_shoot_again;  // the layout jumps: a screen is shot again from further back
        std::string direction = "auto";
        int row_x = 8;       // the column where the rows are read
        int most_pages = 0;  // checked when above 0
    };
    const std::vector<Case> cases = {
        {"/pane", "full", true, false},
        {"/pane-composer", "full", false, false},
        {"/pane-composer", "scroll", false, false},
        {"/pane-composer", "content", false, false},
        {"/sticky-nav", "content", false, false},
        {"/sticky-nav", "full", false, false},
        {"/cookie", "content", false, false},
        {"/cookie", "scroll", false, false},
        {"/cookie", "full", false, false},
        {"/jump", "content", true, true},
        {"/jump", "full", true, true},
        {"/top-bar", "content", false, false, "up"},
        {"/top-bar", "full", false, false, "up"},
        // A column that sticks beside the rows stays where it is while they scroll
        // past it: were it compared, every screen would look like a jump and the same
        // place would be shot again and again. 5,000 px of rows: about six screens.
        {"/sticky-column", "content", false, false, "down", kBesideColumnX, 8},
        {"/sticky-column", "scroll", true, false, "down", kBesideColumnX, 8},
        {"/sticky-column", "full", false, false, "down", kBesideColumnX, 8},
        {"/sticky-column", "content", false, false, "up", kBesideColumnX, 8},
        {"/docs", "content", false, false, "down", kBesideColumnX, 8},
        {"/docs", "full", true, false, "down", kBesideColumnX, 8},
        {"/docs", "content", false, false, "up", kBesideColumnX, 8},
        {"/docs", "full", false, false, "up", kBesideColumnX, 8},
    };
    LoopbackServer server;
    add_pane_pages(server);
    add_sticky_nav_page(server);
    add_cookie_bar_pages(server);
    add_jumping_header_page(server);
    add_sticky_column_pages(server);
    for (const Case& c : cases) {
        const std::string what = c.path + " " + c.crop + " " + c.direction;
        CaptureFolder temp;
        auto options = pdf_only_options(server.url(c.path), temp.path());
        options.request.crop = *crop_mode_from_text(c.crop);
        options.request.hide_floating_ui = c.hide_floating_ui;
        options.request.capture_direction = *capture_direction_from_text(c.direction);
        std::vector<std::string> lines;
        const auto result = run_capture(options, Log::to_vector(lines));

        EXPECT_EQ(result.stop_reason,
                  c.direction == "up" ? StopReason::StartOfContent : StopReason::EndOfContent)
            << what;
        EXPECT_TRUE(result.coverage_gaps.empty()) << what << " " << describe(result.coverage_gaps.front());
        const auto shots = screenshots_of(result.session_dir);
        const auto missing = missing_rows(rows_in_screenshots(shots, c.row_x), kLayoutRows);
        EXPECT_EQ(missing, std::vector<int>{}) << what << ": " << missing.size() << " rows missing";
        if (c.most_pages > 0) {
            EXPECT_LE(result.pages, c.most_pages) << what;
        }
        // A 10 px overlap is two rows, and a row cut by a screen edge is read in both.
        if (!c.may_shoot_again) {
            EXPECT_FALSE(has_line(lines, "shooting it again")) << what;
            // An upward capture ends at the top: its last screens come first in reading order.
            auto in_capture_order = shots;
            if (c.direction == "up") std::reverse(in_capture_order.begin(), in_capture_order.end());
            EXPECT_LE(most_repeated_between_neighbours(in_capture_order, c.row_x), 4) << what;
        }
        const Json report =
            parse_json(technical_text(result.session_dir, "_manifest.json"))["quality_report"];
        EXPECT_EQ(json_string(report, "status"), "ok") << what << ": " << dump_json(report["warnings"], -1);
        EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path)) << what;
    }
}

TEST(LayoutCoverage, APageThatHoldsTheCaptureInPlaceEndsStalledNamingTheRowsNotReached) {
    LoopbackServer server;
    add_holding_page(server);
    CaptureFolder temp;
    std::vector<std::string> lines;
    const auto result =
        run_capture(pdf_only_options(server.url("/hold"), temp.path()), Log::to_vector(lines));
    EXPECT_EQ(result.stop_reason, StopReason::ScrollStalled);
    EXPECT_LE(result.pages, 5);
    const auto shots = screenshots_of(result.session_dir);
    const auto missing = missing_rows(rows_in_screenshots(shots), kLayoutRows);
    ASSERT_FALSE(missing.empty());
    ASSERT_EQ(result.coverage_gaps.size(), 1U);
    const CoverageGap& gap = result.coverage_gaps.front();
    EXPECT_EQ(gap.cause, GapCause::NotReached);
    // The rows named are the rows lacking: from the first one lacking to the last row.
    EXPECT_EQ(missing.back(), kLayoutRows);
    EXPECT_EQ(static_cast<int>(missing.size()), kLayoutRows - missing.front() + 1);
    EXPECT_NEAR(static_cast<double>(gap.from_px), (missing.front() - 1) * kLayoutRowPx, kLayoutRowPx);
    EXPECT_EQ(gap.to_px, kLayoutRows * kLayoutRowPx);
    EXPECT_TRUE(has_line(lines, "[WARN] " + describe(gap)));
    EXPECT_EQ(json_string(parse_json(technical_text(result.session_dir, "_manifest.json"))["quality_report"],
                          "status"),
              "warning");
}

TEST(LayoutCoverage, ScreensOfAStillLayoutAreNotTakenForAJump) {
    // Text, and JPEG that blurs the edges of text by its blocks, differently at every
    // offset: the overlap check must still see the same rows as the same.
    LoopbackServer server;
    add_sticky_nav_page(server);
    server.page(
        "/text", "<!doctype html><body style='margin:0;font:16px serif'>" + [] {
            std::string text;
            for (int n = 1; n <= 400; ++n)
                text += "<p>Line " + std::to_string(n) + " of a long text, with words.</p>";
            return text;
        }() + "</body>");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/text", "png"}, {"/text", "jpeg"}, {"/sticky-nav", "jpeg"}};
    for (const auto& [path, format] : cases) {
        CaptureFolder temp;
        auto options = pdf_only_options(server.url(path), temp.path());
        options.request.image_format = *image_format_from_text(format);
        std::vector<std::string> lines;
        const auto result = run_capture(options, Log::to_vector(lines));
        EXPECT_GT(result.pages, 3) << path << " " << format;
        EXPECT_TRUE(result.coverage_gaps.empty()) << path << " " << format;
        EXPECT_FALSE(has_line(lines, "shooting it again")) << path << " " << format;
    }
}

TEST(LayoutCoverage, ContentThatArrivesAfterARequestAndATimerIsWaitedFor) {
    LoopbackServer server;
    add_late_growth_page(server);
    for (const std::string delay : {"1500", "700"}) {
        CaptureFolder temp;
        std::vector<std::string> lines;
        const auto result = run_capture(pdf_only_options(server.url("/late?delay=" + delay), temp.path()),
                                        Log::to_vector(lines));
        EXPECT_EQ(result.stop_reason, StopReason::EndOfContent) << delay;
        EXPECT_TRUE(result.coverage_gaps.empty()) << delay;
        const auto missing =
            missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), kLayoutRows);
        EXPECT_EQ(missing, std::vector<int>{}) << delay << ": " << missing.size() << " rows missing";
    }
}

TEST(LayoutCoverage, ALayoutThatJumpsAtEveryMoveMovesOnAndNamesOnlyRowsItLacks) {
    // Each move collapses a block above the rows: a screen is shot again, never from
    // behind the last one, and whatever rows the screenshots then lack are named.
    LoopbackServer server;
    add_jumping_header_page(server);
    CaptureFolder temp;
    std::vector<std::string> lines;
    const auto result =
        run_capture(pdf_only_options(server.url("/restless"), temp.path()), Log::to_vector(lines));
    EXPECT_TRUE(has_line(lines, "shooting it again"));
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
    // Ten blocks collapse on the way: at most a screen more for each besides the six the rows need.
    EXPECT_LE(result.pages, 16);
    const auto missing = missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), kLayoutRows);
    // Once every block has collapsed, row n fills content rows (n - 1) * 5 to n * 5.
    const auto named = [&](int row) {
        return std::any_of(
            result.coverage_gaps.begin(), result.coverage_gaps.end(), [&](const CoverageGap& gap) {
                return gap.from_px < row * kLayoutRowPx && gap.to_px > (row - 1) * kLayoutRowPx;
            });
    };
    for (const int row : missing) EXPECT_TRUE(named(row)) << "row " << row << " is lacking without a word";
    for (const CoverageGap& gap : result.coverage_gaps) {
        EXPECT_EQ(gap.cause, GapCause::LayoutMoved);
        EXPECT_LT(gap.from_px, gap.to_px);
        EXPECT_TRUE(has_line(lines, "[WARN] " + describe(gap)));
    }
    const Json manifest = parse_json(technical_text(result.session_dir, "_manifest.json"));
    EXPECT_EQ(json_string(manifest["quality_report"], "status"), missing.empty() ? "ok" : "warning");
}

TEST(LayoutCoverage, RowsThatCannotBeUncoveredAreNamedInEveryReport) {
    // The container throws out the room the capture makes at its end, so the last
    // rows stay under the cookie bar: the archive must say so, and where.
    LoopbackServer server;
    add_cookie_bar_pages(server);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/cookie-guarded"), temp.path());
    options.request.hide_floating_ui = false;
    std::vector<std::string> lines;
    const auto result = run_capture(options, Log::to_vector(lines));

    ASSERT_EQ(result.coverage_gaps.size(), 1U);
    const CoverageGap& gap = result.coverage_gaps.front();
    EXPECT_EQ(gap.cause, GapCause::CoveredAtEdge);
    // The gap runs to the end of the content (a line of text, then the rows) and is
    // as tall as the bar.
    const long long intro = gap.to_px - kLayoutRows * kLayoutRowPx;
    EXPECT_GT(intro, 0);
    EXPECT_NEAR(static_cast<double>(gap.to_px - gap.from_px), 90, 2);
    // The rows it names are exactly those no screenshot shows.
    const auto missing = missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), kLayoutRows);
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.back(), kLayoutRows);
    EXPECT_EQ(static_cast<int>(missing.size()), kLayoutRows - missing.front() + 1);
    EXPECT_NEAR(static_cast<double>(intro + (missing.front() - 1) * kLayoutRowPx),
                static_cast<double>(gap.from_px), kLayoutRowPx);
    const std::string sentence = describe(gap);
    EXPECT_NE(sentence.find("may be missing"), std::string::npos);
    EXPECT_TRUE(has_line(lines, "[WARN] " + sentence));
    const Json manifest = parse_json(technical_text(result.session_dir, "_manifest.json"));
    EXPECT_EQ(json_string(manifest["quality_report"], "status"), "warning");
    EXPECT_NE(technical_text(result.session_dir, "_archive_summary.txt").find(sentence), std::string::npos);
    EXPECT_NE(technical_text(result.session_dir, "_capture_log.txt").find(sentence), std::string::npos);
    EXPECT_EQ(capture::to_json(result)["coverage_gaps"][0]["cause"], "covered_at_edge");
}

}  // namespace
}  // namespace tkv::testing
