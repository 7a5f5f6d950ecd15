#pragma once
// Resampling small grey images in memory, where a library call would cost more
// than the pixels themselves (word crops compared thousands of times a page).
#include "support/image/image.hpp"

namespace tkv::image {

/// A single-band image resampled to `width` × `height` (each at least 1) with the
/// bicubic kernel (a = -0.5), widened by the scale when shrinking so that a
/// reduction averages over the reduced area; edges repeat. Bands beyond the
/// first are ignored. Throws std::invalid_argument for an empty image or size.
Image resize_grey_bicubic(const Image& grey, int width, int height);

}  // namespace tkv::image
