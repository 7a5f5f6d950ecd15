#pragma once
// Tests on the recognised text of one word: is it notation that must be kept as
// a picture? No test changes a word's text.
#include <cstddef>
#include <string_view>
#include <vector>

#include "imageocr/region.hpp"

namespace tkv::imageocr {

/// True when a character is a mathematical or other symbol (Sm, So), Greek, in
/// U+2070..U+214F, or one of ¹²³.
bool is_symbol_text(std::string_view text);
/// True when the whole text is a variable name such as N, N2, N_max, a1, x or y,
/// optionally followed by one of . , ; :
bool is_variable_text(std::string_view text);
/// True when the text is a symbol, a variable, or holds an operator, a brace, a
/// backslash, an operator between word characters or a short name before "(".
bool is_math_text(std::string_view text);
/// True when the text is a code, a version or a numbered word: ASCII letters and
/// digits, both present, in parts joined by single dots or hyphens, perhaps ending
/// in a punctuation mark ("W00015Q", "IPv6", "H2O", "v1.2.3", "meadow39,").
bool is_code_text(std::string_view text);
/// True when a word is a reading to trust as text: read with confidence of at
/// least 78, a code or numbered word (is_code_text) from 60, or read the same twice.
bool is_reliable_reading(const OCRWord& word);
/// The number of Unicode letters in the text.
std::size_t alpha_length(std::string_view text);
/// True when word `index` is a lone "7" (after dropping non-alphanumerics) between
/// two words of at least four letters, read with confidence below 98: a probable
/// misread relation symbol.
bool is_suspicious_inline_symbol(const std::vector<OCRWord>& words, std::size_t index);

}  // namespace tkv::imageocr
