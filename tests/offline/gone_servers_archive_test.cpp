// A whole archive of a page whose other servers are gone: one takes each request
// and never answers, a port is closed, a host name does not resolve. The run's log
// is read by its time stamps, as a person watching it would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "capture/run_capture.hpp"
#include "offline_fixture.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/silent_server.hpp"

namespace tkv::offline::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST_F(OfflinePageTest, APageWhoseServersAreGoneNeverLeavesTheLogSilent) {
    const tkv::testing::SilentServer silent;
    const std::string refused = "http://127.0.0.1:" + std::to_string(tkv::testing::closed_loopback_port());
    std::string rows;
    for (int i = 1; i <= 12; ++i) rows += "<p>Row " + std::to_string(i) + " of the page.</p>";
    server_->page("/gone/ok.css", "p { color: #123; }", "text/css");
    server_->page("/gone/ok.png", png_bytes(), "image/png");
    server_->page("/gone/page.html",
                  "<!doctype html><html><head><title>Gone servers</title>"
                  "<link rel=stylesheet href=\"ok.css\">"
                  "<link rel=stylesheet href=\"" +
                      silent.url("/a.css") +
                      "\">"
                      "<link rel=stylesheet href=\"" +
                      silent.url("/b.css") +
                      "\">"
                      "<link rel=stylesheet href=\"" +
                      refused +
                      "/c.css\">"
                      "<link rel=stylesheet href=\"http://cdn.gone.invalid/d.css\">"
                      "<link rel=stylesheet href=\"missing.css\"></head><body><h1>Gone servers</h1>" +
                      rows + "<img src=\"ok.png\"><img src=\"" + silent.url("/p1.png") + "\"><img src=\"" +
                      silent.url("/p2.png") +
                      "\"><img src=\"http://img.gone.invalid/p3.png\"></body></html>");

    std::mutex mutex;
    std::vector<std::pair<Clock::time_point, std::string>> lines;
    const Log timed([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(Clock::now(), line);
    });
    capture::CaptureOptions options;
    options.request.url = server_->url("/gone/page.html");
    options.request.output_root = work_ / "out";
    options.request.profile_dir = work_ / "profile";
    options.request.outputs = OutputOptions{true, true, true, true, true};
    options.request.output_mode = OutputMode::Advanced;
    // Long enough for the load's wait to be said; the default minute would say it too.
    options.load_limit = std::chrono::milliseconds(15000);
    const auto started = Clock::now();
    std::string failure;
    capture::CaptureResult result;
    try {
        result = capture::run_capture(options, timed);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    const auto ended = Clock::now();

    std::lock_guard lock(mutex);
    auto last = started;
    std::string printed;
    for (const auto& [at, line] : lines) {
        printed +=
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(at - started).count()) +
            " ms " + line + "\n";
        EXPECT_LE(at - last, std::chrono::seconds(10)) << "silent before: " << line;
        last = at;
    }
    ASSERT_EQ(failure, "") << printed;
    EXPECT_TRUE(result.created_outputs.html && result.created_outputs.docx && result.created_outputs.ocr);
    EXPECT_LE(ended - last, std::chrono::seconds(10));
    // Every wait that was said named what it waited for.
    for (const char* said : {"Still waiting for the page to load", "Still waiting for the download of "})
        EXPECT_NE(printed.find(said), std::string::npos) << said << "\n" << printed;
    // Only the file whose server answered is asked again inside the page.
    EXPECT_NE(printed.find("Fetching " + server_->url("/gone/missing.css") + " inside the page (HTTP 404)"),
              std::string::npos)
        << printed;
    for (const std::string& gone : {silent.url("/a.css"), silent.url("/p1.png"), refused + "/c.css",
                                    std::string("http://cdn.gone.invalid/d.css")})
        EXPECT_EQ(printed.find("Fetching " + gone + " inside the page"), std::string::npos) << gone;
    // What was not fetched is named in the archive's record.
    std::string manifest;
    for (const auto& entry : std::filesystem::directory_iterator(result.session_dir / "_technical"))
        if (entry.path().filename().string().ends_with("_manifest.json")) manifest = read_file(entry.path());
    for (const std::string& named : {silent.url("/b.css"), std::string("http://cdn.gone.invalid/d.css")})
        EXPECT_NE(manifest.find(named), std::string::npos) << named;
}

}  // namespace
}  // namespace tkv::offline::testing
