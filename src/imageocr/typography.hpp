#pragma once
// Guessing a word's family, weight and slant by drawing it in candidate faces.
#include <map>
#include <memory>
#include <string>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"
#include "support/image/text_font.hpp"

namespace tkv::imageocr {

/// A suggested family ("Arial" or "Times New Roman") and style.
struct TypeStyle {
    std::string family = "Arial";
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TypeStyle&, const TypeStyle&) = default;
};

/// The candidate faces of one classification, each file loaded once.
class TypographyFonts {
  public:
    /// The face of `path`, drawn from now on at `pixel_size`. Throws EngineError for an unreadable file.
    image::FontFace& face(const std::string& path, int pixel_size);

  private:
    std::map<std::string, std::unique_ptr<image::FontFace>> faces_;
};

/// The style whose rendering of the word's text best matches the word's ink:
/// Arial and Times New Roman in four styles, with biases so that plain Arial wins
/// unless another clearly matches better. A crop whose background is dark is
/// compared as it stands, one on a light background inverted, so that ink is
/// always bright. ("Arial", false, false) without ink or without font files.
TypeStyle suggest_typography(const image::Image& image, const OCRWord& word, TypographyFonts& fonts);
TypeStyle suggest_typography(const image::Image& image, const OCRWord& word);

}  // namespace tkv::imageocr
