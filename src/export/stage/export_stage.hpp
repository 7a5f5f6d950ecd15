#pragma once
// The export stage: turns a finished capture into the archive's files, in one
// fixed order, and ends with the reports and a check of the folder.
#include <filesystem>
#include <string>
#include <vector>

#include "export/ocr/ocr_archive.hpp"
#include "model/capture_settings.hpp"
#include "model/coverage_gap.hpp"
#include "model/output_options.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"
#include "support/browser/page.hpp"

namespace tkv::stage {

/// Everything the capture hands over, once per web run.
struct ExportStageRequest {
    const browser::Page* page = nullptr;  // the live page, still open; required
    /// The capture's browser, for typeset equations in the Word document; may be null
    /// (a document with typeset equations then fails with the equation error).
    const browser::BrowserSession* session = nullptr;
    std::filesystem::path session_dir;
    std::string base_name;
    std::string url;                                 // the run's source URL
    std::filesystem::path visual_pdf_path;           // Archive.pdf, whether or not it was built
    std::vector<std::filesystem::path> image_paths;  // screenshots, reading order
    CaptureSettings capture_settings;
    std::filesystem::path effective_settings_path;  // empty when not written
    std::filesystem::path release_notes_path;
    std::filesystem::path run_state_path;
    std::filesystem::path capture_snapshot_path;
    OutputOptions output_options;
    OutputMode output_mode = OutputMode::Customer;
    RichContent rich_docx_content;
    Json original_image_sources = Json::array();
    CaptureCoverage coverage;  // rows the capture knows to be in no screenshot; judged with the quality
    /// The page's title and address as the last screen found them; when absent they are
    /// read from the page as the stage begins. Every file names this page: one that the
    /// tab moved on to during the exports is only reported.
    std::optional<browser::PageInfo> captured_page;
};

/// What the run reports of the stage's work besides the files themselves.
struct ExportStageOutcome {
    std::filesystem::path offline_html_content_path;      // empty when no offline copy was written
    int original_images_saved = 0;                        // images stored under assets/images
    ocr::OcrStatus ocr_status = ocr::OcrStatus::skipped;  // how the OCR text ended
    std::vector<std::string> quality_warnings;            // the quality report's, in its order
};

/// Writes the archive settings, the raw page, the images and offline copy, the OCR
/// text, the inventory and blocks, the chapters, Archive.md, Archive.docx, the basic
/// documents (advanced mode), the analysis, Archive.html, the summary, capture log
/// and manifest, then prints the integrity check and the closing block.
/// Only the rich Word document has a fallback (the structured one), and not for an
/// equation-rendering failure; any other failure ends the stage with the files
/// written so far. Throws UserError when no output format is selected.
ExportStageOutcome save_text_html_manifest(const ExportStageRequest& request, const Log& log);

}  // namespace tkv::stage
