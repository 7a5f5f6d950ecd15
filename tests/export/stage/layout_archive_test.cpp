// Whole runs through run_capture over pages laid out as sites lay them out: an
// app shell, virtualised lists that create rows by key or reuse row elements
// (also as a chat without ids), documents whose root changes as they are read,
// and a chat of repeated short turns resumed after a cancel. The program's
// 1000 px screen steps by 990 px, ten rows of 99 px, so both screen edges fall
// in padding. One comparison per output finds what was lost, repeated or
// reordered in Archive.docx, Archived_Content.html and Archive.md.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/archive_cancelled.hpp"
#include "capture/run_capture.hpp"
#include "support/base/cancel.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/layout_pages.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/html/html.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;
using namespace tkv::testing;

constexpr int kRowPx = 99;
// The app shell's pane is 940 px under its 60 px header: it steps by ten rows of 93 px.
constexpr int kPaneRowPx = 93;

struct Outputs {
    std::string docx, html, markdown;
};

Outputs outputs_of(const fs::path& session) {
    return {docx_text(session / "Archive.docx"),
            html::Document::parse(read_file(session / "Archived_Content.html")).root().text(),
            read_file(session / "Archive.md")};
}

capture::CaptureOptions options_for(const std::string& url, const fs::path& root,
                                    const std::string& direction) {
    capture::CaptureOptions o;
    o.request.url = url;
    o.request.output_root = root / "out";
    o.request.profile_dir = root / "profile";
    o.request.capture_direction = *capture_direction_from_text(direction);
    o.request.cover_page = false;
    o.request.output_mode = OutputMode::Advanced;
    o.request.outputs = OutputOptions{false, true, true, true, false};
    return o;
}

struct LayoutRun {
    const char* name;
    std::string page;
    int passages;
    const char* direction;
};

void PrintTo(const LayoutRun& run, std::ostream* out) {
    *out << run.name << " " << run.direction;
}

class LayoutArchive : public ::testing::TestWithParam<LayoutRun> {};

TEST_P(LayoutArchive, EveryOutputHoldsEveryPassageOnceInOrder) {
    const auto& run = GetParam();
    LoopbackServer server;
    server.page("/", run.page);
    TempFolder temp("tkv-layout-run", "TKV_KEEP_TEST_OUTPUT");  // kept for a person to look at when set
    std::vector<std::string> lines;
    const auto result =
        capture::run_capture(options_for(server.url("/"), temp.path(), run.direction), Log::to_vector(lines));
    const auto out = outputs_of(result.session_dir);
    EXPECT_EQ(numbered_passages_in(out.docx), one_to(run.passages)) << "Archive.docx";
    EXPECT_EQ(numbered_passages_in(out.html), one_to(run.passages)) << "Archived_Content.html";
    EXPECT_EQ(numbered_passages_in(out.markdown), one_to(run.passages)) << "Archive.md";
    // The folded page's hidden tab panel is in the files but in no screenshot, and says so.
    const bool folded = std::string(run.name) == "folded_passages";
    int panel_warnings = 0;
    for (const auto& line : lines) {
        if (folded && line.find("tab panel with text is not shown") != std::string::npos) {
            ++panel_warnings;
            continue;
        }
        EXPECT_EQ(line.rfind("[WARN] ", 0), std::string::npos) << line;
    }
    EXPECT_EQ(panel_warnings > 0, folded);
}

std::vector<LayoutRun> layout_runs() {
    std::vector<LayoutRun> runs;
    for (const char* direction : {"down", "up"}) {
        runs.push_back({"app_shell", app_shell_page(80, kPaneRowPx), 80, direction});
        runs.push_back({"keyed_list", virtual_list_page(ListRows::Keyed, 150, kRowPx), 150, direction});
        runs.push_back({"pool_list", virtual_list_page(ListRows::PoolText, 150, kRowPx), 150, direction});
        runs.push_back({"chat_pool", virtual_list_page(ListRows::ChatPool, 150, kRowPx), 150, direction});
    }
    runs.push_back({"comment_added", comment_added_page(60, kRowPx), 60, "down"});
    runs.push_back({"next_article_appended", next_article_page(40, 60, kRowPx), 60, "down"});
    runs.push_back({"component_article", component_article_page(kRowPx), 40, "down"});
    runs.push_back({"shadow_app", shadow_app_page(80, kPaneRowPx), 80, "down"});
    runs.push_back({"teaser_story", teaser_story_page(200, kRowPx), 200, "down"});
    runs.push_back({"folded_passages", folded_passages_page(kRowPx), 40, "up"});
    return runs;
}

std::string run_name(const ::testing::TestParamInfo<LayoutRun>& param) {
    return std::string(param.param.name) + "_" + param.param.direction;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutArchive, ::testing::ValuesIn(layout_runs()), run_name);

// Frames in whole runs: a page that is one frame filling the window is scrolled
// through its frame, screen by screen; an article's frames, of its origin or
// another (a second loopback port), give their passages where they stand, and the
// one that scrolls by itself is named once as partly shown.
TEST(FramedArchive, FramesGiveTheirPassagesWhereTheyStandInEveryOutput) {
    LoopbackServer server;
    LoopbackServer other;
    other.page("/sized", frame_document_page(11, 20, kRowPx));
    server.page("/other-article", framed_article_page(other.url("/sized"), "/comments", kRowPx));
    server.page("/story", frame_document_page(1, 60, kRowPx));
    server.page("/window", window_frame_page("/story"));
    server.page("/sized", frame_document_page(11, 20, kRowPx));
    server.page("/comments", frame_document_page(26, 35, kRowPx));
    server.page("/article", framed_article_page("/sized", "/comments", kRowPx));
    struct Case {
        const char* path;
        int passages;
        std::vector<std::string> warned;  // frames the log names, by address
        std::size_t least_screens;
    };
    const std::vector<Case> cases = {
        {"/window", 60, {}, 6},
        {"/article", 40, {server.url("/comments")}, 4},
        {"/other-article", 40, {server.url("/comments")}, 4},
    };
    for (const auto& c : cases) {
        TempFolder temp("tkv-framed-run", "TKV_KEEP_TEST_OUTPUT");
        std::vector<std::string> lines;
        const auto result =
            capture::run_capture(options_for(server.url(c.path), temp.path(), "down"), Log::to_vector(lines));
        const auto out = outputs_of(result.session_dir);
        EXPECT_EQ(numbered_passages_in(out.docx), one_to(c.passages)) << c.path << " Archive.docx";
        EXPECT_EQ(numbered_passages_in(out.html), one_to(c.passages)) << c.path << " Archived_Content.html";
        EXPECT_EQ(numbered_passages_in(out.markdown), one_to(c.passages)) << c.path << " Archive.md";
        std::vector<std::string> warnings;
        for (const auto& line : lines)
            if (line.rfind("[WARN] ", 0) == 0) warnings.push_back(line);
        ASSERT_EQ(warnings.size(), c.warned.size()) << c.path << ": " << dump_json(Json(warnings));
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.warned[i]), std::string::npos) << warnings[i];
        std::size_t screens = 0;
        for ([[maybe_unused]] const auto& shot : fs::directory_iterator(result.session_dir / "visual_pages"))
            ++screens;
        EXPECT_GE(screens, c.least_screens) << c.path;
    }
}

// 120 turns without ids in which every user turn says "Continue.", cancelled at
// screen 5 and resumed: every turn once, in order, in every output.
TEST(ResumedChatArchive, RepeatedShortTurnsSurviveACancelAndAResume) {
    constexpr int kTurns = 120;
    LoopbackServer server;
    server.page("/", repeated_turns_page(kTurns, kRowPx));
    TempFolder temp("tkv-resumed-chat");
    CancelEvent cancel;
    auto options = options_for(server.url("/"), temp.path(), "down");
    options.cancel_event = &cancel;
    std::string session;
    try {
        capture::run_capture(options, Log([&cancel](std::string_view line) {
                                 if (line.find("[CAPTURE] page=5 ") != std::string_view::npos) cancel.set();
                             }));
        FAIL() << "the run was not cancelled";
    } catch (const app::ArchiveCancelled& cancelled) {
        session = cancelled.session_dir();
    }
    ASSERT_FALSE(session.empty());
    auto resume = options_for("", temp.path(), "down");
    resume.request.resume_session_dir = session;
    const auto result = capture::run_capture(resume, Log());
    const auto out = outputs_of(result.session_dir);
    std::vector<std::string> expected;
    for (int turn = 1; turn <= kTurns; ++turn) expected.push_back(repeated_turn_text(turn));
    const Regex turn_text(R"(Continue\.|Answer \d+ goes on\.)");
    for (const auto& [name, text] : {std::pair{"Archive.docx", out.docx},
                                     {"Archived_Content.html", out.html},
                                     {"Archive.md", out.markdown}}) {
        std::vector<std::string> turns;
        for (const auto& match : turn_text.find_all(text)) turns.push_back(match.str(0));
        EXPECT_EQ(turns, expected) << name;
    }
}

}  // namespace
}  // namespace tkv::stage
