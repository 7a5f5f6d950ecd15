/*
 * Builds, for each mathematical letter style, a table from plain characters to their styled
 * Unicode counterparts, and applies a table to text or writes them all as JSON. The pairs are not
 * listed by hand: build composes the Unicode name a styled character would have and looks it up,
 * after seeding the table with the exceptions in StyleRecipe. The tables are built once, on the
 * first call of math_alphabets, and the other public functions read them through it.
 */
#include "math/math_alphabets.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/base/unicode_database.hpp"

namespace tkv::math {
namespace {

// What build needs for one style: its key, the words to search for, and the pairs that a search by
// name cannot find.
struct StyleRecipe {
    std::string_view style;
    std::string_view words;  // as the Unicode names spell the style
    std::vector<std::pair<char32_t, char32_t>> legacy;
};

// Letters that Unicode leaves as holes in the mathematical alphabets because
// the Letterlike Symbols block had them first.
std::vector<StyleRecipe> style_recipes() {
    // The italic h, for example, has no character named MATHEMATICAL ITALIC SMALL H; Unicode uses
    // U+210E, the Planck constant. The order here is also the order of the tables and of the JSON.
    return {
        {"bold", "BOLD", {}},
        {"italic", "ITALIC", {{U'h', U'\u210E'}}},
        {"bold-italic", "BOLD ITALIC", {}},
        {"script",
         "SCRIPT",
         {{U'B', U'\u212C'},
          {U'E', U'\u2130'},
          {U'F', U'\u2131'},
          {U'H', U'\u210B'},
          {U'I', U'\u2110'},
          {U'L', U'\u2112'},
          {U'M', U'\u2133'},
          {U'R', U'\u211B'},
          {U'e', U'\u212F'},
          {U'g', U'\u210A'},
          {U'o', U'\u2134'}}},
        {"bold-script", "BOLD SCRIPT", {}},
        {"fraktur",
         "FRAKTUR",
         {{U'C', U'\u212D'}, {U'H', U'\u210C'}, {U'I', U'\u2111'}, {U'R', U'\u211C'}, {U'Z', U'\u2128'}}},
        {"bold-fraktur", "BOLD FRAKTUR", {}},
        {"double-struck",
         "DOUBLE-STRUCK",
         {{U'C', U'\u2102'},
          {U'H', U'\u210D'},
          {U'N', U'\u2115'},
          {U'P', U'\u2119'},
          {U'Q', U'\u211A'},
          {U'R', U'\u211D'},
          {U'Z', U'\u2124'}}},
        {"sans-serif", "SANS-SERIF", {}},
        {"sans-serif-bold", "SANS-SERIF BOLD", {}},
        {"sans-serif-italic", "SANS-SERIF ITALIC", {}},
        {"sans-serif-bold-italic", "SANS-SERIF BOLD ITALIC", {}},
        {"monospace", "MONOSPACE", {}},
    };
}

// a-z, A-Z, 0-9, U+0391..U+03D6, nabla, partial differential: 134 characters.
std::vector<char32_t> base_characters() {
    std::vector<char32_t> out;
    for (char32_t c = U'a'; c <= U'z'; ++c) out.push_back(c);
    for (char32_t c = U'A'; c <= U'Z'; ++c) out.push_back(c);
    for (char32_t c = U'0'; c <= U'9'; ++c) out.push_back(c);
    // Taken as a whole range of 70 code points, including U+03A2, which Unicode leaves unassigned;
    // build passes over a base without a name.
    for (char32_t c = 0x0391; c <= 0x03D6; ++c) out.push_back(c);
    out.push_back(0x2207);
    out.push_back(0x2202);
    return out;
}

std::string base_name(char32_t cp) {
    std::string name = text::char_name(cp);
    // LATIN SMALL LETTER A becomes SMALL A, while DIGIT ONE stays as it is. Each word is removed
    // with its trailing space, so no double space is left to spoil the lookup.
    for (std::string_view word : {"LATIN ", "GREEK ", "LETTER "}) name = text::replace_all(name, word, "");
    return name;
}

// Every character named "MATHEMATICAL <style> <base>" lies in the Mathematical
// Alphanumeric Symbols block; indexing its names once is far quicker than
// asking the name database for each of the 1,742 candidate names.
constexpr char32_t kAlphanumericFirst = 0x1D400;
constexpr char32_t kAlphanumericLast = 0x1D7FF;

std::map<std::string, char32_t> alphanumeric_names() {
    std::map<std::string, char32_t> out;
    for (char32_t cp = kAlphanumericFirst; cp <= kAlphanumericLast; ++cp) {
        std::string name = text::char_name(cp);
        // The block has unassigned code points; those without a name are left out.
        if (!name.empty()) out.emplace(std::move(name), cp);
    }
    return out;
}

std::vector<MathAlphabet> build() {
    const std::map<std::string, char32_t> named = alphanumeric_names();
    const std::vector<char32_t> bases = base_characters();
    std::vector<std::string> names;
    names.reserve(bases.size());
    // names runs parallel to bases: names[i] belongs to bases[i], so an empty name must be kept
    // here and skipped later.
    for (char32_t c : bases) names.push_back(base_name(c));

    std::vector<MathAlphabet> out;
    for (const StyleRecipe& recipe : style_recipes()) {
        MathAlphabet alphabet{std::string(recipe.style), recipe.legacy};
        for (std::size_t i = 0; i < bases.size(); ++i) {
            if (names[i].empty()) continue;
            // BOLD and SMALL A give MATHEMATICAL BOLD SMALL A, which is U+1D41A. Many combinations
            // do not exist, such as italic digits, and those bases get no entry.
            const auto found = named.find("MATHEMATICAL " + std::string(recipe.words) + " " + names[i]);
            if (found == named.end()) continue;
            const char32_t styled = found->second;
            // A base already seeded from the recipe is overwritten instead of added again. Each
            // base thus occurs once, which keeps the keys in the JSON unique.
            auto it = std::find_if(alphabet.entries.begin(), alphabet.entries.end(),
                                   [&](const auto& e) { return e.first == bases[i]; });
            if (it != alphabet.entries.end()) {
                it->second = styled;
            } else {
                alphabet.entries.emplace_back(bases[i], styled);
            }
        }
        out.push_back(std::move(alphabet));
    }
    return out;
}

}  // namespace

const std::vector<MathAlphabet>& math_alphabets() {
    static const std::vector<MathAlphabet> alphabets = build();
    return alphabets;
}

// The comparison is exact and case-sensitive; a value without a table, such as normal, gives
// nullptr. A pointer returned from here refers to the static tables and must not be deleted.
const MathAlphabet* find_math_alphabet(std::string_view mathvariant) {
    for (const MathAlphabet& a : math_alphabets()) {
        if (a.style == mathvariant) return &a;
    }
    return nullptr;
}

// Works on code points, not bytes, since the styled characters take several bytes in UTF-8.
// Characters without an entry stay: x1 in italic becomes U+1D465 followed by a plain 1.
std::string apply_math_alphabet(const MathAlphabet& alphabet, std::string_view input) {
    std::u32string cps = text::to_u32(input);
    for (char32_t& c : cps) {
        for (const auto& [from, to] : alphabet.entries) {
            if (from == c) {
                c = to;
                // Leaving after the first match keeps the replaced character from being compared
                // with the remaining entries.
                break;
            }
        }
    }
    return text::to_utf8(cps);
}

std::string math_alphabets_json() {
    std::string out = "{";
    bool first_style = true;
    for (const MathAlphabet& a : math_alphabets()) {
        if (!first_style) out += ", ";
        first_style = false;
        // Json only quotes and escapes the single strings; the objects are put together by hand
        // and so keep the order of the tables.
        out += Json(a.style).dump() + ": {";
        bool first = true;
        for (const auto& [from, to] : a.entries) {
            if (!first) out += ", ";
            first = false;
            out += Json(text::to_utf8(from)).dump() + ": " + Json(text::to_utf8(to)).dump();
        }
        out += "}";
    }
    out += "}";
    return out;
}

}  // namespace tkv::math
