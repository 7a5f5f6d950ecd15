#include "math/mathml_to_omml.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "support/base/text.hpp"

namespace tkv::math {
namespace {

using html::Node;
using Variant = std::optional<std::string>;
using Elements = std::vector<OmmlElement>;

constexpr std::string_view kMathFont = "Cambria Math";
constexpr std::string_view kThinSpace = "\u2009";
// Keeps an equation's number clear of the equation when the row is narrow.
constexpr std::string_view kLabelGap = "\u2003\u2003";

constexpr std::array<std::string_view, 10> kOpeningFences = {
    "(", "[", "{", "|", "\u2016", "\u2223", "\u2225", "\u27E8", "\u2308", "\u230A"};
constexpr std::array<std::string_view, 10> kClosingFences = {
    ")", "]", "}", "|", "\u2016", "\u2223", "\u2225", "\u27E9", "\u2309", "\u230B"};
constexpr std::array<std::string_view, 4> kBars = {"\u203E", "\u00AF", "\u23AF", "_"};
constexpr std::array<std::string_view, 10> kAccents = {"^",      "\u02C6", "\u0302", "~",      "\u02DC",
                                                       "\u0303", "\u2192", "\u20D7", "\u02D9", "\u00A8"};

template <std::size_t N>
bool in(const std::array<std::string_view, N>& set, std::string_view text) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

std::string accent_chr(const std::string& accent) {
    if (accent == "^" || accent == "\u02C6") return "\u0302";
    if (accent == "~" || accent == "\u02DC") return "\u0303";
    if (accent == "\u2192") return "\u20D7";
    if (accent == "\u02D9") return "\u0307";
    if (accent == "\u00A8") return "\u0308";
    return accent;
}

std::optional<std::string> style_value(const std::string& variant) {
    if (variant == "normal") return "p";
    if (variant == "bold") return "b";
    if (variant == "italic") return "i";
    if (variant == "bold-italic") return "bi";
    return std::nullopt;
}

std::optional<std::string> script_value(const std::string& variant) {
    if (variant == "double-struck" || variant == "fraktur" || variant == "script" ||
        variant == "sans-serif" || variant == "monospace") {
        return variant;
    }
    if (variant == "bold-fraktur") return "fraktur";
    if (variant == "bold-script") return "script";
    return std::nullopt;
}

// A zero length in any unit ("0", "0pt", "0.0em", "-0ex") draws no fraction bar.
bool is_zero_length(const std::string& raw) {
    const std::string value = text::trim(raw);
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    bool digits = false;
    bool nonzero = false;
    while (i < value.size() && ((value[i] >= '0' && value[i] <= '9') || value[i] == '.')) {
        if (value[i] != '.') {
            digits = true;
            nonzero = nonzero || value[i] != '0';
        }
        ++i;
    }
    if (!digits || nonzero) return false;
    static const std::set<std::string> units = {"", "em", "ex", "px", "pt", "pc", "in", "cm", "mm", "%"};
    return units.contains(text::ascii_lower(value.substr(i)));
}

std::vector<std::string> words(const std::string& value) {
    std::vector<std::string> out;
    std::string current;
    for (char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

class Converter {
  public:
    Elements convert(Node node, const Variant& inherited, std::size_t depth) {
        if (depth > kMaxMathDepth) throw UnsupportedMath("MathML is nested too deeply");
        const std::string name = text::ascii_lower(node.name());
        const Variant variant = node.has_attr("mathvariant") ? Variant(node.attr("mathvariant")) : inherited;
        const std::vector<Node> kids = node.element_children();
        Context cx{*this, variant, depth};

        if (name == "annotation" || name == "annotation-xml") return {};
        if (name == "semantics") {
            for (Node child : kids) {
                if (!child.is("annotation") && !child.is("annotation-xml")) return cx.one(child);
            }
            throw UnsupportedMath("MathML has no presentation branch");
        }
        const bool row_like =
            name == "math" || name == "mrow" || name == "mstyle" || name == "mpadded" || name == "mtd";
        if (row_like && !kids.empty() && all_upright_identifiers(kids, variant)) {
            std::string joined;
            for (Node child : kids) joined += child.text();
            return {omml_run(joined, "normal", true)};
        }
        if (name == "mrow" && kids.size() > 1) {
            if (auto fenced = fenced_row(kids, cx)) return {std::move(*fenced)};
        }
        if (row_like) return row(kids, cx);
        if (is_token_name(name)) {
            // Typesetters put layout inside tokens (an over-set inside an mo): its text
            // alone would read the parts in the wrong order, so the children decide.
            if (!kids.empty()) return cx.group(kids);
            return {token(node, name, variant)};
        }
        if (name == "mspace") return space(node);
        if (name == "mfrac" && kids.size() == 2) return {fraction(node, kids, cx)};
        if (name == "msub" || name == "msup" || name == "msubsup") return {scripts(name, kids, cx)};
        if (name == "msqrt") {
            return {omml_element("rad", {omml_element("radPr", {omml_element("degHide", {}, "1")}),
                                         omml_element("deg"), cx.args("e", kids)})};
        }
        if (name == "mroot" && kids.size() == 2) {
            return {omml_element("rad", {omml_element("radPr", {omml_element("degHide", {}, "0")}),
                                         cx.arg("deg", kids[1]), cx.arg("e", kids[0])})};
        }
        if (name == "mfenced") return {fenced_list(node, kids, cx)};
        if (name == "munder" || name == "mover" || name == "munderover")
            return {under_over(name, node, kids, cx)};
        if (name == "mtable") return {table(node, kids, cx)};
        if (name == "menclose") return {enclosure(node, kids, cx)};
        if (name == "mphantom") {
            return {omml_element(
                "phant", {omml_element("phantPr", {omml_element("show", {}, "0")}), cx.args("e", kids)})};
        }
        throw UnsupportedMath("Unsupported MathML element: " + name);
    }

  private:
    // The argument helpers of one element's conversion: children get its variant.
    struct Context {
        Converter& self;
        const Variant& variant;
        std::size_t depth;

        Elements one(Node child) const { return self.convert(child, variant, depth + 1); }
        bool variant_is_plain() const { return !variant || variant->empty() || *variant == "normal"; }
        Elements group(const std::vector<Node>& items) const {
            Elements out;
            for (Node item : items) {
                Elements part = one(item);
                std::move(part.begin(), part.end(), std::back_inserter(out));
            }
            return out;
        }
        OmmlElement arg(std::string_view slot, Node child) const { return omml_element(slot, one(child)); }
        OmmlElement args(std::string_view slot, const std::vector<Node>& items) const {
            return omml_element(slot, group(items));
        }
    };

    // A row's children in order; a run of text tokens holding accented letters
    // (typeset as a letter under a spacing accent) is one run of composed text.
    static Elements row(const std::vector<Node>& kids, const Context& cx) {
        Elements out;
        for (std::size_t i = 0; i < kids.size();) {
            std::size_t end = i;
            bool accented = false;
            std::string joined;
            while (end < kids.size()) {
                if (is_plain_token(kids[end], "mtext") && !kids[end].has_attr("mathvariant")) {
                    joined += kids[end].text();
                } else if (auto letter = accented_text_letter(kids[end])) {
                    joined += *letter;
                    accented = true;
                } else {
                    break;
                }
                ++end;
            }
            if (accented && cx.variant_is_plain()) {
                out.push_back(omml_run(text::nfc(joined), "normal", true));
                i = end;
                continue;
            }
            for (const std::size_t stop = std::max(end, i + 1); i < stop; ++i) {
                Elements part = cx.one(kids[i]);
                std::move(part.begin(), part.end(), std::back_inserter(out));
            }
        }
        return out;
    }

    // The composed letter of an mover that puts a spacing accent over one text
    // letter ("o" under U+00A8 is "ö"); nothing for any other element.
    static std::optional<std::string> accented_text_letter(Node node) {
        if (!node.is("mover") || node.has_attr("mathvariant")) return std::nullopt;
        const std::vector<Node> parts = node.element_children();
        if (parts.size() != 2 || !is_plain_token(parts[0], "mtext") || !is_plain_token(parts[1], "mo") ||
            parts[0].has_attr("mathvariant")) {
            return std::nullopt;
        }
        std::u32string base = text::to_u32(parts[0].text());
        const std::optional<char32_t> mark = combining_accent(parts[1].text());
        if (base.size() != 1 || !mark) return std::nullopt;
        // A dotless i or j under an accent is the ordinary letter.
        if (base[0] == U'\u0131') base[0] = U'i';
        if (base[0] == U'\u0237') base[0] = U'j';
        const std::u32string composed = text::to_u32(text::nfc(text::to_utf8(base + *mark)));
        if (composed.size() != 1) return std::nullopt;
        return text::to_utf8(composed);
    }

    static std::optional<char32_t> combining_accent(const std::string& spacing) {
        static const std::pair<std::string_view, char32_t> marks[] = {
            {"`", U'\u0300'},      {"\u02CB", U'\u0300'}, {"\u00B4", U'\u0301'}, {"\u02CA", U'\u0301'},
            {"^", U'\u0302'},      {"\u02C6", U'\u0302'}, {"~", U'\u0303'},      {"\u02DC", U'\u0303'},
            {"\u00AF", U'\u0304'}, {"\u02C9", U'\u0304'}, {"\u02D8", U'\u0306'}, {"\u02D9", U'\u0307'},
            {"\u00A8", U'\u0308'}, {"\u02DA", U'\u030A'}, {"\u02DD", U'\u030B'}, {"\u02C7", U'\u030C'},
            {"\u00B8", U'\u0327'}};
        for (const auto& [text, mark] : marks) {
            if (spacing == text) return mark;
        }
        return std::nullopt;
    }

    static bool is_token_name(const std::string& name) {
        return name == "mi" || name == "mn" || name == "mo" || name == "ms" || name == "mtext";
    }

    // A token whose content is text alone.
    static bool is_plain_token(Node node, std::string_view name) {
        return node.is(name) && node.element_children().empty();
    }

    static bool all_upright_identifiers(const std::vector<Node>& kids, const Variant& variant) {
        for (Node child : kids) {
            if (!is_plain_token(child, "mi")) return false;
            const Variant own = child.has_attr("mathvariant") ? Variant(child.attr("mathvariant")) : variant;
            if (own != "normal") return false;
        }
        return true;
    }

    static std::string fence_text(Node child) {
        return is_plain_token(child, "mo") && child.attr("fence") == "true" ? child.text() : std::string();
    }

    static OmmlElement delimiters(const std::string& open, const std::string& close, Elements content) {
        return omml_element(
            "d", {omml_element("dPr", {omml_element("begChr", {}, open), omml_element("endChr", {}, close),
                                       omml_element("grow", {}, "1")}),
                  omml_element("e", std::move(content))});
    }

    static std::optional<OmmlElement> fenced_row(const std::vector<Node>& kids, const Context& cx) {
        std::string open = fence_text(kids.front());
        std::string close = fence_text(kids.back());
        if (!in(kOpeningFences, open)) open.clear();
        if (!in(kClosingFences, close)) close.clear();
        if (open.empty() && close.empty()) return std::nullopt;
        const auto first = kids.begin() + (open.empty() ? 0 : 1);
        const auto last = kids.end() - (close.empty() ? 0 : 1);
        return delimiters(open, close, cx.group(std::vector<Node>(first, last)));
    }

    static OmmlElement token(Node node, const std::string& name, const Variant& variant) {
        std::string content = node.text();
        // Text tokens are prose: a letter and its combining accent are one letter.
        // Symbols are left as written, since composition would change some of them.
        if (name == "mtext" || name == "ms") content = text::nfc(content);
        if (name == "ms") content = node.attr("lquote", "\"") + content + node.attr("rquote", "\"");
        Variant run_variant = variant;
        if (!run_variant || run_variant->empty()) {
            run_variant = name == "mi" && text::length(content) <= 1 ? "italic" : "normal";
        }
        const bool normal = name == "ms" || name == "mtext" || run_variant == "normal";
        return omml_run(content, run_variant, normal);
    }

    // A positive space is one thin space; a zero or negative one is nothing.
    static Elements space(Node node) {
        const std::string width = node.attr("width");
        if (width.starts_with("-") || width == "0em" || width == "0" || width == "0px") return {};
        return {omml_run(std::string(kThinSpace), std::nullopt, true)};
    }

    // A fraction with a bar, without one (zero line thickness) or slanted (bevelled).
    static OmmlElement fraction(Node node, const std::vector<Node>& kids, const Context& cx) {
        std::string kind = "bar";
        if (is_zero_length(node.attr("linethickness"))) {
            kind = "noBar";
        } else if (node.attr("bevelled") == "true") {
            kind = "skw";
        }
        return omml_element("f", {omml_element("fPr", {omml_element("type", {}, kind)}),
                                  cx.arg("num", kids[0]), cx.arg("den", kids[1])});
    }

    // msub, msup or msubsup; refused unless it has exactly its base and scripts.
    static OmmlElement scripts(const std::string& name, const std::vector<Node>& kids, const Context& cx) {
        const std::size_t wanted = name == "msubsup" ? 3 : 2;
        if (kids.size() != wanted) throw UnsupportedMath("Incomplete script");
        if (name == "msub") return omml_element("sSub", {cx.arg("e", kids[0]), cx.arg("sub", kids[1])});
        if (name == "msup") return omml_element("sSup", {cx.arg("e", kids[0]), cx.arg("sup", kids.back())});
        return omml_element("sSubSup",
                            {cx.arg("e", kids[0]), cx.arg("sub", kids[1]), cx.arg("sup", kids.back())});
    }

    static OmmlElement fenced_list(Node node, const std::vector<Node>& kids, const Context& cx) {
        std::u32string separators = text::to_u32(node.attr("separators", ","));
        std::erase(separators, U' ');
        Elements content;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            if (i != 0 && !separators.empty()) {
                const char32_t sep = separators[std::min(i - 1, separators.size() - 1)];
                content.push_back(omml_run(text::to_utf8(sep), "normal", false));
            }
            Elements part = cx.one(kids[i]);
            std::move(part.begin(), part.end(), std::back_inserter(content));
        }
        return delimiters(node.attr("open", "("), node.attr("close", ")"), std::move(content));
    }

    static OmmlElement under_over(const std::string& name, Node node, const std::vector<Node>& kids,
                                  const Context& cx) {
        const std::size_t wanted = name == "munderover" ? 3 : 2;
        if (kids.size() != wanted) throw UnsupportedMath("Incomplete limit");
        Elements base = cx.one(kids[0]);
        if (name == "mover" && is_plain_token(kids[1], "mo")) {
            const std::string accent = kids[1].text();
            if (in(kBars, accent)) {
                return omml_element("bar", {omml_element("barPr", {omml_element("pos", {}, "top")}),
                                            omml_element("e", std::move(base))});
            }
            if (node.attr("accent") == "true" || in(kAccents, accent)) {
                return omml_element("acc",
                                    {omml_element("accPr", {omml_element("chr", {}, accent_chr(accent))}),
                                     omml_element("e", std::move(base))});
            }
        }
        if (name == "munder" && kids[1].element_children().empty() && in(kBars, kids[1].text())) {
            return omml_element("bar", {omml_element("barPr", {omml_element("pos", {}, "bot")}),
                                        omml_element("e", std::move(base))});
        }
        if (name != "mover") {
            OmmlElement low =
                omml_element("limLow", {omml_element("e", std::move(base)), cx.arg("lim", kids[1])});
            base.clear();
            base.push_back(std::move(low));
        }
        if (name != "munder") {
            OmmlElement upp =
                omml_element("limUpp", {omml_element("e", std::move(base)), cx.arg("lim", kids.back())});
            base.clear();
            base.push_back(std::move(upp));
        }
        return std::move(base.front());
    }

    // A table; a numbered equation (a labelled row, whose first cell is its number)
    // keeps its number in a last column of its own, set right, as the page shows it.
    static OmmlElement table(Node node, const std::vector<Node>& kids, const Context& cx) {
        if (kids.empty()) throw UnsupportedMath("Unsupported equation table");
        std::size_t columns = 0;
        bool labelled = false;
        for (Node row : kids) {
            const std::size_t cells = row.element_children().size();
            if (row.is("mtr")) {
                columns = std::max(columns, cells);
            } else if (row.is("mlabeledtr") && cells > 0) {
                labelled = true;
                columns = std::max(columns, cells - 1);
            } else {
                throw UnsupportedMath("Unsupported equation table");
            }
        }
        std::vector<std::string> aligns = words(node.attr("columnalign", "center"));
        if (aligns.empty()) aligns.emplace_back("center");
        Elements mcs;
        auto column = [](const std::string& align) {
            return omml_element(
                "mc",
                {omml_element("mcPr", {omml_element("count", {}, "1"), omml_element("mcJc", {}, align)})});
        };
        for (std::size_t i = 0; i < columns; ++i) {
            std::string align = aligns[std::min(i, aligns.size() - 1)];
            if (align != "left" && align != "center" && align != "right") align = "center";
            mcs.push_back(column(align));
        }
        if (labelled) mcs.push_back(column("right"));
        OmmlElement matrix = omml_element("m", {omml_element("mPr", {omml_element("mcs", std::move(mcs))})});
        for (Node row : kids) {
            std::vector<Node> cells = row.element_children();
            for (Node cell : cells) {
                if (!cell.is("mtd")) throw UnsupportedMath("Unsupported equation cell");
            }
            std::optional<Node> label;
            if (row.is("mlabeledtr")) {
                label = cells.front();
                cells.erase(cells.begin());
            }
            Elements entries;
            for (Node cell : cells) entries.push_back(cx.arg("e", cell));
            while (entries.size() < columns) entries.push_back(omml_element("e"));
            if (labelled) {
                Elements number;
                if (label) {
                    number.push_back(omml_run(std::string(kLabelGap), std::nullopt, true));
                    Elements converted = cx.one(*label);
                    std::move(converted.begin(), converted.end(), std::back_inserter(number));
                }
                entries.push_back(omml_element("e", std::move(number)));
            }
            matrix.children.push_back(omml_element("mr", std::move(entries)));
        }
        return matrix;
    }

    static OmmlElement enclosure(Node node, const std::vector<Node>& kids, const Context& cx) {
        static const std::set<std::string> supported = {"box",
                                                        "top",
                                                        "bottom",
                                                        "left",
                                                        "right",
                                                        "horizontalstrike",
                                                        "verticalstrike",
                                                        "updiagonalstrike",
                                                        "downdiagonalstrike"};
        const std::vector<std::string> list = words(node.attr("notation", "longdiv"));
        const std::set<std::string> notation(list.begin(), list.end());
        if (notation.empty()) throw UnsupportedMath("Unsupported enclosure");
        for (const std::string& word : notation) {
            if (!supported.contains(word)) throw UnsupportedMath("Unsupported enclosure");
        }
        const bool box = notation.contains("box");
        auto side = [&](std::string_view element, const char* word) {
            return omml_element(element, {}, box || notation.contains(word) ? "0" : "1");
        };
        Elements props = {side("hideTop", "top"), side("hideBot", "bottom"), side("hideLeft", "left"),
                          side("hideRight", "right")};
        const std::pair<const char*, std::string_view> strikes[] = {{"horizontalstrike", "strikeH"},
                                                                    {"verticalstrike", "strikeV"},
                                                                    {"updiagonalstrike", "strikeBLTR"},
                                                                    {"downdiagonalstrike", "strikeTLBR"}};
        for (const auto& [word, element] : strikes) {
            if (notation.contains(word)) props.push_back(omml_element(element, {}, "1"));
        }
        return omml_element("borderBox", {omml_element("borderBoxPr", std::move(props)), cx.args("e", kids)});
    }
};

}  // namespace

OmmlElement omml_element(std::string_view name, std::vector<OmmlElement> children,
                         const std::optional<std::string>& val) {
    OmmlElement e;
    e.name = "m:" + std::string(name);
    if (val) e.attributes.emplace_back("m:val", *val);
    e.children = std::move(children);
    return e;
}

OmmlElement omml_run(const std::string& content, const std::optional<std::string>& variant, bool normal) {
    OmmlElement run{"m:r", {}, {}, {}};
    OmmlElement props{"m:rPr", {}, {}, {}};
    if (normal && (!variant || *variant == "normal")) {
        props.children.push_back(omml_element("nor"));
    } else if (variant) {
        if (auto sty = style_value(*variant)) props.children.push_back(omml_element("sty", {}, *sty));
    }
    if (variant) {
        if (auto scr = script_value(*variant)) {
            props.children.push_back(omml_element("scr", {}, *scr));
            props.children.push_back(omml_element("sty", {}, variant->starts_with("bold-") ? "b" : "p"));
        }
    }
    if (!props.children.empty()) run.children.push_back(std::move(props));
    OmmlElement fonts{
        "w:rFonts", {{"w:ascii", std::string(kMathFont)}, {"w:hAnsi", std::string(kMathFont)}}, {}, {}};
    run.children.push_back(OmmlElement{"w:rPr", {}, {}, {std::move(fonts)}});
    run.children.push_back(OmmlElement{"m:t", {{"xml:space", "preserve"}}, content, {}});
    return run;
}

std::vector<OmmlElement> convert_mathml(html::Node node, const std::optional<std::string>& variant) {
    return Converter().convert(node, variant, 0);
}

}  // namespace tkv::math
