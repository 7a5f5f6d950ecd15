// Real Chromium archiving loopback pages whose rows are coloured by number: one
// comparison shows whether a row was lost.
#include <gtest/gtest.h>

#include "support/fixtures/processes.hpp"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/archive_cancelled.hpp"
#include "app/capture_progress.hpp"
#include "capture/capture_test_support.hpp"
#include "capture/fixture_pages.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/browser/browser_session.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/layout_pages.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// The load limit cuts the wait short and the capture goes on. The one wording from
// describe_unfinished_load() must then turn up in the result, in the analysis record and in the
// written summary, so a change to the sentence needs no change here.
TEST(Capture, APageThatNeverFinishesLoadingIsArchivedAsMaybeIncomplete) {
    LoopbackServer server;
    // A picture that never arrives holds the page's load event back for good.
    server.page("/slow",
                "<!doctype html><title>Slow</title><body><p>Passage 1</p><img src=\"/never.png\" "
                "width=\"40\" height=\"40\"><p>Passage 2</p></body>");
    server.route("/never.png", [](const HttpRequest&) {
        HttpResponse response;
        response.content_type = "image/png";
        // Far longer than the two-second limit set below, so the load event can't come in time and
        // the limit is what ends the wait.
        response.delay = std::chrono::minutes(10);
        return response;
    });
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/slow"), temp.path());
    // Markdown is switched on so that the last check can look for the text that follows the
    // missing picture.
    options.request.outputs.markdown = true;
    options.load_limit = std::chrono::seconds(2);
    std::vector<std::string> statuses;
    options.status_callback = [&](const std::string& line) { statuses.push_back(line); };
    std::vector<std::string> lines;
    const auto result = run_capture(options, Log::to_vector(lines));

    EXPECT_TRUE(has_line(lines, "The page did not finish loading within 2 s"));
    // Has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Waiting for the page to load (at most 2 s)...");
    const std::string warning = describe_unfinished_load();
    EXPECT_NE(std::find(result.quality_warnings.begin(), result.quality_warnings.end(), warning),
              result.quality_warnings.end());
    const Json analysis = read_json_file(result.session_dir / "Archive_Analysis.json");
    const Json& listed = analysis.at("capture").at("quality_warnings");
    // Compares whole entries of the JSON array, so a warning that merely contains the sentence
    // would not match. The full list is printed on failure.
    EXPECT_NE(std::find(listed.begin(), listed.end(), Json(warning)), listed.end()) << listed.dump();
    EXPECT_EQ(analysis.at("capture").at("quality_status"), "warning");
    EXPECT_NE(read_file(technical_file(result.session_dir, "_archive_summary.txt")).find(warning),
              std::string::npos);
    // What had loaded is archived all the same.
    EXPECT_NE(read_file(result.markdown_archive_path).find("Passage 2"), std::string::npos);
}

// The rows prove that no part of the page was lost between two screens, and the header's colour
// proves that it was hidden in all of them. The cover page is on to check that it adds exactly one
// page to the PDF.
TEST(Capture, ArticleWithStickyHeaderAndLazyImagesKeepsEveryRowAndHidesTheHeader) {
    LoopbackServer server;
    add_article_page(server, 300);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    options.request.cover_page = true;
    std::vector<std::string> lines;
    const auto result = run_capture(options, Log::to_vector(lines));

    EXPECT_EQ(result.effective_scroll_strategy, ScrollStrategy::NormalWebpage);
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
    EXPECT_EQ(result.capture_direction, CaptureDirection::Down);
    const auto shots = screenshots_of(result.session_dir);
    // One file per reported page; a stray or missing screenshot stops the test before the rows are
    // read.
    ASSERT_EQ(static_cast<int>(shots.size()), result.pages);
    // missing_rows is compared with an empty list instead of a count, so a failure prints the
    // numbers of the rows that were lost.
    EXPECT_EQ(missing_rows(rows_in_screenshots(shots), 300), std::vector<int>{});
    for (const auto& shot : shots) EXPECT_EQ(count_colour(shot, 8, 255, 0, 0), 0) << shot;  // the red header
    EXPECT_TRUE(has_line(lines, "[CAPTURE] page=1 "));
    // A page that loaded is not said to be incomplete.
    EXPECT_EQ(std::count(result.quality_warnings.begin(), result.quality_warnings.end(),
                         describe_unfinished_load()),
              0);

    const Json snapshot = technical_record(result.session_dir, "_capture_snapshot.json");
    EXPECT_EQ(json_string(snapshot, "status"), "capture_finished");
    const Json& last = snapshot.at("last_scroll_info");
    EXPECT_EQ(json_int(last, "imageCount"), 12);
    EXPECT_EQ(json_int(last, "loadedImageCount"), 12);  // every lazy image had loaded
    ASSERT_TRUE(fs::exists(result.visual_pdf_path));
    EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path));
    // The PDF holds one page per screenshot and the cover: 10 screens would give 11 pages.
    EXPECT_EQ(pdf_page_count(result.visual_pdf_path), result.pages + 1);  // the cover first
}

TEST(Capture, GrowingFeedIsFollowedToItsRealEnd) {
    // "auto" finds the growth while capturing; "infinite_lazy_page" preloads it first.
    for (const std::string strategy : {"auto", "infinite_lazy_page"}) {
        LoopbackServer server;
        add_growing_feed(server, 4);
        CaptureFolder temp;
        auto options = pdf_only_options(server.url("/feed"), temp.path());
        // The result is dereferenced without a check, so a name put in the list above must be one
        // that scroll_strategy_from_text knows.
        options.request.scroll_strategy = *scroll_strategy_from_text(strategy);
        std::vector<std::string> lines;
        const auto result = run_capture(options, Log::to_vector(lines));
        // Both ways must arrive at the same strategy, whether it was asked for or found out during
        // the run.
        EXPECT_EQ(result.effective_scroll_strategy, ScrollStrategy::InfiniteLazyPage) << strategy;
        EXPECT_EQ(result.stop_reason, StopReason::EndOfContent) << strategy;
        // Four feed pages were set up, so rows up to four times kFeedRowsPerPage must be found. A
        // run that took the first pause in the growth for the end would lack the later ones.
        EXPECT_EQ(missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), 4 * kFeedRowsPerPage),
                  std::vector<int>{})
            << strategy;
        // Comparing the two truths checks both directions: the preload rounds must be logged for
        // "infinite_lazy_page" and must be absent for "auto".
        EXPECT_EQ(has_line(lines, "[LAZY LOAD] round="), strategy == "infinite_lazy_page") << strategy;
    }
}

// An error status is no failure of the run: the server's error page is archived like another page,
// and the status shows only as a warning in the log.
TEST(Capture, HttpErrorPageIsCapturedWithAWarning) {
    LoopbackServer server;
    server.route("/missing", [](const HttpRequest&) {
        HttpResponse r;
        r.status = 404;
        r.body = "<!doctype html><title>Gone</title><h1>Not here</h1>";
        return r;
    });
    CaptureFolder temp;
    std::vector<std::string> lines;
    const auto result =
        run_capture(pdf_only_options(server.url("/missing"), temp.path()), Log::to_vector(lines));
    // The short body fits one screen.
    EXPECT_EQ(result.pages, 1);
    EXPECT_TRUE(has_line(lines, "[WARN] The page answered with HTTP 404"));
}

// Older messages have to be loaded by going up before the capture can be complete. The row check
// then shows that all 120 were reached, although a virtualised list does not keep them in the page
// together.
TEST(Capture, ReversedVirtualisedChatLoadsSlowHistoryAndStaysAboveTheComposer) {
    LoopbackServer server;
    add_chat_page(server, 120, 2000);
    CaptureFolder temp;
    std::vector<std::string> lines;
    const auto result =
        run_capture(pdf_only_options(server.url("/chat"), temp.path()), Log::to_vector(lines));
    EXPECT_EQ(result.effective_scroll_strategy, ScrollStrategy::ChatContainer);
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
    // Shows that history was really loaded upwards and that the rows were not simply there from
    // the start.
    EXPECT_TRUE(has_line(lines, "[LOAD UP] round="));
    const auto shots = screenshots_of(result.session_dir);
    EXPECT_EQ(missing_rows(rows_in_screenshots(shots), 120), std::vector<int>{});
    for (const auto& shot : shots) EXPECT_EQ(count_colour(shot, 8, 255, 0, 0), 0) << shot;  // the composer
}

// With a limit of three screens the run starts at the newest message and works upwards, so the
// order of shooting is the reverse of the order of reading. The archive must list the screens in
// reading order.
TEST(Capture, LimitedCaptureAtTheEndGoesUpAndKeepsReadingOrder) {
    LoopbackServer server;
    add_chat_page(server, 120, 100);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/chat"), temp.path());
    options.request.max_pages = 3;
    const auto result = run_capture(options, Log());
    EXPECT_EQ(result.capture_direction, CaptureDirection::Up);
    EXPECT_EQ(result.stop_reason, StopReason::CaptureLimit);
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(result.capture_limit, 3);
    const Json snapshot = technical_record(result.session_dir, "_capture_snapshot.json");
    std::vector<fs::path> reading;
    // The order is taken from the snapshot's list and not from a directory listing, since that
    // list is what this test is about.
    for (const auto& name : snapshot.at("screenshots"))
        reading.push_back(result.session_dir / "visual_pages" / name.get<std::string>());
    // Checked before front() and back() are used below.
    ASSERT_EQ(reading.size(), 3U);
    const auto first = rows_in_screenshot(reading.front());
    const auto last = rows_in_screenshot(reading.back());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    // The row numbers are kept in order, so rbegin() is the highest one on a screen. The first
    // screen to read must end at an older message than the last one does.
    EXPECT_LT(*first.rbegin(), *last.rbegin());
    EXPECT_TRUE(last.count(120));  // the newest message, at the bottom, is in the last screen
}

// The first run opens the page that signs in, the second one a page that looks for the cookie.
// Both get the same temporary folder and with it the same browser profile, which is what carries
// the cookie from one browser process to the next.
TEST(Capture, LoginCookieSurvivesTwoRuns) {
    LoopbackServer server;
    add_login_pages(server);
    std::atomic<bool> cookie_seen{false};
    server.route("/account", [&](const HttpRequest& request) {
        // The check is made on the request the server receives, so it proves that the browser sent
        // the cookie and not just that it stored one.
        if (request.cookie("tkv_session") == "signed-in") cookie_seen = true;
        HttpResponse r;
        r.body = "<!doctype html><title>Account</title><p>Account</p>";
        return r;
    });
    CaptureFolder temp;
    run_capture(pdf_only_options(server.url("/login"), temp.path()), Log());
    run_capture(pdf_only_options(server.url("/account"), temp.path()), Log());
    EXPECT_TRUE(cookie_seen);
}

// Covers the whole way of a cancelled run: the cancel is noticed soon, the records say
// "cancelled", and a resume from the folder ends with unbroken page numbers and all rows. The
// cancel comes from the log callback, which makes the moment repeatable.
TEST(Capture, CancelIsSeenQuicklyAndResumeContinuesWithoutAGap) {
    LoopbackServer server;
    add_article_page(server, 300);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    CancelEvent cancel;
    options.cancel_event = &cancel;
    LogLines log;
    std::chrono::steady_clock::time_point first_screen, cancelled_at;
    log.on_line = [&](const std::string& line) {
        // The space after the number matters: without it "page=1" would also match "page=10" and
        // later pages, and the start time would be overwritten.
        if (line.rfind("[CAPTURE] page=1 ", 0) == 0) first_screen = std::chrono::steady_clock::now();
        // The is_set() check keeps the first time if such a line should come again, so the latency
        // is not measured from a later moment.
        if (line.rfind("[CAPTURE] page=4 ", 0) == 0 && !cancel.is_set()) {
            cancelled_at = std::chrono::steady_clock::now();
            cancel.set();
        }
    };
    std::string session_dir;
    try {
        run_capture(options, log.sink());
        FAIL() << "the run was not cancelled";
    } catch (const app::ArchiveCancelled& cancelled) {
        const auto latency = std::chrono::steady_clock::now() - cancelled_at;
        // The engine sees it within 100 ms; leaving the run finishes the screenshot being
        // encoded and writes the records, which take longer on a loaded machine. So the
        // bound is a second or the time of one screen of this very run, whichever is longer:
        // a cancel that waited for the end of the page would take dozens of screens.
        const auto one_screen = (cancelled_at - first_screen) / 3;
        // Between the lines of page 1 and page 4 lie three screens, hence the division by 3. If
        // they took 6 s, one screen took 2 s and the bound is 2 s; if they took 0.9 s, the bound
        // stays at one second. The type is spelled out for std::max because seconds and the
        // clock's own duration are different types.
        EXPECT_LT(latency, std::max<std::chrono::steady_clock::duration>(std::chrono::seconds(1), one_screen))
            << "one screen took " << std::chrono::duration_cast<std::chrono::milliseconds>(one_screen).count()
            << " ms";
        std::printf(
            "cancel seen after %lld ms\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(latency).count()));
        // The exception carries the session folder, which is all that the resume below needs to
        // find the run.
        session_dir = cancelled.session_dir();
    }
    ASSERT_FALSE(session_dir.empty());
    // These records have to be read before the resume, because its customer mode removes the
    // _technical folder at the end.
    EXPECT_EQ(json_string(technical_record(session_dir, "_capture_progress.json"), "status"), "cancelled");
    EXPECT_EQ(json_string(technical_record(session_dir, "_run_state.json"), "status"), "cancelled");

    // The URL is left empty: a resume is told its folder and takes the address from there.
    auto resume = pdf_only_options("", temp.path());
    resume.request.resume_session_dir = session_dir;
    resume.request.output_mode = OutputMode::Customer;
    std::vector<std::string> lines;
    const auto result = run_capture(resume, Log::to_vector(lines));
    EXPECT_TRUE(result.resume_mode);
    EXPECT_EQ(result.stop_reason, StopReason::EndOfContent);
    const auto shots = screenshots_of(session_dir);
    ASSERT_EQ(static_cast<int>(shots.size()), result.pages);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        char name[32];
        // Index 0 must be page_0001.png, index 1 page_0002.png and so on. A number skipped or used
        // twice at the seam between the two runs shows here.
        std::snprintf(name, sizeof name, "page_%04zu.png", i + 1);
        EXPECT_EQ(shots[i].filename().string(), name);
    }
    EXPECT_EQ(missing_rows(rows_in_screenshots(shots), 300), std::vector<int>{});
    EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path));
    // No cover was asked for, so the PDF has as many pages as there are screens, from both runs
    // together.
    EXPECT_EQ(pdf_page_count(result.visual_pdf_path), result.pages);
    EXPECT_FALSE(fs::exists(fs::path(session_dir) / "_technical"));  // customer mode, after success
}

// The screens saved since the side files were last written whole, one line each.
std::size_t journal_screens(const fs::path& session) {
    // The base name of the side files is not fixed, so it is read from the progress record, which
    // must exist by the time this is called.
    const fs::path journal =
        session / "_technical" /
        (technical_record(session, "_capture_progress.json")["base_name"].get<std::string>() +
         std::string(app::kRichContentJournalSuffix));
    // No journal file counts as an empty one, which gives 0 screens.
    const std::string text = fs::exists(journal) ? read_file(journal) : std::string();
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // Three line ends mean the opening line and two screens, so the result is 2. The test for zero
    // keeps the unsigned subtraction from wrapping round. A last line without its line end is not
    // counted.
    return lines > 0 ? lines - 1 : 0;  // less the line that opens the journal
}

// A run of four outputs over a flow of numbered passages, and copies of its folder
// as a kill leaves it once the journal holds two screens or more.
struct KilledRun {
    static constexpr int kPassages = 160;
    LoopbackServer server;
    CaptureFolder temp;
    capture::CaptureOptions options;
    std::vector<fs::path> copies;
    // The number of screens in the journal when the folder was copied. If it never reached 2, no
    // copy was made, so a test has to check this value before it uses the copies.
    std::size_t journalled = 0;

    // Runs the capture inside the constructor, copies the session folder in the middle of it and
    // then cancels. The copies are taken before the cancel, so they show the files as they stand
    // in mid-run, without what a cancelled run writes on its way out.
    explicit KilledRun(int copy_count) {
        server.page("/article", flow_article_page(kPassages, 59));
        options = pdf_only_options(server.url("/article"), temp.path());
        options.request.outputs = OutputOptions{false, true, false, true, false};
        // Lives only as long as the constructor, so the pointer to it in the options is cleared
        // again below.
        CancelEvent cancel;
        options.cancel_event = &cancel;
        fs::path session;
        LogLines log;
        log.on_line = [&](const std::string& line) {
            const std::string folder = "[INFO] Archive folder: ";
            // The folder is learned from the log because run_capture has not returned yet. This
            // line must come before the first line about a screen that gets past the check below,
            // as that one uses the path.
            if (line.rfind(folder, 0) == 0) session = path_from_utf8(line.substr(folder.size()));
            // Before screen N is saved, the files hold what a kill after screen N-1 leaves.
            if (line.rfind("[CAPTURE] page=", 0) != 0 || cancel.is_set() ||
                line.rfind("[CAPTURE] page=1 ", 0) == 0)
                return;
            journalled = journal_screens(session);
            // Too few screens stand in the journal at this moment; the next screen's line tries
            // again.
            if (journalled < 2) return;
            for (int i = 0; i < copy_count; ++i) {
                // Each copy has a parent of its own and keeps the session's folder name, so the
                // copies don't collide and each still looks like the session itself.
                const fs::path copy = temp.path() / ("killed" + std::to_string(i)) / session.filename();
                fs::create_directories(copy.parent_path());
                fs::copy(session, copy, fs::copy_options::recursive);
                copies.push_back(copy);
            }
            // Ends the run and also closes the check above, so later lines about screens make no
            // further copies.
            cancel.set();
        };
        EXPECT_THROW(run_capture(options, log.sink()), app::ArchiveCancelled);
        // The options are used again by resume(), after the event they pointed to is gone.
        options.cancel_event = nullptr;
        options.request.url.clear();
    }
    static fs::path side_file(const fs::path& copy, std::string_view suffix) {
        const std::string base =
            technical_record(copy, "_capture_progress.json")["base_name"].get<std::string>();
        return copy / "_technical" / (base + std::string(suffix));
    }
    // Resumes one copy with the first run's options, so the outputs are the same, and gives back
    // the log for the caller to search. Working on a copy of the options lets it be called once
    // for each folder.
    std::vector<std::string> resume(const fs::path& copy) {
        auto resume = options;
        resume.request.resume_session_dir = copy;
        std::vector<std::string> lines;
        run_capture(resume, Log::to_vector(lines));
        return lines;
    }
};

// A kill while screens stand in the journal alone, with the start of the next
// screen's line that the kill cut off: the resume merges them again, and every
// passage stands once, in order, in the Markdown and in the Word file.
TEST(Capture, AKillWhileScreensStandInTheJournalResumesToEveryPassageOnceInOrder) {
    // One copy is enough here, since there is one kind of damage to try.
    KilledRun run(1);
    // Has to stop the test: with fewer than two screens there is no copy, and at(0) would throw.
    ASSERT_GE(run.journalled, 2u) << "the journal never held two screens";
    const fs::path copy = run.copies.at(0);
    // The added text has no closing brackets and no line end, like a write cut off halfway. It
    // names passage 7, so if the resume took it in, that passage would stand twice or out of place
    // and the comparisons below would fail.
    append_file_durable(KilledRun::side_file(copy, app::kRichContentJournalSuffix),
                        "{\"page\":99,\"screen\":{\"status\":\"ok\",\"blocks\":[{\"html\":\"<p>Passage 7 ");
    const auto lines = run.resume(copy);
    // The number must be that of the whole lines; the line that was cut off is not counted as a
    // screen.
    EXPECT_TRUE(
        has_line(lines, "Screens merged again from the content journal: " + std::to_string(run.journalled)));
    EXPECT_FALSE(has_line(lines, "[WARN] The content saved before the resume"));
    // Dropping the unfinished line costs nothing, because its screen is shot again, so the report
    // must stay "ok".
    EXPECT_EQ(json_string(technical_record(copy, "_manifest.json")["quality_report"], "status"), "ok");
    // The whole list of numbers is compared with 1 to 160, which finds a gap, a repeat and a wrong
    // order in one go.
    EXPECT_EQ(numbered_passages_in(read_file(copy / "Archive.md")), one_to(KilledRun::kPassages));
    EXPECT_EQ(numbered_passages_in(docx_text(copy / "Archive.docx")), one_to(KilledRun::kPassages));
}

// Saved content that cannot be read back (a damaged journal line, a lost side file):
// the resume says so in its log and the archive's quality report, never "ok".
TEST(Capture, AResumeThatCannotReadBackTheSavedContentSaysSo) {
    // Two copies of the same run, one for each kind of damage below.
    KilledRun run(2);
    ASSERT_GE(run.journalled, 2u) << "the journal never held two screens";
    const fs::path journal = KilledRun::side_file(run.copies.at(0), app::kRichContentJournalSuffix);
    std::string text = read_file(journal);
    const std::size_t second = text.find('\n') + 1;  // the first screen's line
    // A JSON text can't begin with '#', so this one line becomes unreadable while the lines around
    // it and the length of the file stay as they were.
    text[second] = '#';
    write_file_atomic(journal, text);
    // The second copy keeps its journal and loses the side file that the journal adds to.
    fs::remove(KilledRun::side_file(run.copies.at(1), app::kRichContentProgressSuffix));
    for (const fs::path& copy : run.copies) {
        const auto lines = run.resume(copy);
        EXPECT_TRUE(
            has_line(lines, "[WARN] The content saved before the resume could not all be read back ("))
            << copy;
        // The resume itself succeeds in both cases. What is checked is that the loss reaches the
        // manifest, where it can still be found when the log is gone.
        const Json quality = technical_record(copy, "_manifest.json")["quality_report"];
        EXPECT_EQ(json_string(quality, "status"), "warning") << copy;
        EXPECT_NE(dump_json(quality["warnings"]).find("could not all be read back"), std::string::npos)
            << dump_json(quality["warnings"]);
    }
}

// The callback stands for the user who looks at the open page before the capture begins. A cancel
// at that point must end the run before an archive folder has been made.
TEST(Capture, ManualStartWaitsForTheCallbackAndACancelThereLeavesNoFolder) {
    LoopbackServer server;
    add_article_page(server, 40);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    CancelEvent cancel;
    options.cancel_event = &cancel;
    options.request.manual_start = true;
    int calls = 0;
    options.manual_start_callback = [&] {
        ++calls;
        EXPECT_EQ(server.hits("/article"), 1);  // the start page is open while the user looks at it
        cancel.set();
    };
    try {
        run_capture(options, Log());
        ADD_FAILURE() << "not cancelled";
    } catch (const app::ArchiveCancelled& cancelled) {
        // An empty folder name tells the caller that there is nothing to resume.
        EXPECT_EQ(cancelled.session_dir(), "");
    }
    EXPECT_EQ(calls, 1);
    // The output root itself has to be there, since is_empty throws for a path that does not
    // exist; only a session inside it would be wrong.
    EXPECT_TRUE(fs::is_empty(temp.path() / "out"));
}

TEST(Capture, FullDocumentIsOneShotUnlessThePageIsTooTall) {
    // Ties a page height to the strategy that must really be used and the reason the run must stop
    // for.
    struct Case {
        int rows;
        ScrollStrategy effective;
        StopReason stop;
        int pages;
    };
    // 37 px rows: 200 rows fit one screenshot, 600 rows (22,200 px) do not.
    for (const Case c : {Case{200, ScrollStrategy::FullDocument, StopReason::FullDocument, 1},
                         Case{600, ScrollStrategy::NormalWebpage, StopReason::EndOfContent, 24}}) {
        LoopbackServer server;
        add_article_page(server, c.rows);
        CaptureFolder temp;
        auto options = pdf_only_options(server.url("/article"), temp.path());
        // The same strategy is asked for in both cases, so the different results come from the
        // height alone: 200 rows of 37 px are 7,400 px.
        options.request.scroll_strategy = ScrollStrategy::FullDocument;
        std::vector<std::string> lines;
        const auto result = run_capture(options, Log::to_vector(lines));
        EXPECT_EQ(result.effective_scroll_strategy, c.effective) << c.rows;
        EXPECT_EQ(result.stop_reason, c.stop) << c.rows;
        const auto shots = screenshots_of(result.session_dir);
        // Whichever way the page was shot, no row may be missing; the change to screen by screen
        // must start from the top.
        EXPECT_EQ(missing_rows(rows_in_screenshots(shots), c.rows), std::vector<int>{}) << c.rows;
        if (c.pages == 1) {
            ASSERT_EQ(shots.size(), 1U);
            EXPECT_EQ(shots[0].filename().string(), "page_0001_full_document.png");
            // A finished capture resumes by rebuilding its PDF from the saved screenshot.
            fs::remove(result.visual_pdf_path);
            // The resume gets only the folder. The page count and the stop reason checked below
            // therefore have to agree with what the first run saved.
            auto again = pdf_only_options("", temp.path());
            again.request.resume_session_dir = result.session_dir;
            std::vector<std::string> resumed;
            const auto rebuilt = run_capture(again, Log::to_vector(resumed));
            EXPECT_TRUE(has_line(resumed, "rebuilding the archive from 1 screenshots"));
            EXPECT_EQ(rebuilt.pages, 1);
            EXPECT_EQ(rebuilt.stop_reason, StopReason::FullDocument);
            EXPECT_TRUE(qpdf_check_passes(rebuilt.visual_pdf_path));
        } else {
            EXPECT_TRUE(has_line(lines, "[WARN] full_document: the page is too tall"));
        }
        // In the one-shot case this file was deleted above, so passing here also shows that the
        // resume wrote its PDF to the same path.
        EXPECT_TRUE(qpdf_check_passes(result.visual_pdf_path));
    }
}

TEST(Capture, CrashedBrowserEndsWithASentenceAndAPartialPdfThatResumes) {
    LoopbackServer server;
    add_article_page(server, 300);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    LogLines log;
    log.on_line = [&](const std::string& line) {
        // The third screen's line is the signal, so the folder already holds screens when the
        // whole browser dies, and a partial PDF can be made from them.
        if (line.rfind("[CAPTURE] page=3 ", 0) == 0)
            for (int pid : browser_pids(options.request.profile_dir)) ::kill(pid, SIGKILL);
    };
    try {
        run_capture(options, log.sink());
        FAIL() << "no error";
    } catch (const EngineError& error) {
        EXPECT_NE(std::string(error.what()).find("closed or crashed"), std::string::npos) << error.what();
    }
    // This run made the only folder under the output root, so the first entry is its session.
    const fs::path session = fs::directory_iterator(options.request.output_root)->path();
    EXPECT_TRUE(qpdf_check_passes(session / "Archive_PARTIAL.pdf"));
    // A crash is recorded under a status of its own, apart from "cancelled", and the resume below
    // must accept it.
    EXPECT_EQ(json_string(technical_record(session, "_capture_progress.json"), "status"), "capture_error");

    auto resume = pdf_only_options("", temp.path());
    resume.request.resume_session_dir = session;
    const auto result = run_capture(resume, Log());
    // Rows from before and after the crash are counted together, so a gap where the second browser
    // took over would show.
    EXPECT_EQ(missing_rows(rows_in_screenshots(screenshots_of(session)), 300), std::vector<int>{});
    EXPECT_FALSE(fs::exists(session / "Archive_PARTIAL.pdf"));  // the finished archive replaces it
    EXPECT_TRUE(fs::exists(result.visual_pdf_path));
}

// The first run reaches the end of the page, so the resume has nothing left to shoot and only
// builds the archive again.
TEST(Capture, ResumeOfAFinishedCaptureJudgesItWhereItEnded) {
    LoopbackServer server;
    add_article_page(server, 150);
    CaptureFolder temp;
    const auto first = run_capture(pdf_only_options(server.url("/article"), temp.path()), Log());
    auto again = pdf_only_options("", temp.path());
    again.request.resume_session_dir = first.session_dir;
    std::vector<std::string> lines;
    run_capture(again, Log::to_vector(lines));
    // Confirms that the resume went by the saved screens, without which the next check would say
    // little.
    EXPECT_TRUE(has_line(lines, "rebuilding the archive from"));
    // The page reopens at its top; the judgement is of where the capture had ended.
    EXPECT_FALSE(has_line(lines, "px before the end of the page"));
}

TEST(Capture, ResumeAfterTheLastScreenKeepsItsPosition) {
    LoopbackServer server;
    add_article_page(server, 150);
    CaptureFolder temp;
    const auto first = run_capture(pdf_only_options(server.url("/article"), temp.path()), Log());
    // Read before the records are changed below, because the snapshot it comes from is then
    // deleted.
    const long long end_top =
        json_int(technical_record(first.session_dir, "_capture_snapshot.json"), "scroll_top");
    // At 0 the comparison at the end would also hold for a page that had just been reopened at its
    // top.
    ASSERT_GT(end_top, 0);
    // As a kill after the last screen leaves it: the screens saved, the end not yet recorded.
    for (const auto& entry : fs::directory_iterator(first.session_dir / "_technical")) {
        const std::string name = entry.path().filename().string();
        if (name.find("_capture_snapshot.json") != std::string::npos) fs::remove(entry.path());
        // Leaves other files alone, the snapshot just removed among them, so only a progress
        // record is read and written again.
        if (name.find("_capture_progress.json") == std::string::npos) continue;
        Json record = read_json_file(entry.path());
        record["status"] = "page_captured";
        // The key stays with a null value, which says that no reason to stop has been recorded
        // yet.
        record["stop_reason"] = nullptr;
        write_json_file(entry.path(), record);
    }
    auto again = pdf_only_options("", temp.path());
    again.request.resume_session_dir = first.session_dir;
    const auto resumed = run_capture(again, Log());
    EXPECT_EQ(resumed.pages, first.pages);  // nothing was left to shoot
    // The resumed run writes the snapshot anew. Its position must again be where the last screen
    // was, not the top at which the page reopens.
    EXPECT_EQ(json_int(technical_record(first.session_dir, "_capture_snapshot.json"), "scroll_top"), end_top);
}

// The other side of the crash test above: with no screen saved there is nothing to resume, so the
// sentence must not offer it.
TEST(Capture, CrashBeforeTheFirstScreenDoesNotClaimAResumableFolder) {
    LoopbackServer server;
    add_article_page(server, 100);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    LogLines log;
    log.on_line = [&](const std::string& line) {
        // The folder line comes before the first screen, so the browser dies while the folder
        // exists and holds no screen.
        if (line.find("Archive folder: ") != std::string::npos)
            for (int pid : browser_pids(options.request.profile_dir)) ::kill(pid, SIGKILL);
    };
    try {
        run_capture(options, log.sink());
        FAIL() << "no error";
    } catch (const EngineError& error) {
        const std::string sentence = error.what();
        EXPECT_NE(sentence.find("closed or crashed"), std::string::npos) << sentence;
        EXPECT_EQ(sentence.find("can be resumed"), std::string::npos) << sentence;
    }
    const fs::path session = fs::directory_iterator(options.request.output_root)->path();
    // The sentence and the folder must agree: loading the progress from this folder is refused as
    // well.
    EXPECT_THROW(app::load_capture_progress(session), UserError);
}

// Each case starts from working options, breaks one thing and expects a piece of one sentence. The
// profile in use comes last because it needs a second browser that stays open.
TEST(Capture, FailuresEndWithOneSentence) {
    CaptureFolder temp;
    LoopbackServer server;
    // A server is started just to be given a port and is gone when the lambda returns, so nothing
    // listens on that port any more and a connection to it is refused.
    const int closed_port = [] {
        LoopbackServer probe;
        return probe.port();
    }();
    server.page("/", "<!doctype html><title>x</title>");
    struct Case {
        // The name only labels a failure, change breaks the options, and sentence is a part that
        // the message has to contain.
        const char* name;
        std::function<void(capture::CaptureOptions&)> change;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {"unreachable",
         [&](auto& o) { o.request.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/"; },
         "could not be opened"},
        {"no chromium", [](auto& o) { o.chromium_path = "/nonexistent/chromium"; }, "was not found"},
        {"no outputs",
         [](auto& o) {
             o.request.outputs = OutputOptions{false, false, false, false, false};
         },
         "Select at least one archive output format."},
        {"output under a file", [&](auto& o) { o.request.output_root = temp.path() / "a-file" / "out"; },
         "cannot be created"},
    };
    // The case "output under a file" needs this before the loop: with a plain file at a-file, the
    // folder a-file/out can't be made.
    write_file_atomic(temp.path() / "a-file", "not a folder");
    for (const auto& c : cases) {
        // Made anew for each case, so what one case changed does not reach the next.
        auto options = pdf_only_options(server.url("/"), temp.path());
        c.change(options);
        try {
            run_capture(options, Log());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.sentence), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // A profile held by a running browser is refused at once.
    browser::LaunchOptions launch;
    // The same profile folder that the run below will want.
    launch.profile_dir = temp.path() / "profile";
    // Has to stay in scope until the run below has ended; once it is destroyed, the profile is
    // free again and no error would come.
    browser::BrowserSession holder(launch);
    try {
        run_capture(pdf_only_options(server.url("/"), temp.path()), Log());
        ADD_FAILURE() << "profile in use: no error";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("in use"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace tkv::testing
