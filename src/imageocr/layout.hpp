#pragma once
// Checking a region list for export, reading order and A4 page bands.
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// Returns when the list may be exported; else throws UserError with the first
/// problem, one of: "There are no regions to export. Run OCR or add a region first.",
/// "Unknown region type.", "Region text must be a string.", "Invalid rule color.",
/// "Invalid region coordinates.", "A region lies outside the source image.",
/// "Text size must be between 3 and 300 image pixels.",
/// "Text contains an unsupported control character.".
void validate_regions(int width, int height, const std::vector<OCRRegion>& regions);
void validate_regions(const image::Image& image, const std::vector<OCRRegion>& regions);

/// The regions as a reader takes them: rows top to bottom, each row left to right,
/// then every rule in list order. Copies of the records.
std::vector<OCRRegion> reading_order(const std::vector<OCRRegion>& regions);
/// The same order as indices into `regions`.
std::vector<std::size_t> reading_order_indices(const std::vector<OCRRegion>& regions);

/// Rows start <= y < end of the image printed on one page.
struct PageBand {
    double start = 0;
    double end = 0;
};

/// The one scale of the document and its page bands.
struct PageLayout {
    double mm_per_pixel = 1;
    std::vector<PageBand> pages;
};

/// The scale at which the image fits 198 mm across and no text or picture region
/// exceeds 280 mm, and the bands of 285 mm, each cut moved up to the top of any
/// text or picture region it would pass through. Expects a validated list. Throws
/// UserError "Unable to paginate this layout. Split the oversized region." when a
/// cut cannot avoid a text or picture region.
PageLayout page_layout(int width, int height, const std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr
