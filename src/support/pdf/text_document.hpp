#pragma once
// A flowing text document written as PDF: paragraphs, preformatted text, spacers
// and pictures laid out top to bottom across pages of one size, with a routine
// that decorates every page. Text is shaped by Pango, so characters that a font
// lacks come from a fallback font that has them.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tkv::pdf {

/// Points per millimetre (lengths here are in points, 1/72 inch).
inline constexpr double kPointsPerMm = 72.0 / 25.4;
/// A4 portrait in points.
inline constexpr double kA4Width = 210 * kPointsPerMm;
inline constexpr double kA4Height = 297 * kPointsPerMm;

/// An opaque colour, each channel 0 to 1.
struct Color {
    double r = 0, g = 0, b = 0;
    /// From "#rrggbb" (the "#" optional). Throws std::invalid_argument for other text.
    static Color from_hex(std::string_view hex);
};

enum class TextAlign { left, center, right };

/// A font as Pango asks fontconfig for it: a family name and a weight (400 regular, 700 bold).
struct FontFace {
    std::string family = "Helvetica";
    int weight = 400;
};

/// How a paragraph or preformatted block looks. `leading` is the distance from one
/// baseline to the next; space before is dropped at the top of a page.
struct TextStyle {
    FontFace font;
    double font_size = 10;
    double leading = 12;
    Color color;
    double space_before = 0;
    double space_after = 0;
    double left_indent = 0;
    double right_indent = 0;
    TextAlign align = TextAlign::left;
};

/// Page size and margins; the text column is what the margins leave.
struct PageLayout {
    double width = kA4Width;
    double height = kA4Height;
    double left = 0, right = 0, top = 0, bottom = 0;
};

/// The document information dictionary; empty texts are left out.
struct DocumentInfo {
    std::string title;
    std::string author;
};

/// The drawing surface that a page routine gets. Coordinates are in points from the
/// page's bottom-left corner, y upwards.
class PageCanvas {
  public:
    virtual ~PageCanvas() = default;
    virtual int page_number() const = 0;  // from 1
    virtual double page_width() const = 0;
    virtual double page_height() const = 0;
    virtual void save_state() = 0;
    virtual void restore_state() = 0;
    virtual void set_font(const FontFace& font, double size) = 0;
    virtual void set_fill_color(const Color& color) = 0;
    /// Plain text with its left end at x and its baseline at y.
    virtual void draw_text(double x, double y, std::string_view text) = 0;
    /// Plain text with its right end at x and its baseline at y.
    virtual void draw_right_text(double x, double y, std::string_view text) = 0;
};

using PageRoutine = std::function<void(PageCanvas& canvas)>;

/// The paragraph drawn in a picture's place when the picture cannot be drawn as
/// the document is laid out (pictures are decoded again then, at the drawn size).
struct PictureFallback {
    std::string markup;  // as add_paragraph takes it
    TextStyle style;
};

/// Registers a font file for this process and tells the face to ask for. Throws
/// std::runtime_error when the file is missing or is not a font.
FontFace register_font_file(const std::filesystem::path& file);

/// Width and height in pixels from an image file's header (as a viewer shows it).
/// Throws std::runtime_error when the file is no readable image.
std::pair<int, int> image_pixel_size(const std::filesystem::path& file);

class TextDocument {
  public:
    TextDocument(PageLayout layout, DocumentInfo info);
    ~TextDocument();
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    /// Text column size.
    double frame_width() const;
    double frame_height() const;

    /// A paragraph whose text uses the markup "&amp;", "&lt;", "&gt;", "&quot;",
    /// "&#x27;" for the special characters and "<br/>" for a line break; lines wrap at
    /// word boundaries (inside a word when it alone is too long). Throws
    /// std::invalid_argument for other markup.
    void add_paragraph(std::string_view markup, const TextStyle& style);
    /// Plain text shown with its spaces and line breaks; a line too long for the column
    /// wraps onto the next line instead of running off the page.
    void add_preformatted(std::string_view text, const TextStyle& style);
    /// Empty space of the given height; one that does not fit ends the page, and is
    /// dropped with it.
    void add_spacer(double width, double height);
    /// A picture drawn `width` by `height` points (scaled down to fit the column),
    /// centred across the column. It is decoded no larger than it is drawn (300 pixels
    /// an inch) unless it is an upright grey or RGB JPEG, which goes in as its own bytes.
    /// The file is decoded now to check it; throws std::runtime_error when it cannot
    /// be. When the picture fails to draw later, `fallback` stands in its place, or
    /// without one write() throws.
    void add_image(const std::filesystem::path& file, double width, double height,
                   std::optional<PictureFallback> fallback = std::nullopt);
    /// Called for every page after its content is laid out.
    void set_page_routine(PageRoutine routine);

    /// Lays the blocks out and writes the PDF in one step, replacing `path`. Throws
    /// std::runtime_error when the file cannot be written.
    void write(const std::filesystem::path& path);
    /// Number of pages of the last write.
    int page_count() const { return pages_; }

  private:
    struct Block;
    PageLayout layout_;
    DocumentInfo info_;
    std::vector<Block> blocks_;
    PageRoutine routine_;
    int pages_ = 0;
};

}  // namespace tkv::pdf
