#pragma once
// Content that no screenshot of a scrolling capture shows: what the capture could
// not cover, so that the result says which rows may be missing instead of "ok".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

/// Why rows are in no screenshot: "layout_moved" (the rows that two screens
/// should share were not found in the earlier one, also after shooting again),
/// "covered_at_edge" (a bar that stays put covers the last rows and the content
/// cannot be scrolled out from under it), "grew_after_end" (the content grew after
/// the capture had judged its edge reached), "covered_by_overlay" (an element that
/// stays in place lay over them on the screen that should show them), "not_reached"
/// (the capture stopped before them: the page would not scroll on).
enum class GapCause { LayoutMoved, CoveredAtEdge, GrewAfterEnd, CoveredByOverlay, NotReached };
std::string_view to_text(GapCause cause);
std::optional<GapCause> gap_cause_from_text(std::string_view word);

/// Rows from_px..to_px (half-open, CSS pixels from the top of the content as the
/// page stood when they were found missing) after screenshot `after_screen`
/// (capture order; 0 before the first).
struct CoverageGap {
    GapCause cause = GapCause::LayoutMoved;
    long long from_px = 0;
    long long to_px = 0;
    int after_screen = 0;

    bool operator==(const CoverageGap&) const = default;
};

/// What the page holds that no screenshot shows and scrolling does not bring into
/// view, found when a scrolling capture ends; nothing of it is clicked or moved.
struct OutOfReach {
    long long outside_passages = 0;   // passages of text outside the rows and columns the screens covered
    long long outside_chars = 0;      // ... their characters
    long long hidden_panels = 0;      // tab panels with text that are not shown
    long long page_width = 0;         // the content's width, when wider than the screenshots
    long long shown_width = 0;        // ... the screenshots' width
    long long load_more_buttons = 0;  // buttons that load more, at the end of the content

    bool operator==(const OutOfReach&) const = default;
};
/// One English sentence for each kind of content out of reach; none when there is none.
std::vector<std::string> describe(const OutOfReach& out);

/// What a scrolling capture knows about its own coverage when it ends.
struct CaptureCoverage {
    std::vector<CoverageGap> gaps;
    OutOfReach out_of_reach;
    long long captured_height = -1;  // the content's height when the capture ended; -1 unknown
    /// False when the page's load had not ended when the capture began: what was
    /// still loading may be in no screenshot and no file.
    bool page_loaded = true;
    bool page_drawn = true;  // false: the page was still drawing when the wait for it ended
};

/// The sentence for a page whose load had not ended when the capture began.
std::string describe_unfinished_load();

/// One English sentence that says which rows may be missing and why.
std::string describe(const CoverageGap& gap);

/// {"cause", "from_px", "to_px", "after_screen"}; a list of them.
Json to_json(const std::vector<CoverageGap>& gaps);
/// Lenient: entries that are not records or have an unknown cause are skipped.
std::vector<CoverageGap> coverage_gaps_from_json(const Json& value);

}  // namespace tkv
