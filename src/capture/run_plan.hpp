#pragma once
// The run's request after normalising: bounded numbers, the resume state when
// there is one, and the address as it is opened.
#include <filesystem>
#include <optional>
#include <string>

#include "app/capture_progress.hpp"
#include "model/capture_request.hpp"

namespace tkv::capture {

/// The request as the run uses it: numbers in their ranges, the address and title
/// trimmed, at least one output on, and for a resume the saved address and capture
/// settings in place of the asked ones.
struct RunPlan : CaptureRequest {
    std::string open_url;  // `url` with a scheme: an address without one is opened as https
    std::optional<app::ResumeState> resume;
};

/// Plans `request`. For a resume, loads the saved state and takes its address and
/// capture settings. Throws UserError for no address, all outputs off or an unusable
/// resume folder.
RunPlan make_run_plan(const CaptureRequest& request);

/// `url` trimmed, with "https://" put before an address that has no scheme.
std::string url_to_open(std::string_view url);

}  // namespace tkv::capture
