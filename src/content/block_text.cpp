#include "content/block_text.hpp"

#include <string_view>
#include <vector>

#include "support/base/text.hpp"

namespace tkv::content {

namespace {

constexpr std::string_view kMathMarker = "data-tkv-math";
constexpr std::string_view kRendering = "data-tkv-math-rendering";

bool ends_with_line(html::Node element) {
    // A definition list's term and description stand on lines of their own, as
    // the page shows them; "<dt>term</dt><dd>text" must not read "termtext".
    static constexpr std::string_view kLineElements[] = {"p",  "div", "li",  "h1", "h2", "h3", "h4",
                                                         "h5", "h6",  "pre", "tr", "dt", "dd"};
    // Every name above is at most three letters long: most elements stop here.
    if (element.name().size() > 3) return false;
    for (const auto name : kLineElements)
        if (element.is(name)) return true;
    return false;
}

// Whether text stands on the current line of the output: something other than
// blank spaces since the last line feed or tab. A line element that follows such
// text starts a line of its own, so "<span>caption</span><ul><li>item" does not
// read "captionitem". Each call reads only what was added since the last one.
class OpenLine {
  public:
    bool operator()(std::string_view out) {
        for (auto i = out.size(); i > checked_; --i) {
            const char c = out[i - 1];
            if (c == '\n' || c == '\t' || (c != ' ' && c != '\r' && c != '\f')) {
                open_ = c != '\n' && c != '\t';
                break;
            }
        }
        checked_ = out.size();
        return open_;
    }

  private:
    std::size_t checked_ = 0;
    bool open_ = false;
};

bool is_cell(html::Node node) {
    return node.is("td") || node.is("th");
}

bool has_later_cell(html::Node cell) {
    for (auto next = cell.next_element_sibling(); next; next = next.next_element_sibling())
        if (is_cell(next)) return true;
    return false;
}

// Walks the tree in document order without recursion: `enter` sees each node
// and says whether to descend, `leave` sees each element after its content.
template <typename Enter, typename Leave>
void walk(html::Node root, Enter enter, Leave leave) {
    struct Frame {
        html::Node node;
        bool entered;
    };
    std::vector<Frame> stack;
    for (auto child = root.last_child(); child; child = child.previous_sibling())
        stack.push_back({child, false});
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.entered) {
            const auto node = frame.node;
            stack.pop_back();
            leave(node);
            continue;
        }
        frame.entered = true;
        const auto node = frame.node;
        if (!enter(node) || !node.is_element()) {
            if (!node.is_element()) stack.pop_back();
            continue;
        }
        for (auto child = node.last_child(); child; child = child.previous_sibling())
            stack.push_back({child, false});
    }
}

}  // namespace

FormulaCounts count_formulas(html::Node root) {
    FormulaCounts counts;
    long long open_markers = 0;
    walk(
        root,
        [&](html::Node node) {
            if (!node.is_element()) return false;
            if (node.has_attr(kMathMarker)) {
                ++counts.math;
                ++open_markers;
            }
            if (open_markers > 0 && node.is("math") && !node.has_attr(kMathMarker)) ++counts.mathml;
            if (node.has_attr(kRendering) && node.attr(kRendering) == "katex") ++counts.visual;
            return true;
        },
        [&](html::Node node) {
            if (open_markers > 0 && node.has_attr(kMathMarker)) --open_markers;
        });
    return counts;
}

std::string block_text_fallback(html::Node root) {
    std::string out;
    OpenLine open_line;
    walk(
        root,
        [&](html::Node node) {
            if (node.is_text()) {
                out += node.value();
                return false;
            }
            if (!node.is_element()) return false;
            if (open_line(out) && ends_with_line(node)) out += "\n";
            if (node.has_attr(kMathMarker)) {
                const auto tex = node.attr("data-tkv-math-tex");
                out += tex.empty() ? node.text() : tex;
                return false;
            }
            if (node.is("br")) out += "\n";
            return true;
        },
        [&](html::Node node) {
            if (!node.is_element()) return;
            if (is_cell(node) && !node.has_attr(kMathMarker) && has_later_cell(node)) out += "\t";
            if (ends_with_line(node)) out += "\n";
        });
    return text::trim(out);
}

}  // namespace tkv::content
