#include "capture/capture_clip.hpp"

#include "content/scroll_calls.hpp"

namespace tkv::capture {
namespace {
// A composer that would leave less than this of the clip is not one we trust.
constexpr double kMinClipHeight = 120;
}  // namespace

browser::Clip get_capture_clip(const browser::Page& page, CropMode crop, int viewport_width,
                               int viewport_height) {
    const browser::Clip viewport{0, 0, static_cast<double>(viewport_width > 0 ? viewport_width : 1400),
                                 static_cast<double>(viewport_height > 0 ? viewport_height : 1000)};
    if (crop == CropMode::Full) return viewport;
    browser::Clip clip = content::get_capture_clip_box(page, crop).value_or(viewport);
    if (crop == CropMode::Content) {
        if (const auto composer = content::get_chat_composer_top(page)) {
            const double bottom = clip.y + clip.height;
            if (composer->top > clip.y + kMinClipHeight && composer->top < bottom)
                clip.height = composer->top - clip.y;
        }
    }
    return clip;
}

}  // namespace tkv::capture
