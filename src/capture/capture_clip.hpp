#pragma once
// The part of the viewport that each screenshot keeps.
#include "model/capture_words.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// The screenshot clip of `crop` in CSS pixels of the viewport: "full" is the whole
/// viewport, "scroll" the container's visible box, "content" that box less the fixed
/// bars still covering it and, on a chat page, ending above the composer.
/// `viewport_width` and `viewport_height` fill in for "full".
browser::Clip get_capture_clip(const browser::Page& page, CropMode crop, int viewport_width,
                               int viewport_height);

}  // namespace tkv::capture
