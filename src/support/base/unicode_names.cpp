/*
 * Looks up a code point's standard Unicode name through ICU, using a local buffer and no lasting
 * state.
 */
#include "support/base/unicode_names.hpp"

#include <unicode/uchar.h>

#include <array>

namespace tkv::text {
namespace {

// Longer than the longest Unicode character name (88 characters).
constexpr std::size_t kNameBuffer = 256;

}  // namespace

std::string char_name(char32_t cp) {
    std::array<char, kNameBuffer> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(cp), U_UNICODE_CHAR_NAME, buffer.data(),
                                      static_cast<int32_t>(buffer.size()), &status);
    // Both tests are needed: ICU reports a missing name as length 0 with a success status, not as
    // a failure.
    if (U_FAILURE(status) || length <= 0) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace tkv::text
