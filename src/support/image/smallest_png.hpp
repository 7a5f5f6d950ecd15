#pragma once
// The smallest lossless PNG we know how to make of a picture, for files that are kept
// for years (screenshots first taken in a quick encoding).
#include <string>

#include "support/image/image.hpp"

namespace tkv::image {

/// PNG bytes of the image, with its bands as they are: the smallest of three
/// encodings (rows unfiltered at the highest compression, each row less the one above,
/// a filter chosen for each row), which between them do as well as the usual encoders
/// on text screens, on noise-like pictures and on photographs. Costs about three
/// encodings. Throws EngineError for an empty image or when encoding fails.
std::string encode_smallest_png(const Image& image);

}  // namespace tkv::image
