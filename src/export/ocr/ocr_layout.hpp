#pragma once
// Rebuilding readable text from word boxes while keeping the image's layout:
// words at one height share a line, words start at the character column of
// their position, and a large vertical gap becomes one empty line.
#include <string>
#include <vector>

#include "export/ocr/ocr_words.hpp"

namespace tkv::ocr {

/// How the words are gathered into lines.
enum class LineGrouping {
    /// Words whose centres lie near a line's mean centre join it: a page read as one
    /// block, whose words the engine has already put on level lines.
    centre,
    /// Words are chained left to right, each joining the line whose last word's
    /// bottom stands closest to its own: a sparse reading of a slanted page, whose
    /// lines climb or fall across the page and would mix with their neighbours.
    baseline,
};

/// The text of `words` laid out as in an image `image_width` pixels wide: lines
/// top to bottom separated by LF, each cleaned by clean_ocr_line; no trailing
/// blanks, no leading or trailing white space, never two empty lines in a row.
std::string layout_words_to_text(const std::vector<OcrWord>& words, int image_width,
                                 LineGrouping grouping = LineGrouping::centre);

}  // namespace tkv::ocr
