#pragma once
// Paragraph and run properties. Each setter writes its element at the place that
// the WordprocessingML schema gives it, replacing an element of the same name, so
// callers may set properties in any order and the document still validates.
// Every text and attribute value is made XML-safe on the way in.
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "support/docx/length.hpp"

namespace tkv::docx {

enum class Alignment { left, center, right, both };
enum class LineRule { automatic, exact, at_least };
enum class BorderSide { top, left, bottom, right };
enum class VerticalPosition { baseline, superscript, subscript };
enum class FrameAnchor { page, margin, text };
enum class FrameWrap { none, around, not_beside, through, tight, automatic };

/// One paragraph border line. `size_eighths` is the width in eighths of a point
/// (2 to 96), `space_points` the gap to the text, `color` six hex digits or "auto".
struct Border {
    std::string style = "single";
    int size_eighths = 4;
    int space_points = 0;
    std::string color = "auto";
};

/// A text frame: a paragraph placed at an absolute position (Word's `w:framePr`).
/// Positions and sizes are in twips; a frame anchored to the page measures from the paper's edge.
struct Frame {
    std::int64_t width_twips = 0;
    std::int64_t height_twips = 0;
    std::int64_t x_twips = 0;
    std::int64_t y_twips = 0;
    FrameAnchor horizontal_anchor = FrameAnchor::page;
    FrameAnchor vertical_anchor = FrameAnchor::page;
    LineRule height_rule = LineRule::at_least;
    FrameWrap wrap = FrameWrap::none;
};

/// The properties of one paragraph (`w:pPr`) or of a paragraph style. Cheap to copy;
/// it writes into the element of its owner, creating `w:pPr` on the first change.
class ParagraphProperties {
  public:
    /// `owner` is a `w:p` or a `w:style`.
    explicit ParagraphProperties(pugi::xml_node owner) : owner_(owner) {}

    /// The style by its style id (Document::style_id turns a name into an id).
    void set_style_id(std::string_view style_id);
    void set_alignment(Alignment value);
    void set_space_before(Length value);
    void set_space_after(Length value);
    /// Line spacing: an exact or minimum height, or (automatic) a multiple in 240ths of a line.
    void set_line_spacing(Length value, LineRule rule);
    void set_indent_left(Length value);
    void set_indent_right(Length value);
    /// Positive for a first-line indent, negative for a hanging one.
    void set_indent_first_line(Length value);
    void set_keep_lines(bool value);
    void set_keep_with_next(bool value);
    void set_widow_control(bool value);
    /// Sets one side of the paragraph border, replacing a border already on that side.
    void set_border(BorderSide side, const Border& border);
    /// A plain background fill of six hex digits (written as a clear pattern with that fill).
    void set_shading(std::string_view fill);
    /// Numbering: the list instance from Document::new_list and the level 0-8.
    void set_numbering(int num_id, int level);
    void set_frame(const Frame& frame);

    /// The `w:pPr` element, created when missing.
    pugi::xml_node element();

  private:
    pugi::xml_node owner_;
};

/// The properties of one run (`w:rPr`) or of a style's run part.
class RunProperties {
  public:
    /// `owner` is a `w:r`, a `w:style`, or a `w:pPr` (the paragraph mark's run properties).
    explicit RunProperties(pugi::xml_node owner) : owner_(owner) {}

    /// Bold and italic are always written explicitly, so "off" overrides a bold style.
    void set_bold(bool value);
    void set_italic(bool value);
    void set_underline(bool value);
    void set_strike(bool value);
    /// The font of the ASCII and high-ANSI slots (Latin text).
    void set_font(std::string_view name);
    /// Size in points, written as whole half-points with the fraction dropped, at least 1.
    void set_size(double points);
    void set_size_half_points(int half_points);
    /// Six hex digits ("1F4E79") or "auto"; a leading "#" is accepted. Throws std::invalid_argument
    /// otherwise.
    void set_color(std::string_view hex);
    void set_vertical_position(VerticalPosition value);
    /// Raises (positive) or lowers (negative) the run by half-points (`w:position`).
    void set_position_half_points(int half_points);
    /// Horizontal character scale in percent, clamped to 1-600 (`w:w`).
    void set_character_scale(int percent);
    /// Pair kerning for the run's font at `min_half_points` and larger (`w:kern`); readers
    /// set text without kerning unless a run asks for it.
    void set_kerning(int min_half_points);
    /// The character style by its style id.
    void set_style_id(std::string_view style_id);

    /// The `w:rPr` element, created when missing.
    pugi::xml_node element();

  private:
    pugi::xml_node owner_;
};

/// Six hex digits or "auto" from a colour text ("#1f4e79" gives "1F4E79"); nullopt when it is neither.
std::optional<std::string> normalize_color(std::string_view text);

}  // namespace tkv::docx
