#pragma once
// Finding thin, straight rules, and the formulas they frame; ordinary text and
// images are never deleted.
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// Rule regions (keys kind, box, vertical, color, text) of the long thin lines of
/// an RGB image: horizontal ones first, each pass in the order its rules end.
/// The image is only read.
std::vector<OCRRegion> detect_rules(const image::Image& image);

/// The boxes framed above and below by two horizontal rules of about the same
/// extent, with a vertical rule along their left end, that more than one text
/// region overlaps and whose joined text holds a formula character. In the
/// order found; equal or overlapping boxes are all kept.
std::vector<Box> boxed_formulas(const std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr
