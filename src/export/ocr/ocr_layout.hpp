#pragma once
// Rebuilding readable text from word boxes while keeping the image's layout:
// words at one height share a line, words start at the character column of
// their position, and a large vertical gap becomes one empty line.
#include <string>
#include <vector>

#include "export/ocr/ocr_words.hpp"

namespace tkv::ocr {

/// The text of `words` laid out as in an image `image_width` pixels wide: lines
/// top to bottom separated by LF, each cleaned by clean_ocr_line; no trailing
/// blanks, no leading or trailing white space, never two empty lines in a row.
std::string layout_words_to_text(const std::vector<OcrWord>& words, int image_width);

}  // namespace tkv::ocr
