#pragma once
// Unicode general categories, from the character database that ICU carries.
#include <string_view>

namespace tkv::text {

/// The two-letter general category of `cp` ("Lu", "Sm", "So", "Nd", "Cn", ...).
std::string_view general_category(char32_t cp);

}  // namespace tkv::text
