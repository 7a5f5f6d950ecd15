#pragma once
// A second, separate reading of the words that recognition was unsure of.
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"

namespace tkv::imageocr {

/// The regions with every word whose confidence is below what its kind of text
/// needs (is_reliable_reading) read a second time, cut from the page on a frame of
/// its own background and read on its own, all of them in one Tesseract run over a
/// strip of such cut-outs. A word read the same the second time keeps its text and
/// confidence and is marked read twice (OCRWord::read_twice): two readings of
/// different context that agree are a reading to trust, where Tesseract scores a
/// right reading of a made-up or numbered word as low as a misread one. A word read
/// otherwise, or not at all, is left as it was. Regions without such words are
/// returned unchanged; errors of the OCR engine pass through.
std::vector<OCRRegion> read_uncertain_words_again(const image::Image& image, std::vector<OCRRegion> regions,
                                                  std::string_view languages);

}  // namespace tkv::imageocr
