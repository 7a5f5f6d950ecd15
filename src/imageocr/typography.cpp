/*
 * Picks a family, weight and slant for a word by comparing its pixels with renderings of its text.
 * The word is cut out, made bright on dark and stretched to a fixed height; each candidate face is
 * then fitted to the ink's height, drawn, stretched to the same size and scored, the lowest score
 * winning. TypographyFonts carries the loaded faces, measured extents and resampler from word to
 * word, so a caller with many words should pass one in.
 */
#include "imageocr/typography.hpp"

#include <array>
#include <cmath>
#include <tuple>

#include "imageocr/fonts.hpp"
#include "support/base/numbers.hpp"
#include "support/image/convert.hpp"
#include "support/image/filters.hpp"
#include "support/image/geometry.hpp"
#include "support/image/resample.hpp"
#include "support/image/statistics.hpp"

namespace tkv::imageocr {

namespace {
constexpr std::uint8_t kInkLevel = 55;  // on the ink-bright scale: a source luma below 200 on white
constexpr int kSampleHeight = 40;
constexpr int kMinSampleWidth = 8;
constexpr int kMaxSampleWidth = 350;
constexpr int kMeasureSize = 60;
constexpr int kMinFittedSize = 4;
constexpr double kWidthWeight = 12;
constexpr double kSerifBias = 2;
constexpr double kMonospaceBias = 2;
constexpr double kBoldBias = 1;
constexpr double kItalicBias = 5;
// A crop whose most frequent grey level is at least this is a light background.
constexpr int kLightBackground = 128;

struct Candidate {
    double score;
    int family;  // 0 Arial, 1 Times New Roman, 2 Courier New
    bool bold, italic;
    // Equal scores fall through to family order, then regular before bold and upright before
    // italic, so the result does not depend on loop order.
    auto key() const { return std::tie(score, family, bold, italic); }
};
}  // namespace

image::FontFace& TypographyFonts::face(const std::string& path, int pixel_size) {
    auto& slot = faces_[path];
    if (!slot) slot = std::make_unique<image::FontFace>(path, pixel_size);
    // Set on each call, because the cached face keeps the size of its last user; a reference
    // returned earlier changes size with it.
    slot->set_pixel_size(pixel_size);
    return *slot;
}

image::TextExtent TypographyFonts::extent(const std::string& path, int pixel_size, const std::string& text) {
    auto key = std::tuple(path, pixel_size, text);
    if (const auto it = extents_.find(key); it != extents_.end()) return it->second;
    const image::TextExtent measured = face(path, pixel_size).measure(text);
    extents_.emplace(std::move(key), measured);
    return measured;
}

TypeStyle suggest_typography(const image::Image& image, const OCRWord& word) {
    TypographyFonts fonts;
    return suggest_typography(image, word, fonts);
}

TypeStyle suggest_typography(const image::Image& image, const OCRWord& word, TypographyFonts& fonts) {
    const std::string text = word.text();
    const Box wb = word.box();
    const image::Box cut{numbers::round_to_int(wb.x0), numbers::round_to_int(wb.y0),
                         numbers::round_to_int(wb.x1), numbers::round_to_int(wb.y1)};
    if (cut.width() <= 0 || cut.height() <= 0) return {};
    image::Image grey = image::to_grey(image::crop(image, cut, 255));
    // Ink must be bright: invert dark text on a light background, keep light text on a dark one.
    const image::Histogram levels = image::histogram(grey);
    // The most frequent level stands for the background, since paper usually covers more of a
    // word's box than strokes do.
    const auto mode = std::max_element(levels.begin(), levels.end()) - levels.begin();
    if (mode >= kLightBackground) grey = image::invert(grey);
    const auto ink = image::bounds_above(grey, kInkLevel);
    if (!ink) return {};
    // Twice the cut's width, held within 8 to 350: 100 pixels give 200, while 300 give 350.
    const int sample_width = std::max(kMinSampleWidth, std::min(kMaxSampleWidth, 2 * cut.width()));
    const image::Image sample =
        fonts.resampler().resize(image::crop(grey, *ink), sample_width, kSampleHeight);

    // Code and terminal text is set in a monospace face: its even advance tells it apart.
    static constexpr std::array<const char*, 3> kFamilies = {"Arial", "Times New Roman", "Courier New"};
    static constexpr std::array<std::pair<bool, bool>, 4> kStyles = {
        std::pair{false, false}, std::pair{true, false}, std::pair{false, true}, std::pair{true, true}};
    std::optional<Candidate> best;
    for (int f = 0; f < static_cast<int>(kFamilies.size()); ++f) {
        for (const auto& [bold, italic] : kStyles) {
            const std::string path = font_path(kFamilies[static_cast<std::size_t>(f)], bold, italic);
            if (path.empty()) continue;
            const image::TextExtent measured = fonts.extent(path, kMeasureSize, text);
            // A text without ink has no height, which the fit below divides by.
            if (!measured.has_ink()) continue;
            // Scales the measuring size by the ratio of ink heights: ink 20 high against 40
            // measured at size 60 gives size 30.
            const int fitted = std::max(
                kMinFittedSize, numbers::round_to_int(static_cast<double>(kMeasureSize) * ink->height() /
                                                      (measured.bottom - measured.top)));
            const image::Image rendering = fonts.face(path, fitted).render(text);
            if (rendering.empty()) continue;
            const image::Image stretched =
                fonts.resampler().resize(rendering, sample.width(), sample.height());
            double score = image::mean_absolute_difference(sample, stretched);
            // Stretching hides a difference in width, so it is charged here: a rendering twice or
            // half as wide as the ink adds 12 × ln 2, about 8.3.
            score += kWidthWeight * std::abs(std::log(std::max(1.0, static_cast<double>(rendering.width())) /
                                                      std::max(1.0, static_cast<double>(ink->width()))));
            // The biases are added in the score's own units: bold italic Times New Roman must beat
            // plain Arial by more than 8 to win.
            if (f == 1) score += kSerifBias;
            if (f == 2) score += kMonospaceBias;
            if (bold) score += kBoldBias;
            if (italic) score += kItalicBias;
            const Candidate candidate{score, f, bold, italic};
            if (!best || candidate.key() < best->key()) best = candidate;
        }
    }
    if (!best) return {};
    return TypeStyle{kFamilies[static_cast<std::size_t>(best->family)], best->bold, best->italic};
}

}  // namespace tkv::imageocr
