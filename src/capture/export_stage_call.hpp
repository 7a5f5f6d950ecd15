#pragma once
// The hand-over from the capture to the export stage: everything the stage is
// called with, once per web run, after the screenshots and the PDF exist.
#include <filesystem>
#include <string>
#include <vector>

#include "model/capture_settings.hpp"
#include "model/output_options.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

struct ExportStageCall {
    const browser::Page* page = nullptr;               // the live page, still open
    const browser::BrowserSession* session = nullptr;  // its browser, for typeset equations
    std::filesystem::path session_dir;
    std::string base_name;
    std::string url;                                 // the run's source URL
    std::filesystem::path visual_pdf_path;           // Archive.pdf, whether or not it was built
    std::vector<std::filesystem::path> image_paths;  // reading order
    CaptureSettings capture_settings;
    std::filesystem::path effective_settings_path;
    std::filesystem::path release_notes_path;
    std::filesystem::path run_state_path;
    std::filesystem::path capture_snapshot_path;
    OutputOptions output_options;
    OutputMode output_mode = OutputMode::Customer;
    RichContent rich_docx_content;
    Json original_image_sources = Json::array();
};

/// Runs the export stage for the finished capture. Its failures propagate; the
/// caller records them as the run's error.
void call_export_stage(const ExportStageCall& call, const Log& log);

}  // namespace tkv::capture
