#pragma once
// Unicode-aware text rules shared by every layer. Strings are UTF-8 in
// std::string; lengths and cuts count code points unless a name says otherwise.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tkv::text {

/// Decodes UTF-8; every invalid sequence (lone surrogates included) becomes U+FFFD.
std::u32string to_u32(std::string_view utf8);
/// Encodes code points; surrogates and values above U+10FFFF become U+FFFD.
std::string to_utf8(std::u32string_view cps);
std::string to_utf8(char32_t cp);
/// The same text with every invalid sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view utf8);
bool is_valid_utf8(std::string_view utf8);

/// Number of code points.
std::size_t length(std::string_view utf8);
/// Number of UTF-16 code units, the unit of offsets that come from a page.
std::size_t utf16_length(std::string_view utf8);
/// The first `count` code points.
std::string take(std::string_view utf8, std::size_t count);
/// Code points [start, start+count).
std::string substr(std::string_view utf8, std::size_t start, std::size_t count = std::string::npos);
/// The longest prefix of at most `max_bytes` bytes that ends on a code-point boundary.
std::string fit_bytes(std::string_view utf8, std::size_t max_bytes);

/// White space as Unicode defines it (the set Python's str.isspace accepts).
bool is_space(char32_t cp);
/// A word character: any letter or number of any script, or "_".
bool is_word(char32_t cp);
bool is_alpha(char32_t cp);
bool is_digit(char32_t cp);
bool is_upper(char32_t cp);

/// Removes Unicode white space from both ends.
std::string trim(std::string_view utf8);
std::string trim_left(std::string_view utf8);
std::string trim_right(std::string_view utf8);
/// Full Unicode case mapping (ß upper-cases to SS).
std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);
/// Folds every run of Unicode white space to one blank and trims.
std::string collapse_spaces(std::string_view utf8);
/// Unicode canonical composition (NFC): a letter followed by its combining marks
/// becomes the precomposed letter where one exists.
std::string nfc(std::string_view utf8);

/// Splits on a literal separator; keeps empty pieces.
std::vector<std::string> split(std::string_view text, std::string_view separator);
/// Splits into lines on \n, \r\n and \r; a final line end yields no empty piece.
std::vector<std::string> split_lines(std::string_view text);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
bool starts_with_ci(std::string_view text, std::string_view prefix);
bool ends_with_ci(std::string_view text, std::string_view suffix);
/// ASCII-only lower case, for protocol words (schemes, tags, MIME types).
std::string ascii_lower(std::string_view text);

/// Escapes &, <, > and, when `quote`, both quotes, as HTML text or attribute.
std::string html_escape(std::string_view text, bool quote = true);
/// Removes the code points that XML 1.0 forbids (C0 controls but tab, LF, CR; U+FFFE/FFFF).
std::string xml_safe(std::string_view utf8);
/// Removes what a terminal would act on instead of showing: C0 controls but tab, LF
/// and CR, DEL, and the C1 controls U+0080..U+009F. Invalid UTF-8 becomes U+FFFD.
std::string without_terminal_controls(std::string_view utf8);

}  // namespace tkv::text
