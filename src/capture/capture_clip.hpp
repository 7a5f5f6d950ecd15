#pragma once
// The part of the viewport that each screenshot keeps, and the rows of it that
// really show the content.
#include "model/capture_words.hpp"
#include "model/scroll_info.hpp"
#include "support/browser/page.hpp"

namespace tkv::capture {

/// One screen as the capture sees it, in CSS pixels of the viewport.
struct ScreenFrame {
    browser::Clip clip;       // what the screenshot keeps
    double shown_top = 0;     // viewport rows shown_top..shown_bottom of the clip show the
    double shown_bottom = 0;  // container's content, inside its visible box and under no bar
    double content_top = 0;   // the viewport row of content row `info.scrollTop`
    ScrollInfo info;          // the container's position and extent when measured

    double shown_height() const { return shown_bottom - shown_top; }
    /// The content rows shown, from the top of the content: [first_row, end_row).
    long long first_row() const;
    long long end_row() const;
    /// Image rows of the clip where the shown rows begin and end.
    double shown_top_in_clip() const { return shown_top - clip.y; }
};

/// Measures the screen now in view. The clip: "full" is the whole viewport,
/// "scroll" the container's visible box, "content" that box less the fixed bars
/// still covering it and, on a chat page, ending above the composer. The shown
/// rows are the clip's rows inside the container's visible box, under no bar and
/// above a chat composer, whatever the crop mode: the step is taken from them.
/// `viewport_width` and `viewport_height` fill in for "full".
ScreenFrame measure_screen(const browser::Page& page, CropMode crop, int viewport_width, int viewport_height);

}  // namespace tkv::capture
