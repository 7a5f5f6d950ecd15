#pragma once
// Framed formulas of several lines, found from rule and text regions alone.
#include <vector>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// The boxes framed above and below by two horizontal rules of about the same
/// extent, with a vertical rule along their left end, that more than one text
/// region overlaps and whose joined text holds a formula character. In the
/// order found; equal or overlapping boxes are all kept.
std::vector<Box> boxed_formulas(const std::vector<OCRRegion>& regions);

}  // namespace tkv::imageocr
