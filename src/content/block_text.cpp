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
    explicit OpenLine(bool open = false) : open_(open) {}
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
// `root` itself is seen too when `itself`.
template <typename Enter, typename Leave>
void walk(html::Node root, Enter enter, Leave leave, bool itself = false) {
    struct Frame {
        html::Node node;
        bool entered;
    };
    std::vector<Frame> stack;
    if (itself)
        stack.push_back({root, false});
    else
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

namespace {

FormulaCounts counts_in(html::Node root, bool itself) {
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
        },
        itself);
    return counts;
}

// Writes the text fallback as the walk sees the nodes. A piece (a child of a
// top-level element) is written by `piece_text` when one is given.
class TextWriter {
  public:
    TextWriter(bool open, const PieceText* piece_text, bool marks = false)
        : open_line_(open), piece_text_(piece_text), marks_(marks) {}

    bool enter(html::Node node) {
        if (node.is_text()) {
            out_ += marks_ ? without_marks(node.value()) : std::string(node.value());
            return false;
        }
        if (!node.is_element()) return false;
        if (is_piece(node)) {
            out_ += (*piece_text_)(node, open_line_(out_));
            return false;
        }
        if (open_line_(out_) && ends_with_line(node)) out_ += "\n";
        if (node.has_attr(kMathMarker)) {
            const auto tex = node.attr("data-tkv-math-tex");
            if (!marks_) {
                out_ += tex.empty() ? node.text() : tex;
            } else if (tex.empty()) {
                out_ += without_marks(node.text());
            } else {
                out_ +=
                    node.attr("data-tkv-math-display") == "block" ? kDisplayFormulaOpen : kInlineFormulaOpen;
                out_ += without_marks(tex);
                out_ += kFormulaClose;
            }
            return false;
        }
        if (node.is("br")) out_ += "\n";
        return true;
    }
    void leave(html::Node node) {
        if (!node.is_element() || is_piece(node)) return;
        if (is_cell(node) && !node.has_attr(kMathMarker) && has_later_cell(node)) out_ += "\t";
        if (ends_with_line(node)) out_ += "\n";
    }
    std::string& out() { return out_; }

  private:
    bool is_piece(html::Node node) const {
        if (!piece_text_) return false;
        const auto top = node.parent();
        return top && top.is_element() && top.parent() && top.parent().kind() == html::NodeKind::document;
    }

    static std::string without_marks(std::string_view text) {
        std::string out(text);
        for (std::string_view mark : {kInlineFormulaOpen, kDisplayFormulaOpen, kFormulaClose})
            out = text::replace_all(out, mark, "");
        return out;
    }

    std::string out_;
    OpenLine open_line_;
    const PieceText* piece_text_;
    bool marks_;
};

// text::trim, reading only the end of a long text that ends in an ASCII character.
std::string trimmed(std::string_view out) {
    auto kept = text::trim_left(out);
    auto end = kept.size();
    while (end > 0 && static_cast<unsigned char>(kept[end - 1]) < 0x80 &&
           text::is_space(static_cast<char32_t>(kept[end - 1])))
        --end;
    if (end > 0 && static_cast<unsigned char>(kept[end - 1]) >= 0x80) return text::trim_right(kept);
    kept.resize(end);
    return kept;
}

std::string text_of(html::Node root, bool itself, bool open, const PieceText* piece_text,
                    bool marks = false) {
    TextWriter writer(open, piece_text, marks);
    walk(
        root, [&](html::Node node) { return writer.enter(node); },
        [&](html::Node node) { writer.leave(node); }, itself);
    return std::move(writer.out());
}

}  // namespace

FormulaCounts count_formulas(html::Node root) {
    return counts_in(root, false);
}

FormulaCounts count_formulas_of(html::Node node) {
    return counts_in(node, true);
}

FormulaCounts& operator+=(FormulaCounts& sum, const FormulaCounts& more) {
    sum.math += more.math;
    sum.mathml += more.mathml;
    sum.visual += more.visual;
    return sum;
}

std::string block_text_fallback(html::Node root) {
    return trimmed(text_of(root, false, false, nullptr));
}

std::string block_text_with_formulas(html::Node root) {
    return trimmed(text_of(root, false, false, nullptr, true));
}

std::string piece_text_fallback(html::Node piece, bool open) {
    return text_of(piece, true, open, nullptr);
}

std::string block_text_fallback(html::Node root, const PieceText& piece_text) {
    return trimmed(text_of(root, false, false, &piece_text));
}

}  // namespace tkv::content
