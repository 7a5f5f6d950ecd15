#include "imageocr/token_tests.hpp"

#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/unicode_database.hpp"

namespace tkv::imageocr {

namespace {
// A lone digit between ordinary words is kept only when read below this confidence.
constexpr double kRelationConfidence = 98;
// Neighbours of a suspicious digit must have at least this many letters.
constexpr std::size_t kOrdinaryWordLetters = 4;
constexpr double kMinConfidence = 78;
// Tesseract's confidence counts its dictionary, which holds no codes, versions or
// numbered words, so a right reading of one scores lower: such a token is reliable
// from this confidence (a misread one scores far below it).
constexpr double kMinCodeConfidence = 60;

bool symbol_character(char32_t cp) {
    const std::string_view category = text::general_category(cp);
    return category == "Sm" || category == "So" || (cp >= 0x0370 && cp <= 0x03FF) ||
           (cp >= 0x2070 && cp <= 0x214F) || cp == 0x00B9 || cp == 0x00B2 || cp == 0x00B3;
}

bool alphanumeric(char32_t cp) {
    return cp != '_' && text::is_word(cp);
}
}  // namespace

bool is_symbol_text(std::string_view text) {
    for (const char32_t cp : text::to_u32(text))
        if (symbol_character(cp)) return true;
    return false;
}

bool is_variable_text(std::string_view text) {
    static const Regex variable(R"((?:[B-HJ-Z](?:[0-9]+|_[\w]+)?|[a-z](?:[0-9]+|_[\w]+)|[xy])[.,;:]?)");
    return variable.full_match(text);
}

bool is_math_text(std::string_view text) {
    static const Regex notation(R"([=<>^_{}\\]|\w[+*/]\w|\b[A-Za-z]\w{0,3}\()");
    return is_symbol_text(text) || is_variable_text(text) || notation.search(text);
}

bool is_code_text(std::string_view text) {
    static const Regex code(R"((?=[^a-zA-Z]*[a-zA-Z])(?=\D*\d)[A-Za-z0-9]+(?:[.-][A-Za-z0-9]+)*[.,;:]?)");
    return code.full_match(text);
}

bool is_reliable_reading(const OCRWord& word) {
    if (word.read_twice()) return true;
    const std::string text = word.text();
    return word.confidence(0) >= (is_code_text(text) ? kMinCodeConfidence : kMinConfidence);
}

std::size_t alpha_length(std::string_view text) {
    std::size_t count = 0;
    for (const char32_t cp : text::to_u32(text))
        if (text::is_alpha(cp)) ++count;
    return count;
}

bool is_suspicious_inline_symbol(const std::vector<OCRWord>& words, std::size_t index) {
    if (index == 0 || index + 1 >= words.size()) return false;
    std::u32string core;
    for (const char32_t cp : text::to_u32(words[index].text()))
        if (alphanumeric(cp)) core += cp;
    if (core != U"7") return false;
    if (alpha_length(words[index - 1].text()) < kOrdinaryWordLetters ||
        alpha_length(words[index + 1].text()) < kOrdinaryWordLetters)
        return false;
    return words[index].confidence(0) < kRelationConfidence;
}

}  // namespace tkv::imageocr
