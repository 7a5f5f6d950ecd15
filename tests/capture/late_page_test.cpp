// Pages that change after they have loaded: a dialog that a timer shows over the
// rows, a pane drawn by a timer in place of its "Loading..." line, and one that never is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "capture/capture_test_support.hpp"
#include "capture/layout_pages.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// Reads the verdict from the manifest in the session folder, so call it only after run_capture has
// returned. These tests expect "ok" for a complete capture and "warning" for one that had to name
// a loss.
std::string quality_status(const fs::path& session_dir) {
    return json_string(technical_record(session_dir, "_manifest.json")["quality_report"], "status");
}

// Four captures run against one server, each into its own folder: down and up, with floating UI
// hidden and kept. Hidden, no row may be lost. Kept, the rows lost and the rows named in the gaps
// are compared both ways, so a gap that claims too much fails as surely as one that claims too
// little.
TEST(LatePage, ADialogThatComesDuringTheCaptureIsHiddenOrItsRowsAreNamed) {
    LoopbackServer server;
    add_late_dialog_page(server);
    for (const std::string direction : {"down", "up"}) {
        for (const bool hide : {true, false}) {
            const std::string what = direction + (hide ? " hidden" : " kept");
            CaptureFolder temp;
            auto options = pdf_only_options(server.url("/late-dialog"), temp.path());
            options.request.capture_direction = *capture_direction_from_text(direction);
            options.request.hide_floating_ui = hide;
            std::vector<std::string> lines;
            // Slow enough that the dialog comes while the capture is on its way.
            LogLines log;
            // The page shows its dialog 2,000 ms after its script runs. Each logged page adds 400
            // ms, so five pages are enough to pass that moment whatever the speed of the machine.
            log.on_line = [](const std::string& line) {
                if (line.find("[CAPTURE] page=") != std::string::npos)
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
            };
            const auto result = run_capture(options, log.sink());
            const auto shots = screenshots_of(result.session_dir);
            // The rows are read in a column that the dialog covers. It spans only 400 to 1002 px
            // across, borders included, so a column outside it would find the rows even where the
            // dialog hides others.
            const auto missing = missing_rows(rows_in_screenshots(shots, kUnderDialogX), kLayoutRows);
            if (hide) {
                EXPECT_EQ(missing, std::vector<int>{}) << what << ": " << missing.size() << " rows missing";
                // The message after << is evaluated only when the check fails, that is when there
                // is a gap, so front() is not called on an empty list.
                EXPECT_TRUE(result.coverage_gaps.empty())
                    << what << ": " << describe(result.coverage_gaps.front());
                EXPECT_EQ(quality_status(result.session_dir), "ok") << what;
                continue;
            }
            // Every row the screenshots lack is named, and every row named is lacking.
            ASSERT_FALSE(missing.empty()) << what;
            ASSERT_FALSE(result.coverage_gaps.empty()) << what;
            std::set<int> named;
            // Collects the rows that lie wholly inside a gap. A gap from 1002 to 1243 px gives 200
            // + 2 = 202 up to 248 - 1 = 247, which leaves out the cut rows 201 and 249 and, for
            // margin, the whole row 248. The upper limit is held to kLayoutRows because content
            // goes on below the last row.
            for (const CoverageGap& gap : result.coverage_gaps) {
                EXPECT_EQ(gap.cause, GapCause::CoveredByOverlay) << what << ": " << describe(gap);
                EXPECT_LT(gap.from_px, gap.to_px) << what;
                EXPECT_TRUE(log.has("[WARN] " + describe(gap))) << what;
                // Row n fills content rows (n - 1) * 5 to n * 5; one cut by the edge of the box is shown in
                // part.
                for (int n = static_cast<int>(gap.from_px / kLayoutRowPx) + 2;
                     n <= std::min(kLayoutRows, static_cast<int>(gap.to_px / kLayoutRowPx) - 1); ++n)
                    named.insert(n);
            }
            // binary_search needs the missing rows in ascending order.
            for (const int n : named)
                EXPECT_TRUE(std::binary_search(missing.begin(), missing.end(), n))
                    << what << ": row " << n << " is shown";
            // One row of tolerance makes up for the rows trimmed at both ends of a gap: with 202
            // to 247 named, 201 and 248 may be missing too, but 249 may not.
            for (const int n : missing)
                EXPECT_TRUE(named.count(n) || named.count(n - 1) || named.count(n + 1))
                    << what << ": row " << n;
            EXPECT_EQ(quality_status(result.session_dir), "warning") << what;
        }
    }
}

// The same page is captured twice, with the delay in its query. At 2,500 ms the capture must wait
// and then get every row without a warning; at -1 the page sets no timer, so the capture has to
// stop waiting by itself and say so in the log and in the manifest.
TEST(LatePage, APaneDrawnByATimerIsWaitedForAndOneNeverDrawnIsNamed) {
    LoopbackServer server;
    add_late_pane_page(server);
    {
        CaptureFolder temp;
        std::vector<std::string> lines;
        const auto result = run_capture(pdf_only_options(server.url("/late-pane?ms=2500"), temp.path()),
                                        Log::to_vector(lines));
        const auto missing =
            missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), kLayoutRows);
        EXPECT_EQ(missing, std::vector<int>{}) << missing.size() << " rows missing";
        EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
        EXPECT_FALSE(has_line(lines, "may not have finished drawing"));
        EXPECT_EQ(quality_status(result.session_dir), "ok");
    }
    {
        CaptureFolder temp;
        std::vector<std::string> lines;
        const auto started = std::chrono::steady_clock::now();
        const auto result =
            run_capture(pdf_only_options(server.url("/late-pane?ms=-1"), temp.path()), Log::to_vector(lines));
        // The limit covers the whole run, not just the wait for drawing. Without it, a capture
        // that waited far too long for the pane would still pass the checks below.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(40));
        EXPECT_TRUE(has_line(lines, "[WARN] The page may not have finished drawing"));
        const Json report = technical_record(result.session_dir, "_manifest.json")["quality_report"];
        EXPECT_EQ(json_string(report, "status"), "warning");
        EXPECT_NE(dump_json(report["warnings"], -1).find("may not have finished drawing"), std::string::npos);
    }
}

// Each page holds something that scrolling does not bring into view. The test finds the one
// warning about it in the manifest, reads the first number in it, and checks that the log carries
// the same sentence.
TEST(LatePage, WhatNoScrollingReachesIsNamedOnceWithACount) {
    struct Case {
        std::string path;
        std::string sentence;   // a part of its one warning
        long long least, most;  // the count it starts with, or its width
    };
    // Passages 1 to 5 and part of 6 are on the one screen; 34 are beyond it.
    const std::vector<Case> cases = {
        {"/transform", "of text", 33, 34},
        {"/load-more", "at the end of the content", 1, 1},
        {"/tabs", "tab panels", 10, 10},
        {"/wide", "px wide", 2600, 2600},
    };
    LoopbackServer server;
    add_out_of_reach_pages(server);
    for (const Case& c : cases) {
        CaptureFolder temp;
        std::vector<std::string> lines;
        const auto result =
            run_capture(pdf_only_options(server.url(c.path), temp.path()), Log::to_vector(lines));
        const Json report = technical_record(result.session_dir, "_manifest.json")["quality_report"];
        int warnings = 0;
        std::string warning;
        for (const Json& w : report["warnings"]) {
            const std::string text = w.get<std::string>();
            // Warnings about other things are allowed and skipped; only those with this case's
            // phrase are counted.
            if (text.find(c.sentence) == std::string::npos) continue;
            ++warnings;
            warning = text;
        }
        ASSERT_EQ(warnings, 1) << c.path << ": " << dump_json(report["warnings"], -1);
        // stoll reads from the first digit to the first character that is not one, so "10 tab
        // panels" gives 10. The number must therefore be written without separators: "2,600" would
        // be read as 2. The check for npos comes first because substr would throw on it.
        const std::size_t digits = warning.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << warning;
        const long long count = std::stoll(warning.substr(digits));
        // Only /transform has a real range, since passage 6 is cut by the edge of the screen and
        // may count either way; for the others both limits are equal and the number must match
        // exactly.
        EXPECT_GE(count, c.least) << c.path << ": " << warning;
        EXPECT_LE(count, c.most) << c.path << ": " << warning;
        EXPECT_TRUE(has_line(lines, "[WARN] " + warning)) << c.path;
        EXPECT_EQ(json_string(report, "status"), "warning") << c.path;
    }
}

}  // namespace
}  // namespace tkv::testing
