/*
 * Writes paragraph and run formatting as WordprocessingML elements and attributes under an owner
 * node. A setter calls its class's element(), which finds or creates the properties container,
 * then places one child through ordered_child or replace_ordered_child and fills it with set_attr.
 * The choice between those two matters: replacing starts from an empty element, while
 * ordered_child keeps attributes that other setters put on the same element. Enum values become
 * schema words and colours pass through normalize_color on the way. The objects hold only the
 * owner handle, so a call works on whatever earlier calls left in the tree.
 */
#include "support/docx/properties.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "support/docx/xml_order.hpp"

namespace tkv::docx {

using detail::ordered_child;
using detail::replace_ordered_child;
using detail::set_attr;

namespace {

// The switch names each enumerator and has no default; the return after it is reached only by a
// value cast from outside the enum. The other word functions here have the same shape.
std::string_view alignment_word(Alignment value) {
    switch (value) {
        case Alignment::left:
            return "left";
        case Alignment::center:
            return "center";
        case Alignment::right:
            return "right";
        case Alignment::both:
            return "both";
    }
    return "left";
}

// Serves both w:lineRule for line spacing and w:hRule for a frame's height, so changing a word
// here changes both.
std::string_view line_rule_word(LineRule value) {
    switch (value) {
        case LineRule::automatic:
            return "auto";
        case LineRule::exact:
            return "exact";
        case LineRule::at_least:
            return "atLeast";
    }
    return "auto";
}

// The fallback matches the default anchors of Frame.
std::string_view anchor_word(FrameAnchor value) {
    switch (value) {
        case FrameAnchor::page:
            return "page";
        case FrameAnchor::margin:
            return "margin";
        case FrameAnchor::text:
            return "text";
    }
    return "page";
}

std::string_view wrap_word(FrameWrap value) {
    switch (value) {
        case FrameWrap::none:
            return "none";
        case FrameWrap::around:
            return "around";
        case FrameWrap::not_beside:
            return "notBeside";
        case FrameWrap::through:
            return "through";
        case FrameWrap::tight:
            return "tight";
        case FrameWrap::automatic:
            return "auto";
    }
    return "none";
}

// Gives an element name, not an attribute value. The name must also stand in border_order, since a
// name missing there ranks last and would land behind the other sides.
std::string_view side_name(BorderSide side) {
    switch (side) {
        case BorderSide::top:
            return "w:top";
        case BorderSide::left:
            return "w:left";
        case BorderSide::bottom:
            return "w:bottom";
        case BorderSide::right:
            return "w:right";
    }
    return "w:top";
}

// A toggle property: present means on; "off" is written explicitly so a style's "on" is overridden.
void set_toggle(pugi::xml_node props, std::string_view name, bool value, detail::ElementOrder order) {
    // Replacing drops an earlier w:val, so going from off to on leaves a bare element and no stale
    // 0.
    pugi::xml_node node = replace_ordered_child(props, name, order);
    if (!value) set_attr(node, "w:val", "0");
}

// Turns an empty result of normalize_color into an exception that quotes the caller's text
// unchanged.
std::string color_or_throw(std::string_view text) {
    auto color = normalize_color(text);
    if (!color) throw std::invalid_argument("Not a colour of six hexadecimal digits: " + std::string(text));
    return *color;
}

}  // namespace

std::optional<std::string> normalize_color(std::string_view text) {
    // Only the exact lower-case word passes; "Auto" goes on to the length test and gives nullopt.
    if (text == "auto") return std::string("auto");
    // Strips one "#" at most. "##12345" still has six characters after this, but fails the digit
    // test on the second "#"; the short form "#FFF" fails on its length.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::string out;
    for (char c : text) {
        // The casts are needed because isxdigit and toupper are undefined for a negative char,
        // which a non-ASCII byte is where char is signed.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

// In a style, w:pPr has to follow entries such as w:name and w:basedOn, so it is placed by
// style_order; in a paragraph it has to be the first child.
pugi::xml_node ParagraphProperties::element() {
    if (std::string_view(owner_.name()) == "w:style")
        return ordered_child(owner_, "w:pPr", detail::style_order());
    return detail::first_child_named(owner_, "w:pPr");
}

void ParagraphProperties::set_style_id(std::string_view style_id) {
    set_attr(replace_ordered_child(element(), "w:pStyle", detail::paragraph_property_order()), "w:val",
             style_id);
}

void ParagraphProperties::set_alignment(Alignment value) {
    set_attr(replace_ordered_child(element(), "w:jc", detail::paragraph_property_order()), "w:val",
             alignment_word(value));
}

// Before, after and line spacing share one w:spacing element. It is fetched with ordered_child
// because replacing it would erase what the other two setters wrote.
void ParagraphProperties::set_space_before(Length value) {
    set_attr(ordered_child(element(), "w:spacing", detail::paragraph_property_order()), "w:before",
             value.to_twips());
}

void ParagraphProperties::set_space_after(Length value) {
    set_attr(ordered_child(element(), "w:spacing", detail::paragraph_property_order()), "w:after",
             value.to_twips());
}

// With the automatic rule, 240 twips stand for one line, so a value of 360 twips means one and a
// half lines.
void ParagraphProperties::set_line_spacing(Length value, LineRule rule) {
    pugi::xml_node spacing = ordered_child(element(), "w:spacing", detail::paragraph_property_order());
    set_attr(spacing, "w:line", value.to_twips());
    set_attr(spacing, "w:lineRule", line_rule_word(rule));
}

// Shares w:ind with the right and first-line indents, so the element is kept and only w:left
// changes.
void ParagraphProperties::set_indent_left(Length value) {
    set_attr(ordered_child(element(), "w:ind", detail::paragraph_property_order()), "w:left",
             value.to_twips());
}

void ParagraphProperties::set_indent_right(Length value) {
    set_attr(ordered_child(element(), "w:ind", detail::paragraph_property_order()), "w:right",
             value.to_twips());
}

void ParagraphProperties::set_indent_first_line(Length value) {
    pugi::xml_node ind = ordered_child(element(), "w:ind", detail::paragraph_property_order());
    // First-line and hanging indents exclude each other, so both attributes go before one is
    // written; w:left and w:right stay.
    ind.remove_attribute("w:firstLine");
    ind.remove_attribute("w:hanging");
    if (value.emu >= 0)
        set_attr(ind, "w:firstLine", value.to_twips());
    else
        set_attr(ind, "w:hanging", -value.to_twips());
}

void ParagraphProperties::set_keep_lines(bool value) {
    set_toggle(element(), "w:keepLines", value, detail::paragraph_property_order());
}

void ParagraphProperties::set_keep_with_next(bool value) {
    set_toggle(element(), "w:keepNext", value, detail::paragraph_property_order());
}

void ParagraphProperties::set_widow_control(bool value) {
    set_toggle(element(), "w:widowControl", value, detail::paragraph_property_order());
}

// The w:pBdr container is kept and only the child for this side is replaced, so the four sides can
// be set separately and in any order.
void ParagraphProperties::set_border(BorderSide side, const Border& border) {
    pugi::xml_node borders = ordered_child(element(), "w:pBdr", detail::paragraph_property_order());
    pugi::xml_node line = replace_ordered_child(borders, side_name(side), detail::border_order());
    set_attr(line, "w:val",
             border.style.empty() ? std::string_view("single") : std::string_view(border.style));
    // Out-of-range widths are pulled in rather than refused: 1 becomes 2 and 120 becomes 96.
    set_attr(line, "w:sz", std::clamp(border.size_eighths, 2, 96));
    set_attr(line, "w:space", std::clamp(border.space_points, 0, 31));
    set_attr(line, "w:color", color_or_throw(border.color));
}

void ParagraphProperties::set_shading(std::string_view fill) {
    // The schema requires w:val; a clear pattern shows the fill alone.
    pugi::xml_node shd = replace_ordered_child(element(), "w:shd", detail::paragraph_property_order());
    set_attr(shd, "w:val", "clear");
    set_attr(shd, "w:color", "auto");
    set_attr(shd, "w:fill", color_or_throw(fill));
}

// The fresh w:numPr is empty, so plain appends cannot create duplicates, but the schema wants
// w:ilvl ahead of w:numId. A level of 12 is written as 8; num_id is written as given.
void ParagraphProperties::set_numbering(int num_id, int level) {
    pugi::xml_node num = replace_ordered_child(element(), "w:numPr", detail::paragraph_property_order());
    set_attr(num.append_child("w:ilvl"), "w:val", std::clamp(level, 0, 8));
    set_attr(num.append_child("w:numId"), "w:val", num_id);
}

// Writes all eight attributes even when they hold defaults, so nothing of an earlier frame
// survives. Sizes and positions are not clamped.
void ParagraphProperties::set_frame(const Frame& frame) {
    pugi::xml_node node = replace_ordered_child(element(), "w:framePr", detail::paragraph_property_order());
    set_attr(node, "w:w", frame.width_twips);
    set_attr(node, "w:h", frame.height_twips);
    set_attr(node, "w:x", frame.x_twips);
    set_attr(node, "w:y", frame.y_twips);
    set_attr(node, "w:hAnchor", anchor_word(frame.horizontal_anchor));
    set_attr(node, "w:vAnchor", anchor_word(frame.vertical_anchor));
    set_attr(node, "w:hRule", line_rule_word(frame.height_rule));
    set_attr(node, "w:wrap", wrap_word(frame.wrap));
}

pugi::xml_node RunProperties::element() {
    // In a paragraph's properties the mark's w:rPr has a fixed place; elsewhere it comes first.
    if (std::string_view(owner_.name()) == "w:pPr")
        return ordered_child(owner_, "w:rPr", detail::paragraph_property_order());
    if (std::string_view(owner_.name()) == "w:style")
        return ordered_child(owner_, "w:rPr", detail::style_order());
    return detail::first_child_named(owner_, "w:rPr");
}

void RunProperties::set_bold(bool value) {
    set_toggle(element(), "w:b", value, detail::run_property_order());
}

void RunProperties::set_italic(bool value) {
    set_toggle(element(), "w:i", value, detail::run_property_order());
}

// The value of w:u names a kind of line, so set_toggle does not fit; "none" is written to override
// an underline from a style.
void RunProperties::set_underline(bool value) {
    set_attr(replace_ordered_child(element(), "w:u", detail::run_property_order()), "w:val",
             value ? "single" : "none");
}

void RunProperties::set_strike(bool value) {
    set_toggle(element(), "w:strike", value, detail::run_property_order());
}

// Keeps the w:rFonts element, so attributes for other scripts already on it survive.
void RunProperties::set_font(std::string_view name) {
    pugi::xml_node fonts = ordered_child(element(), "w:rFonts", detail::run_property_order());
    set_attr(fonts, "w:ascii", name);
    set_attr(fonts, "w:hAnsi", name);
}

void RunProperties::set_size(double points) {
    // 10.7 points give 21.4 and then 21 half-points. The upper cap is tested before the cast
    // because converting a double beyond int's range is undefined; NaN fails that test and comes
    // out of std::max as 1.
    const double half = std::floor(points * 2.0);
    set_size_half_points(half >= 1e6 ? 1000000 : static_cast<int>(std::max(1.0, half)));
}

void RunProperties::set_size_half_points(int half_points) {
    set_attr(replace_ordered_child(element(), "w:sz", detail::run_property_order()), "w:val",
             std::max(1, half_points));
}

void RunProperties::set_color(std::string_view hex) {
    set_attr(replace_ordered_child(element(), "w:color", detail::run_property_order()), "w:val",
             color_or_throw(hex));
}

// The baseline is written out too, so it can override a raised or lowered style.
void RunProperties::set_vertical_position(VerticalPosition value) {
    const std::string_view word = value == VerticalPosition::superscript ? "superscript"
                                  : value == VerticalPosition::subscript ? "subscript"
                                                                         : "baseline";
    set_attr(replace_ordered_child(element(), "w:vertAlign", detail::run_property_order()), "w:val", word);
}

void RunProperties::set_position_half_points(int half_points) {
    set_attr(replace_ordered_child(element(), "w:position", detail::run_property_order()), "w:val",
             half_points);
}

void RunProperties::set_character_scale(int percent) {
    set_attr(replace_ordered_child(element(), "w:w", detail::run_property_order()), "w:val",
             std::clamp(percent, 1, 600));
}

// Zero and negative thresholds are written as 1.
void RunProperties::set_kerning(int min_half_points) {
    set_attr(replace_ordered_child(element(), "w:kern", detail::run_property_order()), "w:val",
             std::max(1, min_half_points));
}

void RunProperties::set_style_id(std::string_view style_id) {
    set_attr(replace_ordered_child(element(), "w:rStyle", detail::run_property_order()), "w:val", style_id);
}

}  // namespace tkv::docx
