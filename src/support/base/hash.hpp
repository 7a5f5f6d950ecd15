#pragma once
// Content hashes for de-duplication and names.
#include <string>
#include <string_view>

namespace tkv {

/// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

/// Standard base64 (with padding) and its inverse; decode skips white space
/// and returns nullopt-like empty output with ok=false on bad input.
std::string base64_encode(std::string_view bytes);
bool base64_decode(std::string_view text, std::string& out);

}  // namespace tkv
