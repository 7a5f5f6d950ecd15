// A resumed capture continues from the screen where it stopped, also on a reversed
// conversation that reloads with less history, or says that it cannot.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "app/archive_cancelled.hpp"
#include "capture/capture_test_support.hpp"
#include "capture/layout_pages.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// Messages hold 20 numbered rows each, so 80 of them make rows 1 to 1600, with the newest message
// at the highest numbers.
constexpr int kMessages = 80;
// The limit covers the whole archive and not one run: a capture stopped after 5 screens is
// expected to add 3 when resumed and end at 8.
constexpr int kScreens = 8;

capture::CaptureOptions timeline_options(const LoopbackServer& server, const fs::path& root) {
    auto options = pdf_only_options(server.url("/timeline"), root);
    options.request.max_pages = kScreens;
    return options;
}

// Screens in reading order with the rows each shows.
std::vector<std::set<int>> rows_per_screen(const fs::path& session) {
    // One set per screenshot, kept apart so that neighbouring screens can be compared; a row
    // visible on two screens is in both sets.
    std::vector<std::set<int>> rows;
    for (const auto& shot : screenshots_of(session)) rows.push_back(rows_in_screenshot(shot));
    return rows;
}

// Overlap between screens collapses here, so the size of the result is the number of distinct rows
// captured.
std::set<int> all_rows(const std::vector<std::set<int>>& screens) {
    std::set<int> all;
    for (const auto& s : screens) all.insert(s.begin(), s.end());
    return all;
}

// An unbroken run sets the reference. Each case then stops a run of the same conversation early,
// resumes it in its own folder and compares rows, not images, since a resumed run may place its
// screens at other offsets.
TEST(ResumePlace, ReversedTimelineResumedAfterACancelOrAKillHoldsWhatAnUnbrokenRunHolds) {
    LoopbackServer server;
    add_reversed_timeline_page(server, kMessages);
    CaptureFolder unbroken_folder;
    const auto unbroken = run_capture(timeline_options(server, unbroken_folder.path()), Log());
    ASSERT_EQ(unbroken.capture_direction, CaptureDirection::Up);
    ASSERT_EQ(unbroken.pages, kScreens);
    const auto expected = rows_per_screen(unbroken.session_dir);
    const std::set<int> expected_rows = all_rows(expected);
    // The unbroken run itself is whole: every row from the oldest it reached to the newest.
    ASSERT_FALSE(expected_rows.empty());
    EXPECT_EQ(*expected_rows.rbegin(), kMessages * kTimelineMessageRows);
    // The count equals the span only if no number inside is missing: rows 1201 to 1600 must give
    // 400 distinct rows, and one gap would give 399.
    EXPECT_EQ(static_cast<int>(expected_rows.size()), *expected_rows.rbegin() - *expected_rows.begin() + 1);

    struct Case {
        int stop_after;  // screens saved before the run is stopped
        bool kill;       // the browser is killed instead of a cancel
    };
    // Of the 8 screens, these stops leave 3, 6 and 4 for the resume to take.
    for (const Case c : {Case{5, false}, Case{2, false}, Case{4, true}}) {
        const std::string what = std::to_string(c.stop_after) + (c.kill ? " kill" : " cancel");
        CaptureFolder temp;
        auto options = timeline_options(server, temp.path());
        CancelEvent cancel;
        options.cancel_event = &cancel;
        LogLines log;
        // The trailing space ends the number, so that a mark for page 5 does not also match page
        // 50.
        const std::string mark = "[CAPTURE] page=" + std::to_string(c.stop_after) + " ";
        // Runs while run_capture is still at work, which is why the stop lands at a known screen.
        // It holds references to locals, so they have to outlive that call.
        log.on_line = [&](const std::string& line) {
            if (line.rfind(mark, 0) != 0) return;
            if (c.kill)
                for (int pid : browser_pids(options.request.profile_dir)) ::kill(pid, SIGKILL);
            else
                cancel.set();
        };
        // Any exception will do, because a killed browser need not surface as the same type as a
        // cancel.
        EXPECT_ANY_THROW(run_capture(options, log.sink())) << what;
        // Takes the first entry found, which is the right one only because the fresh folder has
        // seen a single run.
        const fs::path session = fs::directory_iterator(options.request.output_root)->path();

        // The page limit is not set again here, yet the result must still stop at it.
        auto resume = pdf_only_options("", temp.path());
        resume.request.resume_session_dir = session;
        std::vector<std::string> lines;
        const auto result = run_capture(resume, Log::to_vector(lines));
        EXPECT_EQ(result.pages, kScreens) << what;
        EXPECT_EQ(result.stop_reason, StopReason::CaptureLimit) << what;
        const auto got = rows_per_screen(session);
        // No row of the unbroken run is missing, and no screen is there twice.
        std::vector<int> lost;
        const std::set<int> got_rows = all_rows(got);
        // Checked in one direction only: rows beyond the unbroken run's are accepted, missing ones
        // are not.
        for (int row : expected_rows)
            if (!got_rows.count(row)) lost.push_back(row);
        EXPECT_EQ(lost, std::vector<int>{})
            << what << ": " << lost.size() << " of " << expected_rows.size() << " rows lost";
        // Starts at 1 because each screen is compared with the one before it; equal row sets mean
        // the page did not move between two shots.
        for (std::size_t i = 1; i < got.size(); ++i) EXPECT_NE(got[i], got[i - 1]) << what << " screen " << i;
        EXPECT_TRUE(result.coverage_gaps.empty()) << what;
        EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path)) << what;
    }
}

TEST(ResumePlace, ASavedPlaceThatIsGoneIsRefusedAndNothingIsContinued) {
    LoopbackServer server;
    add_reversed_timeline_page(server, kMessages);
    CaptureFolder temp;
    auto options = timeline_options(server, temp.path());
    CancelEvent cancel;
    options.cancel_event = &cancel;
    LogLines log;
    log.on_line = [&](const std::string& line) {
        if (line.rfind("[CAPTURE] page=5 ", 0) == 0) cancel.set();
    };
    EXPECT_THROW(run_capture(options, log.sink()), app::ArchiveCancelled);
    const fs::path session = fs::directory_iterator(options.request.output_root)->path();
    const auto saved = screenshots_of(session);

    // The conversation lost most of its history meanwhile.
    LoopbackServer shorter;
    // 14 messages end at row 280, against 1600 in the conversation that was captured.
    add_reversed_timeline_page(shorter, 14);
    // Pointing the saved record at the second server makes the resume open the shorter
    // conversation. The file is found by its suffix because its name starts with a part that
    // differs per archive.
    Json progress = technical_record(session, "_capture_progress.json");
    progress["source_url"] = shorter.url("/timeline");
    for (const auto& entry : fs::directory_iterator(session / "_technical"))
        if (entry.path().filename().string().ends_with("_capture_progress.json"))
            write_file_atomic(entry.path(), dump_json(progress));
    auto resume = pdf_only_options("", temp.path());
    resume.request.resume_session_dir = session;
    // Caught by hand because the message matters as well as the type: it has to say that the place
    // cannot be found again.
    try {
        run_capture(resume, Log());
        FAIL() << "the resume went on from a wrong place";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot be found again"), std::string::npos) << error.what();
    }
    EXPECT_EQ(screenshots_of(session), saved);  // nothing shot from the wrong place
}

TEST(ResumePlace, TheRecordFollowsEveryStepAndAResumeKeepsTheSettingsItCapturesWith) {
    LoopbackServer server;
    add_pane_pages(server);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/pane"), temp.path());
    // The two runs get different values under one key, so the settings file shows whose settings
    // were kept.
    options.effective_settings = Json{{"form", "as started"}};
    CancelEvent cancel;
    options.cancel_event = &cancel;
    LogLines log;
    Json between_screens;
    // The record is read inside the callback, before the cancel is set, because the run may write
    // it again while it stops.
    log.on_line = [&](const std::string& line) {
        if (line.rfind("[CAPTURE] page=3 ", 0) != 0) return;
        // Screen 3 is shot; the record still tells of the step that led to it.
        between_screens = technical_record(fs::directory_iterator(options.request.output_root)->path(),
                                           "_capture_progress.json");
        cancel.set();
    };
    EXPECT_THROW(run_capture(options, log.sink()), app::ArchiveCancelled);
    EXPECT_EQ(json_string(between_screens, "status"), "scroll_position_saved");
    // Two pages, although the third is already logged: the record counts a screen only at a later
    // save.
    EXPECT_EQ(json_int(between_screens, "visual_page_count"), 2);
    const fs::path session = fs::directory_iterator(options.request.output_root)->path();

    auto resume = pdf_only_options("", temp.path());
    resume.request.resume_session_dir = session;
    resume.effective_settings = Json{{"form", "as resumed"}};
    LogLines resumed;
    // Filled at the moment the resume reports its position, since the status will have moved on by
    // the time the run returns.
    Json on_resume;
    resumed.on_line = [&](const std::string& line) {
        if (line.find("Resuming at scroll position") != std::string::npos)
            on_resume = technical_record(session, "_capture_progress.json");
    };
    const auto result = run_capture(resume, resumed.sink());
    EXPECT_EQ(json_string(on_resume, "status"), "capture_running");
    EXPECT_EQ(json_string(technical_record(session, "_effective_settings.json"), "form"), "as started");
    // Read over the screenshots of both runs together, so a gap at the seam between them would
    // show up among the 1000 rows.
    EXPECT_EQ(missing_rows(rows_in_screenshots(screenshots_of(session)), kLayoutRows), std::vector<int>{});
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
}

TEST(ResumePlace, CancelIsSeenWhileAHeldProfileIsWaitedFor) {
    CaptureFolder temp;
    auto options = pdf_only_options("http://127.0.0.1:9/never", temp.path());
    // The folder must exist before the link can be made in it. The link's target need not exist:
    // Chromium's lock is a symlink whose text names a host and a process id.
    fs::create_directories(options.request.profile_dir);
    // Held from another machine: the start waits for it to be released.
    fs::create_symlink("elsewhere-1", options.request.profile_dir / "SingletonLock");
    CancelEvent cancel;
    options.cancel_event = &cancel;
    // run_capture blocks this thread, so the cancel has to come from another; the 300 ms give the
    // run time to reach the wait.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.set();
    });
    // Unseen, the wait would end in the sentence that the profile is in use.
    EXPECT_THROW(run_capture(options, Log()), app::ArchiveCancelled);
    // Reached even if the expectation fails, as EXPECT_THROW does not leave the test; destroying a
    // thread that was not joined would end the whole process.
    canceller.join();
}

}  // namespace
}  // namespace tkv::testing
