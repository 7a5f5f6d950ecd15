#pragma once
// Cuts of UTF-8 text at UTF-16 code-unit offsets: the unit of the offsets that
// the visible-area clone records, which counts a character beyond the Basic
// Multilingual Plane as two.
#include <cstddef>
#include <string>
#include <string_view>

namespace tkv::content {

/// The text less its first `units` UTF-16 units. A cut that falls inside a
/// character of two units drops that whole character, so the result stays valid.
std::string utf16_drop(std::string_view utf8, std::size_t units);
/// Units [start, end) of the text, with the same rule at both cuts.
std::string utf16_slice(std::string_view utf8, std::size_t start, std::size_t end);

}  // namespace tkv::content
