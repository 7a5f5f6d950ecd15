#pragma once
// Reading an image with Tesseract into positioned text regions.
#include <string>
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The text regions (one per run of words on one Tesseract line, with estimated
/// size and weight) and, with `include_rules`, the rule regions of an RGB image,
/// sorted by (y0, x0); boxes in pixels of `image`. `languages` is codes joined by "+".
/// Throws UserError "Choose installed OCR languages. Available: ..." for an empty or
/// uninstalled language; EngineError for a missing, failing or timed-out Tesseract and
/// for "Tesseract did not return positional OCR data. Check the installed OCR engine."
std::vector<OCRRegion> recognize_image(const image::Image& image, std::string_view languages,
                                       bool include_rules = true, int psm = 3);

/// The words of one Tesseract reading of an RGB image, by Tesseract line in the
/// order the lines first appear, boxes in pixels of `image`; the image is read at
/// the same scale as by recognize_image. `languages` (codes joined by "+", empty
/// parts ignored) is not checked against the installed ones: this is for a second
/// reading with languages that recognize_image accepted. Throws EngineError as
/// recognize_image does.
std::vector<std::vector<OCRWord>> read_word_lines(const image::Image& image, std::string_view languages,
                                                  int psm);

}  // namespace tkv::imageocr
