#pragma once
// Scalable font faces for measuring and drawing text into grey images.
#include <filesystem>
#include <memory>
#include <string_view>

#include "support/image/image.hpp"

namespace tkv::image {

/// Where a line of text would put ink, in whole pixels, with the origin at the
/// left end of the line's ascender line (y grows downwards).
struct TextExtent {
    double advance = 0;                            // the pen's travel: glyph advances plus kerning
    int left = 0, top = 0, right = 0, bottom = 0;  // ink box, half-open; all 0 without ink
    bool has_ink() const { return right > left && bottom > top; }
};

/// One face of a font file at one pixel size (the em height). Each object owns its
/// own library handle, so faces on different threads share nothing.
class FontFace {
  public:
    /// Throws EngineError naming the file when it cannot be read as a font.
    FontFace(const std::filesystem::path& file, int pixel_size);
    ~FontFace();
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Draws at another pixel size from now on (cheap: the file is not read again).
    void set_pixel_size(int pixel_size);

    /// The extent of a UTF-8 text set on one line (antialiased glyph bitmaps).
    TextExtent measure(std::string_view text) const;
    /// A grey image of the ink box's size holding the text drawn as 255 on 0, its ink
    /// box filling the image. An empty image when the text has no ink.
    Image render(std::string_view text) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The file that fontconfig matches for a pattern ("Liberation Sans:style=Bold"),
/// as its own fc-match answers: fontconfig substitutes silently, a metric-compatible
/// family for a known one and its default face for an unknown name. Empty when
/// no font is installed or the pattern cannot be read. Safe from any thread; the
/// font list is read once per process, so fonts installed later are not seen.
std::filesystem::path matching_font_file(std::string_view pattern);

/// A scalable sans-serif file that fontconfig offers, for text whose own font is
/// missing. Looked up once per process. Throws EngineError when none is installed.
std::filesystem::path fallback_font_file();

}  // namespace tkv::image
