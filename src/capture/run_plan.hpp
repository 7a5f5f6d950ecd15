#pragma once
// The run's options after normalising: typed words, bounded numbers, the resume
// state when there is one, and the address as it is opened.
#include <filesystem>
#include <optional>
#include <string>

#include "app/capture_progress.hpp"
#include "capture/run_capture.hpp"
#include "model/capture_settings.hpp"

namespace tkv::capture {

struct RunPlan {
    std::string source_url;  // as asked (the resume record's when resuming)
    std::string open_url;    // with a scheme: an address without one is opened as https
    std::filesystem::path output_root;
    std::filesystem::path profile_dir;
    bool headless = true;
    bool manual_start = false;
    ScrollStrategy requested_strategy = ScrollStrategy::Auto;
    CropMode crop = CropMode::Content;
    CaptureDirection requested_direction = CaptureDirection::Auto;
    ImageFormat image_format = ImageFormat::Png;
    int jpeg_quality = 88;
    int overlap_px = 10;
    int max_pages = 0;
    bool hide_floating_ui = true;
    bool cover_page = true;
    OutputOptions outputs;
    OutputMode mode = OutputMode::Customer;
    std::string archive_title;
    std::optional<app::ResumeState> resume;
};

/// Normalises `options`; a word outside its set takes the default with a warning.
/// For a resume, loads the saved state and takes its address and capture settings.
/// Throws UserError for no address, all outputs off or an unusable resume folder.
RunPlan make_run_plan(const CaptureOptions& options, const Log& log);

/// `url` trimmed, with "https://" put before an address that has no scheme.
std::string url_to_open(std::string_view url);

}  // namespace tkv::capture
