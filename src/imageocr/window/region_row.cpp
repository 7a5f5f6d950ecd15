/*
 * Derives a region's list label, uncertainty and outline from its fields, changing nothing. The
 * row and the outline share one confidence test, but the row applies it to text regions alone.
 */
#include "imageocr/window/region_row.hpp"

#include "support/base/text.hpp"

namespace tkv::imageocr {

double review_confidence(const OCRRegion& region) {
    return region.confidence().value_or(100);
}

bool is_uncertain(const OCRRegion& region) {
    // The bound is exclusive: 75 is not uncertain, 74.9 is.
    return review_confidence(region) < kUncertainBelow;
}

std::string region_row(std::size_t index, const OCRRegion& region) {
    std::string label = text::take(region.text(), kRowTextLength);
    if (label.empty()) {
        if (region.is(RegionKind::image)) {
            label = region.auto_reason();
            if (label.empty()) label = "Preserved image";
        } else if (region.is(RegionKind::rule)) {
            label = "Rule";
        } else {
            label = region.needs_review() ? "Text needs review" : "New text";
        }
    }
    // Index 0 gives a row starting with "1. ".
    return std::to_string(index + 1) + ". " + label;
}

bool row_is_uncertain(const OCRRegion& region) {
    return region.is(RegionKind::text) && is_uncertain(region);
}

Outline region_outline(const OCRRegion& region, bool selected) {
    if (selected) return {"#a020c0", 2};
    if (region.is(RegionKind::image)) return {"#138952", 1};
    // Reached only by unselected regions that are no pictures, so an uncertain rule gets this
    // colour too, though its row is not marked.
    if (is_uncertain(region)) return {"#d98200", 1};
    return {"#5586a4", 1};
}

}  // namespace tkv::imageocr
