#pragma once
// Keeping a chosen rectangle of the image as one picture region.
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// A new region list in which everything under `box` (grown over every picture
/// region it reaches by overlaps) is one picture region {kind image, box, text ""}:
/// rules are cut around it, text regions split into runs of untouched words, and
/// the parts of cut words beside it re-read (when `image` is given) as fragments
/// with needs_review true and confidence 0. Sorted by (y0, x0). The input is not
/// changed. Tesseract failures while re-reading give an empty fragment text; the
/// language UserError of recognize_image ends the call.
std::vector<OCRRegion> preserve_region(const std::vector<OCRRegion>& regions, const Box& box,
                                       const image::Image* image = nullptr,
                                       std::string_view languages = "eng");

}  // namespace tkv::imageocr
