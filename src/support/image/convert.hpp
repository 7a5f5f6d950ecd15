#pragma once
// Colour-model conversions and transparency.
#include "support/image/image.hpp"

namespace tkv::image {

/// ITU-R 601-2 luma of one colour: (299 R + 587 G + 114 B) / 1000, rounded.
std::uint8_t luma(std::uint8_t r, std::uint8_t g, std::uint8_t b);

/// Grey levels by `luma`; a grey image is copied; alpha is dropped, not composited.
Image to_grey(const Image& image);
/// Three bands; grey is repeated; alpha is dropped, not composited.
Image to_rgb(const Image& image);
/// Four bands; an image without alpha becomes fully opaque.
Image to_rgba(const Image& image);

/// The image composited (source over) onto an opaque `background`; the result has
/// no alpha and keeps grey as grey when the background is grey (r == g == b).
/// An image without alpha is returned as a copy.
Image flatten(const Image& image, Rgb background);

/// White or black, whichever stands further from the visible colours of an image
/// with transparency (their opacity-weighted mean luma): dark ink gets white, light
/// ink black. White for an image without alpha or with nothing visible.
Rgb contrasting_background(const Image& image);

}  // namespace tkv::image
