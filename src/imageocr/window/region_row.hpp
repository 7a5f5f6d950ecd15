#pragma once
// How a region appears in the region list and on the canvas outline.
#include <string>
#include <string_view>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// Below this confidence a region counts as uncertain OCR; a missing confidence reads as 100.
inline constexpr double kUncertainBelow = 75;
/// Characters of a region's text that its list row shows.
inline constexpr std::size_t kRowTextLength = 45;
/// Foreground of an uncertain text region's row.
inline constexpr std::string_view kUncertainRowColour = "#a45a00";

/// The confidence as the review reads it: 100 when absent.
double review_confidence(const OCRRegion& region);
/// A region whose review confidence is below kUncertainBelow.
bool is_uncertain(const OCRRegion& region);

/// The row "n. label" for the region at `index` (counted from 0): the first 45
/// characters of its text, else its auto reason or "Preserved image" for a picture,
/// "Rule", "Text needs review" or "New text".
std::string region_row(std::size_t index, const OCRRegion& region);
/// True when the row is drawn in kUncertainRowColour: uncertain text regions only.
bool row_is_uncertain(const OCRRegion& region);

/// Outline colour and width on the canvas, in order of precedence: selected,
/// picture, uncertain, any other.
struct Outline {
    std::string_view colour;
    int width = 1;
};
Outline region_outline(const OCRRegion& region, bool selected);

}  // namespace tkv::imageocr
