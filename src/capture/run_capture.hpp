#pragma once
// One web-capture archive from opening the browser to the finished archive folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "export/ocr/ocr_archive.hpp"
#include "model/capture_request.hpp"
#include "model/capture_words.hpp"
#include "model/coverage_gap.hpp"
#include "model/output_options.hpp"
#include "support/base/cancel.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::capture {

/// Everything a run is started with: the typed request and the engine's hooks.
struct CaptureOptions {
    CaptureRequest request;
    std::filesystem::path settings_path;       // the settings file, recorded in the archive
    Json effective_settings = Json::object();  // what the caller froze, stored as the effective settings
    /// Called on the calling thread after the start page opened, when manual_start is on.
    /// It returns when the user confirmed; it may throw (app::ArchiveCancelled among them),
    /// which leaves run_capture.
    std::function<void()> manual_start_callback;
    /// Told, on the calling thread, what the run does now (what it waits for), as one
    /// short line for a status display.
    std::function<void(const std::string& line)> status_callback;
    /// Tested, never set or cleared; seen within 100 ms in the engine's own waits.
    const CancelEvent* cancel_event = nullptr;
    std::filesystem::path chromium_path;  // empty: Chromium from PATH
    /// How long the start page's load is waited for; a page that takes longer is
    /// captured as far as it loaded, with a quality warning.
    std::chrono::milliseconds load_limit{60000};
};

/// Which root outputs a run created: selected and present.
struct CreatedOutputs {
    bool pdf = false, docx = false, html = false, markdown = false, ocr = false;
};

/// The outcome of a successful run. Paths are absolute, empty when not created.
struct CaptureResult {
    std::filesystem::path session_dir;
    std::filesystem::path visual_pdf_path;
    std::filesystem::path html_archive_index_path;
    std::filesystem::path docx_archive_path;
    std::filesystem::path markdown_archive_path;
    std::filesystem::path ocr_archive_path;
    std::filesystem::path offline_html_content_path;
    CreatedOutputs created_outputs;
    ScrollStrategy requested_scroll_strategy = ScrollStrategy::Auto;
    ScrollStrategy effective_scroll_strategy = ScrollStrategy::Auto;
    OutputMode output_mode = OutputMode::Customer;
    int pages = 0;  // screenshots of the whole archive (a resume counts the earlier ones)
    CaptureDirection capture_direction = CaptureDirection::Down;  // Down or Up
    StopReason stop_reason = StopReason::FullDocument;
    int capture_limit = 0;  // the request's max_pages as passed
    /// Rows that may be in no screenshot, and where; empty when every row was shot.
    /// The quality report, the summary and the log say the same.
    std::vector<CoverageGap> coverage_gaps;
    /// Every warning of the archive's quality report: what may be missing and why.
    /// Empty when every check passed.
    std::vector<std::string> quality_warnings;
    int original_images_saved = 0;
    bool resume_mode = false;
    /// How the OCR text export ended: a file can be present (Created) and still hold
    /// no recognised text because Tesseract was missing or failed.
    ocr::OcrStatus ocr_status = ocr::OcrStatus::skipped;
};

/// The result as the record of the outside interface (snake_case keys, words as text).
Json to_json(const CaptureResult& result);

/// Runs one archive on the calling thread and prints progress to `log`.
/// Throws app::ArchiveCancelled when the cancel event is found set (carrying the
/// archive folder once it exists), UserError for input the user can correct
/// (unreachable address, profile in use, unusable resume folder), and EngineError
/// or FileError for the rest — each with one sentence. What was captured before a
/// failure stays on disk and can be resumed.
CaptureResult run_capture(const CaptureOptions& options, const Log& log);

}  // namespace tkv::capture
