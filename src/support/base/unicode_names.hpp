#pragma once
// Unicode character names, from the character database that ICU carries.
#include <string>
#include <string_view>

namespace tkv::text {

/// The Unicode name of `cp` ("LATIN SMALL LETTER A"); empty for a code point
/// without a name (unassigned, reserved or a control character).
std::string char_name(char32_t cp);

}  // namespace tkv::text
