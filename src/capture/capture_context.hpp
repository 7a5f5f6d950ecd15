#pragma once
// What the two capture loops share: the page, the plan, the archive's names, the
// content being gathered and the progress record they keep up to date.
#include <filesystem>
#include <vector>

#include "app/archive_names.hpp"
#include "app/capture_progress.hpp"
#include "capture/cancel_check.hpp"
#include "capture/page_preparation.hpp"
#include "capture/run_plan.hpp"
#include "content/capture_content.hpp"
#include "model/coverage_gap.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

struct CaptureContext {
    const browser::Page& page;
    const RunPlan& plan;
    const app::ArchiveNames& names;
    const Preparation& preparation;
    content::CaptureContent& content;
    app::CaptureProgress& progress;  // filled with the run's facts; the loops update it
    const CancelCheck& cancel;
    const Log& log;
    int viewport_width = 1400;
    int viewport_height = 1000;
};

/// What a capture produced.
struct CaptureOutcome {
    std::vector<std::filesystem::path> image_paths;  // all screenshots of the archive, reading order
    int new_pages = 0;                               // taken by this run
    StopReason stop_reason = StopReason::EndOfContent;
    CaptureDirection direction = CaptureDirection::Down;
    ScrollStrategy effective_strategy = ScrollStrategy::NormalWebpage;
    std::vector<CoverageGap> gaps;  // rows that may be in no screenshot (a resume keeps earlier ones)
    OutOfReach out_of_reach;        // what this run's screens did not show and could not reach
};

/// The screenshot file of screen `number`: visual_pages/page_0007.png.
std::filesystem::path screenshot_path(const app::ArchiveNames& names, int number, ImageFormat format,
                                      bool full_document = false);

}  // namespace tkv::capture
