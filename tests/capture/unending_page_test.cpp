// Pages that never end or never go quiet: the capture still ends by its own rules,
// and what it took is a whole, consistent archive up to where it stopped.
#include <gtest/gtest.h>

#include <chrono>

#include "capture/capture_test_support.hpp"
#include "capture/fixture_pages.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "capture/scroll_capture.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// The numbers of the "Row n" lines of a text export, in their order.
std::vector<int> numbered_rows_in(const fs::path& file) {
    std::vector<int> rows;
    const Regex row("Row ([0-9]+)\\b");
    const std::string text = read_file(file);
    for (const auto& match : row.find_all(text)) rows.push_back(std::stoi(match.str(1)));
    return rows;
}

std::vector<int> one_to(int n) {
    std::vector<int> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(i);
    return rows;
}

// The rows the screenshots show must be 1..N without a gap, the text export must
// hold exactly those rows once each in order, and PDF and records must agree.
void expect_whole_archive_up_to_the_stop(const capture::CaptureResult& result, const std::string& what) {
    const auto shots = screenshots_of(result.session_dir);
    ASSERT_EQ(static_cast<int>(shots.size()), result.pages) << what;
    const std::set<int> seen = rows_in_screenshots(shots);
    ASSERT_FALSE(seen.empty()) << what;
    const int last = *seen.rbegin();
    EXPECT_EQ(missing_rows(seen, last), std::vector<int>{}) << what;
    EXPECT_EQ(numbered_rows_in(result.markdown_archive_path), one_to(last)) << what;
    EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path)) << what;
    EXPECT_EQ(pdf_page_count(result.visual_pdf_path), result.pages) << what;
    for (const std::string record : {"_capture_snapshot.json", "_capture_progress.json"}) {
        const Json saved = technical_record(result.session_dir, record);
        EXPECT_EQ(json_string(saved, "status"), "capture_finished") << what << record;
        EXPECT_EQ(json_string(saved, "stop_reason"), std::string(to_text(result.stop_reason)))
            << what << record;
        EXPECT_EQ(static_cast<int>(saved.at("screenshots").size()), result.pages) << what << record;
    }
    EXPECT_EQ(json_string(technical_record(result.session_dir, "_run_state.json"), "status"), "success")
        << what;
}

capture::CaptureOptions pdf_and_markdown(const std::string& url, const fs::path& root) {
    auto options = pdf_only_options(url, root);
    options.request.outputs.markdown = true;
    return options;
}

TEST(UnendingPage, EndlessFeedIsCutOffAsStalledWithAWholeArchiveUpToThere) {
    // The feed adds rows the moment its end is shown, so every scroll step still moves.
    constexpr int kRowsPerLoad = 10;
    struct Case {
        std::string strategy;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"auto", "[WARN] The page kept growing at its end; the capture is cut off after " +
                     std::to_string(capture::kMaxGrowthAtEnd) + " loads."},
        {"infinite_lazy_page", "[WARN] The page kept growing after 40 rounds; it is cut off there."},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        add_endless_feed(server, kRowsPerLoad);
        CaptureFolder temp;
        auto options = pdf_and_markdown(server.url("/endless"), temp.path());
        options.request.scroll_strategy = *scroll_strategy_from_text(c.strategy);
        std::vector<std::string> lines;
        const auto result = run_capture(options, Log::to_vector(lines));

        EXPECT_EQ(result.stop_reason, StopReason::ScrollStalled) << c.strategy;
        EXPECT_EQ(result.effective_scroll_strategy, ScrollStrategy::InfiniteLazyPage) << c.strategy;
        EXPECT_TRUE(has_line(lines, c.warning)) << c.strategy;
        EXPECT_TRUE(
            has_line(lines, "[WARN] The capture did not reach the edge of the content (scroll_stalled)."))
            << c.strategy;
        expect_whole_archive_up_to_the_stop(result, c.strategy);
        const int rows = *rows_in_screenshots(screenshots_of(result.session_dir)).rbegin();
        if (c.strategy == "auto") {
            // Every allowed load was followed and shot; the one beyond was not.
            EXPECT_EQ(rows, 40 + capture::kMaxGrowthAtEnd * kRowsPerLoad);
        } else {
            // The preloaded extent and nothing the page added after it.
            EXPECT_TRUE(has_line(lines, "[LAZY LOAD] round=40 "));
            EXPECT_FALSE(has_line(lines, "[LAZY LOAD] round=41 "));
            EXPECT_TRUE(has_line(lines, "the capture is cut off there."));
            EXPECT_LE(rows, 40 + 42 * kRowsPerLoad);
            EXPECT_GE(rows, 40 + 40 * kRowsPerLoad);
        }
    }
}

TEST(UnendingPage, NetworkThatNeverGoesQuietStillEndsWithinItsBounds) {
    // One request held open for a minute and a poll every 100 ms: no quiet moment
    // ever comes, so each condition wait must end on its own bound.
    LoopbackServer server;
    add_busy_page(server, 60);
    CaptureFolder temp;
    std::vector<std::string> lines;
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        run_capture(pdf_and_markdown(server.url("/busy"), temp.path()), Log::to_vector(lines));
    const auto took = std::chrono::steady_clock::now() - started;

    // The opening's 10 s and the end's 12 s bounds, the rest of the run and slack for
    // a loaded machine: far below what a second bounded wait would add.
    EXPECT_LT(took, std::chrono::seconds(32));
    EXPECT_GT(server.hits("/poll"), 50);  // the page really kept polling throughout
    EXPECT_TRUE(has_line(lines, "The network did not go quiet within 10 s; continuing."));
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
    expect_whole_archive_up_to_the_stop(result, "busy");
    EXPECT_EQ(missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), 60), std::vector<int>{});
}

}  // namespace
}  // namespace tkv::testing
