#pragma once
// Guessing a word's family, weight and slant by drawing it in candidate faces.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "imageocr/region.hpp"
#include "support/image/image.hpp"
#include "support/image/resample.hpp"
#include "support/image/text_font.hpp"

namespace tkv::imageocr {

/// A suggested family ("Arial" or "Times New Roman") and style.
struct TypeStyle {
    std::string family = "Arial";
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TypeStyle&, const TypeStyle&) = default;
};

/// The candidate faces of one classification, each file loaded once, with the text
/// extents measured in them (a word's text recurs, and its extent depends only on
/// file, size and text) and the resampling filters of its comparisons. Everything is
/// kept for the object's life, so make one per classification or part of one; not
/// shared between threads.
class TypographyFonts {
  public:
    /// The face of `path`, drawn from now on at `pixel_size`. Throws EngineError for an unreadable file.
    image::FontFace& face(const std::string& path, int pixel_size);
    /// The extent of `text` in the face of `path` at `pixel_size`, as FontFace::measure
    /// gives it, measured once. Throws EngineError for an unreadable file.
    image::TextExtent extent(const std::string& path, int pixel_size, const std::string& text);
    /// The resampler whose filters serve every comparison made with these faces.
    image::BicubicResampler& resampler() { return resampler_; }

  private:
    std::map<std::string, std::unique_ptr<image::FontFace>> faces_;
    std::map<std::tuple<std::string, int, std::string>, image::TextExtent> extents_;
    image::BicubicResampler resampler_;
};

/// The style whose rendering of the word's text best matches the word's ink:
/// Arial and Times New Roman in four styles, with biases so that plain Arial wins
/// unless another clearly matches better. A crop whose background is dark is
/// compared as it stands, one on a light background inverted, so that ink is
/// always bright. ("Arial", false, false) without ink or without font files.
TypeStyle suggest_typography(const image::Image& image, const OCRWord& word, TypographyFonts& fonts);
TypeStyle suggest_typography(const image::Image& image, const OCRWord& word);

}  // namespace tkv::imageocr
