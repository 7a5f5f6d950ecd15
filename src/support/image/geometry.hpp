#pragma once
// Changing the size and extent of an image.
#include <string>

#include "support/image/image.hpp"

namespace tkv::image {

/// Resampling kernels. Every kernel but `nearest` widens with the scale when
/// shrinking, so a reduction is antialiased and never merely drops pixels.
enum class Kernel { nearest, linear, cubic, lanczos3 };

/// The image resampled to exactly `width` × `height` (each at least 1), bands kept;
/// colour under transparency does not bleed into visible pixels.
Image resize(const Image& image, int width, int height, Kernel kernel = Kernel::lanczos3);

/// The PNG bytes (`compression` 0 to 9) of `resize(image, width, height, kernel)`,
/// byte for byte what encode_png of that result gives, made without holding the
/// resized pixels in between.
std::string resize_to_png(const Image& image, int width, int height, Kernel kernel, int compression);

/// The pixels of `box`; the parts of the box outside the image are `fill` (black,
/// transparent for alpha layouts by default). An empty box gives an empty image.
Image crop(const Image& image, const Box& box, std::uint8_t fill = 0);

/// Paints `box` (clipped to the image) with `colour`; alpha, if any, becomes opaque.
/// Half-open like every Box: column x1 and row y1 stay as they were.
void fill_box(Image& image, const Box& box, Rgb colour);

/// Turned clockwise by quarter turns (0..3) and then mirrored left to right when asked.
Image rotate_quarters(const Image& image, int quarters, bool mirror = false);

/// Turned clockwise by `degrees` about its centre with bilinear sampling, on a canvas
/// grown to hold every source pixel; the corners that no source pixel covers are
/// `fill`. Expects an image without alpha; 0 degrees returns a copy.
Image rotate_degrees(const Image& image, double degrees, Rgb fill);

}  // namespace tkv::image
