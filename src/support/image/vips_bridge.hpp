#pragma once
// Private to the image layer: moving pixels between our Image and the imaging
// library, and turning its failures into our error types.
#include <string>
#include <vips/vips8>

#include "support/image/image.hpp"

namespace tkv::image::detail {

/// Starts the imaging library once per process (it starts while the program loads,
/// so that it never changes the environment beside other threads); safe from any thread.
void ensure_vips();
/// A library image over a copy of the pixels (the copy lives as long as the result).
vips::VImage to_vips(const Image& image);
/// An 8-bit image of 1 to 4 bands made into our Image (cast to 8 bits first).
Image from_vips(const vips::VImage& image);
/// The library's last error text, trimmed to one readable line, and the error buffer cleared.
std::string vips_message(const vips::VError& error);

}  // namespace tkv::image::detail

namespace tkv::image::detail {

/// The library image resampled to exactly width × height, alpha premultiplied
/// around the resampling; the result is 8-bit.
vips::VImage resize_exact(const vips::VImage& image, int width, int height, VipsKernel kernel);
/// Rounded to the nearest level and cast to 8 bits when the format is wider.
vips::VImage to_uchar(const vips::VImage& image);

}  // namespace tkv::image::detail
