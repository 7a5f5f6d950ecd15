#pragma once
// The main window: it builds the form and wires each widget to logic that lives
// in its own file (checks, snapshot, summary, workers). One per process.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/settings.hpp"
#include "support/tk/dialogs.hpp"
#include "support/tk/variable.hpp"
#include "ui/form_values.hpp"
#include "ui/red_scrollbar.hpp"
#include "ui/services.hpp"

namespace tkv::imageocr {
class ImageOCRWindow;
struct ImageDocxResult;
}  // namespace tkv::imageocr

namespace tkv::ui {

/// The state a worker shares with the window; it outlives the window when a
/// run is still stopping at program end.
struct RunShared {
    CancelEvent cancel_event;
    CancelEvent manual_start_event;
    std::atomic<bool> worker_done{true};
};

class TKVGuiApp {
  public:
    /// Builds the window on `app`'s root, loads the settings and fills the form.
    TKVGuiApp(tk::App& app, tk::Dialogs& dialogs, Services services);
    /// Asks a running worker to stop and waits up to `kCloseGrace` for it; a review
    /// job still running is stopped and its thread waited for.
    ~TKVGuiApp();
    TKVGuiApp(const TKVGuiApp&) = delete;
    TKVGuiApp& operator=(const TKVGuiApp&) = delete;

    /// How long the destructor waits for a run to stop at its next check point.
    static constexpr std::chrono::seconds kCloseGrace{8};
    /// Asks a running worker to stop and waits up to `grace` for it; after this no
    /// posted work touches the window. True when the worker was still running (it
    /// is then left to itself).
    bool stop_worker(std::chrono::milliseconds grace = kCloseGrace);
    /// True while the review window has a job whose result was not taken.
    bool image_job_running() const;

    // Button and check-box commands (public so tests drive them as clicks would).
    void start_archive();
    void cancel_archive();
    void confirm_manual_start();
    void save_settings();
    void browse_html_file();
    void browse_chatgpt_zip_file();
    void browse_resume_folder();
    void load_chatgpt_conversations();
    void open_output_folder();
    void open_pdf();
    void open_archive_index();
    void open_docx();
    void open_markdown();
    void open_ocr();
    void open_image_ocr();
    void update_input_source_controls();
    void update_resume_controls();
    void update_capture_scope_controls();

    /// The form's current values.
    FormValues form() const;
    /// Appends one line to the log (Tk thread; a worker logs through its RunHooks).
    void log(const std::string& message);

    bool is_running() const { return is_running_; }
    const LastRun& last_run() const { return last_run_; }
    const std::vector<ConversationSummary>& conversation_rows() const { return conversation_rows_; }
    std::string status() const { return status_var_.get(); }
    std::string log_text() const;

    // Widgets and variables tests look at.
    struct Widgets {
        tk::Widget url_label, url_entry, html_file_label, html_file_entry, browse_html_button;
        tk::Widget chatgpt_zip_label, chatgpt_zip_entry, browse_chatgpt_zip_button;
        tk::Widget chatgpt_conversation_label, chatgpt_conversation_combo, load_chatgpt_conversations_button;
        tk::Widget resume_check, resume_folder_label, resume_folder_entry, browse_resume_folder_button;
        tk::Widget archive_entire_content_check, capture_scope_help, capture_limit_frame, max_pages_spin;
        tk::Widget start_button, cancel_button, ready_button, save_button, image_button;
        tk::Widget open_folder_button, open_pdf_button, open_archive_index_button, open_docx_button,
            open_markdown_button, open_ocr_button;
        tk::Widget log_text, form_canvas, form_frame, form_xbar;
        tk::Widget header;
    };
    const Widgets& widgets() const { return w_; }
    struct Vars {
        tk::StringVar input_source, url, html_file, chatgpt_zip, chatgpt_conversation, archive_title,
            output_dir, profile_dir, resume_folder, scroll_strategy, capture_direction, crop, image_format,
            output_mode;
        tk::BoolVar resume_enabled, archive_entire_content, cover_page, headed, manual_start,
            hide_floating_ui, create_pdf, create_docx, create_html, create_markdown, create_ocr;
        tk::IntVar max_pages, overlap_px, jpeg_quality;
    };
    const Vars& vars() const { return *v_; }
    RedScrollbar& scrollbar() { return *scrollbar_; }
    /// The image window opened last (it may have closed since); null before the first.
    imageocr::ImageOCRWindow* image_ocr_window() const { return image_ocr_window_.get(); }

  private:
    void configure_styles();
    void build_ui();
    void build_header(const tk::Widget& parent);
    void build_form(const tk::Widget& parent);
    void build_source_section(const tk::Widget& body);
    void build_capture_section(const tk::Widget& body);
    void build_output_section(const tk::Widget& body);
    void build_run_section(const tk::Widget& body);
    void build_log(const tk::Widget& parent);
    void bind_scrolling();
    /// Scrolls the form just enough that `target`, a control inside it, is in view.
    void scroll_into_view(const tk::Widget& target);
    void place_window();
    /// Raises the window's minimum width to what the header needs.
    void keep_header_whole();
    tk::Widget row_entry(const tk::Widget& parent, const std::string& label, const tk::StringVar& variable,
                         int row);

    void lock_capture_controls(bool locked);
    void reset_output_state_before_run();
    void start_worker(CaptureSettingsSnapshot snapshot);
    void archive_finished_ok(LastRun run);
    void archive_finished_cancelled(const std::string& session_dir);
    void archive_finished_error(const std::string& error_text);
    void end_run_buttons();
    std::optional<long long> selected_conversation_index();
    void open_result(const std::string& path, const char* empty_title, const char* empty_text,
                     const char* missing_title, const char* missing_text, bool report_failure);
    /// What an opener's later failure does: a log line and the button's error box,
    /// posted to the Tk thread (dropped when the window is gone).
    platform::OpenFailed open_failure_report(const std::string& title, const std::string& lead);
    bool message(tk::BoxKind kind, const std::string& title, const std::string& text);
    void set_status(const std::string& text) { status_var_.set(text); }
    /// Takes a finished image export as the last result (Tk thread).
    void image_ocr_exported(const imageocr::ImageDocxResult& result);
    /// Posts `work` to the Tk thread, dropped when the window is gone.
    void post(std::function<void()> work);

    tk::App& app_;
    tk::Dialogs& dialogs_;
    Services services_;
    tk::Widget root_;
    app::Settings settings_;
    std::vector<std::string> settings_log_;  // what loading the settings reported
    bool is_running_ = false;
    unsigned long run_number_ = 0;
    std::shared_ptr<RunShared> shared_ = std::make_shared<RunShared>();
    std::thread worker_;
    bool worker_abandoned_ = false;
    LastRun last_run_;
    std::string current_input_source_ = "web_url";
    std::string current_capture_source_url_;
    std::vector<ConversationSummary> conversation_rows_;
    std::string conversation_rows_zip_;  // the expanded ZIP path the rows were read from
    std::vector<std::pair<tk::Widget, std::string>> locked_widgets_;
    // True while a run holds the form: the switches then change only what is
    // shown, so a picker used during a run cannot reopen a locked field.
    bool form_locked_ = false;
    std::unique_ptr<Vars> v_;
    tk::StringVar status_var_;
    Widgets w_;
    std::unique_ptr<RedScrollbar> scrollbar_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::string fonts_prefix_;
    // Last, so that it goes first: it is modal over the widgets above.
    std::shared_ptr<imageocr::ImageOCRWindow> image_ocr_window_;
};

}  // namespace tkv::ui
