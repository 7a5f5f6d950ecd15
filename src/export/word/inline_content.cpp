/*
 * Writes HTML nodes into one Word paragraph as formatted runs. InlineWriter::add sends each node
 * to add_text or add_element, and add_element calls add again for the children with its own copy
 * of the flags, so formatting passes inward and does not leak to siblings. Breaks and tabs between
 * pieces are only noted as pending; before_content writes them once more content really follows,
 * so it has to run before that content is added.
 */
#include "export/word/inline_content.hpp"

#include <algorithm>

#include "export/word/block_pictures.hpp"
#include "math/math_marker.hpp"
#include "support/base/text.hpp"

namespace tkv::word {

namespace {

constexpr double kCodeFontPoints = 9.5;
constexpr std::string_view kCodeFont = "Consolas";

// td and th are left out, so cells do not start a new line; add_element sets them apart by a tab
// instead.
constexpr std::string_view kBlockLevelNames[] = {
    "p",       "div",        "section", "article",    "main",    "header", "footer", "nav",  "aside",
    "figure",  "figcaption", "h1",      "h2",         "h3",      "h4",     "h5",     "h6",   "ul",
    "ol",      "li",         "pre",     "blockquote", "table",   "tr",     "dl",     "dt",   "dd",
    "address", "details",    "summary", "hr",         "caption", "thead",  "tbody",  "tfoot"};

bool is_space_or_break(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n';
}

}  // namespace

// The comparison is exact, so the name has to be in lower case already.
bool is_block_level_name(std::string_view name) {
    return std::find(std::begin(kBlockLevelNames), std::end(kBlockLevelNames), name) !=
           std::end(kBlockLevelNames);
}

// Runs of white space shrink to one space, but the ends are not trimmed: " a \n b " becomes " a b
// ". The outer spaces keep words apart from the neighbouring runs.
std::string clean_inline_text(std::string_view value) {
    std::u32string out;
    bool in_space = false;
    for (char32_t cp : text::to_u32(value)) {
        // A no-break space is turned into a plain one before the test, so it merges with the white
        // space around it.
        if (cp == 0xA0) cp = ' ';
        if (is_space_or_break(cp)) {
            if (!in_space) out.push_back(' ');
            in_space = true;
            continue;
        }
        in_space = false;
        out.push_back(cp);
    }
    return text::to_utf8(out);
}

InlineWriter::InlineWriter(docx::Paragraph paragraph, const RenderContext& context, bool force_italic)
    : paragraph_(paragraph), context_(context), force_italic_(force_italic) {
    // The paragraph may arrive already filled; a pending break then has to be written before the
    // first new piece.
    has_content_ = !paragraph_.text().empty() || paragraph_has_picture(paragraph_);
}

void InlineWriter::before_content() {
    // A break wins over a tab. Ahead of the first content neither is written, yet both flags are
    // cleared below, so an early separator is dropped rather than postponed.
    if (has_content_ && pending_break_) {
        paragraph_.add_run().add_break();
    } else if (has_content_ && pending_tab_) {
        paragraph_.add_run().add_tab();
    }
    pending_break_ = pending_tab_ = false;
    has_content_ = true;
}

void InlineWriter::add(html::Node node, InlineFlags flags) {
    if (node.is_text()) {
        add_text(node, flags);
    } else if (node.is_element()) {
        add_element(node, flags);
    }
    // Comments, and anything else that is not text or an element, are not content.
}

void InlineWriter::add_text(html::Node node, const InlineFlags& flags) {
    std::string value;
    if (flags.preformatted) {
        value = text::replace_all(text::replace_all(node.value(), "\r\n", "\n"), "\r", "\n");
        // The line end that closes a code block is not a line of its own.
        if (!node.next_sibling() && node.parent().is("pre"))
            while (!value.empty() && value.back() == '\n') value.pop_back();
    } else {
        value = clean_inline_text(node.value());
    }
    if (value.empty()) return;
    // White space between two block elements is only their separation, and white
    // space ahead of all content (the line end after an <li> that opens with a
    // <p>) would only push the first line down.
    if ((pending_break_ || pending_tab_ || (!has_content_ && !flags.preformatted)) &&
        text::trim(value).empty())
        return;
    // White space skipped above returns before this call, so a pending break survives it and still
    // precedes the next real text.
    before_content();
    docx::Run run = paragraph_.add_run(value);
    auto format = run.format();
    format.set_bold(flags.bold);
    format.set_italic(flags.italic || force_italic_);
    if (flags.monospace) {
        format.set_font(kCodeFont);
        format.set_size(kCodeFontPoints);
    }
    if (flags.superscript)
        format.set_vertical_position(docx::VerticalPosition::superscript);
    else if (flags.subscript)
        format.set_vertical_position(docx::VerticalPosition::subscript);
}

void InlineWriter::add_element(html::Node element, InlineFlags flags) {
    if (math::is_math_node(element)) {
        before_content();
        add_formula_to_paragraph(paragraph_, element, context_);
        return;
    }
    const std::string key = text::trim(element.attr("data-tkv-docx-image-key"));
    if (!key.empty()) {
        // The key is looked up first, because before_content would use up the pending break even
        // if no picture followed. With or without a picture, the element's children are not
        // visited.
        if (context_.images && context_.images->find(key)) {
            before_content();
            add_picture_to_paragraph(paragraph_, key, context_);
        }
        return;
    }
    const std::string name = text::ascii_lower(element.name());
    if (name == "br") {
        // A br takes the place of a pending separator, so the two together give one break, not
        // two.
        pending_break_ = pending_tab_ = false;
        has_content_ = true;
        paragraph_.add_run().add_break();
        return;
    }
    // An image without a picture key leaves no trace in the text.
    if (name == "img") return;

    flags.bold = flags.bold || name == "b" || name == "strong";
    flags.italic = flags.italic || name == "i" || name == "em";
    flags.monospace = flags.monospace || name == "code";
    // The inner of nested scripts decides, so x<sup>a<sub>b</sub></sup> lowers b.
    if (name == "sup") {
        flags.superscript = true;
        flags.subscript = false;
    } else if (name == "sub") {
        flags.subscript = true;
        flags.superscript = false;
    }
    // pre alone keeps spaces and line ends; the code font comes only from a code element.
    flags.preformatted = flags.preformatted || name == "pre";

    const bool block = is_block_level_name(name);
    const bool cell = name == "td" || name == "th";
    if (block) separate();
    if (cell && !pending_break_) {
        // Cells of a row that lies inside this paragraph stand apart by a tab.
        for (html::Node before = element.previous_sibling(); before; before = before.previous_sibling())
            if (before.is("td") || before.is("th")) {
                // In a row with cells a and b, a finds no earlier cell and b finds a, which gives
                // a, tab, b.
                pending_tab_ = true;
                break;
            }
    }
    for (html::Node child = element.first_child(); child; child = child.next_sibling()) add(child, flags);
    if (block) separate();
}

}  // namespace tkv::word
