#pragma once
// Cutting a variable letter off a word such as "N-body".
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The word itself when its text is not one capital (not A or I), a hyphen and
/// three or more letters; else the letter and the rest as two copies cut at the
/// blank ink column nearest to the letter's expected width; else one copy marked
/// `auto_force_image` true. The input word is not changed.
std::vector<OCRWord> split_variable_prefix(const image::Image& image, const OCRWord& word);

}  // namespace tkv::imageocr
