/*
 * Answers questions about single code points from ICU's character data: general_category
 * translates ICU's category enum into the two-letter codes, and char_name copies a name out
 * through a fixed buffer. Neither keeps state between calls.
 */
#include "support/base/unicode_database.hpp"

#include <unicode/uchar.h>

#include <array>

namespace tkv::text {
namespace {

// Longer than the longest Unicode character name (88 characters).
constexpr std::size_t kNameBuffer = 256;

}  // namespace

// The returned views point at string literals, so they stay valid for the whole run and callers
// may keep them.
std::string_view general_category(char32_t cp) {
    switch (u_charType(static_cast<UChar32>(cp))) {
        case U_UPPERCASE_LETTER:
            return "Lu";
        case U_LOWERCASE_LETTER:
            return "Ll";
        case U_TITLECASE_LETTER:
            return "Lt";
        case U_MODIFIER_LETTER:
            return "Lm";
        case U_OTHER_LETTER:
            return "Lo";
        case U_NON_SPACING_MARK:
            return "Mn";
        case U_ENCLOSING_MARK:
            return "Me";
        case U_COMBINING_SPACING_MARK:
            return "Mc";
        case U_DECIMAL_DIGIT_NUMBER:
            return "Nd";
        case U_LETTER_NUMBER:
            return "Nl";
        case U_OTHER_NUMBER:
            return "No";
        case U_SPACE_SEPARATOR:
            return "Zs";
        case U_LINE_SEPARATOR:
            return "Zl";
        case U_PARAGRAPH_SEPARATOR:
            return "Zp";
        case U_CONTROL_CHAR:
            return "Cc";
        case U_FORMAT_CHAR:
            return "Cf";
        case U_PRIVATE_USE_CHAR:
            return "Co";
        // Reached for a bare surrogate value such as U+D800, since the argument is a code point
        // and need not be a valid character.
        case U_SURROGATE:
            return "Cs";
        case U_DASH_PUNCTUATION:
            return "Pd";
        case U_START_PUNCTUATION:
            return "Ps";
        case U_END_PUNCTUATION:
            return "Pe";
        case U_CONNECTOR_PUNCTUATION:
            return "Pc";
        case U_OTHER_PUNCTUATION:
            return "Po";
        case U_INITIAL_PUNCTUATION:
            return "Pi";
        case U_FINAL_PUNCTUATION:
            return "Pf";
        case U_MATH_SYMBOL:
            return "Sm";
        case U_CURRENCY_SYMBOL:
            return "Sc";
        case U_MODIFIER_SYMBOL:
            return "Sk";
        case U_OTHER_SYMBOL:
            return "So";
        // Takes U_UNASSIGNED, which ICU also reports for values above U+10FFFF, so every input
        // gets a code.
        default:
            return "Cn";
    }
}

std::string char_name(char32_t cp) {
    std::array<char, kNameBuffer> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    // U_UNICODE_CHAR_NAME asks for the standard name only. The extended choice would invent labels
    // for control and unassigned code points, and the empty answer would be lost.
    const int32_t length = u_charName(static_cast<UChar32>(cp), U_UNICODE_CHAR_NAME, buffer.data(),
                                      static_cast<int32_t>(buffer.size()), &status);
    // A code point without a name is no ICU error: it comes back as length 0. The length leaves
    // out the terminator, so U+0041 gives exactly the 22 characters of "LATIN CAPITAL LETTER A".
    if (U_FAILURE(status) || length <= 0) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace tkv::text
