#pragma once
// The part of the viewport that each screenshot keeps, and the rows of it that
// really show the content.
#include <chrono>
#include <optional>
#include <vector>

#include "content/scroll_calls.hpp"
#include "model/capture_words.hpp"
#include "model/scroll_info.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// One screen as the capture sees it, in CSS pixels of the viewport.
struct ScreenFrame {
    browser::Clip clip;                    // what the screenshot keeps
    double shown_top = 0;                  // viewport rows shown_top..shown_bottom of the clip show the
    double shown_bottom = 0;               // container's content, inside its visible box and under no bar
    double content_top = 0;                // the viewport row of content row `info.scrollTop`
    ScrollInfo info;                       // the container's position and extent when measured
    std::vector<content::StillBox> still;  // fixed and sticky boxes over the view
    std::optional<double> anchor_shift;    // see content::CaptureFrame

    double shown_height() const { return shown_bottom - shown_top; }
    /// The content rows shown, from the top of the content: [first_row, end_row).
    long long first_row() const;
    long long end_row() const;
    /// Image rows of the clip where the shown rows begin and end.
    double shown_top_in_clip() const { return shown_top - clip.y; }
};

/// How a screen is measured: the crop mode, the viewport (which fills in for
/// "full") and the bound of the wait until the screen can be shot.
struct ScreenMeasure {
    CropMode crop = CropMode::Content;
    int viewport_width = 0;
    int viewport_height = 0;
    std::chrono::milliseconds ready_bound{1500};
    std::optional<content::EdgeAnchoring> anchoring;
};

/// A step as the capture sees it: the move, when one was asked, and the screen then
/// in view; no frame when the move left the container where it was.
struct SteppedScreen {
    std::optional<content::ScrollMove> move;
    std::optional<ScreenFrame> frame;
};

/// In one page call, moves the container by `step_px` (none: it stays), waits until
/// the screen in view can be shot and measures it. The clip: "full" is the whole
/// viewport, "scroll" the container's visible box, "content" that box less the fixed
/// bars still covering it and, on a chat page, ending above the composer. The shown
/// rows are the clip's rows inside the container's visible box, under no bar and
/// above a chat composer, whatever the crop mode: the step is taken from them.
SteppedScreen step_and_measure(const browser::Page& page, std::optional<long long> step_px,
                               const ScreenMeasure& measure);

}  // namespace tkv::capture
