#pragma once
// Character references of HTML text and attribute values. Internal to the html layer.
#include <string>
#include <string_view>

namespace tkv::html::detail {

/// Decodes every character reference in `raw` as the HTML tokenizer does:
/// numeric ones (with the Windows-1252 remapping of 0x80-0x9F, and U+FFFD for 0,
/// surrogates and values past U+10FFFF) and all named ones, the legacy names also
/// without a semicolon. In an attribute a legacy name without semicolon that is
/// followed by a letter, digit or "=" stays literal.
std::string decode_entities(std::string_view raw, bool in_attribute);

}  // namespace tkv::html::detail
