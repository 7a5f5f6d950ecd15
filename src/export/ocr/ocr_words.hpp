#pragma once
// From one Tesseract word table to cleaned word records: rows below a minimum
// confidence and the garbage that icons, bullets and frame lines turn into are
// dropped, while words, numbers, prices and punctuation survive.
#include <string>
#include <string_view>
#include <vector>

#include "support/tesseract/word_table.hpp"

namespace tkv::ocr {

/// The confidence below which a recognised row is not used.
inline constexpr double kMinWordConfidence = 40.0;

/// One recognised word in pixels of the image that was read (origin top left).
struct OcrWord {
    std::string text;  // cleaned, never empty
    int left = 0, top = 0;
    int right = 0, bottom = 0;  // left + width, top + height
    double center_y = 0;        // top + height / 2, exact
    int width = 1, height = 1;  // at least 1
    double confidence = 0;      // at least the extraction's minimum
};

/// The cleaned words of `table` in row order. Rows with an empty text, a
/// confidence below `min_confidence`, a text that cleans to nothing, or a box
/// column that is missing, not a finite number or not positive in size are skipped.
std::vector<OcrWord> extract_words(const tesseract::WordTable& table,
                                   double min_confidence = kMinWordConfidence);

/// A confidence entry as a number; -1.0 when it does not read as one.
double parse_confidence(std::string_view value);

/// The word without surrounding symbol noise, or the empty text when the word is
/// noise itself (symbols only, a known misread token, a lone unlikely letter).
std::string clean_ocr_word(std::string_view raw_word, double confidence = 100.0);

/// One rebuilt line without leading bullets and bar-like prefixes and with long
/// blank runs shortened; the empty text when the line is mostly noise.
std::string clean_ocr_line(std::string_view line);

}  // namespace tkv::ocr
