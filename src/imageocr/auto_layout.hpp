#pragma once
// Automatic layout: reliable text stays text, everything doubtful becomes a
// picture cut from the source so that no ink is lost.
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// recognize_image (rules included, mode 3) followed by classify_regions; every
/// error of the recognition reaches the caller unchanged.
std::vector<OCRRegion> recognize_auto(const image::Image& image, std::string_view languages);

/// A complete, validated proposal from recognised regions: text regions with a
/// suggested font, weight, slant and size, and picture regions whose `auto_reason`
/// says why. Throws the UserError of validate_regions when its output fails it.
std::vector<OCRRegion> classify_regions(const image::Image& image, const std::vector<OCRRegion>& regions);

/// The text (and rule) regions that plain recognition finds under a region's box,
/// in whole-image pixels. Throws UserError "No text was recognized in this image
/// region. The image has been retained." when no text region comes back.
std::vector<OCRRegion> image_region_to_text(const image::Image& image, const OCRRegion& region,
                                            std::string_view languages);

/// The word itself when its text is not one capital (not A or I), a hyphen and
/// three or more letters; else the letter and the rest as two copies cut at the
/// blank ink column nearest to the letter's expected width; else one copy marked
/// `auto_force_image` true. The input word is not changed.
std::vector<OCRWord> split_variable_prefix(const image::Image& image, const OCRWord& word);

}  // namespace tkv::imageocr
