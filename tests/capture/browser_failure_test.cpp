// A browser that goes away ends the run with one sentence saying where it happened.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "capture/capture_test_support.hpp"
#include "capture/fixture_pages.hpp"
#include "capture/run_capture.hpp"
#include "support/base/errors.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/processes.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

// Runs one capture and turns its end into text: an EngineError gives its bare sentence, another
// std::exception gets a prefix, and a run that succeeds gives "no error". The prefix means a
// failure of the wrong type can't equal an expected sentence. EngineError must be caught first,
// since it is itself a std::exception.
std::string failure_of(const capture::CaptureOptions& options, const Log& log) {
    try {
        run_capture(options, log);
    } catch (const EngineError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("not an EngineError: ") + error.what();
    }
    return "no error";
}

TEST(BrowserFailure, BridgeKilledDuringTheExportsIsReportedThereAndResumes) {
    LoopbackServer server;
    add_article_page(server, 60);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    options.request.outputs = OutputOptions{true, false, false, true, false};
    LogLines log;
    log.on_line = [&](const std::string& line) {
        // The export stage's first step, on the run's thread: its next call meets a dead bridge.
        if (line.find("Saving current HTML") != std::string::npos)
            for (int pid : own_children_mentioning("tkv_bridge.js")) kill_and_wait_for_death(pid);
    };
    const std::string sentence = failure_of(options, log.sink());
    EXPECT_NE(sentence.find("The browser was closed or crashed during the exports."), std::string::npos)
        << sentence;
    EXPECT_NE(sentence.find("can be resumed"), std::string::npos) << sentence;

    auto resume = pdf_only_options("", temp.path());
    resume.request.outputs = options.request.outputs;
    // The temporary folder has seen one run, so the first entry under the output root is the
    // folder of the run that was killed.
    resume.request.resume_session_dir = fs::directory_iterator(options.request.output_root)->path();
    const auto result = run_capture(resume, Log());
    EXPECT_FALSE(result.markdown_archive_path.empty());
}

TEST(BrowserFailure, RendererKilledWhileThePageOpensGivesTheCrashSentence) {
    LoopbackServer server;
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/slow"), temp.path());
    // The tab's renderer dies while its navigation waits for this answer.
    server.route("/slow", [&](const HttpRequest&) {
        // Of the browser's processes under this profile only the renderers are killed, told apart
        // by their command line. The main browser process lives on, so this is the case of a
        // crashed tab and not of a lost browser.
        for (int pid : browser_pids(options.request.profile_dir))
            for (const auto& p : running_processes())
                if (p.pid == pid && p.command_line.find("--type=renderer") != std::string::npos)
                    ::kill(pid, SIGKILL);
        HttpResponse r;
        // The answer stays away for three seconds, so the navigation is still waiting when the
        // renderer dies.
        r.delay = std::chrono::milliseconds(3000);
        r.body = "<!doctype html><title>Late</title><p>Late</p>";
        return r;
    });
    const std::string sentence = failure_of(options, Log());
    EXPECT_EQ(sentence, "The browser was closed or crashed while the page was opening.");
}

TEST(BrowserFailure, BrowserKilledAtAnyMomentOfItsStartEndsTheRunAtOnce) {
    LoopbackServer server;
    server.page("/", "<!doctype html><title>Start</title><p>Start</p>");
    // From the moment the browser takes its profile lock until its first tab is
    // open; where the kill falls in that span varies with the machine's load.
    for (int delay_ms = 0; delay_ms <= 320; delay_ms += 40) {
        CaptureFolder temp;
        const auto options = pdf_only_options(server.url("/"), temp.path());
        // Set by this thread and read by the killer, which must stop waiting if the run ends
        // before a lock appears.
        std::atomic<bool> done{false};
        std::thread killer([&] {
            const fs::path lock = options.request.profile_dir / "SingletonLock";
            std::error_code ec;
            // Chromium's lock is a symbolic link whose target is a text and not a real file. An
            // exists() check would follow the link and report nothing there.
            while (!done && !fs::is_symlink(lock, ec))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            const std::string target = fs::read_symlink(lock, ec).string();
            // The target has the form host-pid: "my-host-4711" has its last dash before 4711, so
            // dashes in the host name do no harm. If the link could not be read, the target is
            // empty, npos + 1 wraps to 0, and atoi gives 0, which the check below rejects.
            const int pid = std::atoi(target.c_str() + target.rfind('-') + 1);
            // The number is signalled only while it belongs to a browser of this profile, so a
            // process that merely has the same number is left alone.
            const auto ours = browser_pids(options.request.profile_dir);
            if (pid > 0 && std::find(ours.begin(), ours.end(), pid) != ours.end()) ::kill(pid, SIGKILL);
        });
        const auto started = std::chrono::steady_clock::now();
        std::string sentence;
        try {
            run_capture(options, Log());
        } catch (const std::exception& error) {
            sentence = error.what();
        }
        // Must come before the join: if no lock ever appeared, the killer would loop on and the
        // join would not return.
        done = true;
        killer.join();
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(15)) << delay_ms << " ms: " << sentence;
        // A run that ended without an error leaves the sentence empty and fails here too.
        EXPECT_NE(sentence.find("closed or "), std::string::npos) << delay_ms << " ms: " << sentence;
    }
}

}  // namespace
}  // namespace tkv::testing
