#pragma once
// Turning picture crops into image regions without ever dividing a word.
#include <string>
#include <vector>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// An area to keep as a picture, and why.
struct Crop {
    Box box;
    std::string reason;
};

/// Absorb intersecting whole tokens before splitting; never lose token tails.
/// The crops (and every image region of `regions`, with its reason or "Preserved
/// image") grow until each word they touch lies inside, merge when they overlap
/// or nearly touch with no word between; text regions are rebuilt from the runs of
/// words left, rules cut around the crops, and each crop becomes an image region
/// {kind, box, text "", auto_reason}. Sorted by (y0, x0). The input is not changed.
std::vector<OCRRegion> apply_crops(const std::vector<OCRRegion>& regions, const std::vector<Crop>& crops,
                                   int width, int height);

}  // namespace tkv::imageocr
