#pragma once
// Unicode general categories and character names, from the character database
// that ICU carries.
#include <string>
#include <string_view>

namespace tkv::text {

/// The two-letter general category of `cp` ("Lu", "Sm", "So", "Nd", "Cn", ...).
std::string_view general_category(char32_t cp);

/// The Unicode name of `cp` ("LATIN SMALL LETTER A"); empty for a code point
/// without a name (unassigned, reserved or a control character).
std::string char_name(char32_t cp);

}  // namespace tkv::text
