#pragma once
// Measures of recognised text: how good one reading is, and whether an image's
// text is worth a section of its own.
#include <string>
#include <string_view>
#include <vector>

#include "export/ocr/ocr_words.hpp"

namespace tkv::ocr {

/// The text with CR LF and lone CR turned into LF and white space trimmed at both ends.
std::string safe_text(std::string_view value);

/// The quality of one reading, 0 or more: letters and digits, words of two or
/// more of them, non-blank lines and the mean word confidence count for it;
/// noise symbols and one-word lines beyond an allowance count against it.
/// 0 for an empty text or an empty word list.
int score_layout_text(std::string_view text, const std::vector<OcrWord>& words);

/// True when the text reads like language: at least 4 words of three letters or
/// more, 20 letters, and one line with three words of two letters or more.
bool is_meaningful_text(std::string_view text);

}  // namespace tkv::ocr
