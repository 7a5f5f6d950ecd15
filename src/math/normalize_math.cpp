#include "math/normalize_math.hpp"

#include <vector>

#include "math/math_alphabets.hpp"
#include "math/math_marker.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"
#include "support/html/inert.hpp"
#include "support/html/selector.hpp"

namespace tkv::math {
namespace {

using html::Node;
using html::Selector;

struct Selectors {
    Selector candidates{
        "[data-math-source], .katex-display, .katex, mjx-container, .MathJax, .MathJax_Display, math"};
    Selector tex_annotation{
        "annotation[encoding='application/x-tex'], annotation[encoding='application/x-latex']"};
    Selector math{"math"};
    Selector katex_display{".katex-display"};
    Selector katex_visual{".katex-display, .katex"};
    Selector katex_html{".katex-html"};
    Selector source_holder{"[data-math-source]"};
    Selector katex_dropped{"script, style, link, iframe, object, embed, img"};
    Selector mathml_dropped{"script, style, annotation-xml"};
    Selector any{"*"};
    Selector marker{"[data-tkv-math]"};
    Selector hidden_mark{"[data-tkv-math-hidden]"};
    Selector marker_tokens{
        "[data-tkv-math] math mi, [data-tkv-math] math mn, [data-tkv-math] math mo, [data-tkv-math] math "
        "mtext"};
};

const Selectors& selectors() {
    static const Selectors s;
    return s;
}

bool has_ancestor(Node node, auto&& test) {
    for (Node n = node.parent(); n && n.is_element(); n = n.parent()) {
        if (test(n)) return true;
    }
    return false;
}

void remove_matching(Node root, const Selector& selector) {
    while (Node found = root.select_first(selector)) found.remove();
}

void clean_katex_copy(Node copy) {
    remove_matching(copy, selectors().katex_dropped);
    std::vector<Node> elements = copy.select(selectors().any);
    elements.insert(elements.begin(), copy);
    for (Node el : elements) {
        for (const html::Attribute& a : el.attributes()) {
            const std::string name = text::ascii_lower(a.name);
            const std::string value = text::ascii_lower(a.value);
            if (name.starts_with("on") || name == "id" || name == "href" || name == "xlink:href" ||
                (name == "style" && (value.find("url(") != std::string::npos ||
                                     value.find("expression(") != std::string::npos))) {
                el.remove_attr(a.name);
            }
        }
    }
}

void clean_mathml_copy(Node copy) {
    std::vector<Node> elements = copy.select(selectors().any);
    elements.insert(elements.begin(), copy);
    for (Node el : elements) {
        for (const html::Attribute& a : el.attributes()) {
            const std::string name = text::ascii_lower(a.name);
            if (name == "class" || name == "id" || name == "style" || name == "hidden" ||
                name == "tabindex" || name == "href" || name == "xlink:href" || name.starts_with("aria-") ||
                name.starts_with("data-") || name.starts_with("on")) {
                el.remove_attr(a.name);
            }
        }
    }
    remove_matching(copy, selectors().mathml_dropped);
}

// The nearest mathvariant at or above the token, looked for up to its marker.
// Returns whether the token's content was replaced.
bool convert_alphabet(Node token, Node marker) {
    for (Node n = token; n && n.is_element(); n = n.parent()) {
        if (n.has_attr("mathvariant")) {
            const MathAlphabet* alphabet = find_math_alphabet(n.attr("mathvariant"));
            if (alphabet == nullptr) return false;
            token.set_text(apply_math_alphabet(*alphabet, token.text()));
            token.set_attr("mathvariant", "normal");
            return true;
        }
        if (n == marker) return false;
    }
    return false;
}

std::string tex_source(Node candidate, Node annotation) {
    // An annotation decides alone, even when it is empty.
    if (annotation) return annotation.text();
    const Node holder = candidate.closest(selectors().source_holder);
    for (const std::string& value : {holder ? holder.attr("data-math-source") : std::string(),
                                     candidate.attr("data-latex"), candidate.attr("data-tex")}) {
        if (!value.empty()) return value;
    }
    return {};
}

bool is_display(Node candidate, Node mathml) {
    const std::string display = candidate.attr("display");
    return candidate.has_class("katex-display") || candidate.has_class("MathJax_Display") ||
           candidate.select_first(selectors().katex_display) || display == "true" || display == "block" ||
           (mathml && mathml.attr("display") == "block");
}

Node previous_element_sibling(Node node) {
    for (Node n = node.previous_sibling(); n; n = n.previous_sibling()) {
        if (n.is_element()) return n;
    }
    return {};
}

bool hidden_by_its_own_style(Node el) {
    std::string style;
    for (char c : text::ascii_lower(el.attr("style"))) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') style += c;
    }
    for (std::string_view rule : {"display:none", "visibility:hidden"}) {
        for (std::size_t at = style.find(rule); at != std::string::npos; at = style.find(rule, at + 1)) {
            if (at == 0 || style[at - 1] == ';') return true;
        }
    }
    return false;
}

// MathML that the page hides beside the picture that shows it, as encyclopedias
// publish formulas: the formula is that MathML, in the picture's place. Returns
// the hidden element that holds the MathML and the picture, when there are both.
std::pair<Node, Node> hidden_beside_picture(Node mathml, Node root) {
    for (Node el = mathml; el && el.is_element() && el != root; el = el.parent()) {
        if (el.has_attr(kHiddenMathMl) || el.has_attr("hidden") || hidden_by_its_own_style(el)) {
            // Only an element that holds the formula alone: a hidden panel is no formula.
            if (text::trim(el.text()) != text::trim(mathml.text())) return {};
            for (Node sibling : {el.next_element_sibling(), previous_element_sibling(el)}) {
                if (sibling && sibling.is("img")) return {el, sibling};
            }
            return {};
        }
    }
    return {};
}

// Puts the marker of the formula that `candidate` holds in the place of `replaced`
// (the candidate, or the hidden element around it).
void replace_by_marker(Node candidate, Node replaced) {
    const Selectors& s = selectors();
    const Node mathml = candidate.is("math") ? candidate : candidate.select_first(s.math);
    const Node annotation = candidate.select_first(s.tex_annotation);
    const std::string tex = tex_source(candidate, annotation);
    const bool display = is_display(candidate, mathml);

    Node marker = replaced.parent().insert_element_before("span", replaced);
    marker.set_attr("class", "tkv-math");
    marker.set_attr("data-tkv-math", "1");
    marker.set_attr("data-tkv-math-display", display ? "block" : "inline");
    if (!tex.empty()) marker.set_attr("data-tkv-math-tex", tex);

    const Node visual = candidate.has_class("katex-display") || candidate.has_class("katex")
                            ? candidate
                            : candidate.select_first(s.katex_visual);
    if (visual && visual.select_first(s.katex_html)) {
        marker.set_attr("data-tkv-math-rendering", "katex");
        marker.set_attr("role", "math");
        if (!tex.empty()) marker.set_attr("aria-label", tex);
        clean_katex_copy(marker.append_copy(visual));
    } else if (mathml) {
        Node copy = marker.append_copy(mathml);
        clean_mathml_copy(copy);
        copy.set_attr("xmlns", kMathMlNamespace);
        copy.set_attr("display", display ? "block" : "inline");
    } else {
        marker.set_attr("class", "tkv-math tkv-math-source");
        std::string shown;
        if (!tex.empty()) {
            shown = display ? "\\[" + tex + "\\]" : "\\(" + tex + "\\)";
        } else {
            shown = candidate.text();
            if (shown.empty()) shown = kEquationNotCaptured;
        }
        marker.append_text(shown);
    }
}

// A formula's attributes never need the words of a script address, anywhere in the value.
bool holds_script_address(std::string_view value) {
    std::string squeezed;
    for (char c : value) {
        if (static_cast<unsigned char>(c) > 0x20) squeezed += c;
    }
    return text::ascii_lower(squeezed).find("javascript:") != std::string::npos;
}

void clean_attributes(html::Node element) {
    for (const html::Attribute& a : element.attributes())
        if (holds_script_address(a.value)) element.remove_attr(a.name);
}

// Makes `root` and everything in it inert as the offline copy is (html::make_inert),
// and removes what a formula never holds and what would act on the page that shows
// it: iframe, frame, frameset, object, embed, applet, meta, base and link elements,
// and every attribute whose value holds a javascript: address anywhere.
void remove_active_content(html::Node root) {
    static const html::Selector foreign("iframe, frame, frameset, object, embed, applet, meta, base, link");
    // One at a time: removing an element frees whatever it contains.
    while (html::Node found = root.select_first(foreign)) found.remove();
    html::make_inert(root);
    if (root.is_element()) clean_attributes(root);
    for (html::Node element : root.select(html::Selector("*"))) clean_attributes(element);
}

}  // namespace

void normalize_math_tree(Node root) {
    if (!root) return;
    const Selectors& s = selectors();
    const std::vector<Node> candidates = root.select(s.candidates);
    std::vector<bool> gone(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (gone[i]) continue;  // it lay inside a candidate replaced earlier
        const Node candidate = candidates[i];
        if (candidate.has_attr("data-tkv-math")) continue;
        if (has_ancestor(candidate, [](Node n) { return n.has_attr("data-tkv-math"); })) continue;
        if (has_ancestor(candidate, [](Node n) { return n.is("pre") || n.is("code"); })) continue;
        Node replaced = candidate;
        if (candidate.is("math")) {
            const auto [holder, picture] = hidden_beside_picture(candidate, root);
            if (holder) {
                Node(picture).remove();
                replaced = holder;
            }
        }
        replace_by_marker(candidate, replaced);
        // Descendants follow their ancestor directly in document order.
        for (std::size_t j = i + 1; j < candidates.size() && replaced.contains(candidates[j]); ++j)
            gone[j] = true;
        replaced.remove();
    }

    const std::vector<Node> tokens = root.select(s.marker_tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Node token = tokens[i];
        bool in_katex = false;
        for (Node n = token; n && n.is_element(); n = n.parent()) {
            if (n.attr("data-tkv-math-rendering") == "katex") {
                in_katex = true;
                break;
            }
        }
        if (in_katex) continue;
        // Tokens nested in this one (HTML inside a token) go with its old text.
        std::size_t last_inside = i;
        while (last_inside + 1 < tokens.size() && token.contains(tokens[last_inside + 1])) ++last_inside;
        if (convert_alphabet(token, token.closest(s.marker))) i = last_inside;
    }

    // Whole markers only, found before anything is removed: a nested marker is
    // cleaned with its outer one.
    std::vector<Node> outermost;
    if (root.has_attr("data-tkv-math")) {
        outermost.push_back(root);
    } else {
        for (Node marker : root.select(s.marker)) {
            if (!has_ancestor(marker, [](Node n) { return n.has_attr("data-tkv-math"); }))
                outermost.push_back(marker);
        }
    }
    for (Node marker : outermost) remove_active_content(marker);
    for (Node el : root.select(s.hidden_mark)) el.remove_attr(kHiddenMathMl);
}

std::string normalize_math_html(std::string_view fragment) {
    html::Document doc = html::Document::parse(fragment);
    normalize_math_tree(doc.root());
    return doc.html();
}

}  // namespace tkv::math
