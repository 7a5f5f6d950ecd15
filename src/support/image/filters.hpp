#pragma once
// Point operations and small filters on 8-bit levels. Each works band by band
// and leaves alpha as it was; each returns a new image.
#include <array>
#include <cstdint>

#include "support/image/image.hpp"

namespace tkv::image {

/// A table from each input level to its output level.
using LevelTable = std::array<std::uint8_t, 256>;

/// Every colour level v replaced by table[v].
Image map_levels(const Image& image, const LevelTable& table);
/// v becomes 255 - v.
Image invert(const Image& image);
/// A grey image (converted by luma first) that holds only 255 where the level is
/// strictly above `threshold` and 0 elsewhere.
Image threshold(const Image& image, std::uint8_t threshold);
/// Contrast by `factor` about the mean grey level m (the luma mean rounded half
/// up): v becomes m (1 - factor) + v factor, rounded, clipped to 0..255.
Image contrast(const Image& image, double factor);
/// 3 × 3 convolution: `weights` row by row, sum divided by `divisor`, plus
/// `offset`, rounded and clipped; the one-pixel border is copied unchanged.
Image convolve3x3(const Image& image, const std::array<int, 9>& weights, int divisor, int offset = 0);
/// Sharpening: centre 32, the eight neighbours -2, divided by 16.
Image sharpen(const Image& image);

}  // namespace tkv::image
