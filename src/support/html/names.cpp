#include "support/html/names.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/base/text.hpp"

namespace tkv::html::detail {
namespace {

constexpr std::array<std::string_view, 17> kVoid = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track"};
constexpr std::array<std::string_view, 8> kRawText = {"script",  "style",    "xmp",      "iframe",
                                                      "noembed", "noframes", "noscript", "plaintext"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <std::size_t N>
bool in(const std::array<std::string_view, N>& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

struct Entity {
    std::string_view name;
    std::string_view value;
    bool legacy;
};

constexpr Entity kEntities[] = {
#include "support/html/entity_table.inc"
};

// The longest name in the table, semicolon excluded.
constexpr std::size_t kLongestName = 31;
// The longest legacy name (without semicolon).
constexpr std::size_t kLongestLegacyName = 6;
// A numeric reference past this is U+FFFD whatever digits follow.
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// What the HTML tokenizer puts for numeric references 0x80-0x9F.
constexpr std::array<char32_t, 32> kWindows1252 = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

const Entity* find_entity(std::string_view name) {
    const auto* end = std::end(kEntities);
    const auto* it = std::lower_bound(std::begin(kEntities), end, name,
                                      [](const Entity& e, std::string_view n) { return e.name < n; });
    return it != end && it->name == name ? it : nullptr;
}

bool is_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

char32_t numeric_code_point(std::uint32_t value) {
    if (value == 0 || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F) return kWindows1252[value - 0x80];
    return static_cast<char32_t>(value);
}

// Decodes a numeric reference starting at raw[i] == '#'. Returns the index after
// it, or `i` unchanged when there are no digits (the '&' then stays literal).
std::size_t decode_numeric(std::string_view raw, std::size_t i, std::string& out) {
    std::size_t j = i + 1;
    const bool hex = j < raw.size() && (raw[j] == 'x' || raw[j] == 'X');
    if (hex) ++j;
    const std::size_t digits_start = j;
    std::uint32_t value = 0;
    while (j < raw.size() && (hex ? is_hex(raw[j]) : (raw[j] >= '0' && raw[j] <= '9'))) {
        const auto digit = static_cast<std::uint32_t>(hex ? hex_value(raw[j]) : raw[j] - '0');
        if (value <= kMaxCodePoint) value = value * (hex ? 16U : 10U) + digit;
        ++j;
    }
    if (j == digits_start) return i;
    if (j < raw.size() && raw[j] == ';') ++j;
    out += text::to_utf8(numeric_code_point(value));
    return j;
}

// Decodes a named reference whose name starts at raw[i]. Returns the index after
// it, or `i` when nothing matched.
std::size_t decode_named(std::string_view raw, std::size_t i, bool in_attribute, std::string& out) {
    std::size_t j = i;
    while (j < raw.size() && j - i <= kLongestName && is_alnum(raw[j])) ++j;
    const std::string_view run = raw.substr(i, j - i);
    if (j < raw.size() && raw[j] == ';') {
        if (const Entity* e = find_entity(run)) {
            out += e->value;
            return j + 1;
        }
    }
    for (std::size_t len = std::min(run.size(), kLongestLegacyName); len >= 2; --len) {
        const Entity* e = find_entity(run.substr(0, len));
        if (e == nullptr || !e->legacy) continue;
        const std::size_t after = i + len;
        if (in_attribute && after < raw.size() && (is_alnum(raw[after]) || raw[after] == '=')) return i;
        out += e->value;
        return after;
    }
    return i;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_void_element(std::string_view lower_name) {
    return lower_name == "wbr" || in(kVoid, lower_name);
}

bool is_raw_text_element(std::string_view lower_name) {
    return in(kRawText, lower_name);
}

bool is_escapable_raw_text_element(std::string_view lower_name) {
    return lower_name == "textarea" || lower_name == "title";
}

Context element_context(Context parent, std::string_view name) {
    if (parent != Context::svg && iequals(name, "svg")) return Context::svg;
    if (parent == Context::html && iequals(name, "math")) return Context::mathml;
    return parent;
}

Context child_context(Context own, std::string_view name) {
    // SVG's HTML integration points and MathML's text integration points hold HTML again.
    if (own == Context::svg &&
        (iequals(name, "foreignObject") || iequals(name, "desc") || iequals(name, "title"))) {
        return Context::html;
    }
    if (own == Context::mathml && (name == "mi" || name == "mo" || name == "mn" || name == "ms" ||
                                   name == "mtext" || name == "annotation-xml")) {
        return Context::html;
    }
    return own;
}

Context context_of_children(Node node) {
    std::vector<Node> chain;
    for (Node n = node; n && n.is_element(); n = n.parent()) chain.push_back(n);
    Context context = Context::html;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        context = child_context(element_context(context, it->name()), it->name());
    }
    return context;
}

std::string decode_entities(std::string_view raw, bool in_attribute) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        std::size_t next = amp + 1;
        if (next < raw.size() && raw[next] == '#') {
            next = decode_numeric(raw, next, out);
        } else if (next < raw.size() && is_alnum(raw[next])) {
            next = decode_named(raw, next, in_attribute, out);
        }
        if (next == amp + 1) {
            out += '&';
            i = amp + 1;
        } else {
            i = next;
        }
    }
    return out;
}

}  // namespace tkv::html::detail
