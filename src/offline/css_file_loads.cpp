#include "offline/css_file_loads.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 6> kLoadingWords{"url(", "image-set(",  "image(",
                                                        "src(", "cross-fade(", "@import"};

// The value of a hexadecimal digit, -1 for another character.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_css_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An escaped ")" or quote belongs to the address it stands in and ends nothing, so
// it is kept as a stand-in that loads_outside_archive reads back.
constexpr char kEscapedParen = '\x01';
constexpr char kEscapedDouble = '\x02';
constexpr char kEscapedSingle = '\x03';

char escaped(char c) {
    return c == ')' ? kEscapedParen : c == '"' ? kEscapedDouble : c == '\'' ? kEscapedSingle : c;
}

char unescaped(char c) {
    return c == kEscapedParen ? ')' : c == kEscapedDouble ? '"' : c == kEscapedSingle ? '\'' : c;
}

// The text as the CSS tokenizer reads it: comments left out, escapes decoded
// (a hexadecimal one with the blank that may end it, an escaped line break as nothing).
std::string decoded(std::string_view css) {
    std::string out;
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css.compare(i, 2, "/*") == 0) {
            const std::size_t end = css.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        if (css[i] != '\\' || i + 1 >= css.size()) {
            out.push_back(css[i]);
            continue;
        }
        std::size_t at = i + 1;
        if (hex_value(css[at]) >= 0) {
            unsigned long code = 0;
            std::size_t digits = 0;
            for (; at < css.size() && digits < 6 && hex_value(css[at]) >= 0; ++at, ++digits)
                code = code * 16 + static_cast<unsigned long>(hex_value(css[at]));
            if (at < css.size() && is_css_blank(css[at])) ++at;
            // NUL decodes to U+FFFD as surrogates and values past U+10FFFF do.
            const std::string character = text::to_utf8(
                code == 0 ? char32_t{0xFFFD} : static_cast<char32_t>(std::min(code, 0x110000UL)));
            out += character.size() == 1 ? std::string(1, escaped(character[0])) : character;
            i = at - 1;
        } else {
            if (css[at] != '\n' && css[at] != '\r' && css[at] != '\f') out.push_back(escaped(css[at]));
            i = at;
        }
    }
    return out;
}

// The addresses a piece of decoded style text gives to its loading functions:
// what url() holds, and every quoted string (image-set(), @import and the rest take strings).
// `lower` is `text` in ASCII lower case.
std::vector<std::string> addresses_in(const std::string& text, const std::string& lower) {
    std::vector<std::string> found;
    for (std::size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 1)) {
        std::size_t start = at + 4;
        while (start < text.size() && is_css_blank(text[start])) ++start;
        if (start < text.size() && (text[start] == '"' || text[start] == '\'')) continue;  // a string
        const std::size_t end = text.find(')', start);
        found.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '"' && text[at] != '\'') continue;
        const std::size_t end = text.find(text[at], at + 1);
        found.push_back(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        if (end == std::string::npos) break;
        at = end;
    }
    return found;
}

bool piece_loads_outside(std::string_view piece, const fs::path& folder) {
    const std::string text = decoded(piece);
    const std::string lower = text::ascii_lower(text);
    bool loads = false;
    for (std::string_view word : kLoadingWords) loads = loads || lower.find(word) != std::string::npos;
    if (!loads) return false;
    for (const std::string& address : addresses_in(text, lower))
        if (loads_outside_archive(address, folder)) return true;
    return false;
}

}  // namespace

bool loads_outside_archive(std::string_view address, const fs::path& folder) {
    std::string cleaned;
    for (char c : address)
        if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c == '\\' ? '/' : unescaped(c));
    // The address parser drops leading and trailing controls and blanks.
    std::size_t first = 0, last = cleaned.size();
    while (first < last && static_cast<unsigned char>(cleaned[first]) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(cleaned[last - 1]) <= 0x20) --last;
    cleaned = cleaned.substr(first, last - first);
    if (cleaned.empty() || cleaned.starts_with("#")) return false;
    static const Regex scheme("^([a-zA-Z][a-zA-Z0-9+.-]*):");
    if (const auto match = scheme.find(cleaned)) return text::ascii_lower(match->str(1)) != "data";
    if (cleaned.starts_with("/")) return true;
    const std::string path = url::percent_decode(cleaned.substr(0, cleaned.find_first_of("?#")));
    const fs::path resolved = (folder / fs::path(path)).lexically_normal();
    return !resolved.empty() && *resolved.begin() == "..";
}

std::string without_outside_loads(std::string_view css, const fs::path& folder) {
    std::string out;
    out.reserve(css.size());
    std::size_t piece = 0;
    int depth = 0;
    char quote = 0;
    auto end_piece = [&](std::size_t end) {
        const std::string_view text = css.substr(piece, end - piece);
        if (!piece_loads_outside(text, folder)) out.append(text);
    };
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '\\') {
            ++i;
        } else if (quote) {
            if (c == quote || c == '\n') quote = 0;
        } else if (css.compare(i, 2, "/*") == 0) {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 1;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ';' || c == '{' || c == '}')) {
            end_piece(i);
            out.push_back(c);
            piece = i + 1;
        }
    }
    if (piece < css.size()) end_piece(css.size());
    return out;
}

}  // namespace tkv::offline
