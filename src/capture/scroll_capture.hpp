#pragma once
// The scrolling capture: one screenshot per screen, overlapping, in the resolved
// direction, under the limit, stall and resume rules.
#include "capture/capture_context.hpp"

namespace tkv::capture {

/// Bounds that end a capture which would otherwise never end.
inline constexpr int kMaxStalledSteps = 4;      // failures to move before "scroll_stalled"
inline constexpr int kMaxGrowthAtEnd = 60;      // times the end moved away before "scroll_stalled"
inline constexpr int kMaxScreensPerRun = 5000;  // screens of one run, whatever the page does
/// The readiness wait before each screenshot.
inline constexpr std::chrono::milliseconds kScreenReadyBound{1500};

/// Shoots from the current position (or, on resume, from the saved one, continuing
/// its numbering) to the edge of the content or the limit. Saves the progress after
/// every screen and logs "[CAPTURE] page=". The screenshots come back in reading order,
/// an upward capture's renamed to that order once it has finished.
/// On a cancel or an error the progress is saved with that status and the error rethrown.
CaptureOutcome capture_visual_scroll_pdf(const CaptureContext& context);

}  // namespace tkv::capture
