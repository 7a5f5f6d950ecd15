#pragma once
// The mathematical alphanumeric alphabets: for each MathML mathvariant style,
// the styled character of each base letter, digit and Greek letter. Used to
// carry a token's style in its characters instead of in its mathvariant.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tkv::math {

/// One style's table, entries in the order they were entered (legacy letters first).
struct MathAlphabet {
    std::string style;                                   // a mathvariant value, e.g. "double-struck"
    std::vector<std::pair<char32_t, char32_t>> entries;  // base character -> styled character
};

/// The 13 styles in their fixed order (bold ... monospace), built once from the
/// Unicode character names and never changed. Safe to read from any thread.
const std::vector<MathAlphabet>& math_alphabets();

/// The table for a mathvariant value compared exactly, or nullptr ("normal" has none).
const MathAlphabet* find_math_alphabet(std::string_view mathvariant);

/// `text` with each code point mapped through `alphabet`; others stay.
std::string apply_math_alphabet(const MathAlphabet& alphabet, std::string_view text);

/// The tables as one JSON object: keys in style order, ", " and ": " separators,
/// non-ASCII characters written as themselves. This is the text the page script embeds.
std::string math_alphabets_json();

}  // namespace tkv::math
