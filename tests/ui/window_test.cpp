// The main window on real Tk widgets under Xvfb, with scripted message boxes.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/archive_cancelled.hpp"
#include "app/release_notes.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/private_display.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/folders.hpp"
#include "support/platform/open.hpp"
#include "support/platform/process.hpp"
#include "support/platform/this_process.hpp"
#include "support/tk/scripted_dialogs.hpp"
#include "ui/about.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

using testing::ScriptedDialogs;

// Gives each test a real window over replaceable services. SetUp opens nothing: a test first puts
// its stubs into services_ and then calls open(). The run stubs are called off the test's thread,
// so the flags they share with a test are atomic, and results reach the widgets while pump_until
// runs Tk's events.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nothing creates these parent folders here. The first test expects the settings file to
        // exist after open(), so the window has to make them.
        services_.settings_path = folder_.path() / "Kestrune" / "TKV" / "tkv_settings.json";
        services_.open_path = [this](const fs::path& p, const platform::OpenFailed&) {
            opened_.push_back(p);
        };
    }
    void TearDown() override {
        // The window refers to *app_ and must be gone before it.
        window_.reset();
        app_.reset();
    }
    // For a second call within one test, reset window_ first: app_ is replaced before window_ is,
    // and the old window would be left referring to a destroyed application.
    TKVGuiApp& open() {
        app_ = std::make_unique<tk::App>();
        window_ = std::make_unique<TKVGuiApp>(*app_, dialogs_, services_);
        app_->update();
        return *window_;
    }
    // Runs events until `done` or the time is up.
    bool pump_until(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
        // `done` is tested before the clock and before any event is handled, so a condition that
        // already holds returns at once. The limit is shorter than for whole runs because the
        // stubs finish as soon as they are released.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app_->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // First member, so it is destroyed last, after the window and application that write into it.
    const testing::TempFolder folder_{"tkv-window"};
    Services services_;
    ScriptedDialogs dialogs_;
    std::vector<fs::path> opened_;
    std::unique_ptr<tk::App> app_;
    std::unique_ptr<TKVGuiApp> window_;
};

// For the tests that move the keyboard focus and press keys: on the shared display a
// window of another test can take the focus between the move and the key.
class FocusWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        // Must come before open(), because the Tk application connects to its display when it is
        // created.
        testing::use_private_display();
        WindowTest::SetUp();
    }
};

TEST_F(WindowTest, OpensWithTheSavedSourceAndDefaults) {
    auto& w = open();
    EXPECT_EQ(app_->call_text({"wm", "title", "."}), "Kestrune Web Archive - 2.1 ");
    EXPECT_EQ(w.status(), "Ready.");
    EXPECT_TRUE(fs::exists(services_.settings_path));
    EXPECT_NE(
        w.log_text().find("Ready. Recommended default: PNG, Auto scroll strategy, Customer output mode."),
        std::string::npos);
    // With the web address as source, the rows of the other sources, of resume and of the capture
    // limit stay off the grid.
    EXPECT_TRUE(w.widgets().url_entry.is_gridded());
    EXPECT_FALSE(w.widgets().html_file_entry.is_gridded());
    EXPECT_FALSE(w.widgets().resume_folder_entry.is_gridded());
    EXPECT_FALSE(w.widgets().capture_limit_frame.is_gridded());
    EXPECT_EQ(w.widgets().cancel_button.state(), "disabled");
    EXPECT_EQ(w.widgets().open_pdf_button.state(), "disabled");
}

TEST_F(WindowTest, SourceResumeAndScopeSwitchesShowTheRightRows) {
    auto& w = open();
    const auto& v = w.vars();
    v.input_source.set("local_html");
    // Setting a variable from code is followed by the matching update call, which applies the new
    // value to the rows.
    w.update_input_source_controls();
    EXPECT_TRUE(w.widgets().html_file_entry.is_gridded());
    EXPECT_FALSE(w.widgets().url_entry.is_gridded());
    v.html_file.set("/kept/page.html");
    v.input_source.set("chatgpt_zip");
    w.update_input_source_controls();
    EXPECT_EQ(w.widgets().chatgpt_conversation_combo.state(), "readonly");
    EXPECT_EQ(w.widgets().archive_entire_content_check.state(), "disabled");
    v.archive_entire_content.set(false);
    w.update_capture_scope_controls();
    EXPECT_FALSE(w.widgets().capture_limit_frame.is_gridded());  // ZIP input: always the whole conversation
    v.resume_enabled.set(true);
    w.update_resume_controls();
    EXPECT_EQ(w.status(), "Resume mode enabled. Select the interrupted archive output folder.");
    EXPECT_TRUE(w.widgets().resume_folder_entry.is_gridded());
    EXPECT_FALSE(w.widgets().chatgpt_zip_entry.is_gridded());
    // The scope switch was turned off above while a ZIP was the source, which kept the limit row
    // hidden. Resume mode sets that exception aside, so the same value now shows the row.
    EXPECT_TRUE(w.widgets().capture_limit_frame.is_gridded());
    v.resume_enabled.set(false);
    v.input_source.set("local_html");
    w.update_resume_controls();
    EXPECT_EQ(w.status(), "Ready.");  // the hint goes with the mode
    // Switching to ZIP and resume and back must not lose a path typed for another source.
    EXPECT_EQ(v.html_file.get(), "/kept/page.html");
    EXPECT_TRUE(w.widgets().html_file_entry.is_gridded());
    EXPECT_FALSE(w.widgets().resume_folder_entry.is_gridded());
}

TEST_F(WindowTest, RefusedStartsShowOneBoxAndChangeNothing) {
    auto& w = open();
    const auto& v = w.vars();
    // Each case spoils one thing in a valid form. `change` makes the edit, and `title` is the box
    // that start_archive must answer with instead of starting.
    struct Case {
        std::function<void()> change;
        std::string title;
    };
    const std::vector<Case> cases = {
        {[&] { v.url.set(" "); }, "Missing URL"},
        // A source word the radio buttons do not offer is the web address.
        {[&] { v.input_source.set("gopher"), v.url.set(" "); }, "Missing URL"},
        {[&] {
             v.create_pdf.set(false), v.create_docx.set(false), v.create_html.set(false),
                 v.create_markdown.set(false);
         },
         "Select output"},
        {[&] { v.archive_entire_content.set(false), v.max_pages.set_text("zero"); }, "Invalid capture limit"},
        {[&] { v.overlap_px.set_text("9999"); }, "Invalid Overlap px"},
        {[&] { v.input_source.set("local_html"), v.html_file.set("~/definitely-missing-page.html"); },
         "HTML file not found"},
        {[&] { v.resume_enabled.set(true), v.resume_folder.set(path_to_utf8(folder_.path())); },
         "Resume folder not valid"},
    };
    // Compared after the loop: a refused start leaves no line in the log.
    const std::string log_before = w.log_text();
    for (const auto& c : cases) {
        const FormValues saved = w.form();
        c.change();
        dialogs_.boxes.clear();
        w.start_archive();
        ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.title;
        EXPECT_EQ(dialogs_.boxes[0].title, c.title);
        if (c.title == "HTML file not found") {
            // The message names the path with "~" expanded, so the user sees where the program
            // really looked.
            EXPECT_NE(dialogs_.boxes[0].text.find(
                          path_to_utf8(platform::expand_user("~/definitely-missing-page.html"))),
                      std::string::npos);
        }
        EXPECT_FALSE(w.is_running());
        EXPECT_EQ(w.widgets().start_button.state(), "normal");
        EXPECT_EQ(w.widgets().url_entry.state(), "normal");
        // Put the form back for the next case.
        v.url.set(saved.url), v.create_pdf.set(true), v.create_docx.set(true), v.create_html.set(true);
        // Restored to fixed values; from `saved` only the URL is taken. The HTML file and the
        // resume folder keep their bad values, which no longer matter once the source is the web
        // address again and resume is off.
        v.create_markdown.set(true), v.archive_entire_content.set(true), v.max_pages.set(250),
            v.overlap_px.set(10);
        v.input_source.set("web_url"), v.resume_enabled.set(false);
    }
    EXPECT_EQ(w.log_text(), log_before);
}

TEST_F(WindowTest, ZipStartNeverExportsFromAListOfAnotherZip) {
    const fs::path a = folder_.path() / "a.zip", b = folder_.path() / "b.zip";
    write_file_atomic(a, "x");
    write_file_atomic(b, "x");
    // Both lists hold Beta at index 1, but index 0 is Alpha in a.zip and Other in b.zip. A
    // selection carried over from the old list by its position would therefore export the wrong
    // conversation.
    services_.list_conversations = [&](const fs::path& zip) {
        if (zip == a)
            return std::vector<ConversationSummary>{{0, "Alpha", "", "", 1}, {1, "Beta", "", "", 2}};
        return std::vector<ConversationSummary>{{0, "Other", "", "", 3}, {1, "Beta", "", "", 2}};
    };
    std::vector<CaptureSettingsSnapshot> runs;
    // Stands in for the ZIP export and keeps the settings it was given, so the test can see which
    // conversation and which file a run would use.
    services_.run_zip_archive = [&](const CaptureSettingsSnapshot& s, const std::vector<ConversationSummary>&,
                                    const RunHooks&) {
        runs.push_back(s);
        return LastRun{};
    };
    auto& w = open();
    const auto& v = w.vars();
    v.input_source.set("chatgpt_zip");
    v.chatgpt_zip.set(path_to_utf8(a));
    w.load_chatgpt_conversations();
    EXPECT_NE(v.chatgpt_conversation.get().find("Alpha"), std::string::npos);
    v.chatgpt_zip.set(path_to_utf8(b));  // typed, the list is not reloaded
    dialogs_.boxes.clear();
    w.start_archive();
    // The start notices that the list came from a.zip, loads the one for b.zip and asks for a
    // choice instead of guessing.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "No conversation selected");
    EXPECT_FALSE(w.is_running());
    ASSERT_EQ(w.conversation_rows().size(), 2u);
    EXPECT_EQ(w.conversation_rows()[0].title, "Other");  // the list now belongs to b.zip
    // The user picks from the new list; the next Start exports that choice.
    v.chatgpt_conversation.set("#001 | unknown date | 2 messages | Beta");
    dialogs_.boxes.clear();
    w.start_archive();
    // The order matters: `runs` is filled by the run, so it is looked at only once the run is
    // over.
    ASSERT_TRUE(pump_until([&] { return !w.is_running() && !runs.empty(); }));
    ASSERT_EQ(runs.size(), 1u);
    // The number in the chosen label, #001, leads to index 1, which is Beta in b.zip.
    EXPECT_EQ(runs[0].conversation_index, 1);
    EXPECT_EQ(runs[0].request.url, path_to_utf8(b));
}

TEST_F(WindowTest, ARunLocksTheFormAndTheEndRestoresEachState) {
    // Holds the stub run open, so the locked form can be examined for as long as the test needs.
    std::atomic<bool> release = false;
    services_.run_web_archive = [&](const CaptureSettingsSnapshot& snapshot, const RunHooks& hooks) {
        // Dollar signs, braces and brackets have meaning in Tcl. If the text were pasted into a
        // script, it would be substituted or executed; the log must show it unchanged, emoji
        // included.
        hooks.log("[CAPTURE] page=1 {$danger} [exec x] 😀");
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        LastRun run;
        run.output_folder = path_to_utf8(folder_.path());
        // PDF is selected in the form but reported as not created, which the summary must show as
        // "PDF: Failed".
        run.created.pdf = false;
        run.scroll_strategy_used = "normal_webpage";
        run.output_mode = std::string(to_text(snapshot.request.output_mode));
        run.pages = 3;
        run.stop_reason = "end_of_content";
        return run;
    };
    auto& w = open();
    const auto& v = w.vars();
    v.archive_title.set("Title [with] $braces {x} 😀");
    v.manual_start.set(false);
    w.start_archive();
    ASSERT_TRUE(w.is_running());
    const auto& ws = w.widgets();
    EXPECT_EQ(ws.url_entry.state(), "disabled");
    EXPECT_EQ(ws.chatgpt_conversation_combo.state(), "disabled");
    EXPECT_EQ(ws.max_pages_spin.state(), "disabled");
    EXPECT_EQ(ws.archive_entire_content_check.state(), "disabled");
    EXPECT_EQ(ws.start_button.state(), "disabled");
    EXPECT_EQ(ws.cancel_button.state(), "normal");
    EXPECT_EQ(ws.save_button.state(), "normal");  // push buttons are not locked
    EXPECT_EQ(w.status(), "Preparing archive capture...");
    // The stub's line shows up only while events are pumped, so the test waits for it instead of
    // reading the log directly.
    ASSERT_TRUE(pump_until([&] { return w.log_text().find("😀") != std::string::npos; }));
    EXPECT_NE(w.log_text().find("[CAPTURE] page=1 {$danger} [exec x] 😀"), std::string::npos);
    dialogs_.boxes.clear();
    // A second start during a run gives a box and leaves the current run alone.
    w.start_archive();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "Archive is running");
    release = true;
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    EXPECT_EQ(ws.url_entry.state(), "normal");
    EXPECT_EQ(ws.chatgpt_conversation_combo.state(), "disabled");  // hidden source row stays as it was
    // Read-only is the combo's usable state. It comes back only when its source is chosen, so
    // unlocking must not simply set each field to "normal".
    v.input_source.set("chatgpt_zip");
    w.update_input_source_controls();
    EXPECT_EQ(ws.chatgpt_conversation_combo.state(), "readonly");
    EXPECT_EQ(ws.open_folder_button.state(), "normal");
    EXPECT_EQ(ws.open_pdf_button.state(), "disabled");
    EXPECT_EQ(dialogs_.boxes.back().title, "Archive finished");
    EXPECT_NE(dialogs_.boxes.back().text.find("PDF: Failed"), std::string::npos);  // selected, not produced
    EXPECT_EQ(w.status(), "Archive finished. Screen captures: 3 · Strategy: normal_webpage");
    EXPECT_EQ(v.archive_title.get(), "Title [with] $braces {x} 😀");
    w.open_output_folder();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], folder_.path());
}

TEST_F(WindowTest, PickersUsedDuringARunLeaveTheFormLocked) {
    std::atomic<bool> release = false;
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return LastRun{};
    };
    const fs::path page = folder_.path() / "page.html";
    // The file has to exist, or the start would be refused with "HTML file not found" and no run
    // would begin.
    std::ofstream(page) << "<p>x</p>";
    auto& w = open();
    const auto& v = w.vars();
    const auto& ws = w.widgets();
    v.input_source.set("local_html");
    v.html_file.set(path_to_utf8(page));
    v.manual_start.set(false);
    w.update_input_source_controls();
    w.start_archive();
    ASSERT_TRUE(w.is_running());
    // The Browse buttons stay usable during a run, but what they pick must not reopen the fields.
    dialogs_.open_paths.push_back(path_to_utf8(page));
    // The scripted dialogs hand these paths to the two browse calls below, so no real file chooser
    // opens.
    dialogs_.folder_paths.push_back(path_to_utf8(page));
    w.browse_html_file();
    v.resume_enabled.set(true);
    w.update_resume_controls();
    w.browse_resume_folder();
    // Picking a file and switching to resume both refresh the rows. Neither refresh may lift the
    // lock: the file field, the newly shown resume field and the scope check box all stay
    // disabled.
    for (const auto* field : {&ws.html_file_entry, &ws.resume_folder_entry, &ws.archive_entire_content_check})
        EXPECT_EQ(field->state(), "disabled");
    release = true;
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    // After the run the fields follow what was picked: resume is on now, so its folder is editable.
    EXPECT_EQ(ws.resume_folder_entry.state(), "normal");
    EXPECT_EQ(ws.archive_entire_content_check.state(), "normal");
    // Leaving resume makes the HTML file field usable again, so the lock has left nothing behind.
    v.resume_enabled.set(false);
    w.update_resume_controls();
    EXPECT_EQ(ws.html_file_entry.state(), "normal");
}

TEST_F(WindowTest, ManualStartCancelAndAQuestionThatOutlivesTheRun) {
    std::atomic<bool> waiting = false;
    // The stub blocks until the window confirms or cancels. The return type is written out because
    // the body only throws, and a lambda without a return statement would be deduced as void.
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks& hooks) -> LastRun {
        waiting = true;
        hooks.wait_for_manual_start();  // throws when cancelled
        throw std::runtime_error("not reached");
    };
    auto& w = open();
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return w.widgets().ready_button.state() == "normal"; }));
    EXPECT_EQ(w.status(), "Waiting for target page confirmation...");
    // The first question is answered No, and the run and the button's text stay as they were; the
    // second is answered Yes.
    dialogs_.answers = {false};
    w.cancel_archive();
    EXPECT_TRUE(w.is_running());
    EXPECT_EQ(w.widgets().cancel_button.cget("-text"), "Cancel Archive");
    dialogs_.answers = {true};
    w.cancel_archive();
    // Both texts change inside cancel_archive, before the run has had a chance to stop.
    EXPECT_EQ(w.widgets().cancel_button.cget("-text"), "Cancelling...");
    EXPECT_EQ(w.status(), "Cancelling archive...");
    w.confirm_manual_start();  // ignored while a cancel is pending
    EXPECT_EQ(w.log_text().find("Manual start confirmed from GUI."), std::string::npos);
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    EXPECT_EQ(w.status(), "Archive cancelled by user.");
    // The cancel button gets its normal text back, ready for the next run.
    EXPECT_EQ(w.widgets().cancel_button.cget("-text"), "Cancel Archive");
    EXPECT_EQ(w.widgets().ready_button.state(), "disabled");

    // A run that ends while the cancel question is open: Yes then does nothing.
    std::atomic<bool> finish = false;
    // The new stub is meant for a second window, which is why the first one is taken down and
    // open() is called again.
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) {
        while (!finish) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return LastRun{};
    };
    // open() replaces the application, so the first window has to go beforehand.
    window_.reset();
    auto& w2 = open();
    w2.vars().manual_start.set(false);
    w2.start_archive();
    dialogs_.answers = {true};
    // Called while a message box is open. It lets the run finish and pumps until the window has
    // noticed, so the Yes that follows meets a window with no run left to cancel.
    dialogs_.on_box = [&] {
        // The "Archive finished" box calls this function too, from inside the pumping below;
        // without the title check the function would enter itself again.
        if (dialogs_.boxes.back().title != "Cancel current archive?") return;
        finish = true;
        pump_until([&] { return !w2.is_running(); });
    };
    w2.cancel_archive();
    // The function holds references to `finish` and `w2`, which end with this test, so it must not
    // stay in the fixture's dialogs.
    dialogs_.on_box = nullptr;
    EXPECT_FALSE(w2.is_running());
    // The late Yes neither overwrites the finished status nor logs a cancellation request.
    EXPECT_EQ(w2.status().rfind("Archive finished.", 0), 0u) << w2.status();
    EXPECT_EQ(w2.log_text().find("Cancellation requested"), std::string::npos);
}

TEST_F(WindowTest, CancelledRunOffersTheFolderAndPromisesResumeOnlyWhenItCan) {
    const fs::path session = folder_.path() / "session";
    fs::create_directories(session);
    // A cancelled run reports itself by an exception that carries the output folder, which is how
    // the window can offer a folder without a LastRun.
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) -> LastRun {
        throw app::ArchiveCancelled("Archive cancelled by user.", path_to_utf8(session));
    };
    auto& w = open();
    w.vars().manual_start.set(false);
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    EXPECT_EQ(w.status(), "Archive cancelled by user.");  // no records: nothing to resume
    EXPECT_EQ(w.widgets().open_folder_button.state(), "normal");
    fs::create_directories(session / "_technical");
    // The same stub is run again. The only difference is this progress record, and it turns the
    // plain status into the one that promises Resume.
    std::ofstream(session / "_technical" / "x_capture_progress.json") << R"({"status":"cancelled"})";
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    EXPECT_EQ(w.status(), "Archive cancelled by user. Recoverable progress was kept for Resume.");
    EXPECT_NE(w.log_text().find("Recoverable folder: " + path_to_utf8(session)), std::string::npos);
}

TEST_F(WindowTest, TheStatusSaysWhatTheRunWaitsForAndAWarnedArchiveEndsWithAWarningBox) {
    std::atomic<bool> go{false};
    const std::string warning = "The page had not finished loading when the capture began.";
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks& hooks) {
        // The status text comes from the run itself and must reach the window while the run is
        // still going; the stub then waits, so the text is not replaced by the final one.
        hooks.status("Waiting for the page to load (at most 60 s)...");
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        LastRun run;
        run.output_folder = path_to_utf8(folder_.path());
        run.scroll_strategy_used = "normal_webpage";
        run.stop_reason = "end_of_content";
        run.pages = 3;
        // A single warning changes four things at the end: the kind of box, its opening sentence,
        // a WARNING line in the log and the suffix of the status.
        run.warnings = {warning};
        return run;
    };
    auto& w = open();
    w.vars().manual_start.set(false);
    w.start_archive();
    EXPECT_TRUE(pump_until([&] { return w.status() == "Waiting for the page to load (at most 60 s)..."; }))
        << w.status();
    go = true;
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    const testing::Shown& box = dialogs_.boxes.back();
    EXPECT_EQ(box.kind, tk::BoxKind::warning);
    EXPECT_EQ(box.title, "Archive finished");
    // A prefix test: the notice about a possibly incomplete archive has to open the text, ahead of
    // the list of results.
    EXPECT_EQ(box.text.rfind("Archive created, but it may be incomplete.\n", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("Warning: " + warning), std::string::npos);
    EXPECT_NE(w.log_text().find("WARNING: " + warning), std::string::npos);
    EXPECT_EQ(w.status(),
              "Archive finished. Screen captures: 3 · Strategy: normal_webpage · May be incomplete");
}

TEST_F(WindowTest, FailedRunShowsTheErrorAndMissingResultsSaySo) {
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) -> LastRun {
        // The braces and brackets would be altered if the message passed through a Tcl script; the
        // box and the log have to show them as they are.
        throw std::runtime_error("The page could not be opened: {quoted} [x]");
    };
    auto& w = open();
    w.vars().manual_start.set(false);
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    EXPECT_EQ(w.status(), "Archive failed.");
    EXPECT_EQ(dialogs_.boxes.back().title, "Archive failed");
    EXPECT_EQ(dialogs_.boxes.back().text, "The page could not be opened: {quoted} [x]");
    EXPECT_NE(w.log_text().find("ERROR: The page could not be opened: {quoted} [x]"), std::string::npos);
    // The failed run left no PDF, so the call answers with a box instead of trying to open an
    // empty path.
    w.open_pdf();
    EXPECT_EQ(dialogs_.boxes.back().title, "No PDF");
    w.open_image_ocr();  // no run is active: the image window opens
    EXPECT_NE(w.image_ocr_window(), nullptr);
}

TEST_F(WindowTest, SaveSettingsWritesTheFormAndRefusesBadNumbers) {
    auto& w = open();
    const auto& v = w.vars();
    // With the whole content selected, this number is a safety limit and not a page count. 37 is
    // therefore saved as capture_safety_limit, while max_pages is written as 0.
    v.max_pages.set(37);
    // A folder of blanks counts as not given, and the default folder is saved in its place.
    v.output_dir.set("  ");
    v.profile_dir.set("/profil/Plán 😀");
    v.url.set("https://not-saved.test/");
    w.save_settings();
    EXPECT_EQ(dialogs_.boxes.back().title, "Settings saved");
    const Json saved = parse_json(read_file(services_.settings_path));
    EXPECT_EQ(saved["max_pages"], 0);
    EXPECT_EQ(saved["capture_safety_limit"], 37);
    EXPECT_EQ(saved["output_dir"], app::DEFAULT_OUTPUT_DIR());
    EXPECT_EQ(saved["profile_dir"], "/profil/Plán 😀");
    EXPECT_EQ(saved.begin().key(), "input_source");
    // The address is typed into the form but is not a setting, so it must not turn up anywhere in
    // the file.
    EXPECT_EQ(read_file(services_.settings_path).find("not-saved"), std::string::npos);
    // The file as the last good save left it. Both refused saves and the failed write below must
    // leave these bytes alone.
    const std::string before = read_file(services_.settings_path);
    // set_text puts raw text into a numeric field, as typing would. The error has to name the
    // field by its label.
    v.jpeg_quality.set_text("high");
    w.save_settings();
    EXPECT_EQ(dialogs_.boxes.back().kind, tk::BoxKind::error);
    EXPECT_NE(dialogs_.boxes.back().text.find("JPEG quality"), std::string::npos);
    v.jpeg_quality.set(88);
    v.archive_entire_content.set(false);
    // Zero is refused once the scope is limited, and the message uses the words "safety limit" for
    // this case as well.
    v.max_pages.set(0);
    w.save_settings();
    EXPECT_EQ(dialogs_.boxes.back().title, "Invalid capture limit");
    EXPECT_EQ(dialogs_.boxes.back().text, "The capture safety limit must be at least 1.");
    EXPECT_EQ(read_file(services_.settings_path), before);
    // A write that fails (the folder is now a file) says so and changes nothing.
    v.max_pages.set(5);
    const fs::path settings_folder = services_.settings_path.parent_path();
    // With the folder moved away and a plain file under its name, nothing can be created below
    // that path, even by root, whom missing permissions would not stop.
    fs::rename(settings_folder, folder_.path() / "moved");
    std::ofstream(settings_folder) << "not a folder";
    w.save_settings();
    EXPECT_EQ(dialogs_.boxes.back().title, "Settings not saved");
    EXPECT_EQ(read_file(folder_.path() / "moved" / "tkv_settings.json"), before);
}

TEST_F(WindowTest, AboutAndReleaseNotes) {
    open();
    // The About box holds the whole summary and fits the screen (the test screen is small),
    // and closes with OK; it is modal, so it is looked at from a timer while it is open.
    std::string title, shown;
    int bottom = 0, screen = 0;
    bool ok_visible = false;
    // show_about_dialog does not return until the box is closed, so the timer is set first and
    // fires inside the dialog's own event loop. Values are copied out here because the widgets are
    // gone afterwards.
    app_->after(std::chrono::milliseconds(300), [&] {
        for (const auto& child : tk::root_widget(*app_).children()) {
            if (child.widget_class() != "Toplevel") continue;
            title = app_->call_text({"wm", "title", child.path()});
            const tk::Widget body = child.children().at(0);
            for (const auto& part : body.children()) {
                if (part.widget_class() == "Text") shown = part.call_text({"get", "1.0", "end-1c"});
                if (part.widget_class() == "TButton") {
                    ok_visible = part.winfo_int("ismapped") == 1;
                    // Root coordinates: the top of the box plus its height gives its lower edge on
                    // the screen, compared with the screen's height after the dialog has closed.
                    bottom = child.winfo_int("rooty") + child.winfo_int("height");
                    screen = child.winfo_int("screenheight");
                    // Pressing OK closes the box and lets show_about_dialog return. If no button
                    // were found, the test would hang there.
                    part.invoke();
                }
            }
        }
    });
    show_about_dialog(tk::root_widget(*app_));
    EXPECT_EQ(title, "About Kestrune Web Archive");
    EXPECT_EQ(shown, app::get_release_summary_text());
    EXPECT_EQ(shown.rfind("Kestrune Web Archive\n", 0), 0u);
    EXPECT_TRUE(ok_visible);
    EXPECT_LE(bottom, screen);
    const auto record = [this](const fs::path& p) { opened_.push_back(p); };
    open_release_notes(dialogs_, tk::root_widget(*app_), folder_.path(), record);
    const fs::path notes = folder_.path() / "TKV_RELEASE_NOTES_2.1_.txt";
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], notes);
    // The file holds the same summary as the box, with one line break at the end.
    EXPECT_EQ(read_file(notes), shown + "\n");
    // A regular file used as a parent folder makes writing the notes fail, which has to end in a
    // box and not in an exception.
    const fs::path not_a_folder = folder_.file("not-a-folder", "x");
    open_release_notes(dialogs_, tk::root_widget(*app_), not_a_folder / "notes", record);
    EXPECT_EQ(dialogs_.boxes.back().title, "Release Notes Error");
    EXPECT_EQ(dialogs_.boxes.back().text.rfind("Could not open release notes:\n", 0), 0u);
}

TEST_F(WindowTest, EveryRunButtonShowsWhole) {
    auto& w = open();
    // The width the window takes on a 1024-pixel screen.
    app_->call({"wm", "geometry", ".", "984x660"});
    app_->update();
    const auto& canvas = w.widgets().form_canvas;
    // Right edge of the visible form in screen coordinates; a button reaching past it would be cut
    // off.
    const int right = canvas.winfo_int("rootx") + canvas.winfo_int("width");
    const auto& b = w.widgets();
    for (const auto* button :
         {&b.start_button, &b.cancel_button, &b.ready_button, &b.save_button, &b.open_folder_button,
          &b.open_pdf_button, &b.open_archive_index_button, &b.open_docx_button, &b.open_markdown_button,
          &b.open_ocr_button, &b.image_button}) {
        EXPECT_LE(button->winfo_int("rootx") + button->winfo_int("width"), right) << button->cget("-text");
        // Tk may give a widget less than the width it asks for, which cuts its label, so lying
        // inside the view is not enough.
        EXPECT_GE(button->winfo_int("width"), button->winfo_int("reqwidth")) << button->cget("-text");
    }
}

// A desktop opener (the xdg-open on PATH): it notes its id and the path it was
// given, then by default stays open as a viewer does, or ends as `end` says.
class DesktopOpener {
  public:
    // `end` is the last line of the script. With the default, exec replaces the shell by sleep
    // under the same process id, so the id noted from $$ is still that of the running viewer. With
    // "exit 4" the opener notes both files and then fails.
    explicit DesktopOpener(const fs::path& folder, const std::string& end = "exec sleep 300")
        : folder_(folder / "opener-bin") {
        fs::create_directories(folder_);
        const fs::path script = folder_ / "xdg-open";
        write_file_atomic(script,
                          "#!/bin/sh\necho \"$1\" > \"$0.opened\"\necho $$ > \"$0.pid\"\n" + end + "\n");
        // Readable and executable by everyone, since the script may be started by another user
        // than the one who wrote it.
        fs::permissions(script, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                    fs::perms::group_read | fs::perms::others_read);
        // The script's folder goes in front of the old PATH, so this xdg-open is found before an
        // installed one, while other programs are still found. The destructor puts the old value
        // back.
        old_path_ = std::getenv("PATH");
        ::setenv("PATH", (folder_.string() + ":" + old_path_).c_str(), 1);
    }
    ~DesktopOpener() {
        ::setenv("PATH", old_path_.c_str(), 1);
        // pid() waits here too, so if no opener was started the destructor takes up to five
        // seconds and then kills nothing.
        if (const int id = pid(); id > 0) ::kill(id, SIGKILL);
    }
    // A copy would restore PATH and kill the opener a second time.
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;
    // Waits (a little) for the opener to have started; 0 when it did not.
    int pid() const {
        const fs::path file = folder_ / "xdg-open.pid";
        // 500 rounds of 10 ms make five seconds at most. The size is tested as well because the
        // shell creates the file before echo writes to it, and an empty file would make stoi
        // throw.
        for (int i = 0; i < 500 && (!fs::exists(file) || fs::file_size(file) == 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(file) ? std::stoi(read_file(file)) : 0;
    }
    std::string opened() const { return text::trim(read_file(folder_ / "xdg-open.opened")); }

  private:
    fs::path folder_;
    std::string old_path_;
};

bool alive(int pid) {
    // Signal 0 delivers nothing and just asks whether the process exists. An ended process that
    // nobody has waited for still answers, so its state is read as well.
    if (::kill(pid, 0) != 0) return false;
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The state letter stands two places after the last closing parenthesis; searching from the
    // end copes with a command name that has parentheses itself. From "42 (xdg-open) S 1" this
    // takes "S"; "Z" marks a process that has ended.
    return stat.substr(stat.rfind(')') + 2, 1) != "Z";
}

TEST_F(WindowTest, OpenHandsTheFileToAViewerThatOutlivesTheWindow) {
    const DesktopOpener opener(folder_.path());
    // Puts the real opener in place of the recording one; the script on PATH is what it starts.
    services_.open_path = platform::open_path;
    const fs::path docx = folder_.file("Archive.docx", "document");
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) {
        LastRun run;
        run.output_folder = path_to_utf8(folder_.path());
        run.docx_path = path_to_utf8(docx);
        run.created.docx = true;
        return run;
    };
    auto& w = open();
    w.vars().manual_start.set(false);
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    // Counted after the run's own closing box, so a later difference can only come from the Open
    // button.
    const std::size_t boxes = dialogs_.boxes.size();
    // The viewer never exits by itself, so a handler that waited for it (or for its
    // output) would not come back; this one returns with the viewer running.
    w.widgets().open_docx_button.invoke();
    const int viewer = opener.pid();
    ASSERT_GT(viewer, 0);
    EXPECT_TRUE(alive(viewer));
    EXPECT_EQ(opener.opened(), path_to_utf8(docx));
    EXPECT_EQ(dialogs_.boxes.size(), boxes) << dialogs_.boxes.back().text;
    // The window answers: its log takes a line and its event loop runs.
    w.log("still answering");
    app_->update();
    EXPECT_NE(w.log_text().find("still answering"), std::string::npos);
    // The viewer is in a session of its own, so neither a group kill of ours nor
    // our end reaches it, and it is not our child.
    EXPECT_NE(::getsid(viewer), ::getsid(0));
    // A process group of its own as well, so a signal sent to our group misses the viewer.
    EXPECT_NE(::getpgid(viewer), ::getpgrp());
    window_.reset();
    app_.reset();
    EXPECT_TRUE(alive(viewer));
}

// The child of the test below: as an ordinary user (nobody, when the test runs as
// root), with the program's folder not writable, presses Release Notes on the real
// window. Exits 0 when the notes were written beside the settings and opened.
[[noreturn]] void press_release_notes_as_a_user(const fs::path& home) {
    // Reports on stderr and leaves with code 1 at once. _Exit skips destructors and never returns
    // to the test, so each check below can rely on the ones before it.
    const auto fail = [](const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(1);
    };
    if (::geteuid() == 0) {
        // Copied and handed over while still root, because the ordinary user may not be able to
        // read the original and would then get no connection to the display.
        if (const char* xauth = std::getenv("XAUTHORITY")) {
            fs::copy_file(xauth, home / ".Xauthority", fs::copy_options::overwrite_existing);
            ::chown((home / ".Xauthority").c_str(), 65534, 65534);
            ::setenv("XAUTHORITY", (home / ".Xauthority").c_str(), 1);
        }
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            fail("could not become an ordinary user");
    }
    // The case depends on this: if the folder were writable, the notes could be written beside the
    // program and the test would say nothing about the fallback.
    const fs::path program_folder = platform::executable_path().parent_path();
    if (::access(program_folder.c_str(), W_OK) == 0) fail("the program's folder is writable for this user");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("LOCALAPPDATA", (home / "local").c_str(), 1);
    const DesktopOpener opener(home);
    tk::App app;
    ScriptedDialogs dialogs;
    // Taken after HOME and LOCALAPPDATA were set, so the default settings path is worked out
    // inside `home`.
    const Services services = default_services();
    const TKVGuiApp window(app, dialogs, services);
    // A std::function because the search calls itself. It goes depth first, and a default-made
    // widget, whose valid() is false, means that nothing was found on that branch.
    std::function<tk::Widget(const tk::Widget&)> find = [&](const tk::Widget& top) -> tk::Widget {
        for (const auto& child : top.children()) {
            if (child.widget_class() == "TButton" && child.cget("-text") == "Release Notes") return child;
            if (auto found = find(child); found.valid()) return found;
        }
        return {};
    };
    const tk::Widget button = find(tk::root_widget(app));
    if (!button.valid()) fail("no Release Notes button");
    button.invoke();
    // No box is expected at all; the first one ends the child with its text as the reason.
    for (const auto& box : dialogs.boxes) fail(box.title + ": " + box.text);
    const fs::path notes = home / "local" / "Kestrune" / "TKV" / app::release_notes_file_name();
    std::string problem;
    if (opener.pid() == 0)
        problem = "the notes were not opened";
    else if (opener.opened() != notes.string())
        problem = "opened " + opener.opened() + ", not " + notes.string();
    else if (read_file(notes) != app::get_release_summary_text() + "\n")
        problem = "the notes file is not the summary";
    else if (fs::exists(program_folder / app::release_notes_file_name()))
        problem = "notes written beside the program";
    // _Exit runs no destructors, so the opener has to be killed here or it would outlive the
    // child.
    if (opener.pid() > 0) ::kill(opener.pid(), SIGKILL);
    if (!problem.empty()) fail(problem);
    std::_Exit(0);
}

TEST(ReleaseNotes, AnInstalledProgramWritesThemBesideTheUsersSettings) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testing::TempFolder folder("tkv-notes-user");
    // The child starts this test afresh; it works in the parent's folder, which goes with the parent.
    if (!std::getenv("TKV_NOTES_HOME")) ::setenv("TKV_NOTES_HOME", (folder.path() / "home").c_str(), 1);
    const fs::path home = std::getenv("TKV_NOTES_HOME");
    fs::create_directories(home);
    // The user the child turns into owns `home` but not the folder above it. The execute bits let
    // that user pass through without being able to list it.
    fs::permissions(home.parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // chown is tried only as root; for an ordinary user the first half is already true and `home`
    // belongs to the right person.
    ASSERT_TRUE(::geteuid() != 0 || ::chown(home.c_str(), 65534, 65534) == 0);
    EXPECT_EXIT(press_release_notes_as_a_user(home), ::testing::ExitedWithCode(0), "");
}

double view_top(const tk::Widget& canvas) {
    // yview answers with two fractions, the top and the bottom of the visible part. The first is
    // 0.0 when the form is scrolled fully up.
    return std::stod(tk::list_items(canvas.call({"yview"}))[0].text());
}

TEST_F(FocusWindowTest, FormScrollsWithTheWheelTheKeyboardAndTheDraggedThumb) {
    auto& w = open();
    app_->call({"wm", "geometry", ".", "1100x600"});
    app_->update();
    const auto& canvas = w.widgets().form_canvas;
    // A bottom fraction of 1.0 would mean that the whole form is visible, and then none of the
    // scrolling below could happen.
    ASSERT_LT(std::stod(tk::list_items(canvas.call({"yview"}))[1].text()), 1.0) << "the form should not fit";
    // The wheel over a field scrolls the form and leaves the field's value alone.
    app_->call({"event", "generate", w.widgets().url_entry.path(), "<Button-5>", "-x", 5, "-y", 5});
    app_->update();
    EXPECT_GT(view_top(canvas), 0.0);
    canvas.call({"yview", "moveto", 0});
    app_->update();
    // Tabbing to a button below the view brings it into view.
    w.widgets().start_button.focus();
    // The event is generated as well, so the form's reaction does not depend on the display really
    // handing over the focus.
    app_->call({"event", "generate", w.widgets().start_button.path(), "<FocusIn>"});
    app_->update();
    EXPECT_GT(view_top(canvas), 0.3);
    canvas.call({"yview", "moveto", 0});
    app_->update();
    // The thumb's top follows the pointer while it is dragged, and the form follows the thumb.
    auto& bar = w.scrollbar();
    const auto before = bar.thumb();
    // Pressed 5 px below the thumb's top and dragged to 65 px below it, so the pointer moves 60 px
    // and the thumb's top must follow by the same amount, give or take one for rounding.
    bar.on_press(static_cast<int>(before.y0) + 5);
    bar.on_drag(static_cast<int>(before.y0) + 65);
    app_->update();
    EXPECT_NEAR(bar.thumb().y0, before.y0 + 60, 1.0);
    EXPECT_GT(view_top(canvas), 0.0);
    bar.on_release();
}

TEST_F(WindowTest, AnOpenerThatFailsLaterShowsTheButtonsBoxAndALogLine) {
    // As xdg-open ends when no application takes the file: after it was started.
    const DesktopOpener opener(folder_.path(), "exit 4");
    // The real opener, because the failure is noticed by the code that started the process and
    // passed back through its callback.
    services_.open_path = platform::open_path;
    const fs::path docx = folder_.file("Archive.docx", "document");
    const fs::path index = folder_.file("Archive.html", "<p>index</p>");
    services_.run_web_archive = [&](const CaptureSettingsSnapshot&, const RunHooks&) {
        LastRun run;
        run.output_folder = path_to_utf8(folder_.path());
        run.docx_path = path_to_utf8(docx);
        run.archive_index_path = path_to_utf8(index);
        run.created.docx = run.created.html = true;
        return run;
    };
    auto& w = open();
    w.vars().manual_start.set(false);
    w.start_archive();
    ASSERT_TRUE(pump_until([&] { return !w.is_running(); }));
    struct Case {
        // A pointer, since the cases refer to the window's own buttons, which outlive the loop.
        const tk::Widget* button;
        std::string title, lead;
        fs::path file;
    };
    for (const Case& c : {Case{&w.widgets().open_docx_button, "Open Error", "Could not open:\n", docx},
                          Case{&w.widgets().open_archive_index_button, "Open Archive Index Error",
                               "Could not open archive index:\n", index}}) {
        const std::size_t boxes = dialogs_.boxes.size();
        c.button->invoke();
        // Pressing the button returns before the opener has ended, so the box can appear only
        // while events are pumped.
        ASSERT_TRUE(pump_until([&] { return dialogs_.boxes.size() > boxes; })) << c.title;
        const testing::Shown& box = dialogs_.boxes.back();
        EXPECT_EQ(box.kind, tk::BoxKind::error);
        EXPECT_EQ(box.title, c.title);
        const std::string sentence =
            "The desktop opener xdg-open failed with exit status 4 (no application opened the file).";
        EXPECT_EQ(box.text, c.lead + path_to_utf8(c.file) + "\n" + sentence);
        // The log line joins the box's title and the reason, but leaves out the lead and the path.
        EXPECT_NE(w.log_text().find(c.title + ": " + sentence), std::string::npos);
    }
}

// Every control of a kind below `top`, in Tk's order.
std::vector<tk::Widget> widgets_of_class(const tk::Widget& top, const std::string& widget_class) {
    std::vector<tk::Widget> found;
    for (const auto& child : top.children()) {
        if (child.widget_class() == widget_class) found.push_back(child);
        // Adds the matches below each child right after the child itself; `top` is not counted.
        for (auto& inner : widgets_of_class(child, widget_class)) found.push_back(inner);
    }
    return found;
}

// Saves a picture of the main window when TKV_WINDOW_SCREENSHOTS names a folder,
// for a person to look at.
void screenshot_if_asked(tk::App& app, const std::string& name) {
    const char* folder = std::getenv("TKV_WINDOW_SCREENSHOTS");
    if (!folder) return;
    app.update();
    // Gives the window time to be drawn, with events handled before and after. The outcome of the
    // import command is not looked at, so a picture that cannot be taken does not by itself fail
    // the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    app.update();
    platform::run_process(
        {"import", "-window", tk::root_widget(app).winfo("id"), (fs::path(folder) / name).string()});
}

TEST_F(FocusWindowTest, ReturnRunsTheFocusedButtonButNotADisabledOne) {
    auto& w = open();
    const auto press_return = [&](const tk::Widget& button) {
        // -force takes the focus even if the window does not have it, which the key event needs in
        // order to reach the button.
        app_->call({"focus", "-force", button.path()});
        app_->update();
        app_->call({"event", "generate", button.path(), "<KeyPress-Return>"});
        app_->update();
    };
    press_return(w.widgets().save_button);
    ASSERT_FALSE(dialogs_.boxes.empty());
    EXPECT_EQ(dialogs_.boxes.back().title, "Settings saved");
    const std::size_t boxes = dialogs_.boxes.size();
    // A disabled button that still reacted would show the "No PDF" box and raise the count.
    press_return(w.widgets().open_pdf_button);  // disabled before a run
    EXPECT_EQ(dialogs_.boxes.size(), boxes);
    w.widgets().form_canvas.call({"yview", "moveto", 1.0});
    app_->call({"focus", "-force", w.widgets().start_button.path()});
    screenshot_if_asked(*app_, "main-focus-start.png");
    for (const char* kind : {"TCheckbutton", "TCombobox"}) {
        app_->call({"focus", "-force", widgets_of_class(w.widgets().form_frame, kind).back().path()});
        screenshot_if_asked(*app_, std::string("main-focus-") + kind + ".png");
    }
}

TEST_F(WindowTest, ADropDownThatClosesLeavesTheFormWhereItWas) {
    auto& w = open();
    app_->call({"wm", "geometry", ".", "1100x600"});
    w.vars().archive_entire_content.set(false);  // shows the capture direction drop-down too
    w.update_capture_scope_controls();
    app_->update();
    const auto& canvas = w.widgets().form_canvas;
    const auto& form = w.widgets().form_frame;
    int tried = 0;
    for (const tk::Widget& combo : widgets_of_class(form, "TCombobox")) {
        const auto values = tk::list_items(combo.call({"cget", "-values"}));
        // A hidden drop-down cannot be opened, and with fewer than two values there is no other
        // one to pick.
        if (combo.winfo_int("ismapped") != 1 || values.size() < 2) continue;
        for (const bool pick : {true, false}) {
            // The drop-down near the bottom of the view, where its list hangs below the view.
            const int top = combo.winfo_int("rooty") - form.winfo_int("rooty");
            const double total = form.winfo_int("height");
            // Scrolls until the drop-down ends 20 px above the lower edge of the view. With top
            // 700, height 30, a view of 500 and a form of 1000, the fraction is (700 + 30 + 20 -
            // 500) / 1000 = 0.25.
            canvas.call({"yview", "moveto",
                         (top + combo.winfo_int("height") + 20 - canvas.winfo_int("height")) / total});
            app_->update();
            // A click on it gives it the focus first.
            app_->call({"event", "generate", combo.path(), "<FocusIn>"});
            app_->update();
            const double before = view_top(canvas);
            // The pick must differ from the value shown, or the check after it would pass without
            // a change. It is the last value, or the first if the last is already shown.
            const bool last_shown = values.back().text() == combo.call_text({"get"});
            const int chosen_index = last_shown ? 0 : static_cast<int>(values.size()) - 1;
            const std::string chosen = values[static_cast<std::size_t>(chosen_index)].text();
            app_->call({"ttk::combobox::Post", combo.path()});
            // The list inside the popup that ttk makes for a combobox; the procedures called below
            // expect this path.
            const std::string list = combo.path() + ".popdown.f.l";
            app_->call({"event", "generate", list, "<FocusIn>"});
            app_->update();
            if (pick) {
                app_->call({list, "selection", "clear", 0, "end"});
                app_->call({list, "selection", "set", chosen_index});
                app_->call({"ttk::combobox::LBSelected", list});
            } else {
                app_->call({"ttk::combobox::LBCancel", list});
            }
            // Closing the list returns the focus to the drop-down. This is the moment when a form
            // that scrolls to focused fields could jump.
            app_->call({"event", "generate", combo.path(), "<FocusIn>"});
            app_->update();
            EXPECT_EQ(view_top(canvas), before) << combo.path() << (pick ? " picked" : " dismissed");
            if (pick) {
                EXPECT_EQ(combo.call_text({"get"}), chosen) << combo.path();
            }
            ++tried;
        }
    }
    // Each drop-down counts twice, once picked and once dismissed, so five of them give 10. The
    // bound also catches a loop that skipped everything.
    EXPECT_GE(tried, 10);  // scroll strategy, crop, image format, direction, output mode
}

TEST_F(WindowTest, AtItsSmallestTheHeaderIsWholeAndTheFormScrollsSideways) {
    auto& w = open();
    screenshot_if_asked(*app_, "main-default.png");
    const tk::Widget root = tk::root_widget(*app_);
    // However small the screen (which sets the rest of the minimum), the window keeps
    // the header's width; here it is given just that, as on a screen narrower than it.
    const int header_width = w.widgets().header.winfo_int("reqwidth") + 28;
    const auto min = tk::list_items(app_->call({"wm", "minsize", "."}));
    ASSERT_EQ(min.size(), 2u);
    EXPECT_GE(std::stoi(min[0].text()), header_width);
    app_->call({"wm", "minsize", ".", header_width, 420});
    // Smaller than the minimum in both directions, so the window is held at header_width by 420
    // instead of 600 by 400.
    app_->call({"wm", "geometry", ".", "600x400"});
    app_->update();
    EXPECT_EQ(root.winfo_int("width"), header_width);
    EXPECT_EQ(root.winfo_int("height"), 420);
    screenshot_if_asked(*app_, "main-smallest.png");
    // Nothing in the header is squeezed: title, version line and both buttons are whole.
    std::vector<tk::Widget> header;
    for (const char* kind : {"TLabel", "TButton"})
        for (const auto& part : widgets_of_class(w.widgets().header, kind)) header.push_back(part);
    // Two labels and two buttons. The count keeps the loop below from passing because parts were
    // not found.
    ASSERT_EQ(header.size(), 4u);
    for (const auto& part : header) {
        EXPECT_GE(part.winfo_int("width"), part.winfo_int("reqwidth")) << part.cget("-text");
        EXPECT_LE(part.winfo_int("rootx") + part.winfo_int("width"),
                  root.winfo_int("rootx") + root.winfo_int("width"))
            << part.cget("-text");
    }
    // The form keeps the width it needs and the sideways bar reaches its right edge.
    const auto& canvas = w.widgets().form_canvas;
    const auto& form = w.widgets().form_frame;
    // A precondition: if the form fitted, there would be no sideways bar to test.
    ASSERT_LT(canvas.winfo_int("width"), form.winfo_int("reqwidth")) << "the form should not fit";
    EXPECT_EQ(w.widgets().form_xbar.winfo("ismapped"), "1");
    EXPECT_GE(form.winfo_int("width"), form.winfo_int("reqwidth"));
    canvas.call({"xview", "moveto", 1.0});
    app_->update();
    screenshot_if_asked(*app_, "main-smallest-right.png");
    const auto& save = w.widgets().save_button;  // at the form's right edge
    // Both edges are checked after scrolling fully right: the button must neither stick out on the
    // right nor start left of the view.
    EXPECT_LE(save.winfo_int("rootx") + save.winfo_int("width"),
              canvas.winfo_int("rootx") + canvas.winfo_int("width"));
    EXPECT_GE(save.winfo_int("rootx"), canvas.winfo_int("rootx"));
    // Wide again, the bar goes away and the form fills the width.
    app_->call({"wm", "geometry", ".", "1180x860"});
    app_->update();
    EXPECT_EQ(w.widgets().form_xbar.winfo("ismapped"), "0");
    // In a wide window the form stretches to the view's width instead of staying at the width it
    // asks for.
    EXPECT_EQ(form.winfo_int("width"), canvas.winfo_int("width"));
}

}  // namespace
}  // namespace tkv::ui
