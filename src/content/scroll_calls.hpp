#pragma once
// Typed callers of the capture engine's page scripts. Each evaluates one script in
// the page and reads its answer; browser failures propagate (BrowserTimeout,
// BrowserClosed, EngineError).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "model/capture_settings.hpp"
#include "model/coverage_gap.hpp"
#include "model/scroll_info.hpp"
#include "support/base/json.hpp"
#include "support/browser/page.hpp"

namespace tkv::content {

/// The scroll state after a scroll script moved the container.
struct ScrollMove {
    ScrollInfo info;
    long long before = 0;  // logical position before the move
    long long after = 0;   // logical position after it
    bool moved = false;    // the position changed by at least one pixel
};

/// The chat composer panel near the bottom of the window.
struct ComposerPanel {
    double top = 0, bottom = 0;
    std::vector<std::string> matched_anchors;
};

/// What the readiness wait saw before a screenshot.
struct ScreenReadiness {
    bool ready = false;  // false: the bound passed first (the screen is shot anyway)
    long long waited_ms = 0;
    long long pending_images = 0;
};

/// Runs the finder: chooses the container anew and returns its record.
Json detect_scroll_container(const browser::Page& page);
/// Forces the document's scroller as the container and returns its record.
Json set_document_scroll_container(const browser::Page& page);
ScrollInfo get_scroll_info(const browser::Page& page);
PageProfile detect_page_profile(const browser::Page& page);
ScrollMove scroll_to_top(const browser::Page& page);
/// Up by max(500, 85 % of the visible height).
ScrollMove scroll_up_step(const browser::Page& page);
/// By `step_px` logical pixels; negative moves up. Clamped to the content.
ScrollMove scroll_by_pixels(const browser::Page& page, long long step_px);
ScrollMove scroll_to_saved_position(const browser::Page& page, long long target_top);
/// What the clip script measured, in CSS pixels of the viewport.
/// A fixed or sticky element's box inside the view: it stands still while the content scrolls.
struct StillBox {
    browser::Clip box;    // CSS pixels of the viewport, within the view
    bool covers = false;  // it lies over the container's content, not beside it
};
struct CaptureFrame {
    std::optional<browser::Clip> clip;  // the crop mode's clip, without the composer rule; none: the viewport
    browser::Clip view;                 // the container's visible box less the bars that cover its edges
    double content_top = 0;             // the viewport row where the container's content box starts
    ScrollInfo info;                    // the container's position and extent (no text or image counts)
    std::vector<StillBox> still;        // found by probing the view on a grid, so a small one may be missed
    // How far, in content rows, the layout moved the element at the edge of the
    // reference screen since it was measured; none without a reference or once it left the page.
    std::optional<double> anchor_shift;
    int hidden_now = 0;  // overlays over the content that this measure hid (floating interface hiding on)
};
CaptureFrame get_capture_frame(const browser::Page& page, CropMode crop);
/// The empty block at one edge of the container's content and the scroll state.
struct EdgeRoom {
    ScrollInfo info;
    long long room = 0;  // the block's height; 0 when there is none
};
/// Adds (or grows to `px`) an empty block after the container's content at the
/// edge `at_end` names, so that rows a fixed bar covers there can be scrolled out
/// from under it; 0 px only measures the block there is.
EdgeRoom extend_scroll_edge(const browser::Page& page, bool at_end, long long px);
std::optional<ComposerPanel> get_chat_composer_top(const browser::Page& page);
/// Hides floating overlays (also later ones); returns how many are hidden so far.
int hide_floating_ui(const browser::Page& page);
/// What the page holds outside the container's content rows and the viewport columns
/// left..right that the screenshots held.
OutOfReach find_out_of_reach(const browser::Page& page, double left, double right);
/// What says whether the page has drawn what it will show.
struct PageDrawnState {
    long long height = 0;      // the document's scroll height
    long long pane = 0;        // the content height of the tallest scroll pane; 0 without one
    bool placeholder = false;  // a "Loading..." line, a busy region or a spinner is in view

    bool operator==(const PageDrawnState&) const = default;
};
PageDrawnState page_drawn_state(const browser::Page& page);
/// Waits within `bound` until the screen in view can be shot.
ScreenReadiness wait_for_screen_ready(const browser::Page& page, std::chrono::milliseconds bound);

/// A screen waited for and measured: what the readiness wait saw, then the clip
/// script's and the composer script's answers.
struct MeasuredScreen {
    ScreenReadiness ready;
    CaptureFrame frame;
    std::optional<ComposerPanel> composer;
};
/// What one screen step did: the move (when a step was given) and, unless a move
/// left the container where it was, the screen then in view.
struct ScreenStep {
    std::optional<ScrollMove> move;
    std::optional<MeasuredScreen> screen;
};
/// In one page call: moves by `step_px` (none: stays), then waits within `bound`
/// and measures the screen as wait_for_screen_ready, get_capture_frame and
/// get_chat_composer_top would one after another.
/// `anchoring`: the edge element of the screen measured last becomes the reference
/// when `promote`, and this screen's edge toward the capture's direction (`down`) is
/// kept as the next candidate.
struct EdgeAnchoring {
    bool down = true;
    bool promote = false;
};
ScreenStep step_screen(const browser::Page& page, std::optional<long long> step_px, CropMode crop,
                       std::chrono::milliseconds bound,
                       std::optional<EdgeAnchoring> anchoring = std::nullopt);

}  // namespace tkv::content
