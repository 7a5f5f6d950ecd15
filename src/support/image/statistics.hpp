#pragma once
// Measurements of an image's colours for analysis.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/image/image.hpp"

namespace tkv::image {

/// Count of each level 0..255 in one band.
using Histogram = std::array<std::uint64_t, 256>;

/// The histogram of `band` (0-based). Throws std::out_of_range for a band the image lacks.
Histogram histogram(const Image& image, int band = 0);
/// The mean level of each band, alpha included; empty for an empty image.
std::vector<double> band_means(const Image& image);
/// The mean luma of the image (alpha ignored); 0 for an empty image.
double mean_grey(const Image& image);
/// The colour that occurs most often (alpha ignored); ties go to the colour met
/// first in row order. Black for an empty image.
Rgb most_common_colour(const Image& image);

/// The smallest box holding every pixel whose first band is above `level`
/// (half-open); nullopt when no pixel is.
std::optional<Box> bounds_above(const Image& image, std::uint8_t level);

/// The mean absolute difference of two images of the same size and bands, over
/// every byte, on the 0..255 scale. Throws std::invalid_argument for a mismatch.
double mean_absolute_difference(const Image& a, const Image& b);

}  // namespace tkv::image
