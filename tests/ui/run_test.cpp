// Whole runs started from the window's Start Archive, with the real capture
// engine and Chromium against a loopback page.
#include <gtest/gtest.h>

#include "support/fixtures/processes.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"
#include "ui/answering_dialogs.hpp"
#include "ui/gui_main.hpp"
#include "ui/main_window.hpp"
#include "ui/resume_folder.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

using testing::AnsweringDialogs;

// Processes whose command line names `needle` (the run's own browser profile).
int processes_naming(const std::string& needle) {
    // The size is narrowed to int so the tests can compare it with a plain 0, which means that no
    // process carries the profile path any more.
    return static_cast<int>(testing::processes_mentioning(needle).size());
}

// Numbered rows, so a screenshot count follows the page's length.
std::string article(int rows) {
    // With the margins at 0, each row takes 64 px plus its 1 px border, so article(120) is 120 *
    // 65 = 7800 px tall. That leaves the tests which wait for page 2 or 3 a run that is still
    // going when they step in.
    std::string html = "<!doctype html><html><head><title>Rows</title></head><body style='margin:0'>";
    for (int i = 1; i <= rows; ++i)
        html +=
            "<p style='height:64px;margin:0;border-bottom:1px solid #ccc'>Row " + std::to_string(i) + "</p>";
    return html + "</body></html>";
}

// Drives the real window through a whole archive. Pages come from server_, message boxes are
// answered and noted by dialogs_, and opened files land in opened_ instead of a viewer. The run
// goes on beside the test, so a test starts it and then waits in pump_until, which keeps Tk's
// events moving.
class WholeRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.page("/article", article(120));
        // The default services stay in place so the real capture engine runs. Two are replaced:
        // settings go to the temp folder, so a user's own file is neither read nor written, and
        // opening a file just records its path.
        Services services = default_services();
        services.settings_path = folder_.path() / "settings" / "tkv_settings.json";
        services.open_path = [this](const fs::path& p, const platform::OpenFailed&) { opened_.push_back(p); };
        app_ = std::make_unique<tk::App>();
        window_ = std::make_unique<TKVGuiApp>(*app_, dialogs_, services);
        const auto& v = window_->vars();
        v.url.set(server_.url("/article"));
        v.output_dir.set(path_to_utf8(folder_.path() / "out"));
        v.profile_dir.set(path_to_utf8(folder_.path() / "profile"));
        v.headed.set(false);
        v.manual_start.set(false);
        v.cover_page.set(false);
        // The PDF switch is left at its default, and the tests below count on a PDF being made. A
        // test that needs another export turns it on itself.
        v.create_docx.set(false), v.create_html.set(false), v.create_markdown.set(false),
            v.create_ocr.set(false);
        v.output_mode.set("advanced");
        app_->update();
    }
    void TearDown() override {
        // The window was built on *app_, so it has to go before the application it refers to.
        window_.reset();
        app_.reset();
    }
    // Returns true as soon as `done` holds, without pumping at all if it already does. The limit
    // is checked between rounds, so one slow update can run past it. Callers add "or no longer
    // running" to `done`, so a run that dies early fails at once instead of after two minutes.
    bool pump_until(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app_->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Touches no Tk, so it can wait for processes to disappear after app_ has been reset, or in
    // the parent of a death test.
    static bool pump_until_plain(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // A plain substring search over the whole log: "[CAPTURE] page=2" would match page=20 as well.
    bool logged(const std::string& part) const { return window_->log_text().find(part) != std::string::npos; }
    // A death test's child starts this test afresh: it archives into the parent's
    // folder, where the parent looks afterwards. Returns that folder.
    fs::path archive_into_the_parents_folder() {
        // The threadsafe death test style runs the binary again for the child, whose SetUp makes a
        // temp folder of its own. The environment is inherited, so the child finds the variable
        // set and keeps the parent's path instead of putting its own there.
        if (!std::getenv("TKV_RUN_FOLDER")) ::setenv("TKV_RUN_FOLDER", folder_.path().c_str(), 1);
        const fs::path shared = std::getenv("TKV_RUN_FOLDER");
        window_->vars().output_dir.set(path_to_utf8(shared / "out"));
        window_->vars().profile_dir.set(path_to_utf8(shared / "profile"));
        return shared;
    }
    // In the child: starts the archive and ends the child with code 2 unless the run
    // reaches its second screen still running.
    void start_and_reach_the_second_screen() {
        window_->start_archive();
        // The wait ends on either outcome, so the second test tells them apart. Code 2 differs
        // from the 0 that the callers expect, and _Exit skips destructors and the rest of the
        // test.
        if (!pump_until([&] { return logged("[CAPTURE] page=2") || !window_->is_running(); }) ||
            !window_->is_running())
            std::_Exit(2);
    }

    // Declared first and therefore destroyed last, after the members whose files lie in it.
    const testing::TempFolder folder_{"tkv-run"};
    testing::LoopbackServer server_;
    AnsweringDialogs dialogs_;
    std::vector<fs::path> opened_;
    std::unique_ptr<tk::App> app_;
    std::unique_ptr<TKVGuiApp> window_;
};

TEST_F(WholeRunTest, ManualStartRunFinishesWithItsPdf) {
    auto& w = *window_;
    w.vars().manual_start.set(true);
    w.start_archive();
    // The ready button turns normal when the run asks for confirmation. The run ending is accepted
    // here too and caught by the assertion that follows.
    ASSERT_TRUE(pump_until([&] { return w.widgets().ready_button.state() == "normal" || !w.is_running(); }))
        << w.log_text();
    ASSERT_TRUE(w.is_running()) << w.log_text();
    EXPECT_EQ(w.status(), "Waiting for target page confirmation...");
    w.confirm_manual_start();
    // Checked without pumping in between: confirming changes the status before it returns.
    EXPECT_EQ(w.status(), "Capturing archive...");
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); })) << w.log_text();
    ASSERT_FALSE(dialogs_.titles.empty());
    EXPECT_EQ(dialogs_.titles.back(), "Archive finished") << dialogs_.texts.back() << w.log_text();
    // rfind with position 0 is a prefix test; the capture count that follows it depends on the
    // screen size.
    EXPECT_EQ(w.status().rfind("Archive finished. Screen captures: ", 0), 0u) << w.status();
    EXPECT_TRUE(logged("[CAPTURE] page="));
    EXPECT_TRUE(logged("  PDF: Created"));
    EXPECT_TRUE(fs::exists(path_from_utf8(w.last_run().pdf_path)));
    EXPECT_GT(w.last_run().pages, 1);
    EXPECT_EQ(w.widgets().open_pdf_button.state(), "normal");
    // DOCX was switched off in SetUp, so its button stays disabled although the run succeeded.
    EXPECT_EQ(w.widgets().open_docx_button.state(), "disabled");
    w.open_pdf();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], path_from_utf8(w.last_run().pdf_path));
}

TEST_F(WholeRunTest, CancelledRunKeepsItsFolderAndResumesToTheEnd) {
    auto& w = *window_;
    w.start_archive();
    // By the third screen there is progress worth resuming, while most of the long page is still
    // to come.
    ASSERT_TRUE(pump_until([&] { return logged("[CAPTURE] page=3") || !w.is_running(); })) << w.log_text();
    ASSERT_TRUE(w.is_running()) << w.log_text();
    w.cancel_archive();  // the question is answered Yes
    EXPECT_EQ(w.widgets().cancel_button.cget("-text"), "Cancelling...");
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }, std::chrono::seconds(30))) << w.log_text();
    EXPECT_EQ(w.status(), "Archive cancelled by user. Recoverable progress was kept for Resume.")
        << w.log_text();
    // Copied as a string, because last_run() describes the resumed run later on and the two
    // folders are compared.
    const std::string session = w.last_run().output_folder;
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(w.widgets().open_folder_button.state(), "normal");

    w.vars().resume_enabled.set(true);
    w.vars().resume_folder.set(session);
    w.update_resume_controls();
    w.start_archive();
    // No events are pumped between the start and these checks, so both lines have to be written by
    // start_archive itself. The address is the one stored with the progress.
    EXPECT_TRUE(logged("Input source: Resume interrupted archive"));
    EXPECT_TRUE(logged("Source URL from progress: " + server_.url("/article")));
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); })) << w.log_text();
    EXPECT_EQ(dialogs_.titles.back(), "Archive finished") << dialogs_.texts.back();
    // The resumed run continues in the interrupted folder instead of opening a second one, and
    // this time it gets to the end of the page.
    EXPECT_EQ(w.last_run().output_folder, session);
    EXPECT_EQ(w.last_run().stop_reason, "end_of_content");
    EXPECT_TRUE(fs::exists(path_from_utf8(w.last_run().pdf_path)));
}

TEST_F(WholeRunTest, UnreachableAddressFailsWithOneSentence) {
    auto& w = *window_;
    w.vars().url.set("http://127.0.0.1:9/nothing-listens-here");
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); })) << w.log_text();
    EXPECT_EQ(w.status(), "Archive failed.");
    ASSERT_FALSE(dialogs_.titles.empty());
    EXPECT_EQ(dialogs_.titles.back(), "Archive failed");
    EXPECT_FALSE(dialogs_.texts.back().empty());
    // The box and the log must carry the same sentence, whatever its wording is.
    EXPECT_TRUE(logged("ERROR: " + dialogs_.texts.back()));
    EXPECT_EQ(w.widgets().start_button.state(), "normal");
    EXPECT_EQ(w.widgets().url_entry.state(), "normal");
}

TEST_F(WholeRunTest, ClosingTheWindowDuringARunEndsTheProgramAtOnceAndTheFolderResumes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program under test runs in a child.
    const fs::path shared = archive_into_the_parents_folder();
    auto& w = *window_;
    // The block runs in the child alone; the parent's window never starts a run. Exit code 0 must
    // come from within run_until_closed: 2 means the second screen was not reached, 3 that the
    // call returned.
    EXPECT_EXIT(
        {
            start_and_reach_the_second_screen();
            std::ofstream(shared / "closed-at")
                << std::chrono::steady_clock::now().time_since_epoch().count();
            // The window manager's close button: no handler of ours, so Tk destroys the window.
            app_->call({"destroy", "."});
            run_until_closed(*app_, w);
            std::_Exit(3);  // it returned: the end waited for the run
        },
        ::testing::ExitedWithCode(0), "");
    const auto ended = std::chrono::steady_clock::now();
    // The child wrote its steady clock as a raw tick count. On Linux that clock is shared by all
    // processes, so the parent can subtract it from its own reading. With nanosecond ticks,
    // 5,000,000,000 at the close and 5,300,000,000 at the end give 300 ms. The figure is reported,
    // not asserted.
    long long closed_at = 0;
    std::ifstream(shared / "closed-at") >> closed_at;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        ended - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(closed_at)));
    RecordProperty("close_to_exit_ms", std::to_string(took.count()));
    std::cout << "closed to ended: " << took.count() << " ms\n";
    // The browser went with the program, and the interrupted archive resumes.
    EXPECT_TRUE(pump_until_plain([&] { return processes_naming(path_to_utf8(shared / "profile")) == 0; }));
    // inspect_resume_folder throws for a folder that cannot be resumed, so one entry that passes
    // is enough.
    bool resumable = false;
    for (const auto& entry : fs::directory_iterator(shared / "out")) {
        try {
            inspect_resume_folder(entry.path());
            resumable = true;
        } catch (const std::exception&) {
        }
    }
    EXPECT_TRUE(resumable);
}

// SIGTERM (a logout, a service manager) ends the program as Cancel ends a run: the
// run stops at its next check and records that it was cancelled, and only then does
// the program end, its folder resumable.
TEST_F(WholeRunTest, SigtermDuringARunCancelsItBeforeTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path shared = archive_into_the_parents_folder();
    auto& w = *window_;
    // The signal is sent from a zero-delay timer, so it arrives once run_until_closed is handling
    // events and not before. Returning is the expected path here, hence _Exit(0), unlike the
    // closing test above, where a return is the failure.
    EXPECT_EXIT(
        {
            start_and_reach_the_second_screen();
            app_->after(std::chrono::milliseconds(0), [] { ::kill(::getpid(), SIGTERM); });
            run_until_closed(*app_, w);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(pump_until_plain([&] { return processes_naming(path_to_utf8(shared / "profile")) == 0; }));
    // One run was started, so exactly one state file may say "cancelled". Every folder under "out"
    // must also pass the resume check.
    int cancelled = 0;
    for (const auto& entry : fs::directory_iterator(shared / "out")) {
        for (const auto& file : fs::directory_iterator(entry.path() / "_technical"))
            if (file.path().filename().string().ends_with("_run_state.json"))
                cancelled += json_string(read_json_file(file.path()), "status") == "cancelled" ? 1 : 0;
        EXPECT_NO_THROW(inspect_resume_folder(entry.path())) << entry.path();
    }
    EXPECT_EQ(cancelled, 1);
}

// A picture with words on it, so the OCR export has a stored image to read.
std::string picture_png() {
    // ImageMagick writes the PNG to standard output ("png:-"), so the captured output is the image
    // itself. A failure throws with the tool's own message, which fails the test that asked for
    // the picture.
    const auto made = platform::run_process({"convert", "-size", "420x120", "xc:white", "-fill", "black",
                                             "-font", "DejaVu-Sans", "-pointsize", "32", "-annotate",
                                             "+20+70", "Harbour lights", "png:-"});
    if (made.exit_code != 0) throw std::runtime_error("convert failed: " + made.err);
    return made.out;
}

TEST_F(WholeRunTest, ARunWhoseTesseractIsMissingReportsTheOcrTextAsFailed) {
    server_.page("/words.png", picture_png(), "image/png");
    server_.page("/pictured",
                 "<!doctype html><html><head><title>Pictured</title></head><body>"
                 "<p>Row 1</p><img src='/words.png' alt='words'><p>Row 2</p></body></html>");
    const std::string old = std::getenv("TESSERACT_CMD") ? std::getenv("TESSERACT_CMD") : "";
    ::setenv("TESSERACT_CMD", "tkv-tesseract-not-installed", 1);
    auto& w = *window_;
    w.vars().url.set(server_.url("/pictured"));
    w.vars().create_html.set(true);
    w.vars().create_ocr.set(true);
    w.start_archive();
    const bool ended = pump_until([&] { return !w.is_running(); });
    // Restored before the first ASSERT, since a failing ASSERT leaves the function and the changed
    // variable would stay for later tests. An empty `old` stands for "was not set".
    old.empty() ? ::unsetenv("TESSERACT_CMD") : ::setenv("TESSERACT_CMD", old.c_str(), 1);
    ASSERT_TRUE(ended) << w.log_text();
    ASSERT_FALSE(dialogs_.titles.empty());
    ASSERT_EQ(dialogs_.titles.back(), "Archive finished") << dialogs_.texts.back();
    // The text file is there (it says why it is empty), but the summary and the log
    // must not call the OCR text created.
    EXPECT_EQ(w.last_run().ocr_status, "engine_missing");
    EXPECT_TRUE(fs::exists(path_from_utf8(w.last_run().ocr_path)));
    EXPECT_NE(dialogs_.texts.back().find("OCR text: Failed"), std::string::npos) << dialogs_.texts.back();
    EXPECT_NE(dialogs_.texts.back().find("HTML: Created"), std::string::npos) << dialogs_.texts.back();
    EXPECT_TRUE(logged("  OCR text: Failed"));
}

TEST_F(WholeRunTest, ClosingDuringARunStopsPromptlyLeavesNoBrowserAndKeepsTheFolderResumable) {
    auto& w = *window_;
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return logged("[CAPTURE] page=2") || !w.is_running(); })) << w.log_text();
    ASSERT_TRUE(w.is_running());
    const std::string profile = path_to_utf8(folder_.path() / "profile");
    // Shows that the profile path does find the running browser; without this, the count of 0
    // further down would prove nothing.
    EXPECT_GT(processes_naming(profile), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(w.stop_worker());  // the worker stopped at its next check point
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Done by hand so the browser check runs with the window already gone. TearDown then resets
    // two empty pointers, which does nothing.
    window_.reset();
    app_.reset();
    EXPECT_TRUE(pump_until_plain([&] { return processes_naming(profile) == 0; }));
    // The interrupted archive passes the resume check.
    bool resumable = false;
    for (const auto& entry : fs::directory_iterator(folder_.path() / "out")) {
        try {
            inspect_resume_folder(entry.path());
            resumable = true;
        } catch (const std::exception&) {
        }
    }
    EXPECT_TRUE(resumable);
}

}  // namespace
}  // namespace tkv::ui
