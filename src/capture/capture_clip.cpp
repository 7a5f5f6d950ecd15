#include "capture/capture_clip.hpp"

#include <algorithm>
#include <cmath>

#include "content/scroll_calls.hpp"

namespace tkv::capture {
long long ScreenFrame::first_row() const {
    return info.scrollTop + static_cast<long long>(std::ceil(shown_top - content_top));
}

long long ScreenFrame::end_row() const {
    return info.scrollTop + static_cast<long long>(std::floor(shown_bottom - content_top));
}

namespace {

// A composer that would leave less than this of the view is not one we trust.
constexpr double kMinClipHeight = 120;

ScreenFrame frame_of(const content::MeasuredScreen& measured, CropMode crop, int viewport_width,
                     int viewport_height) {
    const browser::Clip viewport{0, 0, static_cast<double>(viewport_width > 0 ? viewport_width : 1400),
                                 static_cast<double>(viewport_height > 0 ? viewport_height : 1000)};
    ScreenFrame frame;
    frame.info = measured.frame.info;
    frame.content_top = measured.frame.content_top;
    frame.still = measured.frame.still;
    frame.anchor_shift = measured.frame.anchor_shift;
    frame.clip = crop == CropMode::Full ? viewport : measured.frame.clip.value_or(viewport);
    browser::Clip view = measured.frame.view;
    if (view.height <= 0 || view.width <= 0) view = frame.clip;
    // A composer over the content hides it in every crop mode; the content clip ends above it.
    if (const auto& composer = measured.composer) {
        const double bottom = view.y + view.height;
        if (composer->top > view.y + kMinClipHeight && composer->top < bottom) {
            view.height = composer->top - view.y;
            if (crop == CropMode::Content && composer->top < frame.clip.y + frame.clip.height &&
                composer->top > frame.clip.y + kMinClipHeight)
                frame.clip.height = composer->top - frame.clip.y;
        }
    }
    frame.shown_top = std::max(frame.clip.y, view.y);
    frame.shown_bottom = std::min(frame.clip.y + frame.clip.height, view.y + view.height);
    // A view that misses the clip altogether leaves the clip as the only measure.
    if (frame.shown_bottom <= frame.shown_top) {
        frame.shown_top = frame.clip.y;
        frame.shown_bottom = frame.clip.y + frame.clip.height;
    }
    return frame;
}

}  // namespace

SteppedScreen step_and_measure(const browser::Page& page, std::optional<long long> step_px,
                               const ScreenMeasure& measure) {
    const content::ScreenStep step =
        content::step_screen(page, step_px, measure.crop, measure.ready_bound, measure.anchoring);
    SteppedScreen out;
    out.move = step.move;
    if (step.screen)
        out.frame = frame_of(*step.screen, measure.crop, measure.viewport_width, measure.viewport_height);
    return out;
}

}  // namespace tkv::capture
