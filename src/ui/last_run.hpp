#pragma once
// What the last run (or image conversion) produced, as the finish handlers and
// the Open buttons read it.
#include <string>
#include <vector>

#include "model/output_options.hpp"

namespace tkv::ui {

struct LastRun {
    std::string output_folder;
    std::string pdf_path;
    std::string archive_index_path;
    std::string docx_path;
    std::string markdown_path;
    std::string ocr_path;
    OutputOptions created{false, false, false, false, false};
    std::string scroll_strategy_used;  // "chatgpt_export_zip" marks a ZIP run
    std::string output_mode;
    long long pages = 0;  // screen captures, or exported messages after a ZIP run
    // Set only by web runs; kept across resets.
    std::string capture_direction = "down";
    std::string stop_reason;
    long long capture_limit = 0;
    // One sentence for each warning of the archive's quality report (rows in no
    // screenshot, a page that had not finished loading...): what may be missing.
    std::vector<std::string> warnings;
    // What the run was asked for, and how OCR ended, so that a selected output
    // that was not produced reads "Failed".
    OutputOptions selected{false, false, false, false, false};
    std::string ocr_status;

    bool is_zip_run() const { return scroll_strategy_used == "chatgpt_export_zip"; }
};

/// The mark by which a ZIP run is told apart from a web run.
inline constexpr const char* kZipStrategy = "chatgpt_export_zip";

/// Clears the ten fields that every start resets; direction, stop reason and limit stay.
void reset_for_start(LastRun& run);

}  // namespace tkv::ui
