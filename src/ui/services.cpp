#include "ui/services.hpp"

#include "capture/run_capture.hpp"
#include "support/base/files.hpp"
#include "support/platform/folders.hpp"
#include "support/platform/open.hpp"
#include "ui/log_writer.hpp"
#include "ui/zip_run.hpp"

namespace tkv::ui {
namespace {

// The web, local HTML and resume run: one capture on the calling thread, handed the
// snapshot, giving back the last-run fields. Throws app::ArchiveCancelled or the
// engine's error.
LastRun run_web_archive(const CaptureSettingsSnapshot& s, const std::filesystem::path& settings_path,
                        const RunHooks& hooks) {
    capture::CaptureOptions o;
    o.request = s.request;
    o.settings_path = settings_path;
    o.effective_settings = to_json(s);
    o.manual_start_callback = hooks.wait_for_manual_start;
    o.status_callback = hooks.status;
    o.cancel_event = hooks.cancel;
    // Every line the engine prints reaches the window's log whole and in order, also
    // one written by a wait's own thread: each line goes in one write.
    auto writer = std::make_shared<GuiLogWriter>(hooks.log);
    const Log log([writer](std::string_view line) { writer->write(std::string(line) + "\n"); });
    const capture::CaptureResult r = capture::run_capture(o, log);
    LastRun run;
    run.output_folder = path_to_utf8(r.session_dir);
    run.pdf_path = path_to_utf8(r.visual_pdf_path);
    run.archive_index_path = path_to_utf8(r.html_archive_index_path);
    run.docx_path = path_to_utf8(r.docx_archive_path);
    run.markdown_path = path_to_utf8(r.markdown_archive_path);
    run.ocr_path = path_to_utf8(r.ocr_archive_path);
    run.created = OutputOptions{r.created_outputs.pdf, r.created_outputs.docx, r.created_outputs.html,
                                r.created_outputs.markdown, r.created_outputs.ocr};
    run.scroll_strategy_used = std::string(to_text(r.effective_scroll_strategy));
    run.output_mode = std::string(to_text(r.output_mode));
    run.pages = r.pages;
    run.capture_direction = std::string(to_text(r.capture_direction));
    run.stop_reason = std::string(to_text(r.stop_reason));
    run.capture_limit = r.capture_limit;
    run.ocr_status = std::string(ocr::to_text(r.ocr_status));
    run.warnings = r.quality_warnings;
    return run;
}

}  // namespace

Services default_services() {
    Services services;
    services.settings_path = platform::local_app_data_folder() / "Kestrune" / "TKV" / "tkv_settings.json";
    services.open_path = platform::open_path;
    services.release_notes_folder = services.settings_path.parent_path();
    services.run_web_archive = [path = services.settings_path](const CaptureSettingsSnapshot& snapshot,
                                                               const RunHooks& hooks) {
        return run_web_archive(snapshot, path, hooks);
    };
    services.list_conversations = list_zip_conversations;
    services.run_zip_archive = run_zip_archive;
    return services;
}

}  // namespace tkv::ui
