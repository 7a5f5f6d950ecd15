/*
 * Assembles the style sheets for formulas from data embedded in the program and hands out the
 * KaTeX script and licence. The KaTeX sheet passes through inline_fonts, which swaps each font
 * address for the font's own bytes, then gets the accent rules, and math_archive_css adds the
 * marker rules on top. Both sheets are function-local statics built on the first call, so the
 * returned views stay valid until the program's statics are destroyed. A style sheet that does not
 * fit the font table throws std::logic_error on that first use.
 */
#include "math/katex_assets.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "support/base/hash.hpp"

namespace tkv::embedded {
std::string_view katex_min_css();
std::string_view katex_min_js();
std::string_view katex_license_text();
std::string_view math_marker_css();
std::string_view katex_font_AMS_Regular();
std::string_view katex_font_Caligraphic_Bold();
std::string_view katex_font_Caligraphic_Regular();
std::string_view katex_font_Fraktur_Bold();
std::string_view katex_font_Fraktur_Regular();
std::string_view katex_font_Main_Bold();
std::string_view katex_font_Main_BoldItalic();
std::string_view katex_font_Main_Italic();
std::string_view katex_font_Main_Regular();
std::string_view katex_font_Math_BoldItalic();
std::string_view katex_font_Math_Italic();
std::string_view katex_font_SansSerif_Bold();
std::string_view katex_font_SansSerif_Italic();
std::string_view katex_font_SansSerif_Regular();
std::string_view katex_font_Script_Regular();
std::string_view katex_font_Size1_Regular();
std::string_view katex_font_Size2_Regular();
std::string_view katex_font_Size3_Regular();
std::string_view katex_font_Size4_Regular();
std::string_view katex_font_Typewriter_Regular();
}  // namespace tkv::embedded

namespace tkv::math {
namespace {

// Ties a font's name to the function that returns its bytes. Storing the function rather than the
// data lets the table be constexpr.
struct Font {
    std::string_view file;  // as the style sheet names it under fonts/
    std::string_view (*data)();
};

namespace e = tkv::embedded;
// The names must equal those in the style sheet letter for letter, without the .woff2 ending. The
// size of the table is also the number of font rules that inline_fonts expects.
constexpr std::array<Font, 20> kFonts = {{
    {"KaTeX_AMS-Regular", e::katex_font_AMS_Regular},
    {"KaTeX_Caligraphic-Bold", e::katex_font_Caligraphic_Bold},
    {"KaTeX_Caligraphic-Regular", e::katex_font_Caligraphic_Regular},
    {"KaTeX_Fraktur-Bold", e::katex_font_Fraktur_Bold},
    {"KaTeX_Fraktur-Regular", e::katex_font_Fraktur_Regular},
    {"KaTeX_Main-Bold", e::katex_font_Main_Bold},
    {"KaTeX_Main-BoldItalic", e::katex_font_Main_BoldItalic},
    {"KaTeX_Main-Italic", e::katex_font_Main_Italic},
    {"KaTeX_Main-Regular", e::katex_font_Main_Regular},
    {"KaTeX_Math-BoldItalic", e::katex_font_Math_BoldItalic},
    {"KaTeX_Math-Italic", e::katex_font_Math_Italic},
    {"KaTeX_SansSerif-Bold", e::katex_font_SansSerif_Bold},
    {"KaTeX_SansSerif-Italic", e::katex_font_SansSerif_Italic},
    {"KaTeX_SansSerif-Regular", e::katex_font_SansSerif_Regular},
    {"KaTeX_Script-Regular", e::katex_font_Script_Regular},
    {"KaTeX_Size1-Regular", e::katex_font_Size1_Regular},
    {"KaTeX_Size2-Regular", e::katex_font_Size2_Regular},
    {"KaTeX_Size3-Regular", e::katex_font_Size3_Regular},
    {"KaTeX_Size4-Regular", e::katex_font_Size4_Regular},
    {"KaTeX_Typewriter-Regular", e::katex_font_Typewriter_Regular},
}};

// Newer KaTeX markup names its accent classes katex-accent*; give them the
// layout 0.16.22 gives accent, accent-body and accent-full.
constexpr std::string_view kAccentAliases =
    ".katex .katex-accent>.vlist-t,.katex .op-limits>.vlist-t{text-align:center}"
    ".katex .katex-accent .katex-accent-body{position:relative}"
    ".katex .katex-accent .katex-accent-body:not(.katex-accent-full){width:0}";

const Font* find_font(std::string_view file) {
    for (const Font& f : kFonts) {
        if (f.file == file) return &f;
    }
    return nullptr;
}

// Replaces the src list of every font face by the embedded WOFF2 font alone.
std::string inline_fonts(std::string_view css) {
    // In src:url(fonts/KaTeX_Main-Bold.woff2) the text between these two marks, KaTeX_Main-Bold,
    // is the name looked up in kFonts.
    constexpr std::string_view kSrc = "src:url(fonts/";
    constexpr std::string_view kWoff2 = ".woff2)";
    std::string out;
    // Only a reservation to save reallocations while the fonts are appended; the result may grow
    // beyond it.
    out.reserve(css.size() + 400000);
    std::size_t pos = 0;
    std::size_t replaced = 0;
    while (true) {
        const std::size_t src = css.find(kSrc, pos);
        if (src == std::string_view::npos) break;
        const std::size_t name_start = src + kSrc.size();
        const std::size_t name_end = css.find(kWoff2, name_start);
        // The end of the rule guards the search for the name: if a rule had no WOFF2 source,
        // name_end would lie in a later rule, beyond this brace, and the check below throws.
        const std::size_t rule_end = css.find('}', name_start);
        if (name_end == std::string_view::npos || rule_end == std::string_view::npos || name_end > rule_end) {
            throw std::logic_error("The KaTeX style sheet has an unexpected font rule.");
        }
        const Font* font = find_font(css.substr(name_start, name_end - name_start));
        if (font == nullptr) throw std::logic_error("The KaTeX style sheet names an unknown font.");
        // Copies whatever stands between the previous font rule's source and this one unchanged.
        out.append(css.substr(pos, src - pos));
        out += "src:url(data:font/woff2;base64,";
        out += base64_encode(font->data());
        out += ") format(\"woff2\")";
        // Continues at the brace itself, so the next append copies it. Everything between the
        // WOFF2 name and the brace is dropped, which removes the other font formats but would also
        // remove any declaration placed after src.
        pos = rule_end;
        ++replaced;
    }
    out.append(css.substr(pos));
    // Catches a sheet with too few or too many font rules. It counts rules, not different names.
    if (replaced != kFonts.size()) throw std::logic_error("The KaTeX style sheet lacks some of its fonts.");
    return out;
}

std::string build_katex_css() {
    std::string css = inline_fonts(e::katex_min_css());
    while (!css.empty() && (css.back() == '\n' || css.back() == '\r' || css.back() == ' ')) css.pop_back();
    // The trailing line ends and spaces are gone by now, so the gap before the alias rules is the
    // same however the sheet ended.
    css += "\n\n";
    css += kAccentAliases;
    return css;
}

}  // namespace

std::string_view katex_css() {
    static const std::string css = build_katex_css();
    return css;
}

std::string_view katex_js() {
    return e::katex_min_js();
}

std::string_view katex_license() {
    return e::katex_license_text();
}

std::string_view math_archive_css() {
    // The marker rules come last because in CSS the later of two equally specific rules wins.
    static const std::string css = std::string(katex_css()) + std::string(e::math_marker_css());
    return css;
}

}  // namespace tkv::math
