// Starting, watching, cancelling and ending a run.
#include <chrono>

#include "app/archive_cancelled.hpp"
#include "app/settings.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "ui/finished_text.hpp"
#include "ui/main_window.hpp"
#include "ui/resume_folder.hpp"
#include "ui/start_check.hpp"

namespace tkv::ui {
namespace {

// Length of one wait in wait_for_manual_start; between waits the worker looks at the cancel event.
constexpr std::chrono::milliseconds kManualStartPoll{100};

// These are ttk class names of input widgets. Buttons are left out because the run code sets their
// states itself.
bool lockable(const std::string& widget_class) {
    return widget_class == "TEntry" || widget_class == "TCombobox" || widget_class == "TSpinbox" ||
           widget_class == "TCheckbutton" || widget_class == "TRadiobutton";
}

// Walks the widget tree depth first and records each state before disabling, so a field that was
// already disabled comes back disabled. Children of a matching widget are visited too.
void walk(const tk::Widget& parent, std::vector<std::pair<tk::Widget, std::string>>& found) {
    for (const auto& child : parent.children()) {
        if (lockable(child.widget_class())) {
            found.emplace_back(child, child.state());
            child.set_state("disabled");
        }
        walk(child, found);
    }
}

}  // namespace

// Gives the dialog the main window as its parent. cancel_archive() uses the returned value as the
// answer to its question.
bool TKVGuiApp::message(tk::BoxKind kind, const std::string& title, const std::string& text) {
    return dialogs_.message(kind, title, text, root_);
}

// The check is made when the work runs, not when it is queued, so work still waiting when
// stop_worker() resets alive_ is dropped.
void TKVGuiApp::post(std::function<void()> work) {
    std::weak_ptr<int> alive = alive_;
    app_.poster().post([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}

// Scrolls to the new line and flushes pending redraws, so the line appears even if the Tk thread
// stays busy afterwards.
void TKVGuiApp::log(const std::string& message_text) {
    w_.log_text.call({"insert", "end", message_text + "\n"});
    w_.log_text.call({"see", "end"});
    app_.update_idletasks();
}

// A Tk text widget keeps a newline of its own at the end, and "end-1c" leaves it out. After
// logging "a" the result is "a" with the one newline that log() added.
std::string TKVGuiApp::log_text() const {
    return w_.log_text.call_text({"get", "1.0", "end-1c"});
}

// Calls must come in pairs. Locking twice in a row would discard the recorded states and record
// "disabled" for every field, which the unlock would then restore.
void TKVGuiApp::lock_capture_controls(bool locked) {
    if (locked) {
        locked_widgets_.clear();
        walk(root_, locked_widgets_);
        form_locked_ = true;
        return;
    }
    for (const auto& [widget, state] : locked_widgets_) {
        // Each widget has its own try, so one that can no longer be changed does not leave the
        // rest locked.
        try {
            widget.set_state(state);
        } catch (const std::exception&) {
        }
    }
    locked_widgets_.clear();
    form_locked_ = false;
    // A picker used during the run may have changed what the fields should be.
    try {
        w_.resume_folder_entry.set_state(v_->resume_enabled.get() ? "normal" : "disabled");
    } catch (const std::exception&) {
    }
    update_input_source_controls();
}

void TKVGuiApp::reset_output_state_before_run() {
    for (const auto* w :
         {&w_.start_button, &w_.open_folder_button, &w_.open_pdf_button, &w_.open_archive_index_button,
          &w_.open_docx_button, &w_.open_markdown_button, &w_.open_ocr_button})
        w->set_state("disabled");
    reset_for_start(last_run_);
}

// Everything that can refuse the start comes first: check_start() and make_snapshot() both work on
// one reading of the form. Up to that point no run state has changed, so a refusal leaves the
// window usable as it was.
void TKVGuiApp::start_archive() {
    const FormValues f = form();
    StartContext context;
    context.is_running = is_running_;
    // Passed as a callable, so the selection is read only if check_start() asks for it.
    context.conversation_index = [this] { return *selected_conversation_index(); };
    const auto checked = check_start(f, context);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        message(refusal->kind, refusal->title, refusal->message);
        return;
    }
    const auto& source = std::get<StartSource>(checked);
    CaptureSettingsSnapshot snapshot;
    try {
        snapshot = make_snapshot(f, source, app::DEFAULT_OUTPUT_DIR(), app::DEFAULT_PROFILE_DIR());
    } catch (const std::exception& error) {
        message(tk::BoxKind::error, "Invalid settings", error.what());
        return;
    }
    current_input_source_ = std::string(to_text(source.input_source));
    current_capture_source_url_ = source.source_url;
    // Each run gets its own object and its worker keeps a shared_ptr to it, so the signals of one
    // run do not reach another.
    shared_ = std::make_shared<RunShared>();  // both events start clear
    lock_capture_controls(true);
    const bool zip = source.input_source == RunSource::ChatgptZip;
    if (!zip) {
        log("Selected outputs for this archive: " + selected_outputs_text(snapshot));
        if (snapshot.request.max_pages != 0)
            log("Scope: at most " + std::to_string(snapshot.request.max_pages) + " screens; direction=" +
                std::string(to_text(snapshot.request.capture_direction)) + ". No history preload.");
    }
    is_running_ = true;
    // Lets cancel_archive() tell this run from a later one.
    ++run_number_;
    reset_output_state_before_run();
    // Must follow reset_output_state_before_run(), which resets last_run_. archive_finished_ok()
    // reads this value back when the run ends.
    last_run_.selected = snapshot.request.outputs;
    w_.cancel_button.configure({"-text", "Cancel Archive", "-state", "normal"});
    w_.ready_button.set_state("disabled");
    if (zip) {
        set_status("Importing ChatGPT export ZIP...");
    } else {
        set_status("Preparing archive capture...");
        log("Starting archive capture. Follow the instruction in Chromium if manual start is enabled.");
        if (source.input_source == RunSource::Resume) {
            log("Input source: Resume interrupted archive");
            log("Resume folder: " + text::trim(f.resume_folder));
            log("Source URL from progress: " + (current_capture_source_url_.empty()
                                                    ? std::string("will be read by core")
                                                    : current_capture_source_url_));
            log("Chromium will reopen the original source. Complete login if needed, then click 'Target page "
                "is "
                "ready — Start capture'.");
        } else if (source.input_source == RunSource::LocalHtml) {
            log("Input source: Local HTML file");
            log("HTML file: " + text::trim(f.html_file));
            log("Chromium will open the selected local HTML file. Check that it is displayed correctly, then "
                "click "
                "'Target page is ready — Start capture'.");
        } else {
            log("Input source: Web URL");
            log("URL: " + current_capture_source_url_);
            log("A Chromium window will open. Complete login if needed, open the target page, then click "
                "'Target "
                "page is ready — Start capture'.");
        }
    }
    // Comes last because the status hook tests is_running_ and the finish handlers rely on the
    // locked controls and buttons set up above.
    start_worker(std::move(snapshot));
}

// Builds the hooks, copies what the thread needs and launches it. The worker reports back by
// posting, and each run ends in one of the archive_finished_* methods on the Tk thread.
void TKVGuiApp::start_worker(CaptureSettingsSnapshot snapshot) {
    // Assigning to a std::thread that is still joinable would terminate the program, so the old
    // one is joined first.
    if (worker_.joinable()) worker_.join();  // the previous run has posted its end already
    const auto shared = shared_;
    const tk::Poster poster = app_.poster();
    const std::weak_ptr<int> alive = alive_;
    // Does the work of post() with a poster and weak pointer captured here on the Tk thread.
    // Calling post() from the worker would read alive_ there, while stop_worker() may be resetting
    // it.
    const auto post_here = [poster, alive](std::function<void()> work) {
        poster.post([alive, work = std::move(work)] {
            if (alive.lock()) work();
        });
    };
    RunHooks hooks;
    // A raw pointer into the shared state. It stays valid because the thread's lambda also holds
    // the shared_ptr.
    hooks.cancel = &shared->cancel_event;
    hooks.log = [this, post_here](const std::string& line) { post_here([this, line] { log(line); }); };
    hooks.status = [this, post_here](const std::string& line) {
        post_here([this, line] {
            // Tested when the line is delivered, not when it is sent, so a status queued before a
            // cancel cannot overwrite "Cancelling archive...".
            if (is_running_ && !shared_->cancel_event.is_set()) set_status(line);
        });
    };
    // Runs on the worker: it touches the window only through guarded posts.
    hooks.wait_for_manual_start = [this, shared, post_here] {
        post_here([this] { set_status("Waiting for target page confirmation..."); });
        post_here([this] { w_.ready_button.set_state("normal"); });
        post_here([this] {
            log("Open or verify the target page in Chromium, then click Target page is ready — Start "
                "capture.");
        });
        while (!shared->manual_start_event.wait_for(kManualStartPoll)) {
            if (shared->cancel_event.is_set()) throw app::ArchiveCancelled();
        }
        // A set start event does not prove confirmation, because cancelling sets it as well to
        // wake this wait. Without this second check a cancelled run would go on to capture.
        if (shared->cancel_event.is_set()) throw app::ArchiveCancelled();
    };
    const bool zip = snapshot.input_source == RunSource::ChatgptZip;
    auto run_web = services_.run_web_archive;
    auto run_zip = services_.run_zip_archive;
    // Rows of another ZIP (a failed reload keeps them) would name the folder wrongly.
    auto rows = conversation_rows_zip_ == snapshot.request.url ? conversation_rows_
                                                               : std::vector<ConversationSummary>{};
    // Cleared before the thread exists; clearing it later could erase the worker's own signal, and
    // stop_worker() would wait out its grace period.
    shared->worker_done = false;
    worker_ = std::thread(
        [this, shared, post_here, hooks, zip, run_web, run_zip, rows, snapshot = std::move(snapshot)] {
            try {
                // Thrown inside the try so that it reaches archive_finished_error() like other
                // failures.
                if (zip && !run_zip)
                    throw std::runtime_error("The ChatGPT importer is not part of this build.");
                if (!zip && !run_web)
                    throw std::runtime_error("The capture engine is not part of this build.");
                LastRun result = zip ? run_zip(snapshot, rows, hooks) : run_web(snapshot, hooks);
                post_here([this, result] { archive_finished_ok(result); });
            } catch (const app::ArchiveCancelled& cancelled) {
                const std::string& folder = cancelled.session_dir();
                // Capturing folder by value copies the string, although folder is a reference. The
                // exception that owns it may be gone before the posted work runs.
                post_here([this, folder] { archive_finished_cancelled(folder); });
            } catch (const std::exception& error) {
                const std::string text = error.what();
                post_here([this, text] { archive_finished_error(text); });
            } catch (...) {
                // An exception that left the thread function would terminate the program. One
                // without a readable message is reported with empty text.
                post_here([this] { archive_finished_error(""); });
            }
            // Set after the final post, so true means the thread has only to return and joining it
            // will be brief.
            shared->worker_done = true;
        });
}

// Ignored once a cancel has been requested. The event is set last, so the button is already
// disabled and the status changed when the worker moves on.
void TKVGuiApp::confirm_manual_start() {
    if (!is_running_ || shared_->cancel_event.is_set()) return;
    log("Manual start confirmed from GUI.");
    set_status("Capturing archive...");
    w_.ready_button.set_state("disabled");
    shared_->manual_start_event.set();
}

void TKVGuiApp::cancel_archive() {
    if (!is_running_) return;
    // Remembered before the question is shown. If run 3 ends and run 4 starts while it is open, 3
    // no longer equals run_number_ and run 4 is left alone.
    const unsigned long run = run_number_;
    const bool yes =
        message(tk::BoxKind::question, "Cancel current archive?",
                "The current archive operation will be stopped.\n\nAny recoverable progress already "
                "saved may remain available for Resume.");
    // The run may have ended while the question was open; then Yes has nothing to stop.
    if (!yes || !is_running_ || run != run_number_) return;
    // The cancel event must be set before the start event. In the other order a waiting worker
    // could wake, see no cancel and begin capturing.
    shared_->cancel_event.set();
    shared_->manual_start_event.set();
    w_.ready_button.set_state("disabled");
    w_.cancel_button.configure({"-text", "Cancelling...", "-state", "disabled"});
    set_status("Cancelling archive...");
    log("Cancellation requested by user. Waiting for the current safe operation to stop...");
}

void TKVGuiApp::end_run_buttons() {
    w_.cancel_button.configure({"-text", "Cancel Archive", "-state", "disabled"});
}

// The result replaces last_run_ as a whole, so the output selection stored at the start is carried
// across. Fields are unlocked and buttons updated before the closing dialog.
void TKVGuiApp::archive_finished_ok(LastRun run) {
    const OutputOptions selected = last_run_.selected;
    last_run_ = std::move(run);
    last_run_.selected = selected;
    is_running_ = false;
    // A cancel that came too late to stop the run also ends up here, and its signal is dropped.
    shared_->cancel_event.clear();
    lock_capture_controls(false);
    end_run_buttons();
    if (!last_run_.is_zip_run() && !last_run_.stop_reason.empty()) {
        log("Capture direction: " + last_run_.capture_direction);
        log(stop_reason_log_text(last_run_.stop_reason));
    }
    w_.start_button.set_state("normal");
    w_.ready_button.set_state("disabled");
    // The Open buttons were disabled at the start of the run, so enabling those with a path is
    // enough; the others stay disabled.
    const std::pair<const std::string*, const tk::Widget*> opens[] = {
        {&last_run_.output_folder, &w_.open_folder_button},
        {&last_run_.pdf_path, &w_.open_pdf_button},
        {&last_run_.archive_index_path, &w_.open_archive_index_button},
        {&last_run_.docx_path, &w_.open_docx_button},
        {&last_run_.markdown_path, &w_.open_markdown_button},
        {&last_run_.ocr_path, &w_.open_ocr_button}};
    for (const auto& [path, button] : opens)
        if (!path->empty()) button->set_state("normal");
    const std::string summary = format_finished_summary(last_run_);
    set_status(finished_status(last_run_));
    const auto lines = finished_log_lines(last_run_);
    // The direction and stop lines were logged above, before the buttons changed.
    const std::size_t skip = (!last_run_.is_zip_run() && !last_run_.stop_reason.empty()) ? 2 : 0;
    for (std::size_t i = skip; i < lines.size(); ++i) log(lines[i]);
    message(last_run_.warnings.empty() ? tk::BoxKind::info : tk::BoxKind::warning, "Archive finished",
            summary);
}

// An empty session_dir, or one that is not a directory, gives the plain cancelled message.
// Otherwise the folder is offered for opening, and Resume is mentioned only if the inspection
// succeeds.
void TKVGuiApp::archive_finished_cancelled(const std::string& session_dir) {
    is_running_ = false;
    lock_capture_controls(false);
    w_.ready_button.set_state("disabled");
    end_run_buttons();
    shared_->cancel_event.clear();
    std::string folder;
    bool resumable = false;
    try {
        std::error_code error;
        if (!session_dir.empty() && std::filesystem::is_directory(path_from_utf8(session_dir), error)) {
            // Tidies the path by its text alone, without reading the disk: a/./b/../c becomes a/c.
            folder = path_to_utf8(path_from_utf8(session_dir).lexically_normal());
            last_run_.output_folder = folder;
            w_.open_folder_button.set_state("normal");
            // Called for its exception: if it throws, resumable stays false while the folder
            // button remains enabled.
            inspect_resume_folder(path_from_utf8(folder));
            resumable = true;
        }
    } catch (const std::exception&) {
        // Open Folder stays offered; only the promise of a resume is withheld.
    }
    w_.start_button.set_state("normal");
    if (resumable) {
        set_status("Archive cancelled by user. Recoverable progress was kept for Resume.");
        log("Archive cancelled by user. Recoverable folder: " + folder);
    } else {
        set_status("Archive cancelled by user.");
        log("Archive cancelled by user.");
    }
}

// Receives every worker failure other than ArchiveCancelled. The Open buttons stay disabled, as
// the start of the run left them.
void TKVGuiApp::archive_finished_error(const std::string& error_text) {
    is_running_ = false;
    shared_->cancel_event.clear();
    lock_capture_controls(false);
    end_run_buttons();
    w_.start_button.set_state("normal");
    w_.ready_button.set_state("disabled");
    set_status("Archive failed.");
    log("ERROR: " + error_text);
    message(tk::BoxKind::error, "Archive failed", error_text);
}

// Destroying a joinable std::thread terminates the program, so the worker is joined or detached
// first.
TKVGuiApp::~TKVGuiApp() {
    stop_worker();
}

// Returns true if the worker had to be left running. A repeated call finds nothing to join and
// returns the earlier answer.
bool TKVGuiApp::stop_worker(std::chrono::milliseconds grace) {
    alive_.reset();  // nothing posted runs against a window that is going away
    if (!worker_.joinable()) return worker_abandoned_;
    shared_->cancel_event.set();
    shared_->manual_start_event.set();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // std::thread has no timed join, so the flag is polled every 20 ms. With a grace of zero the
    // worker is joined only if it has already finished.
    while (!shared_->worker_done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (shared_->worker_done) {
        worker_.join();
    } else {
        worker_abandoned_ = true;
        // The detached thread keeps its RunShared alive through its own pointer, and its later
        // posts are dropped because alive_ was reset.
        worker_.detach();
    }
    return worker_abandoned_;
}

}  // namespace tkv::ui
