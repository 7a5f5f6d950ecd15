#pragma once
// Whether two neighbouring screenshots really share the rows that the scroll
// arithmetic says they share: a layout that jumps (a header leaving the flow, a
// banner closing) moves the content under the capture, and only the pixels show it.
#include <filesystem>
#include <optional>
#include <vector>

#include "capture/capture_clip.hpp"
#include "support/image/image.hpp"

namespace tkv::capture {

/// The rows of one screenshot that show content (its frame's shown rows), decoded
/// from the file already written: no second screenshot is taken.
struct ShownRows {
    /// Pixels of `pixels` that a fixed or sticky box covers: half-open, image pixels.
    struct StillArea {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    image::Image pixels;           // RGB, only the shown rows, full clip width
    std::vector<StillArea> still;  // left out of every comparison: they do not scroll
    long long first_row = 0;       // content rows first_row..end_row, as the scroll position says
    long long end_row = 0;
    double scale = 1;    // image pixels per CSS pixel
    bool lossy = false;  // JPEG: compared with a looser tolerance
    bool whole = true;   // false: only the top rows of the shown rows were decoded
};

/// Reads the shown rows of `shot`, taken with `frame`. Throws FileError for a file
/// that cannot be decoded.
ShownRows read_shown_rows(const std::filesystem::path& shot, const ScreenFrame& frame);
/// Only the first `css_rows` of the shown rows, which costs a fraction of the whole.
ShownRows read_shown_top(const std::filesystem::path& shot, const ScreenFrame& frame, long long css_rows);

/// What the pixels say about the rows two screens share.
enum class OverlapVerdict {
    Matches,    // the shared rows are where the arithmetic puts them
    Shifted,    // the earlier screen's edge rows are in the new one elsewhere: nothing lost
    Lost,       // the earlier screen's edge rows are in no row of the new one: rows are missing
    Unchecked,  // too few shared rows to judge
    Undecided,  // the later screen's rows read so far do not match: read it whole and look again
};

/// Compares `earlier` (read whole) with `later`, the next screen in the capture's
/// direction (`down`: later shows rows below earlier; it may hold only its top rows).
OverlapVerdict check_overlap(const ShownRows& earlier, const ShownRows& later, bool down);

/// How far the content of `saved` sits in `now`: the CSS pixels by which the
/// container must move down (negative: up) so that `now` shows what `saved` showed.
/// 0 when the two cannot be told apart (no strip of `saved` holds anything but one
/// colour, or the screens differ in size); none when no strip of `saved` is anywhere
/// in `now`.
std::optional<double> find_saved_rows(const ShownRows& saved, const ShownRows& now);

}  // namespace tkv::capture
