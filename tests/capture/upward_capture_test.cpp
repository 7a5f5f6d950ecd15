// An upward capture shoots bottom first but stores its screenshots top first, and
// a run stopped anywhere in that renaming resumes to the same archive.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/capture_progress.hpp"
#include "capture/capture_test_support.hpp"
#include "capture/fixture_pages.hpp"
#include "capture/reading_order_names.hpp"
#include "capture/row_colours.hpp"
#include "capture/run_capture.hpp"
#include "support/base/files.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using capture::run_capture;

constexpr int kScreens = 4;

std::string page_name(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "page_%04zu.png", index + 1);
    return name;
}

std::vector<std::string> names_of(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(p.filename().string());
    return names;
}

std::vector<std::string> page_names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(page_name(i));
    return names;
}

// The rows each screenshot shows, in the order given.
std::vector<std::set<int>> rows_per_screen(const std::vector<fs::path>& images) {
    std::vector<std::set<int>> rows;
    for (const auto& image : images) rows.push_back(rows_in_screenshot(image));
    return rows;
}

std::vector<fs::path> recorded_screens(const fs::path& session) {
    return app::load_capture_progress(session).progress.image_paths;
}

// Writes the newest record of `session` naming `images`, as the capture does.
void write_record(const fs::path& session, const std::vector<fs::path>& images) {
    app::ResumeState state = app::load_capture_progress(session);
    state.progress.image_paths = images;
    app::write_capture_progress(state.metadata_path, state.progress, state.original_image_sources,
                                state.rich_docx_content);
}

// Puts a finished upward capture back as it stood before its renaming: files
// numbered bottom first, the record listing them top first.
void number_as_shot(const fs::path& session) {
    const std::vector<fs::path> reading = recorded_screens(session);
    const std::size_t n = reading.size();
    for (std::size_t i = 0; i < n; ++i)
        fs::rename(reading[i], reading[i].parent_path() / ("shot_" + page_name(i)));
    std::vector<fs::path> shot_order_names;
    for (std::size_t i = 0; i < n; ++i) {
        const fs::path as_shot = reading[i].parent_path() / page_name(n - 1 - i);
        fs::rename(reading[i].parent_path() / ("shot_" + page_name(i)), as_shot);
        shot_order_names.push_back(as_shot);
    }
    write_record(session, shot_order_names);
    for (const auto& entry : fs::directory_iterator(session / "_technical"))
        if (entry.path().filename().string().find("_capture_snapshot.json") != std::string::npos)
            fs::remove(entry.path());
}

struct Captured {
    fs::path session;
    std::vector<std::set<int>> rows;  // per screen, reading order
};

Captured upward_capture(LoopbackServer& server, const fs::path& root) {
    auto options = pdf_only_options(server.url("/chat"), root);
    options.request.max_pages = kScreens;
    const auto result = run_capture(options, Log());
    EXPECT_EQ(result.capture_direction, CaptureDirection::Up);
    EXPECT_EQ(result.pages, kScreens);
    return {result.session_dir, rows_per_screen(recorded_screens(result.session_dir))};
}

TEST(UpwardCapture, StoresScreenshotsNumberedInReadingOrder) {
    LoopbackServer server;
    add_chat_page(server, 120, 100);
    CaptureFolder temp;
    const Captured captured = upward_capture(server, temp.path());

    const auto files = screenshots_of(captured.session);
    EXPECT_EQ(names_of(files), page_names(kScreens));  // nothing else is left in the folder
    const Json snapshot = technical_record(captured.session, "_capture_snapshot.json");
    EXPECT_EQ(snapshot.at("screenshots").get<std::vector<std::string>>(), page_names(kScreens));
    EXPECT_EQ(names_of(recorded_screens(captured.session)), page_names(kScreens));
    // page_0001 holds the oldest rows, the last one the newest message at the bottom.
    EXPECT_EQ(rows_per_screen(files), captured.rows);
    ASSERT_FALSE(captured.rows.front().empty());
    for (std::size_t i = 1; i < captured.rows.size(); ++i)
        EXPECT_LT(*captured.rows[i - 1].rbegin(), *captured.rows[i].rbegin()) << i;
    EXPECT_TRUE(captured.rows.back().count(120));
}

TEST(UpwardCapture, EntireContentShotUpwardIsWholeAndJudgedComplete) {
    LoopbackServer server;
    add_article_page(server, 120);
    CaptureFolder temp;
    auto options = pdf_only_options(server.url("/article"), temp.path());
    options.request.capture_direction = CaptureDirection::Up;
    const auto result = run_capture(options, Log());
    EXPECT_EQ(result.capture_direction, CaptureDirection::Up);
    EXPECT_EQ(result.stop_reason, StopReason::StartOfContent);
    EXPECT_EQ(missing_rows(rows_in_screenshots(screenshots_of(result.session_dir)), 120), std::vector<int>{});
    // It ends at the start of the page, which is where an upward capture is complete.
    const Json capture = read_json_file(result.session_dir / "Archive_Analysis.json").at("capture");
    EXPECT_EQ(json_string(capture, "quality_status"), "ok") << dump_json(capture.at("quality_warnings"));
}

TEST(UpwardCapture, RenamingStoppedAtAnyStepLeavesAConsistentFolderThatResumes) {
    LoopbackServer server;
    add_chat_page(server, 120, 100);
    CaptureFolder temp;
    const Captured captured = upward_capture(server, temp.path() / "first");
    number_as_shot(captured.session);

    struct Stop {
        int write;   // the record write at which the run dies
        bool after;  // just after that write replaced the record, else just before
    };
    struct Killed {};
    for (const Stop stop : {Stop{1, false}, Stop{1, true}, Stop{2, false}, Stop{2, true}}) {
        const std::string label = "write " + std::to_string(stop.write) + (stop.after ? " after" : " before");
        const fs::path session =
            temp.path() / ("case" + std::to_string(stop.write) + (stop.after ? "a" : "b"));
        fs::copy(captured.session, session, fs::copy_options::recursive);
        int writes = 0;
        try {
            capture::number_in_reading_order(recorded_screens(session),
                                             [&](const std::vector<fs::path>& images) {
                                                 if (++writes == stop.write && !stop.after) throw Killed{};
                                                 write_record(session, images);
                                                 if (writes == stop.write) throw Killed{};
                                             });
            ADD_FAILURE() << label << ": not stopped";
        } catch (const Killed&) {
        }
        // What the record names exists and shows the content top first.
        const auto named = recorded_screens(session);
        for (const auto& image : named) EXPECT_TRUE(fs::is_regular_file(image)) << label << ' ' << image;
        EXPECT_EQ(rows_per_screen(named), captured.rows) << label;

        auto resume = pdf_only_options("", temp.path());
        resume.request.resume_session_dir = session;
        const auto result = run_capture(resume, Log());
        EXPECT_EQ(result.pages, kScreens) << label;
        const auto files = screenshots_of(session);
        EXPECT_EQ(names_of(files), page_names(kScreens)) << label;
        EXPECT_EQ(rows_per_screen(files), captured.rows) << label;
        EXPECT_EQ(technical_record(session, "_capture_snapshot.json")
                      .at("screenshots")
                      .get<std::vector<std::string>>(),
                  page_names(kScreens))
            << label;
        EXPECT_EQ(pdf_page_count(result.visual_pdf_path), kScreens) << label;
    }
}

}  // namespace
}  // namespace tkv::testing
