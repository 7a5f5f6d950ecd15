#include "content/utf16_text.hpp"

namespace tkv::content {

namespace {
// Byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Byte offset of the first character that starts at or after `units` UTF-16 units.
std::size_t byte_offset(std::string_view utf8, std::size_t units) {
    std::size_t bytes = 0;
    std::size_t counted = 0;
    while (bytes < utf8.size() && counted < units) {
        const auto length = sequence_length(static_cast<unsigned char>(utf8[bytes]));
        counted += length == 4 ? 2 : 1;
        bytes += length;
    }
    return bytes < utf8.size() ? bytes : utf8.size();
}
}  // namespace

std::string utf16_drop(std::string_view utf8, std::size_t units) {
    return std::string(utf8.substr(byte_offset(utf8, units)));
}

std::string utf16_slice(std::string_view utf8, std::size_t start, std::size_t end) {
    if (end <= start) return {};
    const auto from = byte_offset(utf8, start);
    const auto to = byte_offset(utf8, end);
    return to > from ? std::string(utf8.substr(from, to - from)) : std::string();
}

}  // namespace tkv::content
