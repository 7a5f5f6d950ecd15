#pragma once
// Cutting one text region in two at a horizontal position, so that each part
// can take its own formatting.
#include <optional>
#include <utility>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// The left and right parts of a text region cut at image x `x`: between its
/// words by their centres when it has words, else at the space character of its
/// text nearest to the proportional position. Each part keeps every other member.
/// nullopt when the region is no text region, all words fall on one side, the text
/// has no space, or a side would be blank.
std::optional<std::pair<OCRRegion, OCRRegion>> split_text_region(const OCRRegion& region, double x);

}  // namespace tkv::imageocr
