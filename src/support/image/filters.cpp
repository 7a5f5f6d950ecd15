/*
 * Changes colour levels pixel by pixel or through a 3 by 3 neighbourhood. Inversion, threshold and
 * contrast each fill a 256-entry table and let map_levels apply it, while sharpen is a fixed call
 * of convolve3x3. Results start as a copy of their input, so bands that are not written, alpha
 * included, carry over.
 */
#include "support/image/filters.hpp"

#include <algorithm>
#include <cmath>

#include "support/image/convert.hpp"
#include "support/image/statistics.hpp"

namespace tkv::image {

namespace {
int colour_bands(const Image& image) {
    return image.band_count() - (has_alpha(image.bands()) ? 1 : 0);
}

std::uint8_t clip(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

Image map_levels(const Image& image, const LevelTable& table) {
    Image out = image;
    const std::size_t step = static_cast<std::size_t>(image.band_count());
    const std::size_t colours = static_cast<std::size_t>(colour_bands(image));
    auto& px = out.pixels();
    for (std::size_t i = 0; i < px.size(); i += step)
        for (std::size_t c = 0; c < colours; ++c) px[i + c] = table[px[i + c]];
    return out;
}

Image invert(const Image& image) {
    LevelTable table{};
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(255 - v);
    return map_levels(image, table);
}

Image threshold(const Image& image, std::uint8_t level) {
    LevelTable table{};
    // to_grey has already dropped any alpha, so the result has one band.
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = v > level ? 255 : 0;
    return map_levels(to_grey(image), table);
}

Image contrast(const Image& image, double factor) {
    const double mean = std::floor(mean_grey(image) + 0.5);
    LevelTable table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<std::size_t>(v)] = clip(mean * (1.0 - factor) + v * factor);
    return map_levels(image, table);
}

Image convolve3x3(const Image& image, const std::array<int, 9>& weights, int divisor, int offset) {
    Image out = image;
    const int w = image.width(), h = image.height(), colours = colour_bands(image);
    if (divisor == 0) divisor = 1;
    // Images narrower or lower than three pixels never enter the loops and come back as copies.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
            for (int c = 0; c < colours; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += weights[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)] *
                               image.at(x + dx, y + dy, c);
                out.at(x, y, c) = clip(static_cast<double>(sum) / divisor + offset);
            }
    return out;
}

Image sharpen(const Image& image) {
    // The weights add up to 16, equal to the divisor, so flat areas keep their level.
    return convolve3x3(image, {-2, -2, -2, -2, 32, -2, -2, -2, -2}, 16);
}

}  // namespace tkv::image
