#pragma once
// Finding thin, straight rules; ordinary text and images are never deleted.
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// Rule regions (keys kind, box, vertical, color, text) of the long thin lines of
/// an RGB image: horizontal ones first, each pass in the order its rules end.
/// The image is only read.
std::vector<OCRRegion> detect_rules(const image::Image& image);

}  // namespace tkv::imageocr
